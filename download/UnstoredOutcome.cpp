// A download whose logs were not stored whole: the memory of it beside the store, which the logger
// clear asks after, and its lines, which the automatic mode says again after the power off.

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
} // namespace

std::optional<QString> DownloadSequences::IdentifiedSerialNo()
{
    if (!m_identityKnown)
        return std::nullopt;
    return m.ConnectedInstrument().SerialNo();
}

void DownloadSequences::MarkDownloadStart()
{
    UnstoredDownloads::Changes changes;
    m_downloadMark = m_unstored.DownloadStarts(IdentifiedSerialNo(), m_connection, &changes);
    TellUnstoredChanges(changes);
}

void DownloadSequences::KeepDownloadOutcome(bool stored)
{
    // The image's owner is the instrument whose identity was read for this download.
    const std::optional<QString> serialNo =
        m_imageOwner ? std::optional(m_imageOwner->SerialNo()) : std::nullopt;
    TellUnstoredChanges(m_unstored.DownloadEnded(m_downloadMark, serialNo, stored));
}

// Said on the Download page and in the serial log; not among the lines of logs not stored, as a record
// that failed does not keep the logger from being cleared (every clear then warns).
void DownloadSequences::TellUnstoredChanges(const UnstoredDownloads::Changes &changes)
{
    for (const UnstoredDownloads::Change &change : changes) {
        const QString path = QDir::toNativeSeparators(change.path);
        QString text;
        if (change.kept)
            text = modMain::LoadMessage(UnstoredWrittenAnew, path, change.problem);
        else if (!change.keptIn.isEmpty())
            text = modMain::LoadMessage(UnstoredWrittenElsewhere, path, change.problem,
                                        QDir::toNativeSeparators(change.keptIn));
        else
            text = modMain::LoadMessage(UnstoredNotWritten, path, change.problem);
        m.AddInfoLog(text, InfoLogColour::Failure);
        WriteSerial(QStringLiteral("<<< %1 >>>").arg(text));
    }
}

void DownloadSequences::NotStoredLine(const QString &text)
{
    m.AddInfoLog(text, InfoLogColour::Failure);
    m_notStoredLines << text;
}

void DownloadSequences::RepeatNotStoredLines(bool clearWanted)
{
    if (m_notStoredLines.isEmpty())
        return;
    for (const QString &text : std::as_const(m_notStoredLines))
        m.AddInfoLog(text, InfoLogColour::Failure);
    m.AddInfoLog(modMain::LoadMessage(clearWanted ? NotClearedTherefore : OnlyCopyInLogger),
                 InfoLogColour::Failure);
}
