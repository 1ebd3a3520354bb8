// Times a full memory download (1024 blocks) from the simulated instrument over a pseudo-terminal
// held to the real line rate, and sets it beside the time the line itself needs for the same bytes.
// Then times what the user waits for after the memory has come: on a full logger (every snap-shot page
// used and the power events' half of their area full: 256 snap shots and one power-events log of 128
// events), from the request of the last memory block to the clear command, through the automatic mode
// of the program's own window with the logger clear on (its pause before the clear counts 20 ticks of a
// 1 ms timer), on a fresh store each run.
//
//   vq3500-dumpbench [--runs N] [--baud B] [--store-runs N]
//                    [--line-only | --store-only | --years-store | --read-back | --proof]
//                    [--reference-ms MS] [--reference-first-ms MS]
//   vq3500-dumpbench [--noisy RATES] [--stray RATES] [--runs N] [--program]
//   vq3500-dumpbench --healthy [--road TEXT] [--interleave PROGRAM] [--runs N]
//
// --healthy: what a healthy line costs on each road, through the real program on memories with erased runs and
// blocks alike (HealthyRoads.h): a full logger's used areas, a small logger's, a blank logger's, Completely Read
// of a full logger and of a blank one (each in the automatic mode with the clear on), and a later Clear's check
// of a full logger, from the first block request to the clear sent, each run beside a plain reader's reads of
// the same blocks in the same run (two for a download, one for a later Clear; no quiet, no block asked alone).
// Goals: the used areas and the later Clear within 1.15 times their plain reads, Completely Read within 2
// (exit status 2 when one is missed). --road TEXT: only the roads whose name holds TEXT ("small", "later").
// --interleave PROGRAM: each run of a road the real program runs alternates with one of PROGRAM (another
// build's vq3500; it goes first every second run), and both medians are said with their ratio.
//
// --read-back: the read a clear makes right before its erase (the blocks a download read, the last first,
// compared with its image) over the same line, beside a plain read of the same blocks (the download's own
// read) in the same run, alternately: of the whole memory and of the used areas of a full logger. The goal
// is the read back's median within 1.05 times the plain read's (exit status 2 when missed).
//
// --proof: the reads a download makes before it stores a log (its read, then the same blocks the other way
// round, compared byte for byte) over the same line, beside a plain read of the same blocks in the same run,
// alternately, on a healthy line and with one block's copy filling the next block's wait (a third read): of
// the whole memory and of the used areas of a full logger. The goals: a healthy download within two plain
// reads and one quiet time, a disturbed one within three plain reads (exit status 2 when missed).
//
// --noisy RATES: downloads of a full logger's used areas with its ten alarm trends in the automatic mode with
// the clear on (the program's own window over a pseudo-terminal held to the line's rate, its protocol ticks a
// real timer), each block request meeting at 1 in RATE a fault the link mends by asking again (a copy of the
// block, or a stray byte after it, sent 50 ms after the block and ahead of the next answer at the latest), drawn
// with the same seeds on every build; --stray RATES: a stray byte alone (every block comes right). --program:
// the same downloads through the real program (`vq3500` started in a fresh folder with the automatic download,
// clear and termination on, its port the line's end), the time from its start to its end. Each
// rate (a list such as 500,200,50) is a row of N downloads (20 unless --runs says), after five healthy ones
// that set the reference. A row gives the share proven (stored and cleared) beside its goal (95 % down to 1 in
// 200, 80 % down to 1 in 50; exit status 2 when missed), the reads each took (two or three: more fails the
// bench, exit status 1, as does an image stored that is not the memory, or logs that are not its), the block
// requests a download (the line's time) and the first run and the median time, each against the healthy
// download's.
//
// --years-store: the same store phase into an empty store and into a copy of a store of 50,000 logs
// (years of logs of 1,000 instruments, the simulated one among them), one beside the other each run;
// the goal is the full store's median within 1.5 times the empty one's (exit status 2 when missed).
//
// --reference-ms: the median of the same figure measured by this benchmark on the build compared
// against (--reference-first-ms: its first run); the ratios are printed, and the goal (the median no
// longer than the reference's; exit status 2 when missed) is checked. The first store run is the
// process's first: run the benchmark afresh for the first run of a fresh process.

#include "core/Globals.h"
#include "link/ProvenRead.h"
#include "link/uclTnif.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/BenchPlatform.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/bench/FullLogger.h"
#include "testsupport/bench/HealthyRoads.h"
#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/bench/MendedFaults.h"
#include "testsupport/bench/ProgramRuns.h"
#include "testsupport/bench/YearsOfLogs.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace
{
QByteArray randomMemory()
{
    QByteArray memory(SimInstrument::MemorySize, Qt::Uninitialized);
    QRandomGenerator random(3500);
    for (char &byte : memory)
        byte = char(random.bounded(256));
    return memory;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "dumpbench: %s\n", qPrintable(text));
    return 1;
}

