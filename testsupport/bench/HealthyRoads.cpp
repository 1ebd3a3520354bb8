#include "testsupport/bench/HealthyRoads.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"
#include "mainwindow/frmMain.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/bench/FullLogger.h"
#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/bench/MendedFaults.h"
#include "testsupport/bench/ProgramRuns.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace HealthyRoads
{
namespace
{
// A road's time at most, in its reference's: a download's used areas and a later Clear cost their reads and
// little more; Completely Read may ask many erased blocks alone.
constexpr double UsedAreasGoal = 1.15;
constexpr double CompletelyReadGoal = 2.0;
// A block the plain reader waits for longer than this failed.
constexpr int PlainBlockLimitMs = 3000;

QByteArray BlockRequest(qint16 block)
{
    return uclTnif::BuildFrame("EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0'),
                               uclTnif::EOT);
}

// The program's end of a line at the line's rate, opened raw as a serial port is.
class PlainPort
{
  public:
    explicit PlainPort(const QString &path) : m_fd(::open(qPrintable(path), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios raw{};
        if (m_fd < 0 || ::tcgetattr(m_fd, &raw) != 0)
            return;
        ::cfmakeraw(&raw);
        ::tcsetattr(m_fd, TCSANOW, &raw);
    }
    ~PlainPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PlainPort(const PlainPort &) = delete;
    PlainPort &operator=(const PlainPort &) = delete;
    int fd() const { return m_fd; }
    bool send(const QByteArray &bytes) const
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n < 0 && errno != EAGAIN)
                return false;
            at += n > 0 ? n : 0;
        }
        return true;
    }
    void takeInto(QByteArray &got) const
    {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            got.append(buffer, n);
    }

  private:
    int m_fd;
};

