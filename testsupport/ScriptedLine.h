#pragma once

#include "link/uclTnif.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class ManualTickSource;
class MemoryTransport;

// A link on an in-memory line whose instrument is a script of the test: every request the link sends
// goes to the script, which says what arrives and after how many protocol ticks. The protocol timer
// ticks once per event-loop pass while a wait runs, so nothing waits real time. Retry 3, time-out 3 s.
class ScriptedLine : public QObject
{
    Q_OBJECT
  public:
    ScriptedLine();
    ~ScriptedLine() override;

    // Raises the lines and answers the probe; true once the link is connected and idle.
    bool connect();

    // The instrument's part: called for every request with its command text ("EP,R,0003") and how many
    // requests of the same text came before it. Unset, requests go unanswered.
    std::function<void(const QByteArray &command, int earlier)> onRequest;
    // Bytes that arrive `ticks` protocol ticks from now, in one arrival (0: in the next event-loop pass).
    void arriveAfter(int ticks, const QByteArray &bytes);
    // A reply frame of the text ("IN,R,SERIAL-1"), ended by EOT.
    static QByteArray reply(const QByteArray &text);

    // The logger memory the script serves blocks from, and block n of it.
    QByteArray memory;
    QByteArray block(int n) const;
    // Block n's request text ("EP,R,0003").
    static QByteArray blockRequest(int n);

    // Command texts of the requests, in order.
    QList<QByteArray> requests;
    // Protocol ticks so far.
    qint64 now() const { return m_now; }

    QString imagePath() const;
    QByteArray image() const;

    QTemporaryDir folder;
    uclTnif link;
    MemoryTransport *line = nullptr;   // owned by the serial control
    ManualTickSource *clock = nullptr; // owned by the link

  private:
    struct Arrival {
        qint64 due;
        QByteArray bytes;
    };
    void onTransmitted(const QByteArray &bytes);
    void onTick();

    QList<Arrival> m_arrivals;
    QByteArray m_input;
    qint64 m_now = 0;
    QString m_savedWorkFolder;
};