// The store part: its runs, the first and the median, the load, and the ratios to the reference.
// 0 when the goal is met or no reference was given, 2 when it is missed, 1 when a run failed.
int timeStore(int runs, double referenceMs, double referenceFirstMs)
{
    std::printf("last memory block to clear, full logger (%d snap shots, %d power events in one log), "
                "automatic mode; load %s\n",
                SequenceTest::FullSnapShots, SequenceTest::FullPowerEvents, Bench::LoadAverage().constData());
    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        const FullLogger::StoreRun timed = FullLogger::LastBlockToClear();
        if (timed.ms < 0)
            return fail(QStringLiteral("store run %1: %2").arg(run).arg(timed.failure));
        std::printf("store run %d: %.1f ms\n", run, timed.ms);
        std::fflush(stdout);
        times.push_back(timed.ms);
    }
    const double middle = Bench::Median(times);
    std::printf("last block to clear: first run %.1f ms, median %.1f ms of %d runs; load %s\n", times.front(),
                middle, runs, Bench::LoadAverage().constData());
    if (referenceFirstMs > 0)
        std::printf("first run against the reference's %.1f ms: ratio %.2f\n", referenceFirstMs,
                    times.front() / referenceFirstMs);
    if (referenceMs <= 0) {
        std::printf("goal: the median no longer than the reference build's (give it with --reference-ms)\n");
        return 0;
    }
    const double ratio = middle / referenceMs;
    const bool met = ratio <= 1.0;
    std::printf("median against the reference's %.1f ms: ratio %.2f; goal ratio at most 1.00: %s\n",
                referenceMs, ratio, met ? "met" : "MISSED");
    return met ? 0 : 2;
}
// A run's figures of one store: first run and median.
struct StoreFigures {
    double first = 0;
    double median = 0;
};

StoreFigures summed(const char *store, const std::vector<double> &times)
{
    const StoreFigures figures{times.front(), Bench::Median(times)};
    std::printf("%s: first run %.1f ms, median %.1f ms of %zu runs\n", store, figures.first, figures.median,
                times.size());
    return figures;
}

// The store phase into an empty store beside the same into a store of years of logs, alternately.
// 0 when the goal is met, 2 when it is missed, 1 when a run failed.
int timeYearsStore(int runs)
{
    constexpr double Goal = 1.5;
    QTemporaryDir folder;
    const QString filled = QDir(folder.path()).filePath(QStringLiteral("years.mdb"));
    YearsOfLogs::Contents before;
    QString why;
    QElapsedTimer making;
    making.start();
    if (!YearsOfLogs::Make(filled, &before, &why))
        return fail(QStringLiteral("the store of years of logs: ") + why);
    std::printf("store of years of logs: %lld logs (%lld snap shots, %lld power events) of %d instruments, "
                "%.1f MB, made in %.1f s\n",
                static_cast<long long>(before.logs), static_cast<long long>(before.snapShots),
                static_cast<long long>(before.powerEvents), YearsOfLogs::Instruments,
                double(QFileInfo(filled).size()) / 1e6, Bench::Ms(making) / 1000.0);
    std::printf("last memory block to clear, full logger (%d snap shots, %d power events in one log), "
                "automatic mode, into an empty store and into the store of years of logs; load %s\n",
                SequenceTest::FullSnapShots, SequenceTest::FullPowerEvents, Bench::LoadAverage().constData());
    std::vector<double> empty;
    std::vector<double> years;
    std::vector<double> emptyCpu;
    std::vector<double> yearsCpu;
    for (int run = 1; run <= runs; ++run) {
        const FullLogger::StoreRun intoEmpty = FullLogger::LastBlockToClear();
        if (intoEmpty.ms < 0)
            return fail(QStringLiteral("run %1 into an empty store: %2").arg(run).arg(intoEmpty.failure));
        const FullLogger::StoreRun intoYears = FullLogger::LastBlockToClear(filled, before);
        if (intoYears.ms < 0)
            return fail(QStringLiteral("run %1 into the store of years: %2").arg(run).arg(intoYears.failure));
        std::printf("run %d: empty store %.1f ms, store of years %.1f ms: ratio %.2f (processor time %.1f ms "
                    "and %.1f ms: ratio %.2f)\n",
                    run, intoEmpty.ms, intoYears.ms, intoYears.ms / intoEmpty.ms, intoEmpty.cpuMs, intoYears.cpuMs,
                    intoYears.cpuMs / intoEmpty.cpuMs);
        std::fflush(stdout);
        empty.push_back(intoEmpty.ms);
        years.push_back(intoYears.ms);
        emptyCpu.push_back(intoEmpty.cpuMs);
        yearsCpu.push_back(intoYears.cpuMs);
    }
    const StoreFigures reference = summed("empty store", empty);
    const StoreFigures measured = summed("store of years", years);
    const double firstRatio = measured.first / reference.first;
    const double ratio = measured.median / reference.median;
    const bool met = ratio <= Goal;
    std::printf("first run: store of years %.1f ms against the empty store's %.1f ms: ratio %.2f (goal %.1f)\n",
                measured.first, reference.first, firstRatio, Goal);
    std::printf("median: store of years %.1f ms against the empty store's %.1f ms: ratio %.2f; goal ratio at "
                "most %.1f: %s; load %s\n",
                measured.median, reference.median, ratio, Goal, met ? "met" : "MISSED",
                Bench::LoadAverage().constData());
    std::printf(
        "processor time, median: store of years %.1f ms against the empty store's %.1f ms: ratio %.2f\n",
        Bench::Median(yearsCpu), Bench::Median(emptyCpu), Bench::Median(yearsCpu) / Bench::Median(emptyCpu));
    return met ? 0 : 2;
}

