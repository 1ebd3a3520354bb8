// A download whose logs were not stored whole: its mark in the records of downloads not stored, which the
// logger clear asks after, and its lines, which the automatic mode says again after the power off.

#include "download/DownloadSequences.h"

#include "core/Messages.h"
#include "download/DownloadHost.h"
#include "widgets/InfoLogColour.h"

#include <QDir>

namespace
{
constexpr int UnstoredNotWritten = 9891;
constexpr int NotClearedTherefore = 9892;
constexpr int OnlyCopyInLogger = 9893;
constexpr int UnstoredWrittenAnew = 9897;
constexpr int UnstoredWrittenElsewhere = 9953;
constexpr int UnstoredOnlyInMemory = 9955;
constexpr int StoreReasonSaid = 9253;
} // namespace

// Under the serial number the instrument answered right before its memory: the Option page's box may
// hold another by now.
void DownloadSequences::MarkDownloadStart(const QString &serialNo)
{
    UnstoredDownloads::Changes changes;
    m_downloadMark = m_unstored.DownloadStarts(serialNo, &changes);
    TellUnstoredChanges(changes);
}

void DownloadSequences::MarkAnotherAfterRead(const QString &serialNo)
{
    UnstoredDownloads::Changes changes;
    m_unstored.DownloadStarts(serialNo, &changes);
    TellUnstoredChanges(changes);
}

void DownloadSequences::KeepDownloadOutcome(bool stored)
{
    TellUnstoredChanges(m_unstored.DownloadEnded(m_downloadMark, stored));
}

// Said on the Download page and in the serial log; not among the lines of logs not stored, as a record
// that failed does not keep the logger from being cleared (every clear then warns).
void DownloadSequences::TellUnstoredChanges(const UnstoredDownloads::Changes &changes)
{
    for (const UnstoredDownloads::Change &change : changes) {
        const QString path = QDir::toNativeSeparators(change.path);
        QString text;
        if (change.onlyInMemory)
            text = modMain::LoadMessage(UnstoredOnlyInMemory, change.serialNo);
        else if (change.kept)
            text = modMain::LoadMessage(UnstoredWrittenAnew, path, change.problem);
        else if (!change.keptIn.isEmpty())
            text = modMain::LoadMessage(UnstoredWrittenElsewhere, path, change.problem,
                                        QDir::toNativeSeparators(change.keptIn));
        else
            text = modMain::LoadMessage(UnstoredNotWritten, path, change.problem);
        // That no record keeps the mark is said again after the automatic mode's power off.
        if (change.onlyInMemory)
            RunLine(text, change.serialNo);
        else
            m.AddInfoLog(text, InfoLogColour::Failure);
        WriteSerial(QStringLiteral("<<< %1 >>>").arg(text));
    }
}

void DownloadSequences::NotStoredLine(const QString &text)
{
    m.AddInfoLog(text, InfoLogColour::Failure);
    m_notStoredLines << text;
}

void DownloadSequences::LogsNotStoredLine(const QString &text)
{
    NotStoredLine(text);
    m_logsReadNotStored = true;
}

// A store's reason is said once a sequence: every step that could not store for it would say it again
// (the latest calibration, then each importer), and a long reason said three times buries the rest.
QString DownloadSequences::StoreReasonOnce(const QString &reason)
{
    if (reason.isEmpty() || !m_storeReasonsSaid.contains(reason)) {
        m_storeReasonsSaid << reason;
        return reason;
    }
    return modMain::LoadMessage(StoreReasonSaid);
}

void DownloadSequences::RunLine(const QString &text, const QString &onlyInMemoryOf)
{
    m.AddInfoLog(text, InfoLogColour::Failure);
    m_runLines << RepeatedLine{text, onlyInMemoryOf};
}

void DownloadSequences::RepeatLinesAfterPowerOff(bool clearWanted)
{
    for (const QString &text : std::as_const(m_notStoredLines))
        m.AddInfoLog(text, InfoLogColour::Failure);
    // Only logs that were read have their only copy in the logger said: where nothing was read, or nobody can
    // tell what was, the line itself says what became of the logger.
    if (m_logsReadNotStored)
        m.AddInfoLog(modMain::LoadMessage(clearWanted ? NotClearedTherefore : OnlyCopyInLogger),
                     InfoLogColour::Failure);
    // A mark that a download stored whole or a clear ended since, or that a record took at a later
    // chance, no longer rests on this program alone.
    for (const RepeatedLine &line : std::as_const(m_runLines)) {
        if (line.onlyInMemoryOf.isEmpty() || m_unstored.HeldOnlyInMemory(line.onlyInMemoryOf))
            m.AddInfoLog(line.text, line.colour);
    }
}