// Seconds the plain reader takes for `reads` (each a list of blocks, asked one after another, each request
// sent once the block before is in) from an instrument holding `memory`, over a line at the line's rate;
// below 0 (and `why`) when a block did not come whole or was not the memory's.
double PlainReads(const QByteArray &memory, const QList<QList<qint16>> &reads, QString *why)
{
    PtyPort pty;
    SimInstrument sim;
    sim.setMemory(memory);
    if (!pty.open()) {
        *why = QStringLiteral("no pseudo-terminal: ") + pty.errorString();
        return -1;
    }
    sim.attach(&pty);
    LineRateRelay line(MendedFaults::LineBaud, FullLogger::BitsPerByte);
    if (!line.start(pty.slavePath())) {
        *why = QStringLiteral("no line: ") + line.errorString();
        return -1;
    }
    sim.powerOn();
    const PlainPort port(line.terminalPath());
    if (port.fd() < 0) {
        *why = QStringLiteral("the line's end does not open");
        return -1;
    }
    QByteArray got;
    QSocketNotifier arriving(port.fd(), QSocketNotifier::Read);
    QObject::connect(&arriving, &QSocketNotifier::activated, &arriving,
                     [&port, &got] { port.takeInto(got); });
    QTimer wake;
    wake.start(20);
    QElapsedTimer clock;
    clock.start();
    for (const QList<qint16> &read : reads) {
        for (const qint16 block : read) {
            got.clear();
            if (!port.send(BlockRequest(block))) {
                *why = QStringLiteral("the request of block %1 did not go out").arg(block);
                return -1;
            }
            const QDeadlineTimer deadline(PlainBlockLimitMs);
            while (got.size() < SimInstrument::BlockSize && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (got != memory.mid(qsizetype(block) * SimInstrument::BlockSize, SimInstrument::BlockSize)) {
                *why = QStringLiteral("block %1 came as %2 bytes that are not the memory's")
                           .arg(block)
                           .arg(got.size());
                return -1;
            }
        }
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    arriving.setEnabled(false);
    line.stop();
    return seconds;
}

// What a road's run asked and when: from its first block request to the clear sent, the blocks of its first
// read in their order, its reads and the blocks asked alone.
struct Timed {
    double seconds = -1;
    QList<qint16> firstRead;
    int reads = 0;
    int askedAlone = 0;
    int blockRequests = 0;
    // Where the time goes: the gaps between one request and the next longer than GapMs, their sum, and the
    // longest with the request it came before.
    double firstReadSeconds = 0; // from the first block request to the request after the first read
    int gaps = 0;
    double gapSeconds = 0;
    double longestGapMs = 0;
    QByteArray longestBefore;
    QString failure;
};

// A gap between requests longer than a block and its answer take on the line many times over.
constexpr double GapMs = 50;

void NoteGaps(const QList<ProgramRuns::Heard> &heard, qsizetype first, qsizetype last, Timed *timed)
{
    for (qsizetype i = first + 1; i <= last; ++i) {
        const double gap = heard[i].ms - heard[i - 1].ms;
        if (gap <= GapMs)
            continue;
        ++timed->gaps;
        timed->gapSeconds += gap / 1000.0;
        if (gap > timed->longestGapMs) {
            timed->longestGapMs = gap;
            timed->longestBefore = heard[i].text;
        }
    }
}

// The requests heard from the first block request on, up to and with the clear.
Timed Judge(const QList<ProgramRuns::Heard> &heard)
{
    Timed timed;
    qsizetype first = -1;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const QByteArray &text = heard[i].text;
        if (text.startsWith("EP,R,") && first < 0)
            first = i;
        if (text.startsWith("XC,W,")) {
            if (first < 0)
                break;
            timed.seconds = (heard[i].ms - heard[first].ms) / 1000.0;
            NoteGaps(heard, first, i, &timed);
            QList<QByteArray> texts;
            for (qsizetype j = first; j <= i; ++j)
                texts.append(heard[j].text);
            MendedFaults::Run counted;
            MendedFaults::CountReads(texts, &counted);
            timed.reads = counted.reads;
            timed.askedAlone = counted.askedAlone;
            timed.blockRequests = counted.blockRequests;
            for (const QByteArray &t : texts) {
                if (!t.startsWith("EP,R,"))
                    break;
                timed.firstRead.append(qint16(t.mid(5).toInt(nullptr, 16)));
            }
            timed.firstReadSeconds = (heard[first + timed.firstRead.size()].ms - heard[first].ms) / 1000.0;
            return timed;
        }
    }
    timed.failure = first < 0 ? QStringLiteral("no block was asked") : QStringLiteral("no clear was sent");
    return timed;
}

// A download by the real program in the automatic mode with the clear on.
Timed ProgramRoad(const QByteArray &memory, const QStringList &settings)
{
    const ProgramRuns::HealthyRun run = ProgramRuns::Healthy(memory, settings);
    if (!run.failure.isEmpty() || !run.completed) {
        Timed failed;
        failed.failure =
            run.failure.isEmpty() ? QStringLiteral("the automatic mode did not complete") : run.failure;
        return failed;
    }
    return Judge(run.requests);
}

// A download from the Download page, then its Clear, pressed once the download is over: the program's own
// window in this process over a line at the line's rate, its protocol ticks a real timer.
Timed LaterClearRoad(const QByteArray &memory)
{
    LineRateRelay line(MendedFaults::LineBaud, FullLogger::BitsPerByte);
    using SequenceTest::Rig;
    Timed timed;
    const std::unique_ptr<Rig> rig = MendedFaults::RigOverTheLine(line, {false, false, false}, &timed.failure);
    if (!rig)
        return timed;
    Rig &r = *rig;
    r.sim.setMemory(memory);
    if (!r.Connect()) {
        timed.failure = QStringLiteral("the instrument did not connect");
        return timed;
    }
    r.w->downloadPage()->cmdDown[2]->click();
    if (!Rig::RunUntil([&r] { return !r.w->sequences().Running(); }, MendedFaults::RunLimitMs) ||
        r.SerialCount(QStringLiteral("<<< Memory read proven")) != 1) {
        timed.failure = QStringLiteral("the download was not proven");
        return timed;
    }
    QList<ProgramRuns::Heard> heard;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim,
                     [&heard, &clock](const QByteArray &text) {
                         heard.append({text, double(clock.nsecsElapsed()) / 1e6});
                     });
    r.prompts.boxAnswers = {QMessageBox::Yes};
    // The road ends with the clear sent: the erase is over at its first poll, not after polls of half a minute.
    r.sim.clearPolls = 0;
    r.w->sequences().cmdDown_Click(3);
    Rig::RunUntil([&r] { return !r.w->sequences().Running(); }, MendedFaults::RunLimitMs);
    return Judge(heard);
}