// One kind of read: what the download reads (`plainRead`), and its blocks read back the other way round.
struct ReadBackLoad {
    const char *name;
    QByteArray memory;
    std::function<bool(uclTnif &, const QString &)> plainRead;
};

// The plain read and the read back of one load, `runs` times each, alternately; the medians' ratio.
// 0 when the goal is met, 2 when it is missed, 1 when a read failed.
int timeReadBack(uclTnif &link, const std::function<void(const std::function<void()> &)> &onInstrument,
                 SimInstrument *sim, const QString &imagePath, const ReadBackLoad &load, int runs, double limitPerBlock)
{
    constexpr double Goal = 1.05;
    onInstrument([&] { sim->setMemory(load.memory); });
    std::vector<double> plain;
    std::vector<double> back;
    qsizetype blocks = 0;
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const bool read = load.plainRead(link, imagePath);
        plain.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile file(imagePath);
        const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (!read || image != load.memory)
            return fail(QStringLiteral("%1: plain read %2 failed").arg(QLatin1String(load.name)).arg(run));
        QList<qint16> reversed = link.BlocksAsked();
        std::reverse(reversed.begin(), reversed.end());
        blocks = reversed.size();
        timer.restart();
        const uclTnif::ReadBack compared = link.CompareBlockList(image, reversed);
        back.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (compared != uclTnif::ReadBack::Agrees)
            return fail(QStringLiteral("%1: read back %2 did not agree").arg(QLatin1String(load.name)).arg(run));
        std::printf("%s run %d: plain read %.3f s, read back %.3f s: ratio %.3f\n", load.name, run, plain.back(),
                    back.back(), back.back() / plain.back());
        std::fflush(stdout);
    }
    const double ratio = Bench::Median(back) / Bench::Median(plain);
    const bool met = ratio <= Goal;
    std::printf("%s, %lld blocks (the line's limit %.3f s): first run: plain read %.3f s, read back %.3f s: ratio "
                "%.3f\n",
                load.name, static_cast<long long>(blocks), limitPerBlock * double(blocks), plain.front(), back.front(),
                back.front() / plain.front());
    std::printf("%s: median of %d runs: plain read %.3f s, read back %.3f s: ratio %.3f; goal ratio at most %.2f: "
                "%s; load %s\n",
                load.name, runs, Bench::Median(plain), Bench::Median(back), ratio, Goal, met ? "met" : "MISSED",
                Bench::LoadAverage().constData());
    return met ? 0 : 2;
}
// A download's reads of one load: its read, then proven by ProvenRead as the download proves it. False when a
// read failed or the image proven is not the memory.
bool provenDownload(uclTnif &link, const QString &imagePath, const ReadBackLoad &load, int *reads)
{
    if (!load.plainRead(link, imagePath))
        return false;
    const QList<qint16> blocks = link.BlocksAsked();
    const auto readAgain = [&](ProvenRead::Order order) {
        QList<qint16> asked = blocks;
        if (order == ProvenRead::Order::Reversed)
            std::reverse(asked.begin(), asked.end());
        return link.ReadBlockListHeld(asked) ? std::optional<ProvenRead::Read>(link.ReadOfBlocks()) : std::nullopt;
    };
    const auto askAlone = [&](const QList<qint16> &requests) {
        return link.ReadBlockListHeld(requests) ? std::optional<ProvenRead::Read>(link.ReadOfBlocks()) : std::nullopt;
    };
    ProvenRead::Proof proof;
    const bool proven = ProvenRead::Prove(link.ReadOfBlocks(), readAgain, askAlone, &proof) == ProvenRead::Outcome::Proven;
    *reads = proof.reads;
    return proven && proof.agreed == load.memory;
}

