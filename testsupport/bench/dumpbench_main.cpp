// Times a full memory download (1024 blocks) from the simulated instrument over a pseudo-terminal
// held to the real line rate, and sets it beside the time the line itself needs for the same bytes.
//
//   vq3500-dumpbench [--runs N] [--baud B]

#include "core/Globals.h"
#include "link/uclTnif.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/bench/BenchPlatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <functional>

namespace
{
constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr int Blocks = 1024;
constexpr int BlockBytes = 512;

QByteArray randomMemory()
{
    QByteArray memory(SimInstrument::MemorySize, Qt::Uninitialized);
    QRandomGenerator random(3500);
    for (char &byte : memory)
        byte = char(random.bounded(256));
    return memory;
}

// Every byte that crosses the line for one full download: the requests and the blocks.
qint64 lineBytes()
{
    qint64 bytes = 0;
    for (int block = 0; block < Blocks; ++block)
        bytes += uclTnif::BuildFrame("EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0'),
                                     uclTnif::EOT)
                     .size() +
                 BlockBytes;
    return bytes;
}

// Processor time of the calling thread: the program's own work, whatever else runs on the machine.
double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "dumpbench: %s\n", qPrintable(text));
    return 1;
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
    options.process(app);
    const int runs = qMax(1, options.value(QStringLiteral("runs")).toInt());
    const int baud = qMax(1200, options.value(QStringLiteral("baud")).toInt());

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
    LineRateRelay line(baud, BitsPerByte);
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

    const qint64 bytes = lineBytes();
    const double limit = double(bytes) * line.secondsPerByte();
    std::printf("full download: %d blocks, %lld bytes on the line at %d baud (%d bits a byte)\n", Blocks,
                static_cast<long long>(bytes), baud, BitsPerByte);
    std::printf("line-rate limit: %.3f s\n", limit);

    double best = 0;
    for (int run = 1; run <= runs; ++run) {
        QFile::remove(imagePath);
        onInstrument([&] { sim->clearLog(); });
        line.resetTurnarounds();
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        const bool ok = link.GetBinDump(imagePath, 0, Blocks - 1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = threadCpuSeconds() - cpuBefore;
        QFile image(imagePath);
        const bool identical = image.open(QIODevice::ReadOnly) && image.readAll() == memory;
        qsizetype requests = 0;
        onInstrument([&] { requests = sim->requests().size(); });
        if (!ok || !identical || requests != Blocks) {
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
            line.programTurnaroundSeconds(), 1e6 * line.programTurnaroundSeconds() / Blocks,
            line.instrumentTurnaroundSeconds(), cpu, 1e6 * cpu / Blocks);
        best = run == 1 ? seconds : qMin(best, seconds);
    }
    std::printf("best: %.3f s against %.3f s: %.1f %% over the line-rate limit\n", best, limit,
                100.0 * (best - limit) / limit);
    line.stop();
    endInstrument();
    return 0;
}
