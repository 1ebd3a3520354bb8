#pragma once

#include <QObject>
#include <QString>

class DownloadHost;
class DownloadSequences;

// The window's handlers of the link's events: lines in the information log, the link's state (which
// the window shows on its lamps and commands), the progress window's text, the live reading of gas 0,
// and the start of the automatic mode when an instrument connects.
class LinkEventHandlers : public QObject
{
    Q_OBJECT
  public:
    LinkEventHandlers(DownloadHost &host, DownloadSequences &sequences, QObject *parent = nullptr);

    void OnInstrumentConnected();
    void OnGasReadings(float &gas0, float &gas1, float &gas2, float &gas3, float &gas4);
    void OnConnectRetry(qint16 &retryCount);
    // The link's progress texts (InstMessage, InterMessage, AlarmMessage).
    void ShowLinkText(const QString &text);
    void OnDumpProgress(const QString &text);
    void OnInstrumentDisconnected();
    void OnIrDAError(qint16 errorNumber);
    // The serial port went away: the window says so; the link then asks once per probe period to
    // look for the port again.
    void OnPortLost();
    void OnLookForPort();

    // The latest live reading of gas 0; -101 while the instrument has gas 0 switched off.
    float LiveReadings = -101.0f;
    // Raised when a reading was stored; the calibration frame clears it.
    bool ReadingsUpdated = false;

  private:
    DownloadHost &m;
    DownloadSequences &m_sequences;
};
