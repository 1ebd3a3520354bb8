// A station list file's bytes into the reader: at most 128 names, and a written list reads back.
#include "fuzz/FuzzSupport.h"
#include "core/TextCodec.h"
#include "settings/StationListFile.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const StationListFile::ReadResult read = StationListFile::ReadText(FuzzSupport::Bytes(data, size));
    if (read.names.size() > StationListFile::Stations)
        std::abort();
    // Names without a separator or line break come back as they were written, when the instrument's
    // codec can write them (a name read from a UTF-8 file may hold letters it cannot) and hold no
    // letter from U+00E0 to U+00F4, whose byte may open a three-byte UTF-8 sequence and make the
    // written file read as UTF-8.
    QStringList plain;
    for (const QString &name : read.names) {
        const bool opensSequence =
            std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xE0 && c.unicode() <= 0xF4; });
        if (!name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('\t')) &&
            !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) && !opensSequence &&
            TextCodec::decode(TextCodec::encode(name)) == name)
            plain << name;
    }
    const StationListFile::ReadResult again = StationListFile::ReadText(StationListFile::Text(plain));
    if (!again.ok || again.names.mid(0, plain.size()) != plain)
        std::abort();
    return 0;
}
