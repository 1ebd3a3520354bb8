#include "testsupport/ScreenDpi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace ScreenDpi
{
int Current()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

ChildRun RunCurrentTestAt(int dpi)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    ChildRun run;
    if (!test) {
        run.output = QStringLiteral("no test is running");
        return run;
    }
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                         QString::fromLatin1(test->name());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    // The child ends by itself; the bound only keeps a hung child from holding the suite for ever.
    const bool ended = child.waitForFinished(240000);
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return run;
}
} // namespace ScreenDpi