struct Road {
    const char *name;
    QByteArray memory;
    std::function<Timed(const QByteArray &)> run;
    int referenceReads; // plain reads of the first read's blocks: it, then the other way round
    double goal;
    bool realProgram; // run by the program VQ3500_PROGRAM names, not by the window in this process
};

QList<qint16> Reversed(QList<qint16> blocks)
{
    std::reverse(blocks.begin(), blocks.end());
    return blocks;
}

// VQ3500_PROGRAM names `program` while this lives, and is as it was afterwards.
class ProgramNamed
{
  public:
    explicit ProgramNamed(const QString &program)
        : m_wasSet(qEnvironmentVariableIsSet("VQ3500_PROGRAM")), m_was(qgetenv("VQ3500_PROGRAM"))
    {
        qputenv("VQ3500_PROGRAM", QFile::encodeName(program));
    }
    ~ProgramNamed()
    {
        if (m_wasSet)
            qputenv("VQ3500_PROGRAM", m_was);
        else
            qunsetenv("VQ3500_PROGRAM");
    }
    ProgramNamed(const ProgramNamed &) = delete;
    ProgramNamed &operator=(const ProgramNamed &) = delete;

  private:
    bool m_wasSet;
    QByteArray m_was;
};

// One program's runs of a road, each beside its reference.
struct Figures {
    std::vector<double> times;
    std::vector<double> references;
    std::vector<double> ratios;
    Timed last;
};

// One run of a road and its reference, said in one line (`whose` names the program when it is not the one
// VQ3500_PROGRAM named at the start). False, said why, when the run or its plain read failed.
bool TimeRun(const Road &road, int run, const QString &whose, Figures *figures)
{
    const QByteArray label = whose.isEmpty() ? QByteArray() : ", " + QFile::encodeName(whose);
    Timed &last = figures->last;
    last = road.run(road.memory);
    if (!last.failure.isEmpty()) {
        std::fprintf(stderr, "dumpbench: %s, run %d%s: %s\n", road.name, run, label.constData(),
                     qPrintable(last.failure));
        return false;
    }
    QList<QList<qint16>> reads{Reversed(last.firstRead)};
    if (road.referenceReads == 2)
        reads.prepend(last.firstRead);
    QString why;
    const double reference = PlainReads(road.memory, reads, &why);
    const double perBlock = 1000.0 * reference / double(qMax<qsizetype>(1, reads.size() * last.firstRead.size()));
    if (reference <= 0) {
        std::fprintf(stderr, "dumpbench: %s, run %d%s, plain read: %s\n", road.name, run, label.constData(),
                     qPrintable(why));
        return false;
    }
    figures->times.push_back(last.seconds);
    figures->references.push_back(reference);
    figures->ratios.push_back(last.seconds / reference);
    std::printf(
        "%s, run %d%s: %lld blocks a read, %d reads, %d requests asking blocks alone, %d block requests: %.3f s "
        "against %d plain reads' %.3f s (%.1f ms a block): ratio %.2f; its first read %.3f s (%.1f ms a block); "
        "%d gaps over %.0f ms between requests, %.3f s in all, the longest %.0f ms before %s\n",
        road.name, run, label.constData(), static_cast<long long>(last.firstRead.size()), last.reads,
        last.askedAlone, last.blockRequests, last.seconds, road.referenceReads, reference, perBlock,
        last.seconds / reference, last.firstReadSeconds,
        1000.0 * last.firstReadSeconds / double(qMax<qsizetype>(1, last.firstRead.size())), last.gaps, GapMs,
        last.gapSeconds, last.longestGapMs, last.longestBefore.constData());
    std::fflush(stdout);
    return true;
}

// The other program's medians beside this one's: the ratio of the medians, and the median of the runs'
// ratios (each run against the other program's run of the same number, times and times in plain reads).
void SayBeside(const Road &road, const QString &other, const Figures &mine, const Figures &theirs)
{
    std::vector<double> pairs;
    std::vector<double> pairsInPlainReads;
    for (size_t i = 0; i < mine.times.size(); ++i) {
        pairs.push_back(mine.times[i] / theirs.times[i]);
        pairsInPlainReads.push_back(mine.ratios[i] / theirs.ratios[i]);
    }
    std::printf("%s, %s: median %.3f s against %d plain reads' %.3f s (median of the runs' ratios %.2f); this "
                "program against it: %.3f of the medians, %.3f the median of the runs' ratios, %.3f in plain "
                "reads; load %s\n",
                road.name, QFile::encodeName(other).constData(), Bench::Median(theirs.times), road.referenceReads,
                Bench::Median(theirs.references), Bench::Median(theirs.ratios),
                Bench::Median(mine.times) / Bench::Median(theirs.times), Bench::Median(pairs),
                Bench::Median(pairsInPlainReads), Bench::LoadAverage().constData());
    std::fflush(stdout);
}

