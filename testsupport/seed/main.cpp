// vq3500-seed: makes a work folder holding a store of every log kind, or the store of a given memory
// image, for trying the program's pages by hand.
#include "testsupport/SeedStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills FOLDER with VQ3500.mdb and Data/: logs of every kind made by the program's own decoders, "
        "or the logs of one memory image (--image)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("the work folder to fill"));
    const QCommandLineOption large(
        QStringLiteral("large"), QStringLiteral("also a 54,000-sample interval trend and 10,000 snap shots"));
    const QCommandLineOption image(QStringLiteral("image"),
                                   QStringLiteral("import this 524,288-byte memory image"),
                                   QStringLiteral("FILE"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("serial number to store under"),
                                    QStringLiteral("S"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("station ID to store under"),
                                     QStringLiteral("S"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("user ID to store under"),
                                  QStringLiteral("S"));
    parser.addOptions({large, image, serial, station, user});
    parser.process(app);
    // Exactly one folder must be given; showHelp prints the help and ends the process with status
    // 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString folder = parser.positionalArguments().constFirst();
    // mkpath also succeeds when the folder already exists, so an existing work folder can be
    // filled again.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // When --image is given it wins and --large is ignored; the serial, station and user options
    // are used only by that import, in that order.
    const SeedStore::Outcome out =
        parser.isSet(image)
            ? SeedStore::ImportImage(folder, parser.value(image),
                                     {parser.value(serial), parser.value(station), parser.value(user)})
            : SeedStore::Build(folder, parser.isSet(large));
    // The counts and the time are printed before ok is checked, so a partial result is still
    // reported.
    std::printf("%d image(s) into %s: %s, in %.1f s\n", out.images, qPrintable(QDir(folder).absolutePath()),
                qPrintable(out.Said()), double(timer.elapsed()) / 1000.0);
    // A store that is not complete ends with status 1 and the reason on stderr.
    if (!out.ok) {
        std::fprintf(stderr, "not everything was stored: %s\n", qPrintable(out.why));
        return 1;
    }
    return 0;
}
