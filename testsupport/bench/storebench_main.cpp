// The store phase of a full logger's download (256 snap shots, 128 power events in one log): the memory
// image decoded and its logs stored as the download's importers store them, one commit per importer with
// a savepoint per log, beside the reference doing the same work one transaction per log, as the
// download stored them before; each on a fresh store, alternately, in the same process. Every flush of
// the process (fsync, fdatasync: SQLite's and the program's) is counted, and delayed by --sync-delay-ms
// (8 at first: a laptop's spinning disk or a network home folder; 0 shows this disk as it is). Then one
// whole automatic run of the program's window on the full logger (read, download, store, clear, power
// off) gives the flushes of a download.
//
//   vq3500-storebench [--runs N] [--sync-delay-ms MS] [--folder DIR]
//
// The goal (exit status 2 when missed): the store phase, its median and its first run, at most 0.2
// times the line's own time for a full memory read (1,024 blocks at 921,600 baud), whatever the disk.
// The first run is the process's first: run the benchmark afresh for the first run of a fresh process.

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "download/LogBatch.h"
#include "download/StoreWait.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/BenchPlatform.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/bench/FlushCount.h"
#include "testsupport/bench/FullLogger.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace
{
constexpr double Goal = 0.2; // of the line's time for a full memory read
constexpr int LineBaud = 921600;

enum class Way { Batch, PerLog };

struct PhaseRun {
    double ms = -1;
    long flushes = 0;
    QString failure;
};

// The store limit of a sequence; nothing holds the store here.
constexpr int WaitLimitMs = 5000;

// The reference: every log in a transaction of its own through the same wait, its items stored whole.
qint32 StoredLogByLog(StoreWait &wait, const clsLogRecords &collection, clsInstrument *instrument,
                      QString *why)
{
    qint32 notStored = 0;
    for (qint32 log = 1; log <= collection.LogCount(); ++log) {
        const std::vector<std::shared_ptr<clsLogRecord>> items = collection.LogItems(log);
        if (items.empty())
            continue;
        for (const auto &item : items)
            item->setInstrument(instrument);
        const auto write = [&items](Db &db, QString *failure) {
            for (const auto &item : items) {
                if (!item->StoreIn(db)) {
                    *failure = item->LastFailure();
                    return false;
                }
            }
            return true;
        };
        if (wait.Store(items.front()->DatabaseFile(), write, why) != StoreWait::Outcome::Stored)
            ++notStored;
    }
    return notStored;
}

// One importer's work: the image's area decoded into the collection and its logs stored either way.
qint32 ImportedOneWay(Way way, StoreWait &wait, clsLogRecords &collection, const QString &image,
                      clsInstrument *instrument, QString *why)
{
    collection.ReadBinaryLog(ImageSource::File(image));
    if (way == Way::PerLog)
        return StoredLogByLog(wait, collection, instrument, why);
    const LogBatch::Result batch = LogBatch::Store(wait, collection, instrument);
    *why = batch.reason;
    return batch.notStored;
}

qint64 RowsOf(const QString &store, const QString &table)
{
    Db db;
    if (!db.Open(store))
        return -1;
    return db.OpenRecordset(QStringLiteral("Select Count(*) As N From %1").arg(table))
        .IntField(QStringLiteral("N"), -1);
}

// The store phase of one download into a new store in `folder`: the snap shots, then the power events.
PhaseRun StorePhase(Way way, const QString &folder, const QByteArray &memory)
{
    PhaseRun run;
    const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
    const QString image = QDir(folder).filePath(QStringLiteral("VQ3500.DAT"));
    QFile imageFile(image);
    QString why;
    if (!QDir().mkpath(folder) || !modMain::CreateDatabaseFile(store, &why) ||
        !imageFile.open(QIODevice::WriteOnly) || imageFile.write(memory) != memory.size() ||
        !imageFile.flush()) {
        run.failure = QStringLiteral("the store or the image could not be made: ") + why;
        return run;
    }
    Globals::WorkFolder = folder;
    Globals::DatabasePath = store;
    clsInstrument instrument;
    const SimInstrument sim;
    instrument.setSerialNo(sim.serialNo);
    instrument.setUserID(sim.userId);
    instrument.setStationID(sim.stationId);

    StoreWait wait;
    wait.Restart(WaitLimitMs);
    const long flushesBefore = Bench::Flushes();
    QElapsedTimer clock;
    clock.start();
    clsSnapShots shots;
    clsPowerEvents events;
    const qint32 notStored = ImportedOneWay(way, wait, shots, image, &instrument, &why) +
                             ImportedOneWay(way, wait, events, image, &instrument, &why);
    run.ms = Bench::Ms(clock);
    run.flushes = Bench::Flushes() - flushesBefore;
    const qint64 storedShots = RowsOf(store, QStringLiteral("SnapShot"));
    const qint64 storedEvents = RowsOf(store, QStringLiteral("Power_Event"));
    if (notStored != 0 || storedShots != SequenceTest::FullSnapShots ||
        storedEvents != SequenceTest::FullPowerEvents) {
        run.failure =
            QStringLiteral("%1 logs not stored (%2), %3 snap shots and %4 power events in the store")
                .arg(notStored)
                .arg(why)
                .arg(storedShots)
                .arg(storedEvents);
        run.ms = -1;
    }
    return run;
}

// One whole automatic run of the program's window on the full logger: its flushes and its time.
PhaseRun WholeDownload()
{
    using namespace SequenceTest;
    PhaseRun run;
    Rig r({true, true, false});
    if (!r.started) {
        run.failure = QStringLiteral("the main window did not start");
        return run;
    }
    r.sim.setMemory(LoggerImage(FullSnapShots, FullPowerEvents));
    const long flushesBefore = Bench::Flushes();
    QElapsedTimer clock;
    clock.start();
    const bool ended = r.Connect();
    run.ms = Bench::Ms(clock);
    run.flushes = Bench::Flushes() - flushesBefore;
    if (!ended || r.RequestCount("XC,W,") != 1 ||
        Count(r, QStringLiteral("Select Count(*) As N From SnapShot")) != FullSnapShots) {
        run.failure = QStringLiteral("the automatic run did not store and clear the full logger");
        run.ms = -1;
    }
    return run;
}

int Fail(const QString &text)
{
    std::fprintf(stderr, "storebench: %s\n", qPrintable(text));
    return 1;
}

struct Figures {
    std::vector<double> ms;
    std::vector<long> flushes;
};

void Summed(const char *way, const Figures &f)
{
    std::printf("%s: first run %.1f ms, median %.1f ms of %zu runs; %ld syncs a download\n", way,
                f.ms.front(), Bench::Median(f.ms), f.ms.size(), f.flushes.front());
}
} // namespace

