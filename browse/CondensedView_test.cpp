// The Log Browse page's "Condensed" box and the raw-data switch on a stored interval trend.
#include "browse/LogBrowse.h"

#include "browse/LogBrowsePage.h"
#include "browse/StoreDates_test.h"
#include "core/DateValue.h"
#include "grid/Grid.h"
#include "records/clsInterval.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/TrendFolders.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{
// Seconds after 09:00 of the tests' day, counted the way the trend file's samples are.
double AfterNine(int second)
{
    return DateValue(At(9)).addSeconds(second).value();
}

class CondensedView : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Six samples of gas 1, ten seconds apart: 5, 5, 5, 5, 7, 7; and 54,001 samples of 5.
        Trend(1, QStringLiteral("ivC"), 6, {5, 5, 5, 5, 7, 7});
        Trend(2, QStringLiteral("ivL"), 54001, {5});
        ASSERT_TRUE(folders.Database().Execute(
            QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dates, Last, Interval, "
                           "Sampling) Values (3, 2, 'alA', '03/24', ?, ?, 1, 0);"),
            {AfterNine(0), AfterNine(120)}));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void Trend(int seqNo, const QString &name, int dcount, const std::vector<float> &values)
    {
        ASSERT_TRUE(folders.Database().Execute(
            QStringLiteral(
                "Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dates, Last, Interval, Sampling, "
                "Dcount, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                "Values (?, 1, ?, '03/24', ?, ?, 10, 0, ?, 'CH4', 0, 'ppm', 100);"),
            {seqNo, name, AfterNine(0), AfterNine(120), dcount}));
        ASSERT_TRUE(QDir().mkpath(folders.Data() + QStringLiteral("/24/03")));
        QFile file(folders.Data() + QStringLiteral("/24/03/") + name + QStringLiteral(".Dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds every sample the log counts; past the values given, the last one repeats.
        QByteArray records(qsizetype(dcount) * 28, '\0');
        for (int k = 0; k < dcount; ++k) {
            char *record = records.data() + qsizetype(k) * 28;
            qToLittleEndian(AfterNine(10 * (k + 1)), record);
            qToLittleEndian(values[qMin(size_t(k), values.size() - 1)], record + 8);
        }
        ASSERT_EQ(file.write(records), records.size());
    }
    bool Open(int type, int seqNo)
    {
        browse.setSelected(type, seqNo);
        return browse.OpenLogDetail();
    }
    QStringList Column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < table.Rows(); ++r)
            texts << table.TextMatrix(r, col);
        return texts;
    }

    TrendFolders folders;
    LogBrowsePage page;
    ScriptedPrompts prompts;
    LogBrowse browse{page, prompts};
    Grid &table = *page.vfgBrowse;
    Grid &summary = *page.vfgSummary;
    QCheckBox &box = *page.chkOutline;
};
} // namespace

TEST_F(CondensedView, TheBoxReloadsTheOpenTrendInTheOtherForm)
{
    browse.setCondensedView(false);
    ASSERT_TRUE(Open(1, 1));
    EXPECT_TRUE(box.isEnabled());
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(Column(2), (QStringList{"5 ppm", "5 ppm", "5 ppm", "5 ppm", "7 ppm", "7 ppm"}));

    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(browse.CondensedView());
    // The first and last of each run of equal samples: the 1st, 4th, 5th and 6th.
    EXPECT_EQ(Column(1), (QStringList{"3/15/2024 9:00:10 AM", "3/15/2024 9:00:40 AM", "3/15/2024 9:00:50 AM",
                                      "3/15/2024 9:01:00 AM"}));
    EXPECT_EQ(summary.TextMatrix(6, 1), "4") << "the summary counts the rows shown";
    EXPECT_EQ(browse.Interval().DataCount(), 4) << "export and print read the record in this form";

    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(table.Rows(), 7);
    EXPECT_EQ(summary.TextMatrix(6, 1), "6");
}

// A trend whose file went away after it opened: the reload in the other form is refused with a box,
// and the page is to be left.
TEST_F(CondensedView, AReloadThatCannotReadTheFileAnyMoreIsRefused)
{
    browse.setCondensedView(false);
    ASSERT_TRUE(Open(1, 1));
    int refused = 0;
    QObject::connect(&browse, &LogBrowse::Refused, [&refused] { ++refused; });
    ASSERT_TRUE(QFile::remove(folders.Data() + QStringLiteral("/24/03/ivC.Dat")));
    box.click();
    EXPECT_EQ(refused, 1);
    ASSERT_EQ(prompts.BoxTexts().size(), 1);
    EXPECT_TRUE(prompts.BoxTexts()[0].endsWith("ivC.Dat is missing.")) << prompts.BoxTexts()[0].toStdString();
}

// The box follows its state however it changes: the accessibility action and a toggle from code
// reload the table as a click does.
TEST_F(CondensedView, TheTableFollowsTheBoxHoweverItIsChanged)
{
    browse.setCondensedView(false);
    ASSERT_TRUE(Open(1, 1));
    ASSERT_EQ(table.Rows(), 7);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->actionInterface(), nullptr);
    access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(table.Rows(), 5);
    EXPECT_TRUE(browse.CondensedView());

    box.toggle();
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(table.Rows(), 7);

    box.setChecked(true);
    EXPECT_EQ(table.Rows(), 5);
    EXPECT_EQ(summary.TextMatrix(6, 1), "4");
}

TEST_F(CondensedView, TheBoxShowsTheFormEachOpeningGave)
{
    browse.setCondensedView(true);
    ASSERT_TRUE(Open(1, 1));
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(table.Rows(), 5);

    // A trend too long for the full table opens condensed, and clearing the box cannot change that.
    browse.setCondensedView(false);
    ASSERT_TRUE(Open(1, 2));
    EXPECT_TRUE(box.isChecked());
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(table.Rows(), 4); // of equal samples the 1st, the one before the last and the last

    // Only an interval trend has a condensed form.
    ASSERT_TRUE(Open(2, 3));
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(box.isChecked());
}

TEST_F(CondensedView, RawDataIsWrittenOnlyWhileAsked)
{
    const QString csv = QDir(folders.Work()).filePath(QStringLiteral("ivC.csv"));
    ASSERT_TRUE(Open(1, 1));
    EXPECT_FALSE(QFile::exists(csv));

    browse.setExportRawData(true);
    ASSERT_TRUE(Open(1, 1));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 7); // six rows, each ended by CR LF
    EXPECT_EQ(lines[0], "3/15/2024 9:00:10 AM,5,0,0,0,0\r");
}
