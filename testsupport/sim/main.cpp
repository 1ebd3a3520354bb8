// vq3500-sim: a simulated VQ-3500 on a pseudo-terminal, for trying the program by hand.
//
//   vq3500-sim [--image FILE | --sample] [--gap MS] [--noisy RATE [--seed N] [--after MS] [--stray-only]]
//
// --noisy RATE draws a fault at 1 in RATE memory block requests from the seed N (1 unless given), as a noisy
// adapter adds them: the block sent once more or one stray byte (one as likely as the other; --stray-only: the
// byte alone), MS milliseconds after the block (50 unless given) and ahead of the next answer at the latest.
// The same seed draws the same faults for the same requests.
//
// The memory is blank, the image FILE (524,288 bytes), or with --sample three snap shots and four power
// events. It prints the terminal's path, then the path to start the program with (VQ3500_PORTS), one that
// names the terminal only while the simulator runs. Type "on" or "off" (and Enter) to switch the instrument
// on or off; after a power off from the program it stays off until "on". Ctrl+C ends it.

#include "testsupport/PtyPort.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/SimInstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{
int endSignalPipe[2] = {-1, -1};

void WriteEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vq3500-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated VQ-3500 on a pseudo-terminal"));
    parser.addHelpOption();
    const QCommandLineOption imageOption(
        QStringLiteral("image"), QStringLiteral("Logger memory image to serve."), QStringLiteral("file"));
    const QCommandLineOption gapOption(
        QStringLiteral("gap"), QStringLiteral("Milliseconds between the pieces of a reply (default 20)."),
        QStringLiteral("ms"), QStringLiteral("20"));
    const QCommandLineOption sampleOption(
        QStringLiteral("sample"), QStringLiteral("Serve a memory of three snap shots and four power events."));
    const QCommandLineOption noisyOption(QStringLiteral("noisy"),
                                         QStringLiteral("A copy or a stray byte after 1 in RATE block answers."),
                                         QStringLiteral("rate"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the drawn faults (default 1)."),
                                       QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption afterOption(
        QStringLiteral("after"), QStringLiteral("Milliseconds from a block to its copy or stray byte (default 50)."),
        QStringLiteral("ms"), QStringLiteral("50"));
    const QCommandLineOption strayOnlyOption(QStringLiteral("stray-only"),
                                             QStringLiteral("Draw stray bytes only (every block comes right)."));
    parser.addOption(imageOption);
    parser.addOption(sampleOption);
    parser.addOption(gapOption);
    parser.addOption(noisyOption);
    parser.addOption(seedOption);
    parser.addOption(afterOption);
    parser.addOption(strayOnlyOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    SimInstrument sim;
    if (parser.isSet(imageOption) && parser.isSet(sampleOption)) {
        err << "--image and --sample each give the memory: give one" << Qt::endl;
        return 1;
    }
    if (parser.isSet(sampleOption))
        sim.setMemory(SampleMemory::SampleImage());
    if (parser.isSet(imageOption)) {
        QFile image(parser.value(imageOption));
        if (!image.open(QIODevice::ReadOnly)) {
            err << "cannot read " << image.fileName() << Qt::endl;
            return 1;
        }
        // Only a whole memory image is served: anything else (an empty file, /dev/null, a text) would
        // be taken for a blank memory without a word.
        const QByteArray bytes = image.read(SimInstrument::MemorySize + 1);
        if (bytes.size() != SimInstrument::MemorySize) {
            err << image.fileName() << " is not a memory image: it holds " << bytes.size()
                << (bytes.size() > SimInstrument::MemorySize ? " or more" : "") << " bytes; an image holds "
                << SimInstrument::MemorySize << Qt::endl;
            return 1;
        }
        sim.setMemory(bytes);
    }
    if (parser.isSet(noisyOption)) {
        bool rateOk = false;
        bool seedOk = false;
        bool afterOk = false;
        const int rate = parser.value(noisyOption).toInt(&rateOk);
        const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
        const int after = parser.value(afterOption).toInt(&afterOk);
        if (!rateOk || rate < 1 || !seedOk || !afterOk || after < 0) {
            err << "--noisy takes a rate of 1 or more, --seed a number, --after milliseconds of 0 or more"
                << Qt::endl;
            return 1;
        }
        sim.drawBlockFaults(rate, seed, after,
                            parser.isSet(strayOnlyOption) ? SimInstrument::Drawn::StrayOnly
                                                          : SimInstrument::Drawn::CopyOrStray);
    }
    PtyPort pty;
    if (!pty.open()) {
        err << "cannot create a pseudo-terminal: " << pty.errorString() << Qt::endl;
        return 1;
    }
    pty.setDeliveryGap(parser.value(gapOption).toInt());
    sim.attach(&pty);
    sim.powerOn();
    QObject::connect(&sim, &SimInstrument::requestReceived, [&](const QByteArray &command) {
        out << (sim.powered() ? "" : "(off) ") << command << Qt::endl;
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QByteArray command = QByteArray(line).trimmed();
        if (command == "on")
            sim.powerOn();
        else if (command == "off")
            sim.powerOff();
        out << "instrument " << (sim.powered() ? "on" : "off") << Qt::endl;
    });

    // Ctrl+C and a kill end the event loop, so the terminal and its path's folder go with the simulator.
    std::unique_ptr<QSocketNotifier> ended;
    if (::pipe(endSignalPipe) == 0) {
        ended = std::make_unique<QSocketNotifier>(endSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(ended.get(), &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, WriteEndSignal);
        std::signal(SIGTERM, WriteEndSignal);
    }

    out << pty.slavePath() << Qt::endl;
    // The path that dies with this simulator: a program left running after it never opens the terminal
    // of the next one, which the system may give the same number.
    out << "start the program with VQ3500_PORTS=" << pty.privatePath() << Qt::endl;
    return app.exec();
}
