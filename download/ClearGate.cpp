// The gate is asked right before the command: the instrument may change during a pause or a question.

#include "download/ClearGate.h"

#include "core/Messages.h"
#include "core/modBinaryDump.h"
#include "download/InstrumentOnLine.h"
#include "link/MemoryDump.h"
#include "link/uclTnif.h"

#include <QDir>

#include <algorithm>

namespace
{
constexpr int ClearNotReadOnThisConnection = 9956;
constexpr int ClearNotTheOneDownloaded = 9962;
constexpr int ClearDownloadNotStoredWhole = 9957;
constexpr int ClearAnotherAnswers = 9960;
constexpr int ClearSerialNoUnanswered = 9966;
constexpr int ClearTwoAnsweredTheRead = 9981;
constexpr int ClearWrittenSerialNoUnconfirmed = 9996;
constexpr int ClearMemoryDiffers = 9944;
constexpr int ClearMemoryNotReadBack = 9945;
constexpr int ClearCancelled = 9946;
constexpr int ClearNoMemoryRead = 9947;
constexpr int ClearImageChanged = 9948;
constexpr int ImageNoLongerTheDownloads = 9949;
constexpr int ImageNeverTheDownloads = 9951;
constexpr int ClearedSinceTheDownload = 9920;
constexpr int ClearSentSinceTheDownload = 9921;
constexpr int EraseSentBeforeCancel = 9251;
constexpr int EraseEndUnconfirmed = 9252;
constexpr int ClearAnotherAnsweredAtTheCheck = 9244;
constexpr int NothingToClearErased = 9971;
constexpr int NotClearedNothingTold = 9972;

// The memory read whole and proven of the instrument read, on this connection.
bool MemoryReadOfTheOneRead(const ClearGate::Known &known)
{
    return known.memoryRead && known.memoryRead->serialNo == *known.readSerialNo &&
           known.memoryRead->connection == known.connection;
}

// A clear went out to the instrument read since the download it was checked against.
bool SpentOnTheOneRead(const ClearGate::Known &known)
{
    return known.spent && known.spent->serialNo == *known.readSerialNo && known.spent->connection == known.connection;
}

QString IdentityRefusal(ClearGate::Follows follows, const ClearGate::Known &known)
{
    if (!known.readSerialNo && known.twoAnsweredTheRead)
        return modMain::LoadMessage(ClearTwoAnsweredTheRead);
    if (!known.readSerialNo && known.writtenSerialNoUnconfirmed)
        return modMain::LoadMessage(ClearWrittenSerialNoUnconfirmed);
    if (!known.readSerialNo)
        return modMain::LoadMessage(follows == ClearGate::Follows::Nothing ? ClearNotReadOnThisConnection
                                                                           : ClearNotTheOneDownloaded);
    if (follows == ClearGate::Follows::Nothing)
        return {};
    const bool storedWhole = known.download && known.download->storedWhole &&
                             known.download->connection == known.connection &&
                             known.download->serialNo == *known.readSerialNo;
    return storedWhole ? QString() : modMain::LoadMessage(ClearDownloadNotStoredWhole, *known.readSerialNo);
}
// Another serial number answered during the check: the instrument connected is asked once more, to name it. One
// that now answers as the one read, or not at all, is no cable's fault: which instrument is connected is not
// certain.
ClearGate::Result AnotherAnsweredTheCheck(uclTnif &link, const QString &readSerialNo)
{
    if (const std::optional<QString> onLine = InstrumentOnLine(link); onLine && *onLine != readSerialNo)
        return {ClearGate::Outcome::Refused, modMain::LoadMessage(ClearAnotherAnswers, *onLine, readSerialNo)};
    return {ClearGate::Outcome::Refused, modMain::LoadMessage(ClearAnotherAnsweredAtTheCheck, readSerialNo)};
}
} // namespace

QString ClearGate::Refusal(Follows follows, const Known &known)
{
    if (QString refusal = IdentityRefusal(follows, known); !refusal.isEmpty())
        return refusal;
    // Its logger was cleared since (or its clear went out unconfirmed): the memory differs from the download
    // because of that clear, and only a new download tells what it holds.
    if (SpentOnTheOneRead(known))
        return modMain::LoadMessage(known.spent->completed ? ClearedSinceTheDownload : ClearSentSinceTheDownload,
                                    *known.readSerialNo);
    // Nothing to check the logger against: its memory would be erased unseen.
    if (!MemoryReadOfTheOneRead(known))
        return modMain::LoadMessage(ClearNoMemoryRead, *known.readSerialNo);
    return {};
}

