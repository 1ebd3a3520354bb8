// A station list file's bytes into the reader: at most 128 names, and a written list reads back.
#include "fuzz/FuzzSupport.h"
#include "settings/StationListFile.h"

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
    // Names without a separator or line break come back as they were written.
    QStringList plain;
    for (const QString &name : read.names) {
        if (!name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('\t')) &&
            !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')))
            plain << name;
    }
    const StationListFile::ReadResult again = StationListFile::ReadText(StationListFile::Text(plain));
    if (!again.ok || again.names.mid(0, plain.size()) != plain)
        std::abort();
    return 0;
}
