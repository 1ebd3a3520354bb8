// Times the export of the seeded large store's 54,000-sample interval trend: the log is reloaded as
// the Log Browse page opens it, then written through the export as a stream into a file. Reports the
// time, the rows and bytes written, the memory the export adds and the machine's load.
//
//   vq3500-exportbench [--runs N] [--folder FOLDER]   (FOLDER: an existing --large store to reuse)

#include "browse/ExportText.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "records/clsInterval.h"
#include "testsupport/SeedStore.h"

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
// Returns the number on the /proc/self/status line that starts with field, in kB. It skips the
// field name and one more character, trims the rest and takes the first word. It returns -1 when
// the file cannot be read or the field is absent.
long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The whole /proc/loadavg line, trimmed, or "unknown" when it cannot be read.
QByteArray LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("unknown");
}

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

const SeedStore::Identity Whole{QStringLiteral("BENCH-WHOLE"), QStringLiteral("BENCH"), QStringLiteral("BENCH")};

// Returns the SeqNo of the type-1 Log_Head row with the largest Dcount. An empty serial makes "? =
// ''" true, so every serial matches. It returns 0 when the database does not open or no row
// matches.
qint32 LargestIntervalTrend(const QString &serial = QString())
{
    Db db;
    if (!db.Open(Globals::DatabasePath))
        return 0;
    const DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select SeqNo From Log_Head Where Types = 1 And (? = '' Or SerialNo = ?) "
                       "Order By Dcount Desc Limit 1"),
        {serial, serial});
    return rs.IsOpen() && !rs.Eof() ? qint32(rs.IntField(QStringLiteral("SeqNo"))) : 0;
}

// Reloads the trend once, timed, and then exports it runs times into outPath, keeping the best and
// worst times, the largest memory growth and the size of the last file. It stops with false at the
// first failure.
bool TimeExport(const char *what, qint32 seqNo, int runs, const QString &outPath)
{
    clsInterval trend;
    // Set before the reload; the summary line prints the flag as it stands after the reload.
    Globals::CondensedView = false;
    trend.ClearDatas();
    trend.setSeqNo(seqNo);
    QElapsedTimer t;
    t.start();
    // A seqNo of 0 from LargestIntervalTrend short-circuits, so ReLoad is never called for it.
    if (seqNo <= 0 || !trend.ReLoad()) {
        std::printf("%s: FAILED to reload SeqNo %d: %s\n", what, int(seqNo), qPrintable(trend.LastFailure()));
        return false;
    }
    const double reload = Ms(t);
    double best = 1e9, worst = 0;
    long added = 0;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const long before = StatusKb("VmRSS:");
        t.restart();
        // QSaveFile replaces outPath only on commit, so a failed run leaves the earlier file in
        // place.
        QSaveFile file(outPath);
        QString failure;
        ExportSources sources;
        sources.kind = 1;
        sources.seqNo = seqNo;
        sources.interval = &trend;
        // Each step runs only if the previous one succeeded; when the export gave no failure text,
        // the file's own error is printed instead.
        const bool ok = file.open(QIODevice::WriteOnly) &&
                        ExportText::MakeExportText(sources, ExportText::OptionsOf(1), &file, nullptr, &failure) &&
                        file.commit();
        const double ms = Ms(t);
        if (!ok) {
            std::printf("%s: FAILED: %s\n", what, qPrintable(failure.isEmpty() ? file.errorString() : failure));
            return false;
        }
        best = qMin(best, ms);
        worst = qMax(worst, ms);
        // VmHWM is the process's peak resident size so far, measured from this run's starting
        // VmRSS. For example, 150000 − 120000 = 30000 kB is printed as 29.3 MB.
        added = qMax(added, StatusKb("VmHWM:") - before);
        bytes = QFileInfo(outPath).size();
    }
    std::printf("%s (SeqNo %d): %d data rows and %d event rows, reloaded in %.0f ms (condensed %s)\n", what,
                int(seqNo), int(trend.DataCount()), int(trend.EventCount()), reload,
                Globals::CondensedView ? "yes" : "no");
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
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("exports to time"), QStringLiteral("N"),
                                  QStringLiteral("5"));
    const QCommandLineOption reuse(QStringLiteral("folder"), QStringLiteral("a seeded --large store to use"),
                                   QStringLiteral("FOLDER"));
    parser.addOptions({runs, reuse});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temp;
    // With --folder the temporary folder still exists, but it holds only Sample.csv.
    const QString folder = parser.isSet(reuse) ? parser.value(reuse) : temp.path();
    if (!parser.isSet(reuse)) {
        QElapsedTimer seeding;
        seeding.start();
        const SeedStore::Outcome out = SeedStore::Build(folder, /*large*/ true);
        // When seeding, folder is the temporary path, so whole.DAT is written into the store's own
        // folder.
        QFile image(QDir(temp.path()).filePath(QStringLiteral("whole.DAT")));
        const bool saved = image.open(QIODevice::WriteOnly) &&
                           image.write(SeedStore::LargeIntervalImage(Whole, /*withEvents*/ false)) > 0;
        image.close();
        // The image is imported under Whole only if it was written; otherwise the default Outcome
        // stands.
        const SeedStore::Outcome whole =
            saved ? SeedStore::ImportImage(folder, image.fileName(), Whole) : SeedStore::Outcome{};
        std::printf("seeded the large store in %.1f s%s\n", Ms(seeding) / 1000.0, out.ok && whole.ok ? "" : " (FAILED)");
        if (!out.ok || !whole.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(out.ok ? whole.why : out.why));
            return 1;
        }
    }
    // Set after seeding, so that LargestIntervalTrend and each reload read this store.
    Globals::WorkFolder = QDir(folder).absolutePath();
    Globals::DatabasePath = QDir(folder).absoluteFilePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = QDir(folder).absoluteFilePath(QStringLiteral("Data"));

    // A missing, non-numeric or non-positive --runs value still gives one run.
    const int n = qMax(1, parser.value(runs).toInt());
    const QString out = QDir(temp.path()).filePath(QStringLiteral("Sample.csv"));
    std::printf("load before: %s\n", LoadAverage().constData());
    // Both exports are timed even if the first fails, and both write the same file. The exit code
    // is 1 when either failed.
    const bool whole = TimeExport("the 54,000-sample interval trend without events", LargestIntervalTrend(Whole.serial), n, out);
    const bool seeded = TimeExport("the store's largest interval trend, with events", LargestIntervalTrend(), n, out);
    std::printf("load after: %s\n", LoadAverage().constData());
    return whole && seeded ? 0 : 1;
}
