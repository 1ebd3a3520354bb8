// Any bytes as the list of downloads not stored: reading it never fails a download or a clear, an
// instrument remembered is warned about, and a change keeps every entry the file held that was read.
#include "download/UnstoredDownloads.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

#include <cstdlib>

namespace
{
using Kind = UnstoredDownloads::Knowledge::Kind;

QString StorePath()
{
    return FuzzSupport::ScratchPath(QStringLiteral("VQ3500.mdb"));
}

void PlaceFile(const QByteArray &bytes)
{
    QFile file(UnstoredDownloads::PathFor(StorePath()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// Serial numbers of the input's own making: its first bytes as text, and one with a line break.
QStringList Serials(const QByteArray &bytes)
{
    return {QString::fromLatin1(bytes.left(12)), QStringLiteral("3500-0001"), QStringLiteral("A\nserial B")};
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
    PlaceFile(bytes);
    UnstoredDownloads memory([] { return StorePath(); });
    const QStringList serials = Serials(bytes);
    QList<Kind> before;
    for (const QString &serial : serials)
        before << memory.BeforeClear(serial).kind;

    // A download not stored is warned about, whatever the file held.
    const UnstoredDownloads::Change noted = memory.DownloadEnded(serials[1], false);
    if (memory.BeforeClear(serials[1]).kind == Kind::NothingKept)
        std::abort();
    // A stored download of one instrument leaves every other one the file listed still warned about (a
    // file in doubt lists none for sure).
    if (noted.kept && memory.DownloadEnded(serials[1], true).kept) {
        for (int i = 0; i < serials.size(); ++i) {
            if (serials[i] != serials[1] && before[i] == Kind::NotStored &&
                memory.BeforeClear(serials[i]).kind == Kind::NothingKept)
                std::abort();
        }
    }
    // A new reader of what was written agrees with the one that wrote it.
    UnstoredDownloads again([] { return StorePath(); });
    for (const QString &serial : serials) {
        const Kind kept = memory.BeforeClear(serial).kind;
        if (kept != Kind::InDoubt && again.BeforeClear(serial).kind != kept)
            std::abort();
    }
    return 0;
}
