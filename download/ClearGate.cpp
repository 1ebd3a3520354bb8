// The gate is asked right before the command: the instrument may change during a pause or a question.

#include "download/ClearGate.h"

#include "core/Messages.h"
#include "download/InstrumentOnLine.h"
#include "link/uclTnif.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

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
constexpr int ClearReadBackCancelled = 9946;
constexpr int ClearNoMemoryRead = 9947;
constexpr int ClearImageChanged = 9948;
constexpr int ImageNoLongerTheDownloads = 9949;

// The memory read whole and proven of the instrument read, on this connection.
bool MemoryReadOfTheOneRead(const ClearGate::Known &known)
{
    return known.memoryRead && known.memoryRead->serialNo == *known.readSerialNo &&
           known.memoryRead->connection == known.connection;
}

std::optional<QByteArray> ReadImageFile(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QByteArray DigestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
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

std::optional<QByteArray> ClearGate::ImageDigest(const QString &path, QString *why)
{
    QString reason;
    const std::optional<QByteArray> bytes = ReadImageFile(path, &reason);
    if (why)
        *why = reason;
    if (!bytes)
        return std::nullopt;
    return DigestOf(*bytes);
}

ClearGate::Result ClearGate::Clear(uclTnif &link, Follows follows, const Known &known, const ReadBackFn &readBack)
{
    if (QString refusal = Refusal(follows, known); !refusal.isEmpty())
        return {Outcome::Refused, refusal};
    // Nothing to check the logger against: its memory would be erased unseen. (The question before a
    // manual clear still comes first: it warns of a download not stored, across starts.)
    if (!MemoryReadOfTheOneRead(known))
        return {Outcome::Refused, modMain::LoadMessage(ClearNoMemoryRead, *known.readSerialNo)};
    const MemoryRead &read = *known.memoryRead;
    // The image as that read left it, or nothing to check the logger against.
    QString why;
    const std::optional<QByteArray> image = ReadImageFile(read.imagePath, &why);
    if (image && DigestOf(*image) != read.digest)
        why = modMain::LoadMessage(ImageNoLongerTheDownloads);
    if (!image || DigestOf(*image) != read.digest)
        return {Outcome::Refused,
                modMain::LoadMessage(ClearImageChanged, QDir::toNativeSeparators(read.imagePath), why)};

    // The other way round: a fault that shifted the download's blocks one way shifts them the other way here.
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
        return {Outcome::Refused, modMain::LoadMessage(ClearReadBackCancelled)};
    }

    const std::optional<QString> onLine = InstrumentOnLine(link);
    if (!onLine)
        return {Outcome::Unconfirmed, modMain::LoadMessage(ClearSerialNoUnanswered)};
    if (*onLine != *known.readSerialNo)
        return {Outcome::Refused, modMain::LoadMessage(ClearAnotherAnswers, *onLine, *known.readSerialNo)};
    return {link.BodyDataClear(LoggerClearPass()) ? Outcome::Cleared : Outcome::Failed, {}};
}
