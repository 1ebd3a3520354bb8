// The gate is asked right before the command: the instrument may change during a pause or a question.

#include "download/ClearGate.h"

#include "core/Messages.h"
#include "download/InstrumentOnLine.h"
#include "link/uclTnif.h"

namespace
{
constexpr int ClearNotReadOnThisConnection = 9956;
constexpr int ClearNotTheOneDownloaded = 9962;
constexpr int ClearDownloadNotStoredWhole = 9957;
constexpr int ClearAnotherAnswers = 9960;
constexpr int ClearSerialNoUnanswered = 9966;
constexpr int ClearTwoAnsweredTheRead = 9981;
constexpr int ClearWrittenSerialNoUnconfirmed = 9996;
constexpr int ClearBytesLeftOver = 9999;
} // namespace

QString ClearGate::Refusal(Follows follows, const Known &known)
{
    if (!known.readSerialNo && known.twoAnsweredTheRead)
        return modMain::LoadMessage(ClearTwoAnsweredTheRead);
    if (!known.readSerialNo && known.writtenSerialNoUnconfirmed)
        return modMain::LoadMessage(ClearWrittenSerialNoUnconfirmed);
    if (!known.readSerialNo)
        return modMain::LoadMessage(follows == Follows::Nothing ? ClearNotReadOnThisConnection
                                                                : ClearNotTheOneDownloaded);
    if (follows == Follows::Nothing)
        return {};
    const bool storedWhole = known.download && known.download->storedWhole &&
                             known.download->connection == known.connection &&
                             known.download->serialNo == *known.readSerialNo;
    return storedWhole ? QString() : modMain::LoadMessage(ClearDownloadNotStoredWhole, *known.readSerialNo);
}

ClearGate::Result ClearGate::Clear(uclTnif &link, Follows follows, const Known &known)
{
    if (QString refusal = Refusal(follows, known); !refusal.isEmpty())
        return {Outcome::Refused, refusal};
    // Bytes left over from a read show only now: an answer that came too late, or twice, may have stood
    // in another's place in what was read, and may stand in the serial number's place here.
    if (link.LineOutOfStep())
        return {Outcome::Refused, modMain::LoadMessage(ClearBytesLeftOver)};
    const quint64 lapses = link.StepLapses();
    const std::optional<QString> onLine = InstrumentOnLine(link);
    if (!onLine)
        return {Outcome::Unconfirmed, modMain::LoadMessage(ClearSerialNoUnanswered)};
    if (link.StepLapses() != lapses)
        return {Outcome::Refused, modMain::LoadMessage(ClearBytesLeftOver)};
    if (*onLine != *known.readSerialNo)
        return {Outcome::Refused, modMain::LoadMessage(ClearAnotherAnswers, *onLine, *known.readSerialNo)};
    return {link.BodyDataClear(LoggerClearPass()) ? Outcome::Cleared : Outcome::Failed, {}};
}