// One road, `runs` times, each run beside its reference; with `other` (a road the real program runs), each run
// alternates with one of that program, which goes first every second run. 0 when this program's goal is met,
// 2 when missed, 1 when a run failed.
int TimeRoad(const Road &road, int runs, const QString &other)
{
    const bool interleaved = road.realProgram && !other.isEmpty();
    Figures mine;
    Figures theirs;
    const auto theirRun = [&](int run) {
        const ProgramNamed named(other);
        return TimeRun(road, run, other, &theirs);
    };
    for (int run = 1; run <= runs; ++run) {
        const bool theirsFirst = interleaved && run % 2 == 0;
        if ((theirsFirst && !theirRun(run)) || !TimeRun(road, run, {}, &mine) ||
            (interleaved && !theirsFirst && !theirRun(run)))
            return 1;
    }
    const Timed &last = mine.last;
    const double ratio = Bench::Median(mine.ratios);
    const bool met = ratio <= road.goal;
    std::printf(
        "%s: median %.3f s against %d plain reads' %.3f s (median of the runs' ratios %.2f), goal at most "
        "%.2f: %s; %lld blocks a read, %d requests asking blocks alone; load %s\n",
        road.name, Bench::Median(mine.times), road.referenceReads, Bench::Median(mine.references), ratio, road.goal,
        met ? "met" : "MISSED", static_cast<long long>(last.firstRead.size()), last.askedAlone,
        Bench::LoadAverage().constData());
    std::fflush(stdout);
    if (interleaved)
        SayBeside(road, other, mine, theirs);
    else if (!other.isEmpty())
        std::printf("%s: runs this build's window in this process, never another program: not interleaved\n",
                    road.name);
    return met ? 0 : 2;
}
} // namespace

int Time(int runs, const QString &only, const QString &other)
{
    const QByteArray full = SampleMemory::LoggerImageWithAlarmTrends(
        SampleMemory::FullSnapShots, SampleMemory::FullPowerEvents, SampleMemory::FullAlarmTrends);
    const QByteArray small = SampleMemory::SampleImage();
    const QByteArray blank(SimInstrument::MemorySize, char(0xFF));
    const auto automatic = [](const QStringList &settings) {
        return [settings](const QByteArray &memory) { return ProgramRoad(memory, settings); };
    };
    const QStringList completely{QStringLiteral("COMPLETELY READ\tTrue")};
    const Road roads[] = {
        {"full logger's used areas", full, automatic({}), 2, UsedAreasGoal, true},
        {"small logger's used areas", small, automatic({}), 2, UsedAreasGoal, true},
        {"blank logger's used areas", blank, automatic({}), 2, UsedAreasGoal, true},
        {"Completely Read, full logger", full, automatic(completely), 2, CompletelyReadGoal, true},
        {"Completely Read, blank logger", blank, automatic(completely), 2, CompletelyReadGoal, true},
        {"later Clear's check, full logger", full, LaterClearRoad, 1, UsedAreasGoal, false},
    };
    std::printf(
        "healthy roads through the real program (a later Clear: the program's window in this process) over "
        "a pseudo-terminal held to %d baud, from the first block request to the clear sent, each run beside "
        "a plain reader's reads of the same blocks over the same kind of line%s; load %s\n",
        MendedFaults::LineBaud,
        other.isEmpty() ? ""
                        : qPrintable(QStringLiteral(", each run of a road the real program runs beside one of ") + other),
        Bench::LoadAverage().constData());
    int status = 0;
    bool any = false;
    for (const Road &road : roads) {
        if (!QString::fromLatin1(road.name).contains(only, Qt::CaseInsensitive))
            continue;
        any = true;
        const int result = TimeRoad(road, runs, other);
        status = qMax(status, result);
        if (result == 1)
            break;
    }
    if (!any)
        std::fprintf(stderr, "dumpbench: no road's name holds \"%s\"\n", qPrintable(only));
    return any ? status : 1;
}
} // namespace HealthyRoads