std::optional<QByteArray> ClearGate::CheckedImage(const MemoryRead &read, QString *refusal)
{
    QString why;
    std::optional<QByteArray> image = modBinaryDump::ReadWholeImage(read.imagePath, &why);
    if (image && modBinaryDump::ImageDigest(*image) == read.digest)
        return image;
    const QString path = QDir::toNativeSeparators(read.imagePath);
    // The download could not write the file: it never held that memory, and only the file's own reason helps.
    if (!read.notWritten.isEmpty()) {
        *refusal = modMain::LoadMessage(ImageNeverTheDownloads, path, read.notWritten);
        return std::nullopt;
    }
    if (image)
        why = modMain::LoadMessage(ImageNoLongerTheDownloads);
    *refusal = modMain::LoadMessage(ClearImageChanged, path, why);
    return std::nullopt;
}

ClearGate::Result ClearGate::NothingTold(const MemoryRead &read, const QByteArray &image)
{
    const QByteArray erased(MemoryDump::BlockSize, char(0xFF));
    const bool erasedThroughout = std::all_of(read.blocks.cbegin(), read.blocks.cend(), [&](qint16 block) {
        return image.mid(qsizetype(block) * MemoryDump::BlockSize, MemoryDump::BlockSize) == erased;
    });
    if (erasedThroughout)
        return {Outcome::NothingToClear, modMain::LoadMessage(NothingToClearErased, read.serialNo)};
    return {Outcome::Refused, modMain::LoadMessage(NotClearedNothingTold, read.serialNo)};
}

ClearGate::Result ClearGate::Clear(uclTnif &link, Follows follows, const Known &known, const ReadBackFn &readBack,
                                   const std::function<bool()> &cancelled)
{
    if (QString refusal = Refusal(follows, known); !refusal.isEmpty())
        return {Outcome::Refused, refusal};
    const MemoryRead &read = *known.memoryRead;
    QString refusal;
    const std::optional<QByteArray> image = CheckedImage(read, &refusal);
    if (!image)
        return {Outcome::Refused, refusal};
    // Nothing the link can ask tells a log a fault hid in every read from a copy: the logger is left as it is.
    if (read.untold)
        return NothingTold(read, *image);

    // The download this clear follows read the memory the other way round right before storing it: that read
    // is the check. Otherwise the other way round now: a fault that shifted the download's blocks one way
    // shifts them the other way here.
    const bool checkedByTheDownload = follows == Follows::Download && known.download->readJustBefore;
    if (!checkedByTheDownload) {
        QList<qint16> blocks = read.blocks;
        std::reverse(blocks.begin(), blocks.end());
        switch (readBack(*image, blocks)) {
        case ReadBack::Agrees:
            break;
        case ReadBack::Differs:
            return {Outcome::Refused, modMain::LoadMessage(ClearMemoryDiffers, read.serialNo)};
        case ReadBack::NotRead:
            return {Outcome::Refused, modMain::LoadMessage(ClearMemoryNotReadBack, read.serialNo)};
        case ReadBack::Cancelled:
            return {Outcome::Refused, modMain::LoadMessage(ClearCancelled)};
        case ReadBack::Unanswered:
            return {Outcome::Unconfirmed, modMain::LoadMessage(ClearSerialNoUnanswered)};
        case ReadBack::AnotherAnswers:
            return AnotherAnsweredTheCheck(link, *known.readSerialNo);
        case ReadBack::Untold:
            return NothingTold(read, *image);
        }
    }

    const std::optional<QString> onLine = InstrumentOnLine(link);
    if (cancelled())
        return {Outcome::Refused, modMain::LoadMessage(ClearCancelled)};
    if (!onLine)
        return {Outcome::Unconfirmed, modMain::LoadMessage(ClearSerialNoUnanswered)};
    if (*onLine != *known.readSerialNo)
        return {Outcome::Refused, modMain::LoadMessage(ClearAnotherAnswers, *onLine, *known.readSerialNo)};
    // The file is this PC's only copy of the kinds a download does not store: one removed or written over
    // while the instrument answered keeps the logger.
    if (!CheckedImage(read, &refusal))
        return {Outcome::Refused, refusal};
    if (link.BodyDataClear(LoggerClearPass()))
        return {Outcome::Cleared, {}};
    // The erase went out: a cancel stopped only the wait for its end, which the instrument may still reach.
    return {Outcome::Failed,
            modMain::LoadMessage(cancelled() ? EraseSentBeforeCancel : EraseEndUnconfirmed, *known.readSerialNo)};
}