// The plain read, the healthy download and the disturbed one of a load, `runs` times each, alternately.
// 0 when the goals are met, 2 when one is missed, 1 when a read failed.
int timeProof(uclTnif &link, const std::function<void(const std::function<void()> &)> &onInstrument, SimInstrument *sim,
              const QString &imagePath, const ReadBackLoad &load, int runs)
{
    onInstrument([&] { sim->setMemory(load.memory); });
    const double quiet = link.QuietTicks() * uclTnif::ProtocolTickMilliseconds / 1000.0;
    std::vector<double> plain;
    std::vector<double> healthy;
    std::vector<double> disturbed;
    for (int run = 1; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!load.plainRead(link, imagePath))
            return fail(QStringLiteral("%1: plain read %2 failed").arg(QLatin1String(load.name)).arg(run));
        plain.push_back(double(timer.nsecsElapsed()) / 1e9);
        int reads = 0;
        timer.restart();
        if (!provenDownload(link, imagePath, load, &reads) || reads != 2)
            return fail(QStringLiteral("%1: healthy download %2 not proven in two reads (%3)")
                            .arg(QLatin1String(load.name))
                            .arg(run)
                            .arg(reads));
        healthy.push_back(double(timer.nsecsElapsed()) / 1e9);
        // The first snap-shot block's copy fills the next block's wait in the first read only.
        onInstrument([&] { sim->injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0180"); });
        timer.restart();
        if (!provenDownload(link, imagePath, load, &reads) || reads != 3)
            return fail(QStringLiteral("%1: disturbed download %2 not proven in three reads (%3)")
                            .arg(QLatin1String(load.name))
                            .arg(run)
                            .arg(reads));
        disturbed.push_back(double(timer.nsecsElapsed()) / 1e9);
        std::printf("%s run %d: plain read %.3f s, healthy download %.3f s (%.2f reads), disturbed %.3f s (%.2f "
                    "reads)\n",
                    load.name, run, plain.back(), healthy.back(), healthy.back() / plain.back(), disturbed.back(),
                    disturbed.back() / plain.back());
        std::fflush(stdout);
    }
    const double plainMedian = Bench::Median(plain);
    const double healthyGoal = 2.0 + quiet / plainMedian;
    const double healthyRatio = Bench::Median(healthy) / plainMedian;
    const double disturbedRatio = Bench::Median(disturbed) / plainMedian;
    const bool met = healthyRatio <= healthyGoal && disturbedRatio <= 3.0;
    std::printf("%s: first run: plain read %.3f s, healthy download %.3f s, disturbed %.3f s\n", load.name,
                plain.front(), healthy.front(), disturbed.front());
    std::printf("%s: median of %d runs: plain read %.3f s; healthy download %.3f s = %.2f plain reads, goal at most "
                "%.2f (two and a quiet time of %.1f s): %s; disturbed download %.3f s = %.2f plain reads, goal at "
                "most 3.00: %s; load %s\n",
                load.name, runs, plainMedian, Bench::Median(healthy), healthyRatio, healthyGoal, quiet,
                healthyRatio <= healthyGoal ? "met" : "MISSED", Bench::Median(disturbed), disturbedRatio,
                disturbedRatio <= 3.0 ? "met" : "MISSED", Bench::LoadAverage().constData());
    return met ? 0 : 2;
}

// ---- Downloads on a line with faults the link mends ----

// The same seeds on every build and at every rate: run n draws its faults from seed n.
constexpr quint32 FirstSeed = 1;
// The healthy downloads that set the reference of the rows.
constexpr int HealthyRuns = 5;
// Downloads a row makes unless --runs says: a run of every row the docs keep stays within a few minutes.
constexpr int NoisyRuns = 20;
// No download may take more reads.
constexpr int MostReadsGoal = 3;

// The share of downloads (in %) a rate of mended faults must leave proven: 95 where at most one block request
// in 200 meets one, 90 down to one in 50, 80 down to one in 20; 0 where none is set.
double ProvenGoal(int rate)
{
    if (rate >= 200)
        return 95.0;
    if (rate >= 50)
        return 90.0;
    return rate >= 20 ? 80.0 : 0.0;
}

// The median time of a row against the healthy download's, at most: twice down to one in 50; none beyond.
double TimeGoal(int rate)
{
    return rate >= 50 ? 2.0 : 0.0;
}

// Whose downloads the rows time: the program's own window in this process, or the real program.
MendedFaults::Run (*AutomaticRun)(int, MendedFaults::Kinds, quint32) = MendedFaults::AutomaticRun;
const char *RunsOver = "the program's own window over a pseudo-terminal at the line's rate";

const char *KindsName(MendedFaults::Kinds kinds)
{
    return kinds == MendedFaults::Kinds::StrayOnly ? "a stray byte after the block (every block right)"
                                                   : "a copy of the block or a stray byte after it";
}

// The healthy downloads' figures: the logs every stored run must hold, the median time, the blocks a read.
// A run compared with them before they are known (the first healthy one) is only said.
struct Healthy {
    qint64 rows = 0;
    QStringList logs;
    double seconds = 0;
    int blocks = 0;
    double requests = 0; // block requests of a download, median
};

// A run said in one line; false (and said why) when it failed, or stored logs that are not the healthy ones.
bool SaidRun(const char *row, int run, quint32 seed, const MendedFaults::Run &made, const Healthy &healthy)
{
    if (made.failure.isEmpty() && made.stored && healthy.rows > 0 &&
        (made.logs != healthy.logs || made.rows != healthy.rows)) {
        fail(QStringLiteral("%1, run %2 (seed %3): the logs stored are not the memory's").arg(row).arg(run).arg(seed));
        return false;
    }
    if (!made.failure.isEmpty()) {
        fail(QStringLiteral("%1, run %2 (seed %3): %4").arg(row).arg(run).arg(seed).arg(made.failure));
        return false;
    }
    std::printf("%s, run %d (seed %u): %d faults, %s in %d reads, %d block requests (%d asking blocks alone), %.3f s\n",
                row, run, seed, made.faults, made.stored ? "proven and cleared" : "not proven", made.reads,
                made.blockRequests, made.askedAlone, made.seconds);
    std::fflush(stdout);
    return true;
}

// The healthy line's downloads: each proven in two reads. Nothing when one is not.
std::optional<Healthy> HealthyDownloads()
{
    Healthy healthy;
    std::vector<double> times;
    std::vector<double> requests;
    for (int run = 1; run <= HealthyRuns; ++run) {
        const quint32 seed = FirstSeed + quint32(run) - 1;
        const MendedFaults::Run made = AutomaticRun(0, MendedFaults::Kinds::CopyOrStray, seed);
        if (!SaidRun("healthy line", run, seed, made, healthy))
            return std::nullopt;
        if (!made.stored || made.reads != 2) {
            fail(QStringLiteral("a healthy download was not proven in two reads (%1 reads)").arg(made.reads));
            return std::nullopt;
        }
        healthy.logs = made.logs;
        healthy.rows = made.rows;
        healthy.blocks = made.blocksFirstRead;
        times.push_back(made.seconds);
        requests.push_back(made.blockRequests);
    }
    healthy.seconds = Bench::Median(times);
    healthy.requests = Bench::Median(requests);
    std::printf("healthy line (the reference): %d of %d proven in two reads, %d blocks a read, %.0f block requests "
                "a download, %lld logs stored; first run %.3f s, median %.3f s; load %s\n",
                HealthyRuns, HealthyRuns, healthy.blocks, healthy.requests, static_cast<long long>(healthy.rows),
                times.front(), healthy.seconds, Bench::LoadAverage().constData());
    return healthy;
}

// One rate of faults, `runs` downloads. 0 when its goals are met, 2 when one is missed, 1 when a run failed, an
// image stored was not the memory or a download took more than three reads.
int NoisyRow(int rate, MendedFaults::Kinds kinds, int runs, const Healthy &healthy)
{
    const QByteArray name = QStringLiteral("1 in %1, %2").arg(rate).arg(QLatin1String(KindsName(kinds))).toUtf8();
    std::vector<double> times;
    std::vector<double> requests;
    std::array<int, MostReadsGoal + 1> byReads{};
    int proven = 0;
    int faults = 0;
    MendedFaults::Run first;
    for (int run = 1; run <= runs; ++run) {
        const quint32 seed = FirstSeed + quint32(run) - 1;
        const MendedFaults::Run made = AutomaticRun(rate, kinds, seed);
        if (!SaidRun(name.constData(), run, seed, made, healthy))
            return 1;
        if (made.reads > MostReadsGoal) {
            fail(QStringLiteral("%1, run %2 (seed %3): %4 reads").arg(name).arg(run).arg(seed).arg(made.reads));
            return 1;
        }
        if (run == 1)
            first = made;
        proven += made.stored ? 1 : 0;
        faults += made.faults;
        ++byReads[size_t(made.reads)];
        times.push_back(made.seconds);
        requests.push_back(made.blockRequests);
    }
    const double share = 100.0 * proven / runs;
    const double goal = ProvenGoal(rate);
    const bool met = share >= goal;
    std::printf("%s: proven %d of %d = %.1f %%, goal at least %.0f %%: %s\n", name.constData(), proven, runs, share,
                goal, goal <= 0 ? "none set" : (met ? "met" : "MISSED"));
    const int most = byReads[3] > 0 ? 3 : (byReads[2] > 0 ? 2 : 1);
    std::printf("%s: reads: 2 in %d, 3 in %d, the first failing in %d; the most %d, goal at most %d: met; %.1f "
                "faults a download\n",
                name.constData(), byReads[2], byReads[3], byReads[1] + byReads[0], most, MostReadsGoal,
                double(faults) / runs);
    std::printf("%s: block requests a download, median %.0f = %.2f times the healthy download's %.0f (the line's "
                "time)\n",
                name.constData(), Bench::Median(requests), Bench::Median(requests) / healthy.requests,
                healthy.requests);
    const double ratio = Bench::Median(times) / healthy.seconds;
    const double timeGoal = TimeGoal(rate);
    const bool timeMet = timeGoal <= 0 || ratio <= timeGoal;
    std::printf("%s: first run %s in %d reads, %d block requests, %.3f s; median %.3f s = %.2f times the healthy "
                "download's %.3f s, goal %s: %s; load %s\n",
                name.constData(), first.stored ? "proven" : "not proven", first.reads, first.blockRequests,
                first.seconds, Bench::Median(times), ratio, healthy.seconds,
                timeGoal > 0 ? QStringLiteral("at most %1 times").arg(timeGoal).toUtf8().constData() : "none",
                timeGoal <= 0 ? "none set" : (timeMet ? "met" : "MISSED"), Bench::LoadAverage().constData());
    std::fflush(stdout);
    return met && timeMet ? 0 : 2;
}

// The rates of a list such as "500,200,50"; a rate below 1 is left out.
std::vector<int> Rates(const QString &list)
{
    std::vector<int> rates;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int rate = part.trimmed().toInt(); rate > 0)
            rates.push_back(rate);
    return rates;
}

