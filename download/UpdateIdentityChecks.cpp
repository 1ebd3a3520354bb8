// The Option page's Update writes only to the instrument whose settings it holds: the one read on this
// connection, asked its serial number right before anything is sent. A serial number written carries the
// marks of downloads not stored to the new number and ends none: nothing the program can ask tells the
// instrument with its new number from another one that took it.

#include "download/DownloadSequences.h"

#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "download/DownloadHost.h"
#include "download/InstrumentOnLine.h"
#include "widgets/InfoLogColour.h"

namespace
{
constexpr int UpdateAnotherAnswers = 9969;
constexpr int UpdateUnanswered = 9975;
constexpr int UpdateSettingsOfAnother = 9976;
constexpr int WrittenSerialNoUnconfirmed = 9977;
constexpr int WrittenSerialNoNotKept = 9978;
} // namespace

void DownloadSequences::RefuseUpdate(const QString &said)
{
    m.AddInfoLog(said, InfoLogColour::Failure);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(said));
}

bool DownloadSequences::SettingsReadOnThisConnection()
{
    if (!m_readSerialNo)
        return false;
    if (m_settingsReadOf == m_readSerialNo)
        return true;
    // Another instrument's identity was taken right before a memory read; its settings were never read.
    RefuseUpdate(modMain::LoadMessage(UpdateSettingsOfAnother, *m_readSerialNo));
    return false;
}

bool DownloadSequences::InstrumentToBeWritten(const std::optional<QString> &newSerialNo)
{
    if (!m_readSerialNo)
        return false;
    const std::optional<QString> onLine = InstrumentOnLine(Link());
    if (!onLine) {
        RefuseUpdate(modMain::LoadMessage(UpdateUnanswered));
        return false;
    }
    if (*onLine != *m_readSerialNo) {
        RefuseUpdate(modMain::LoadMessage(UpdateAnotherAnswers, *onLine, *m_readSerialNo));
        // Another instrument: nothing tells which logger is connected now.
        m_readSerialNo.reset();
        m_writtenSerialNoUnconfirmed = false;
        return false;
    }
    // The logger keeps what it held whatever becomes of the write: warned of under either number.
    if (newSerialNo && *newSerialNo != *m_readSerialNo)
        TellUnstoredChanges(m_unstored.SerialNoWritten(*m_readSerialNo, *newSerialNo));
    return true;
}

bool DownloadSequences::SerialNoWritten(const QString &written, bool acknowledged)
{
    if (!m_readSerialNo || *m_readSerialNo == written)
        return true;
    // Asked whatever the acknowledgement: a write whose answer was lost may have been taken. The answer
    // only tells the gate and Update which number the connection's instrument answers to now.
    const std::optional<QString> onLine = InstrumentOnLine(Link());
    const QString how = acknowledged ? QStringLiteral("acknowledged") : QStringLiteral("no answer");
    if (onLine == written) {
        m_readSerialNo = written;
        m_settingsReadOf = written;
        return true;
    }
    if (onLine == m_readSerialNo) {
        // The pages show what the instrument answers, not a number it did not keep.
        clsInstrument &record = m.ConnectedInstrument();
        record.setSerialNo(*m_readSerialNo);
        record.setChange_SerialNo(0);
        m.InstrumentRead();
        const QString said = modMain::LoadMessage(WrittenSerialNoNotKept, written, *m_readSerialNo);
        m.AddInfoLog(said, InfoLogColour::Failure);
        WriteSerial(QStringLiteral("<<< %1 (%2) >>>").arg(said, how));
        return false;
    }
    const QString said = modMain::LoadMessage(WrittenSerialNoUnconfirmed, written);
    m.AddInfoLog(said, InfoLogColour::Failure);
    WriteSerial(QStringLiteral("<<< %1 (%2, answered: %3) >>>")
                    .arg(said, how, onLine.value_or(QStringLiteral("nothing"))));
    m_readSerialNo.reset();
    m_writtenSerialNoUnconfirmed = true;
    return false;
}
