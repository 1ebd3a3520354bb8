/*
 * Parameterized test of StartupStep::Run. Each StepCase gives a step id, a body that returns or
 * throws, an edition, and the exact text expected, with "" for success. The test runs the step
 * under an EditionScope for that edition's locale and collects every text the callback receives.
 * Success must mean nothing was told, and a failure exactly one message.
 */
#include "mainwindow/StartupStep.h"

#include "testsupport/EditionScope.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// One parameter row; its name also becomes the generated test name through the last argument of
// INSTANTIATE_TEST_SUITE_P.
struct StepCase {
    const char *name;
    StartupStep::Name step;
    std::function<void()> run;
    bool english;
    const char *told; // "" when the step went well
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const StepCase &c, std::ostream *out)
{
    *out << c.name;
}

class StartupStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StartupStepTest, AFailedStepIsToldWithItsNameAndReason)
{
    const StepCase &c = GetParam();
    EditionScope edition(c.english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Japanese, QLocale::Japan));
    QStringList told;
    int ran = 0;
    const bool went = StartupStep::Run(
        c.step,
        [&] {
            ++ran;
            c.run();
        },
        [&](const QString &text) { told << text; });
    // The body must run exactly once, whether or not it throws.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(went, QString::fromUtf8(c.told).isEmpty());
    EXPECT_EQ(told, QString::fromUtf8(c.told).isEmpty() ? QStringList() : QStringList{QString::fromUtf8(c.told)});
}

// The cases cover an int throw and an empty what(), both reported as the unexpected error, and a
// Japanese-edition failure whose reason is bad_alloc's what() text, passed through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartupStepTest,
    ::testing::Values(
        StepCase{"WentWell", StartupStep::Database, [] {}, true, ""},
        StepCase{"DatabaseStepFailed", StartupStep::Database,
                 [] { throw std::runtime_error("unable to open database file"); }, true,
                 "The start-up step \"database\" failed: unable to open database file\r\n"
                 "The program goes on without it."},
        StepCase{"SettingsStepFailedWithoutAReason", StartupStep::SettingsFile, [] { throw 7; }, true,
                 "The start-up step \"settings file\" failed: an unexpected error\r\n"
                 "The program goes on without it."},
        StepCase{"EmptyReasonIsNamedUnexpected", StartupStep::Port, [] { throw std::runtime_error(""); }, true,
                 "The start-up step \"port\" failed: an unexpected error\r\nThe program goes on without it."},
        StepCase{"DatabaseStepFailedInJapanese", StartupStep::Database, [] { throw std::bad_alloc(); }, false,
                 "起動の手順「データベース」に失敗しました: std::bad_alloc\r\nこの手順を省いて続行します。"}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

} // namespace
