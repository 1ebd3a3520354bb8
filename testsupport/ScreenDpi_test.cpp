// A test row run at another resolution starts one child, whatever scaling the suite inherited, and a
// child never starts another.
#include "testsupport/ScreenDpi.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace
{
TEST(ScreenDpi, TheChildDrawsAtTheFontDpiWithoutTheParentsScaleFactors)
{
    QProcessEnvironment inherited;
    inherited.insert("QT_SCREEN_SCALE_FACTORS", "2");
    inherited.insert("QT_SCALE_FACTOR", "1.5");
    inherited.insert("QT_USE_PHYSICAL_DPI", "1");
    inherited.insert("QT_FONT_DPI", "96");
    inherited.insert("QT_QPA_PLATFORM", "xcb");
    inherited.insert("LANG", "ja_JP.UTF-8");
    const QProcessEnvironment env = ScreenDpi::ChildEnvironment(inherited, 144);
    EXPECT_FALSE(env.contains("QT_SCREEN_SCALE_FACTORS"));
    EXPECT_FALSE(env.contains("QT_SCALE_FACTOR"));
    EXPECT_FALSE(env.contains("QT_USE_PHYSICAL_DPI"));
    EXPECT_EQ(env.value("QT_FONT_DPI"), "144");
    EXPECT_EQ(env.value("QT_ENABLE_HIGHDPI_SCALING"), "0");
    EXPECT_EQ(env.value("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_EQ(env.value("VQ3500_ROW_AT_DPI"), "144");
    EXPECT_EQ(env.value("LANG"), "ja_JP.UTF-8");
}

// What a child that missed its resolution meets: it starts no grandchild.
TEST(ScreenDpi, AChildStartedForATestStartsNoOther)
{
    const int other = ScreenDpi::Current() == 144 ? 96 : 144;
    qputenv("VQ3500_ROW_AT_DPI", QByteArray::number(other));
    const auto unmark = qScopeGuard([] { qunsetenv("VQ3500_ROW_AT_DPI"); });
    const ScreenDpi::ChildRun run = ScreenDpi::RunCurrentTestAt(other);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.passed);
    EXPECT_TRUE(run.output.contains(QStringLiteral("no further child"))) << run.output.toStdString();
}

// The suite inherits a scale factor of 2 (as under a desktop that scales): the row still runs once, in
// one child, at the resolution it asks for.
TEST(ScreenDpi, ARowRunsOnceAtItsResolutionUnderAnInheritedScaleFactor)
{
    const bool child = qEnvironmentVariableIsSet("VQ3500_ROW_AT_DPI");
    const int wanted = child ? qEnvironmentVariableIntValue("VQ3500_ROW_AT_DPI")
                             : (ScreenDpi::Current() == 144 ? 120 : 144);
    if (!child) {
        qputenv("QT_SCREEN_SCALE_FACTORS", "2");
        const auto unset = qScopeGuard([] { qunsetenv("QT_SCREEN_SCALE_FACTORS"); });
        const ScreenDpi::ChildRun run = ScreenDpi::RunCurrentTestAt(wanted);
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    EXPECT_EQ(ScreenDpi::Current(), wanted);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"));
}

// The suite runs in shares (GoogleTest's sharding), this process the second of two: the child still
// runs its one test, which would be the first share's alone among the tests its filter names.
TEST(ScreenDpi, ARowRunsInItsChildWhenTheSuiteRunsInShares)
{
    const bool child = qEnvironmentVariableIsSet("VQ3500_ROW_AT_DPI");
    const int wanted =
        child ? qEnvironmentVariableIntValue("VQ3500_ROW_AT_DPI") : (ScreenDpi::Current() == 144 ? 120 : 144);
    if (!child) {
        const QByteArray total = qgetenv("GTEST_TOTAL_SHARDS");
        const QByteArray index = qgetenv("GTEST_SHARD_INDEX");
        const bool sharded = qEnvironmentVariableIsSet("GTEST_TOTAL_SHARDS");
        qputenv("GTEST_TOTAL_SHARDS", "2");
        qputenv("GTEST_SHARD_INDEX", "1");
        const auto restore = qScopeGuard([&] {
            if (sharded) {
                qputenv("GTEST_TOTAL_SHARDS", total);
                qputenv("GTEST_SHARD_INDEX", index);
            } else {
                qunsetenv("GTEST_TOTAL_SHARDS");
                qunsetenv("GTEST_SHARD_INDEX");
            }
        });
        const ScreenDpi::ChildRun run = ScreenDpi::RunCurrentTestAt(wanted);
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    EXPECT_EQ(ScreenDpi::Current(), wanted);
    EXPECT_FALSE(qEnvironmentVariableIsSet("GTEST_TOTAL_SHARDS"));
}
} // namespace
