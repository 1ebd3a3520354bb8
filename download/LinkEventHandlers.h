#pragma once

#include <QObject>
#include <QString>

class DownloadHost;
class DownloadSequences;

// The window's handlers of the link's events: lines in the information log, the status lamps,
// the enabled states of the download and Option-page commands, the progress window's label, the
// live reading of gas 0, and the start of the automatic mode when an instrument connects.
class LinkEventHandlers : public QObject
{
    Q_OBJECT
  public:
    LinkEventHandlers(DownloadHost &host, DownloadSequences &sequences);

    void OnConnect();
    void Densty(float &Value1, float &Value2, float &Value3, float &Value4, float &Value5);
    void ConnectRetry(qint16 &RetryCount);
    void InstMessage(const QString &MessageString);
    void InterMessage(const QString &MessageString);
    void AlarmMessage(const QString &MessageString);
    void DumpMessage(const QString &MessageString);
    void OnDisconnect();
    void IrDAError(qint16 ErrorNumber);
    // The serial port went away: the lamps and the information log say so; the link then asks
    // once per probe period to look for the port again.
    void PortLost();
    void LookForPort();

    // The latest live reading of gas 0; -101 while the instrument has gas 0 switched off.
    float LiveReadings = -101.0f;
    // Raised when a reading was stored; the calibration frame clears it.
    bool ReadingsUpdated = false;

  private:
    DownloadHost &m;
    DownloadSequences &m_sequences;
};
