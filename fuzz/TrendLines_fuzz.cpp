// The text-line import of interval and alarm trends: the input's lines, in order, into fresh
// collections of both kinds, as a download's text log feeds them; the trend files they write go to
// a scratch data folder that is emptied after every input.
#include "core/Globals.h"
#include "fuzz/FuzzSupport.h"
#include "records/clsAlarms.h"
#include "records/clsIntervals.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    Globals::DataFolder = FuzzSupport::ScratchPath(QStringLiteral("Data"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(FuzzSupport::Bytes(data, size));
    {
        clsIntervals intervals;
        clsAlarms alarms;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            intervals.SetDatas(line, false);
            alarms.SetDatas(line, false);
        }
    }
    QDir(Globals::DataFolder).removeRecursively();
    return 0;
}
