#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTemporaryDir;
class QTimer;

// A pseudo-terminal pair: the program opens the terminal side by its path (slavePath()) as a serial
// port; this object holds the controlling side. A pseudo-terminal has no modem lines and no line
// errors.
class PtyPort : public QObject
{
    Q_OBJECT
  public:
    explicit PtyPort(QObject *parent = nullptr);
    ~PtyPort() override;

    // Creates the pair; false (with errorString()) when the system refuses.
    bool open();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // Another path to the terminal side, one that names this pair only: the system hands a closed pair's
    // number to the next pair made, and a program still looking for its port by this path when the pair
    // is gone never opens another one. A link in a folder of its own, removed with the pair, to the
    // terminal this process holds (through /proc: should the folder be left behind, it names nothing
    // once the process is gone).
    QString privatePath() const;
    QString errorString() const { return m_error; }

    // Closes both sides this object holds, as when the adapter is pulled out: the program's open
    // terminal is left hung up. open() makes a new pair (its path may differ).
    void unplug();

    // Writes the deliveries one after the other, the first at once and each further one `gap`
    // milliseconds after the one before, so the reader sees them as separate arrivals.
    void write(const QList<QByteArray> &deliveries);
    void setDeliveryGap(int milliseconds) { m_gapMs = milliseconds; }

  signals:
    void received(const QByteArray &bytes);

  private:
    void readAvailable();
    void writeNextDelivery();
    void flushPending();

    int m_master = -1;
    int m_slaveKeeper = -1;
    QString m_slavePath;
    std::unique_ptr<QTemporaryDir> m_linkFolder;
    QString m_error;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_gapTimer = nullptr;
    QList<QByteArray> m_queue;
    QByteArray m_pending;
    int m_gapMs = 20;
};
