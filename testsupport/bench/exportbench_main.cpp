// Times the export of the seeded large store's 54,000-sample interval trend: the log is reloaded as
// the Log Browse page opens it, then written through the export as a stream into a file. Reports the
// time, the rows and bytes written, the memory the export adds and the machine's load.
//
//   vq3500-exportbench [--runs N] [--folder FOLDER]   (FOLDER: an existing --large store to reuse)

#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "records/clsInterval.h"
#include "testsupport/SeedStore.h"
#include "testsupport/bench/BenchStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
bool TimeExport(const char *what, qint32 seqNo, int runs, const QString &outPath)
{
    clsInterval trend;
    trend.ClearDatas();
    trend.setSeqNo(seqNo);
    QElapsedTimer t;
    t.start();
    if (seqNo <= 0 || !trend.ReLoad()) {
        std::printf("%s: FAILED to reload SeqNo %d: %s\n", what, int(seqNo), qPrintable(trend.LastFailure()));
        return false;
    }
    const double reload = Bench::Ms(t);
    double best = 1e9, worst = 0;
    long added = 0;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const long before = Bench::StatusKb("VmRSS:");
        t.restart();
        QSaveFile file(outPath);
        QString failure;
        const LogSources sources = LogKindViews::SourcesOf(1, seqNo, Globals::DatabasePath, &trend);
        const bool ok = file.open(QIODevice::WriteOnly) &&
                        ExportText::MakeExportText(sources, ExportText::OptionsOf(1), &file, nullptr, &failure) &&
                        file.commit();
        const double ms = Bench::Ms(t);
        if (!ok) {
            std::printf("%s: FAILED: %s\n", what, qPrintable(failure.isEmpty() ? file.errorString() : failure));
            return false;
        }
        best = qMin(best, ms);
        worst = qMax(worst, ms);
        added = qMax(added, Bench::StatusKb("VmHWM:") - before);
        bytes = QFileInfo(outPath).size();
    }
    std::printf("%s (SeqNo %d): %d data rows and %d event rows, reloaded in %.0f ms (condensed %s)\n", what,
                int(seqNo), int(trend.DataCount()), int(trend.EventCount()), reload,
                trend.CondensedView() ? "yes" : "no");
    std::printf("  export: best %.1f ms, worst %.1f ms over %d runs (goal 1000 ms), %lld bytes\n", best, worst, runs,
                static_cast<long long>(bytes));
    std::printf("  peak resident growth during an export: %.1f MB (the file is written as a stream)\n",
                double(added) / 1024.0);
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    int n = 0;
    if (!Bench::OpenLargeStore(app, QStringLiteral("exports to time"), temp, &n))
        return 1;

    const QString out = QDir(temp.path()).filePath(QStringLiteral("Sample.csv"));
    std::printf("load before: %s\n", Bench::LoadAverage().constData());
    const bool whole = TimeExport("the 54,000-sample interval trend without events", Bench::LargestIntervalTrend(Bench::Whole.serial), n, out);
    const bool seeded = TimeExport("the store's largest interval trend, with events", Bench::LargestIntervalTrend(), n, out);
    std::printf("load after: %s\n", Bench::LoadAverage().constData());
    return whole && seeded ? 0 : 1;
}
