// Any bytes in the two records of downloads not stored (beside the store and in the user's data folder),
// or a folder in either place: an instrument whose download was not stored, or never ended, or was
// never identified stays warned about, after a clear of another logger, a stored download of another
// instrument and a new start; and no entry the records held is lost. The expectations come from a
// model of those rules and a reading of the input's whole lines, never from the records' own reader.
#include "download/UnstoredDownloads.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace
{
using Kind = UnstoredDownloads::Knowledge::Kind;
using Changes = UnstoredDownloads::Changes;

QString StorePath()
{
    return FuzzSupport::ScratchPath(QStringLiteral("VQ3500.mdb"));
}

QString SecondPath()
{
    return FuzzSupport::ScratchPath(QStringLiteral("second/VQ3500.unstored"));
}

UnstoredDownloads NewStart()
{
    return UnstoredDownloads([] { return StorePath(); }, [] { return SecondPath(); });
}

// A folder, the given bytes, or nothing at the place.
void Place(const QString &path, bool folder, const std::optional<QByteArray> &bytes)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (folder) {
        if (!QDir().mkdir(path))
            std::abort();
        return;
    }
    QFile file(path);
    if (bytes && (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()))
        std::abort();
}

// Whether the input holds the line this program writes for `serialNo` whole (with its line break, as
// written or after a CR of a copy): the records must go on warning of it.
bool HoldsWholeLine(const QByteArray &content, const QString &serialNo)
{
    const QByteArray line = "serial " + serialNo.toUtf8().toPercentEncoding();
    for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\n")}) {
        if (content.contains("\n" + line + end))
            return true;
    }
    return false;
}

bool Warned(const UnstoredDownloads &records, const std::optional<QString> &serialNo)
{
    return records.BeforeClear(serialNo).kind != Kind::NothingKept;
}

void Download(UnstoredDownloads &records, const std::optional<QString> &serialNo, bool stored,
              quint64 connection)
{
    Changes changes;
    const UnstoredDownloads::Mark mark = records.DownloadStarts(serialNo, connection, &changes);
    records.DownloadEnded(mark, serialNo, stored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    // The first byte lays the places out; the rest is the first record, then after a NUL the second.
    const quint8 layout = bytes.isEmpty() ? 0 : quint8(bytes[0]);
    const QByteArray rest = bytes.mid(1);
    const qsizetype split = rest.indexOf('\0');
    const QByteArray first = split < 0 ? rest : rest.left(split);
    const std::optional<QByteArray> second =
        split < 0 ? std::nullopt : std::optional<QByteArray>(rest.mid(split + 1));
    const bool firstIsFolder = layout & 1;
    const bool secondIsFolder = layout & 2;
    Place(UnstoredDownloads::PathFor(StorePath()), firstIsFolder, first);
    Place(SecondPath(), secondIsFolder, second);
    // A mark outlives the run only where some record can be written.
    const bool lasting = !(firstIsFolder && secondIsFolder);

    const QString notStored = QStringLiteral("3500-0001");
    const QString cutOff = QStringLiteral("A\nserial B");
    const QString cleared = QStringLiteral("CLEARED");
    const QString storedOther = QStringLiteral("3500-0002");
    const QString storedLast = QStringLiteral("3500-0003");
    QStringList listed; // what the input's records name whole, and must keep naming
    for (const QString &candidate : {QString::fromLatin1(first.left(12)), QStringLiteral("3500-0009"),
                                     QString::fromUtf8(first.mid(7, 9))}) {
        if (candidate != cleared && candidate != storedOther && candidate != storedLast &&
            ((!firstIsFolder && HoldsWholeLine(first, candidate)) ||
             (!secondIsFolder && second && HoldsWholeLine(*second, candidate))))
            listed << candidate;
    }

    UnstoredDownloads records = NewStart();
    for (const QString &serialNo : listed) {
        if (!Warned(records, serialNo))
            std::abort();
    }
    // A download not stored, one the program's end cut off, and one of an instrument never identified
    // (connection 2); then a clear of another logger and a stored download of another instrument.
    Download(records, notStored, false, 1);
    Changes changes;
    records.DownloadStarts(cutOff, 1, &changes);
    Download(records, std::nullopt, false, 2);
    records.LoggerCleared(cleared, 4);
    Download(records, storedOther, true, 3);

    const auto expectWarned = [&](const UnstoredDownloads &now, bool unidentifiedStands) {
        QStringList warned = listed;
        warned << notStored << cutOff;
        for (const QString &serialNo : std::as_const(warned)) {
            if (!Warned(now, serialNo))
                std::abort();
        }
        if (unidentifiedStands && (!Warned(now, std::nullopt) || !Warned(now, storedOther)))
            std::abort();
    };
    expectWarned(records, true);
    if (lasting)
        expectWarned(NewStart(), true);

    // Stored whole on the unidentified download's connection: that instrument's mark ends, no other.
    Download(records, storedLast, true, 2);
    expectWarned(records, false);
    if (lasting)
        expectWarned(NewStart(), false);
    return 0;
}