int main(int argc, char **argv)
{
    Bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("runs"), QStringLiteral("Store phases to time each way."),
                       QStringLiteral("n"), QStringLiteral("5")});
    options.addOption({QStringLiteral("sync-delay-ms"),
                       QStringLiteral("The time every sync is made to take."), QStringLiteral("ms"),
                       QStringLiteral("8")});
    options.addOption({QStringLiteral("folder"),
                       QStringLiteral("The folder (the disk) the stores are made in."),
                       QStringLiteral("dir")});
    options.process(app);
    const int runs = qMax(1, options.value(QStringLiteral("runs")).toInt());
    const int delayMs = qMax(0, options.value(QStringLiteral("sync-delay-ms")).toInt());
    std::optional<QTemporaryDir> made;
    if (options.isSet(QStringLiteral("folder")))
        made.emplace(
            QDir(options.value(QStringLiteral("folder"))).filePath(QStringLiteral("storebench-XXXXXX")));
    else
        made.emplace();
    const QTemporaryDir &folder = *made;
    if (!folder.isValid())
        return Fail(QStringLiteral("no folder for the stores"));

    const double lineMs = FullLogger::LineSeconds(LineBaud) * 1000.0;
    const double goalMs = Goal * lineMs;
    const QByteArray memory =
        SequenceTest::LoggerImage(SequenceTest::FullSnapShots, SequenceTest::FullPowerEvents);
    Bench::DelayFlushes(delayMs);
    std::printf(
        "store phase of a full logger (%d snap shots, %d power events in one log), decoded and stored; "
        "every sync delayed %d ms; stores in %s; load %s\n",
        SequenceTest::FullSnapShots, SequenceTest::FullPowerEvents, delayMs, qPrintable(folder.path()),
        Bench::LoadAverage().constData());
    Figures batch;
    Figures perLog;
    for (int run = 1; run <= runs; ++run) {
        // Each way goes first in every second run.
        PhaseRun timed[2];
        for (int turn = 0; turn < 2; ++turn) {
            const Way way = (run + turn) % 2 ? Way::Batch : Way::PerLog;
            const QString where =
                QDir(folder.path()).filePath(QStringLiteral("run%1-%2").arg(run).arg(int(way)));
            timed[int(way)] = StorePhase(way, where, memory);
            if (timed[int(way)].ms < 0)
                return Fail(QStringLiteral("run %1: %2").arg(run).arg(timed[int(way)].failure));
        }
        const PhaseRun &b = timed[int(Way::Batch)];
        const PhaseRun &p = timed[int(Way::PerLog)];
        std::printf(
            "run %d: one commit per importer %.1f ms (%ld syncs), one transaction per log %.1f ms (%ld "
            "syncs): ratio %.3f\n",
            run, b.ms, b.flushes, p.ms, p.flushes, b.ms / p.ms);
        std::fflush(stdout);
        batch.ms.push_back(b.ms);
        batch.flushes.push_back(b.flushes);
        perLog.ms.push_back(p.ms);
        perLog.flushes.push_back(p.flushes);
    }
    Summed("one commit per importer", batch);
    Summed("reference, one transaction per log", perLog);
    const double first = batch.ms.front();
    const double middle = Bench::Median(batch.ms);
    std::printf("against the reference: first run ratio %.3f, median ratio %.3f\n", first / perLog.ms.front(),
                middle / Bench::Median(perLog.ms));
    const bool met = first <= goalMs && middle <= goalMs;
    std::printf(
        "goal: the store phase at most %.1f x the line's %.1f ms for a full read (%d blocks at %d baud) = "
        "%.1f ms: first run %.1f ms (%.3f x), median %.1f ms (%.3f x): %s; load %s\n",
        Goal, lineMs, FullLogger::Blocks, LineBaud, goalMs, first, first / lineMs, middle, middle / lineMs,
        met ? "met" : "MISSED", Bench::LoadAverage().constData());

    const PhaseRun whole = WholeDownload();
    if (whole.ms < 0)
        return Fail(whole.failure);
    std::printf(
        "a whole automatic run on the full logger (information, download, store, clear, power off): %ld "
        "syncs (SQLite's and the program's), %.1f ms\n",
        whole.flushes, whole.ms);
    return met ? 0 : 2;
}