// Every row: the healthy reference, then each rate of copies or stray bytes, then each rate of stray bytes.
int TimeNoisy(const std::vector<int> &mixed, const std::vector<int> &stray, int runs)
{
    std::printf("a full logger's used areas downloaded in the automatic mode with the clear on, %s, faults the "
                "link mends drawn per block request (sent %d ms after the block, ahead of the next answer at the "
                "latest), seeds %u to %u; load %s\n",
                RunsOver, MendedFaults::FaultAfterMs, FirstSeed, FirstSeed + quint32(runs) - 1,
                Bench::LoadAverage().constData());
    const std::optional<Healthy> healthy = HealthyDownloads();
    if (!healthy)
        return 1;
    int status = 0;
    const auto rows = [&](const std::vector<int> &rates, MendedFaults::Kinds kinds) {
        for (const int rate : rates) {
            if (status == 1)
                return;
            status = qMax(status, NoisyRow(rate, kinds, runs, *healthy));
        }
    };
    rows(mixed, MendedFaults::Kinds::CopyOrStray);
    rows(stray, MendedFaults::Kinds::StrayOnly);
    return status;
}
} // namespace

int main(int argc, char **argv)
{
    Bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("runs"), QStringLiteral("Downloads to time."), QStringLiteral("n"),
                       QStringLiteral("3")});
    options.addOption({QStringLiteral("baud"), QStringLiteral("Line rate."), QStringLiteral("baud"),
                       QStringLiteral("921600")});
    options.addOption({QStringLiteral("store-runs"), QStringLiteral("Full-logger stores to time."),
                       QStringLiteral("n"), QStringLiteral("5")});
    options.addOption({QStringLiteral("line-only"), QStringLiteral("Time the line-rate download alone.")});
    options.addOption({QStringLiteral("store-only"), QStringLiteral("Time the full-logger store alone.")});
    options.addOption({QStringLiteral("read-back"),
                       QStringLiteral("Time the read before an erase beside a plain read of the same blocks.")});
    options.addOption({QStringLiteral("proof"),
                       QStringLiteral("Time a download's proven reads, healthy and disturbed, beside a plain read.")});
    options.addOption({QStringLiteral("noisy"),
                       QStringLiteral("Downloads with a copy or a stray byte after 1 in RATE block answers (a list: "
                                      "500,200,50), beside healthy ones."),
                       QStringLiteral("rates")});
    options.addOption({QStringLiteral("program"),
                       QStringLiteral("With --noisy or --stray: the downloads of the real program (vq3500).")});
    options.addOption({QStringLiteral("stray"),
                       QStringLiteral("Downloads with a stray byte after 1 in RATE block answers (a list)."),
                       QStringLiteral("rates")});
    options.addOption({QStringLiteral("healthy"),
                       QStringLiteral("Time every healthy road through the real program beside plain reads of its "
                                      "blocks.")});
    options.addOption({QStringLiteral("road"),
                       QStringLiteral("With --healthy: only the roads whose name holds TEXT."), QStringLiteral("text")});
    options.addOption({QStringLiteral("interleave"),
                       QStringLiteral("With --healthy: each run of a road the real program runs alternates with one "
                                      "of PROGRAM."),
                       QStringLiteral("program")});
    options.addOption({QStringLiteral("years-store"),
                       QStringLiteral("Time the full-logger store into an empty store and into one of 50,000 logs.")});
    options.addOption({QStringLiteral("reference-ms"),
                       QStringLiteral("Median last-block-to-clear time of the build compared against."),
                       QStringLiteral("ms"), QStringLiteral("0")});
    options.addOption({QStringLiteral("reference-first-ms"),
                       QStringLiteral("First-run last-block-to-clear time of the build compared against."),
                       QStringLiteral("ms"), QStringLiteral("0")});
    options.process(app);
    const int runs = qMax(1, options.value(QStringLiteral("runs")).toInt());
    const int baud = qMax(1200, options.value(QStringLiteral("baud")).toInt());
    const int storeRuns = qMax(1, options.value(QStringLiteral("store-runs")).toInt());
    const double referenceMs = options.value(QStringLiteral("reference-ms")).toDouble();
    const double referenceFirstMs = options.value(QStringLiteral("reference-first-ms")).toDouble();
    if (options.isSet(QStringLiteral("years-store")))
        return timeYearsStore(storeRuns);
    if (options.isSet(QStringLiteral("healthy")))
        return HealthyRoads::Time(runs, options.value(QStringLiteral("road")),
                                  options.value(QStringLiteral("interleave")));
    if (options.isSet(QStringLiteral("program"))) {
        AutomaticRun = ProgramRuns::AutomaticRun;
        RunsOver = "the real program over a pseudo-terminal at the line's rate";
    }
    if (options.isSet(QStringLiteral("noisy")) || options.isSet(QStringLiteral("stray")))
        return TimeNoisy(Rates(options.value(QStringLiteral("noisy"))), Rates(options.value(QStringLiteral("stray"))),
                         options.isSet(QStringLiteral("runs")) ? runs : NoisyRuns);
    if (options.isSet(QStringLiteral("store-only")))
        return timeStore(storeRuns, referenceMs, referenceFirstMs);

    QTemporaryDir folder;
    Globals::WorkFolder = folder.path();
    const QString imagePath = QDir(folder.path()).filePath(QStringLiteral("VQ3500.DAT"));

    // The instrument runs on a thread of its own, as a real one answers whatever the program does.
    QThread instrumentThread;
    instrumentThread.start();
    auto *instrumentPty = new PtyPort;
    auto *sim = new SimInstrument;
    sim->setMemory(randomMemory());
    const QByteArray memory = sim->memory();
    instrumentPty->moveToThread(&instrumentThread);
    sim->moveToThread(&instrumentThread);
    const auto onInstrument = [&](const std::function<void()> &work) {
        QMetaObject::invokeMethod(sim, work, Qt::BlockingQueuedConnection);
    };
    const auto endInstrument = [&] {
        onInstrument([&] {
            delete sim;
            delete instrumentPty;
        });
        instrumentThread.quit();
        instrumentThread.wait();
    };
    bool ptyOpen = false;
    onInstrument([&] {
        ptyOpen = instrumentPty->open();
        sim->attach(instrumentPty);
    });
    if (!ptyOpen) {
        endInstrument();
        return fail(QStringLiteral("no pseudo-terminal"));
    }
    LineRateRelay line(baud, FullLogger::BitsPerByte);
    if (!line.start(instrumentPty->slavePath())) {
        endInstrument();
        return fail(QStringLiteral("no line: ") + line.errorString());
    }

    uclTnif link;
    link.setSerialComm(true);
    link.setRetry(3);
    link.setTimeout(3);
    link.setCommPort(line.terminalPath());
    link.setSettings(QStringLiteral("%1,n,8,1").arg(baud));
    link.setPortOpen(true);
    if (!link.PortOpen()) {
        endInstrument();
        return fail(QStringLiteral("the port %1 does not open").arg(line.terminalPath()));
    }
    onInstrument([&] { sim->powerOn(); });
    const QDeadlineTimer connectDeadline(10000);
    link.WaitWhile([&] {
        return (!link.Connected() || link.Status() != LinkStatus::Done) && !connectDeadline.hasExpired();
    });
    if (!link.Connected()) {
        endInstrument();
        return fail(QStringLiteral("the simulated instrument did not answer"));
    }

    const qint64 bytes = FullLogger::LineBytes();
    const double limit = double(bytes) * line.secondsPerByte();
    std::printf("full download: %d blocks, %lld bytes on the line at %d baud (%d bits a byte)\n",
                FullLogger::Blocks, static_cast<long long>(bytes), baud, FullLogger::BitsPerByte);
    std::printf("line-rate limit: %.3f s\n", limit);

    const ReadBackLoad loads[] = {
        {"whole memory", randomMemory(),
         [](uclTnif &l, const QString &path) { return l.GetBinDump(path, 0, FullLogger::Blocks - 1); }},
        {"used areas of a full logger",
         SequenceTest::LoggerImage(SequenceTest::FullSnapShots, SequenceTest::FullPowerEvents),
         [](uclTnif &l, const QString &path) { return l.GetFastBinDump(path); }},
    };
    // Each load timed by `time`: the worst status of them, 1 at once when a read failed.
    const auto everyLoad = [&](const std::function<int(const ReadBackLoad &)> &time) {
        int status = 0;
        for (const ReadBackLoad &load : loads) {
            const int result = time(load);
            status = qMax(status, result);
            if (result == 1)
                break;
        }
        line.stop();
        endInstrument();
        return status;
    };
    if (options.isSet(QStringLiteral("proof"))) {
        std::printf("a download's reads, proven, against a plain read of the same blocks, over the line; load %s\n",
                    Bench::LoadAverage().constData());
        return everyLoad(
            [&](const ReadBackLoad &load) { return timeProof(link, onInstrument, sim, imagePath, load, runs); });
    }
    if (options.isSet(QStringLiteral("read-back"))) {
        std::printf("the read before an erase against the plain read of the same blocks, over the line; load %s\n",
                    Bench::LoadAverage().constData());
        const double perBlock = limit / FullLogger::Blocks;
        return everyLoad([&](const ReadBackLoad &load) {
            return timeReadBack(link, onInstrument, sim, imagePath, load, runs, perBlock);
        });
    }

    double best = 0;
    for (int run = 1; run <= runs; ++run) {
        QFile::remove(imagePath);
        onInstrument([&] { sim->clearLog(); });
        line.resetTurnarounds();
        const double cpuBefore = Bench::ThreadCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        const bool ok = link.GetBinDump(imagePath, 0, FullLogger::Blocks - 1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = Bench::ThreadCpuSeconds() - cpuBefore;
        QFile image(imagePath);
        const bool identical = image.open(QIODevice::ReadOnly) && image.readAll() == memory;
        qsizetype requests = 0;
        onInstrument([&] { requests = sim->requests().size(); });
        if (!ok || !identical || requests != FullLogger::Blocks) {
            endInstrument();
            return fail(QStringLiteral("run %1 failed (result %2, image %3, %4 requests)")
                            .arg(run)
                            .arg(ok)
                            .arg(identical ? QStringLiteral("identical") : QStringLiteral("differs"))
                            .arg(requests));
        }
        std::printf("run %d: %.3f s = %.1f %% of the limit (%.1f %% over it)\n", run, seconds,
                    100.0 * seconds / limit, 100.0 * (seconds - limit) / limit);
        std::printf(
            "       answering: program %.3f s (%.0f us a block), instrument %.3f s; program busy %.3f s "
            "(%.0f us a block)\n",
            line.programTurnaroundSeconds(), 1e6 * line.programTurnaroundSeconds() / FullLogger::Blocks,
            line.instrumentTurnaroundSeconds(), cpu, 1e6 * cpu / FullLogger::Blocks);
        best = run == 1 ? seconds : qMin(best, seconds);
    }
    std::printf("best: %.3f s against %.3f s: %.1f %% over the line-rate limit\n", best, limit,
                100.0 * (best - limit) / limit);
    line.stop();
    endInstrument();
    if (options.isSet(QStringLiteral("line-only")))
        return 0;
    return timeStore(storeRuns, referenceMs, referenceFirstMs);
}
