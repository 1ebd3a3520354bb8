// Times the interval trends of a full interval-trend area: decoding the image into records and trend
// files (beside the time of writing the same records through a buffer, in the same process),
// storing them, and reloading the 54,000-sample trend (with the memory the reload adds).
//
//   vq3500-trendbench [--runs N]

#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "records/clsIntervals.h"
#include "testsupport/SeedStore.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/TrendFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace
{
// Writes every 28-byte record of the files again, one buffered write per record, into a new file
// each; the milliseconds it took, or -1 when a file could not be read or written.
double BufferedWriteOfTheSameRecords(const QStringList &paths, const QString &folder, qint64 *records)
{
    // Every file is read before the timer starts, so only the writes are timed; any file that
    // cannot be opened gives -1 before any write is made.
    QList<QByteArray> contents;
    for (const QString &path : paths) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        contents << in.readAll();
    }
    *records = 0;
    QElapsedTimer t;
    t.start();
    for (qsizetype i = 0; i < contents.size(); ++i) {
        QFile out(QDir(folder).filePath(QStringLiteral("reference%1.Dat").arg(i)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        const QByteArray &bytes = contents.at(i);
        // The loop steps in whole 28-byte records and drops a shorter tail: a 100-byte file gives
        // 3 records (84 bytes).
        for (qsizetype at = 0; at + 28 <= bytes.size(); at += 28, ++*records) {
            if (out.write(bytes.constData() + at, 28) != 28)
                return -1;
        }
        // flush pushes QFile's buffered tail to the system and returns whether that write worked,
        // so a failure there also gives -1.
        if (!out.flush())
            return -1;
    }
    return Bench::Ms(t);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("reloads to time"),
                                  QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(runs);
    parser.addHelpOption();
    parser.process(app);

    TrendFolders folders;
    const SeedStore::Identity who{QStringLiteral("BENCH-0001"), QStringLiteral("BENCH"),
                                  QStringLiteral("BENCH")};
    const QString image = folders.Save(SeedStore::LargeIntervalImage(who, /*withEvents*/ false));
    clsInstrument instrument;
    instrument.setRomNumber(1);

    std::printf("load before: %s\n", Bench::LoadAverage().constData());
    QElapsedTimer t;
    t.start();
    clsIntervals logs;
    logs.setInstruments(&instrument);
    const bool decoded = logs.ReadBinaryLog(ImageSource::File(image));
    const double decodeMs = Bench::Ms(t);
    t.restart();
    // stored starts false unless the decode worked and gave exactly two logs; Update stands left
    // of && below, so it is still called on every log after one has failed.
    bool stored = decoded && logs.Count() == 2;
    for (qint32 i = 1; i <= logs.Count(); ++i)
        stored = logs.Item(i)->Update() && stored;
    const double storeMs = Bench::Ms(t);
    std::printf("decode of the full interval-trend area: %.1f ms (%d logs, %s)\n", decodeMs,
                int(logs.Count()), decoded ? "ok" : "FAILED");
    std::printf("store of its logs: %.1f ms (%s)\n", storeMs, stored ? "ok" : "FAILED");

    QStringList trendFiles;
    for (qint32 i = 1; i <= logs.Count(); ++i)
        trendFiles << logs.Item(i)->TrendFilePath();
    qint64 records = 0;
    const double referenceMs = BufferedWriteOfTheSameRecords(trendFiles, folders.Work(), &records);
    // Only a time above zero counts, so both the -1 failure value and a 0 ms result give FAILED.
    const bool referenceOk = referenceMs > 0;
    // The ratio divides the decode time by the write time: a 300 ms decode against a 100 ms write
    // gives 3.0, which is just within the goal.
    if (referenceOk)
        std::printf("buffered write of the same %lld records: %.1f ms; decode / write = %.1f (goal 3.0 or less)\n",
                    static_cast<long long>(records), referenceMs, decodeMs / referenceMs);
    else
        std::printf("buffered write of the same records: FAILED\n");

    // n is not clamped, so 0 or a non-numeric value runs no reloads; best then stays 1e9 and rows
    // stays 0, which makes the exit status 1.
    const int n = parser.value(runs).toInt();
    double best = 1e9, worst = 0;
    long addedKb = 0;
    qint32 rows = 0;
    for (int run = 0; run < n; ++run) {
        // VmHWM is the process's peak since it started, so the difference is that peak minus the
        // memory resident before this run; addedKb keeps the largest difference over the runs.
        const long before = Bench::StatusKb("VmRSS:");
        // Each run reloads sequence 1 into a new, cleared record, so no data is carried over from
        // the previous run.
        clsInterval log;
        log.ClearDatas();
        log.setSeqNo(1);
        t.restart();
        const bool ok = log.ReLoad();
        const double ms = Bench::Ms(t);
        const long after = Bench::StatusKb("VmHWM:");
        addedKb = qMax(addedKb, after - before);
        // Only the last run's row count is kept; the exit status needs it to be 54000.
        rows = log.DataCount();
        if (!ok)
            std::printf("reload FAILED: %s\n", qPrintable(log.LastFailure()));
        best = qMin(best, ms);
        worst = qMax(worst, ms);
    }
    std::printf(
        "reload of the %d-sample interval trend: best %.1f ms, worst %.1f ms over %d runs (goal 200 ms)\n",
        int(rows), best, worst, n);
    std::printf("memory the reload added (peak resident minus resident before): %.1f MB (goal 50 MB)\n",
                double(addedKb) / 1024.0);
    std::printf("load after: %s\n", Bench::LoadAverage().constData());
    return decoded && stored && referenceOk && rows == 54000 ? 0 : 1;
}
