// The one gate of every logger clear. The logs a logger holds exist nowhere else until a download of
// them is stored, so the clear command goes out only to the instrument read on this connection and,
// when it follows a download of its sequence, only after that download of it was stored whole. The gate
// is asked again right before the command: the instrument may change during a pause or a question.

#include "download/DownloadSequences.h"

#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "download/DownloadHost.h"
#include "link/uclTnif.h"
#include "widgets/InfoLogColour.h"

namespace
{
constexpr int ClearNotReadOnThisConnection = 9956;
constexpr int ClearNotTheOneDownloaded = 9962;
constexpr int ClearDownloadNotStoredWhole = 9957;
constexpr int ClearAnotherAnswers = 9960;
} // namespace

QString DownloadSequences::ClearRefusal(ClearFollows follows) const
{
    if (!m_readSerialNo)
        return modMain::LoadMessage(follows == ClearFollows::Nothing ? ClearNotReadOnThisConnection
                                                                     : ClearNotTheOneDownloaded);
    if (follows == ClearFollows::Nothing)
        return {};
    const bool storedWhole = m_sequenceDownload && m_sequenceDownload->storedWhole &&
                             m_sequenceDownload->connection == m_connection &&
                             m_sequenceDownload->serialNo == *m_readSerialNo;
    return storedWhole ? QString() : modMain::LoadMessage(ClearDownloadNotStoredWhole, *m_readSerialNo);
}

void DownloadSequences::RefuseClear(const QString &refusal)
{
    RunLine(refusal);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(refusal));
}

DownloadSequences::ClearOutcome DownloadSequences::ClearLogger(ClearFollows follows)
{
    if (const QString refusal = ClearRefusal(follows); !refusal.isEmpty()) {
        RefuseClear(refusal);
        return ClearOutcome::Refused;
    }
    const QString serialNo = *m_readSerialNo;
    // Asked of the instrument itself right before the command: a change the link did not see (no line
    // dropped between two instruments) is caught too.
    clsInstrument answering;
    if (!Link().GetInstPart(QByteArrayLiteral("IN,R,"), &answering)) {
        WriteSerial(QStringLiteral("<<< Not cleared: the serial number could not be read again >>>"));
        return ClearOutcome::Failed;
    }
    if (answering.SerialNo() != serialNo) {
        RefuseClear(modMain::LoadMessage(ClearAnotherAnswers, answering.SerialNo(), serialNo));
        return ClearOutcome::Refused;
    }
    if (!Link().BodyDataClear())
        return ClearOutcome::Failed;
    // That logger no longer holds logs the store lacks.
    TellUnstoredChanges(m_unstored.LoggerCleared(serialNo));
    return ClearOutcome::Cleared;
}
