// A test row run at another resolution starts one child, whatever scaling the suite inherited, and a
// child never starts another.
#include "testsupport/ScreenDpi.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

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

// What the suite may inherit that would keep a row from running in its child, or from running there at
// the resolution it asks for.
struct InheritedCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> variables;
};

void PrintTo(const InheritedCase &c, std::ostream *out)
{
    *out << c.name;
}

class ScreenDpiInherited : public ::testing::TestWithParam<InheritedCase>
{
};

// The row runs once, in one child, at the resolution it asks for, and the child sees none of it.
TEST_P(ScreenDpiInherited, ARowStillRunsOnceInItsChildAtItsResolution)
{
    const InheritedCase c = GetParam();
    const bool child = qEnvironmentVariableIsSet("VQ3500_ROW_AT_DPI");
    const int wanted =
        child ? qEnvironmentVariableIntValue("VQ3500_ROW_AT_DPI") : (ScreenDpi::Current() == 144 ? 120 : 144);
    if (child) {
        EXPECT_EQ(ScreenDpi::Current(), wanted);
        for (const auto &[variable, value] : c.variables)
            EXPECT_FALSE(qEnvironmentVariableIsSet(variable)) << variable;
        return;
    }
    // Each variable gets back what it had: the suite itself may run in shares.
    std::vector<std::optional<QByteArray>> before;
    for (const auto &[variable, value] : c.variables) {
        before.push_back(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable))
                                                             : std::nullopt);
        qputenv(variable, value);
    }
    const auto restore = qScopeGuard([&] {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i])
                qputenv(c.variables[i].first, *before[i]);
            else
                qunsetenv(c.variables[i].first);
        }
    });
    const ScreenDpi::ChildRun run = ScreenDpi::RunCurrentTestAt(wanted);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Inherited, ScreenDpiInherited,
    ::testing::Values(
        // A desktop that scales.
        InheritedCase{"ScaleFactor", {{"QT_SCREEN_SCALE_FACTORS", "2"}}},
        // The suite in shares (GoogleTest's sharding), this process the second of two: the row would be
        // the first share's alone among the tests the child's filter names.
        InheritedCase{"SecondOfTwoShares", {{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "1"}}}),
    [](const ::testing::TestParamInfo<InheritedCase> &info) { return std::string(info.param.name); });
} // namespace
