#include "testsupport/ScreenDpi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace ScreenDpi
{
namespace
{
// Set in a child started for one test at a resolution: the dpi it was started at.
const QString ChildMark = QStringLiteral("VQ3500_ROW_AT_DPI");
} // namespace

int Current()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QProcessEnvironment ChildEnvironment(const QProcessEnvironment &inherited, int dpi)
{
    QProcessEnvironment env = inherited;
    // Each of these scales the screen over the font's dpi.
    for (const char *scaling : {"QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI",
                                "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DEVICE_PIXEL_RATIO"})
        env.remove(QString::fromLatin1(scaling));
    // The child runs the one test it is named, whatever share of the suite the parent runs.
    for (const char *sharding : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(sharding));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    env.insert(ChildMark, QString::number(dpi));
    return env;
}

ChildRun RunCurrentTestAt(int dpi)
{
    ChildRun run;
    if (qEnvironmentVariableIsSet(ChildMark.toLatin1().constData())) {
        run.output = QStringLiteral("started at %1 dpi to run one test, drawing at %2 dpi: no further child")
                         .arg(qEnvironmentVariable(ChildMark.toLatin1().constData()))
                         .arg(Current());
        return run;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        run.output = QStringLiteral("no test is running");
        return run;
    }
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                         QString::fromLatin1(test->name());
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(QProcessEnvironment::systemEnvironment(), dpi));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    run.started = true;
    // The child ends by itself; the bound only keeps a hung child from holding the suite for ever.
    const bool ended = child.waitForFinished(300000);
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return run;
}

bool DrawsAt(int dpi)
{
    if (Current() == dpi)
        return true;
    const ChildRun run = RunCurrentTestAt(dpi);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
    return false;
}
} // namespace ScreenDpi
