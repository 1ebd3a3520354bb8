// The instrument information download: identity, settings, clock and latest calibration of the
// connected instrument into ConnectedInstrument, and the latest calibration into the database.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "link/uclTnif.h"
#include "download/ElapsedTime.h"
#include "download/InstrumentOnLine.h"
#include "widgets/WaitCursor.h"
#include "download/DownloadHost.h"
#include "widgets/InfoLogColour.h"

namespace
{
constexpr int InfoStart = 5414;
constexpr int InfoComplete = 5415;
constexpr int InfoFailed = 5416;
constexpr int NoResponse = 5417;
constexpr int Cancelled = 5462;
constexpr int BadClock = 5590;
constexpr int CalibrationNotStored = 5472;
constexpr int SerialStart = 5517;
constexpr int SerialFinished = 5519;
constexpr int SerialFailLine = 5520;
constexpr int SerialFailed = 5521;
constexpr int SerialNoResponse = 5522;
constexpr int SerialCancelled = 5589;

// A line of the information log with its reason on the next line; the empty line a message ends with
// follows both.
QString LineAndReason(QString line, const QString &reason)
{
    const QString lineBreak = QStringLiteral("\r\n");
    const bool endsEmpty = line.endsWith(lineBreak);
    if (endsEmpty)
        line.chop(lineBreak.size());
    return line + lineBreak + reason + (endsEmpty ? lineBreak : QString());
}
} // namespace

bool DownloadSequences::DownloadInstrumentInfo()
{
    WaitCursor cursor;
    uclTnif &link = Link();
    clsInstrument &instrument = m.ConnectedInstrument();
    if (!link.Connected()) {
        Info(NoResponse, InfoLogColour::Failure);
        DatedLine(SerialNoResponse);
        return false;
    }
    Info(InfoStart, InfoLogColour::Progress);
    DatedLine(SerialStart);
    const DateValue started = DateValue::now();

    if (link.GetInstrument(&instrument)) {
        instrument.setCommFlags(-1);
        m_readSerialNo = instrument.SerialNo();
        m_settingsReadOf = m_readSerialNo;
        m_twoAnsweredTheRead = false;
        m_writtenSerialNoUnconfirmed = false;
        RefreshInstrumentViews();
        QString notStored; // the latest calibration's line and reason, when its store failed
        if (link.GetLatestHistory(&instrument) && clsInstrument::StoreFileThere()) {
            // Through the sequence's wait, as the logs: it shares their limit.
            const auto write = [&instrument](Db &db, QString *why) {
                return instrument.HistoryUpdate(db, why);
            };
            QString error;
            if (m_storeWait.Store(Globals::DatabasePath, write, &error) != StoreWait::Outcome::Stored) {
                notStored = LineAndReason(modMain::LoadMessage(CalibrationNotStored), StoreReasonOnce(error));
                WriteSerial(QStringLiteral("<<< Latest calibration not stored: %1 >>>").arg(error));
            }
        }
        ShowAnalogValues();
        Info(InfoComplete, InfoLogColour::Progress);
        // The read itself went well, and its line says so; only the stored copy of the calibration is
        // old. That is the step's last word, in red, with why (the file and the store's reason, on the
        // line below it) where the user looks, not only in the serial log.
        if (!notStored.isEmpty()) {
            RunLine(notStored);
            m_calibrationNotStored = true;
        }
        DatedLine(SerialFinished, {ElapsedText(started)});
        return true;
    }

    if (link.Cancel()) {
        // The record names the instrument answering now, whatever the cancelled read left in it.
        if (const std::optional<QString> onLine = InstrumentOnLine(link)) {
            instrument.setSerialNo(*onLine);
            instrument.setChange_SerialNo(0);
        }
        Info(Cancelled, InfoLogColour::Failure);
        DatedLine(SerialCancelled);
        return false;
    }
    // A failed read is reported as failed even when the instrument answered part of it.
    Info(InfoFailed, InfoLogColour::Failure);
    SerialLine(SerialFailLine);
    if (instrument.FailLine() == QLatin1String("HC,R"))
        Info(BadClock, InfoLogColour::Failure);
    DatedLine(SerialFailed, {ElapsedText(started)});
    return false;
}

void DownloadSequences::RefreshInstrumentViews()
{
    // A locked sensor is switched on after every read; its change flag sends it on the next upload.
    clsInstrument &instrument = m.ConnectedInstrument();
    if (Globals::Settings.GasLocked[0] && !instrument.GasEnabled(0))
        instrument.setGasEnabled(0, true);
    m.InstrumentRead();
}
