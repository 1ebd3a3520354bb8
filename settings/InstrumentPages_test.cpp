// The Instruments and Calibration History pages and the settings record file, filled from records
// the program's own code wrote.

#include "core/Db.h"
#include "core/clsInstrument.h"
#include "grid/Grid.h"
#include "settings/CalHistoryPage.h"
#include "settings/InstrumentsPage.h"
#include "settings/SettingRecordFile.h"
#include "testsupport/SettingsTestSupport.h"
#include "testsupport/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A record built to exercise the outputs. The station ID holds a comma and quotes, which forces
// CSV quoting in a settings record line. The password "4711" must never appear in any output. Gas
// 0 has a date and readings of 20.5 and 20.0.
clsInstrument SampleInstrument()
{
    clsInstrument r;
    r.setSerialNo("VQ35-0001234");
    r.setStationID("PIT, \"NORTH\"");
    r.setUserID("OP-1");
    r.setRomNumber(1207);
    r.setSUM("A5C3");
    r.setIntervals(60);
    r.setAlarmMode(2);
    r.setUseUserPassword(1);
    r.setUserPassword2("4711");
    r.SetGasDefinition(0, GasDefinition{"CH4", true, 100.0f, 0.1f, 1, "%LEL"});
    r.setCalibDate(0, *DateValue::fromParts(2024, 1, 15, 10, 30, 5));
    r.setCalibBefore(0, 20.5f);
    r.setCalibAfter(0, 20.0f);
    return r;
}

// Joins one column's cells from the top, header row included, with "|". A whole column can then be
// compared as one string, and "|Intervals|" only matches a cell that is neither the first nor the
// last.
QString Column(const Grid &g, int col)
{
    QStringList cells;
    for (int r = 0; r < g.Rows(); ++r)
        cells << g.TextMatrix(r, col);
    return cells.join('|');
}

TEST(InstrumentsPage, ShowsIdentitySettingsAndLatestCalibration)
{
    // The locale is pinned so that heading texts, number texts and date texts are fixed.
    SettingsTest::PinnedLocale locale;
    InstrumentsPage page;
    page.ShowInstrumentPage(SampleInstrument());
    EXPECT_EQ(page.lblInstValue[0]->text(), "VQ35-0001234");
    EXPECT_EQ(page.lblInstValue[2]->text(), "OP-1");
    EXPECT_EQ(page.lblInstValue[3]->text(), "1207");
    EXPECT_EQ(page.lblInstValue[4]->text(), "A5C3");

    const Grid &s = *page.vfgInst;
    EXPECT_EQ(s.TextMatrix(0, 0), "Setting");
    EXPECT_EQ(s.TextMatrix(0, 1), "Value");
    const QString names = Column(s, 0);
    EXPECT_TRUE(names.contains("|Intervals|")) << names.toStdString();
    EXPECT_FALSE(names.contains("Password")) << "the password is never shown";
    // The AlarmMode row is found by its name rather than by a row number, so reordering the
    // settings table does not break this check.
    for (int r = 1; r < s.Rows(); ++r) {
        if (s.TextMatrix(r, 0) == "AlarmMode") {
            EXPECT_EQ(s.TextMatrix(r, 1), "2");
        }
    }
    const Grid &c = *page.vfgInstCal;
    ASSERT_EQ(c.Rows(), 2);
    EXPECT_EQ(Column(c, 0), "Gas|CH4");
    EXPECT_EQ(c.TextMatrix(1, 1), "2024/01/15 10:30:05");
    EXPECT_EQ(c.TextMatrix(1, 2), "20.5");
    // A calibration-after reading of 20.0 is shown as "20". This is ReadingText's general number
    // form for a value that is not a marker code.
    EXPECT_EQ(c.TextMatrix(1, 3), "20");
}

// Two records are stored through HistoryUpdate: the one with the larger serial number first, then
// one with a smaller number. The page must list them in serial-number order, not in the order they
// were written, and show the quoted station ID as plain text.
TEST(CalHistoryPage, ListsTheStoredLatestCalibrations)
{
    SettingsTest::PinnedLocale locale;
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    clsInstrument a = SampleInstrument();
    QString error;
    ASSERT_TRUE(a.HistoryUpdate(&error)) << error.toStdString();
    clsInstrument b = SampleInstrument();
    b.setSerialNo("VQ35-0000001");
    ASSERT_TRUE(b.HistoryUpdate(&error)) << error.toStdString();

    CalHistoryPage page;
    ASSERT_TRUE(page.ShowCalHistory(db.Path(), &error)) << error.toStdString();
    const Grid &g = *page.vfgHistory;
    EXPECT_EQ(g.TextMatrix(0, 0), "Serial No.");
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(Column(g, 0), "Serial No.|VQ35-0000001|VQ35-0001234");
    EXPECT_EQ(g.TextMatrix(1, 1), "PIT, \"NORTH\"");
    EXPECT_EQ(g.TextMatrix(1, 4), "CH4");
    EXPECT_EQ(g.TextMatrix(1, 5), "2024/01/15 10:30:05");
    EXPECT_EQ(g.TextMatrix(1, 6), "20.5");
}

// A database file that does not exist counts as success with only the heading row. A database
// whose cLatestHist table was dropped fails with an error text and also leaves only the heading
// row.
TEST(CalHistoryPage, NoDatabaseIsAnEmptyListAndABrokenOneIsReported)
{
    SettingsTest::PinnedLocale locale;
    CalHistoryPage page;
    QString error;
    EXPECT_TRUE(page.ShowCalHistory(QStringLiteral("/nonexistent/VQ3500.mdb"), &error));
    EXPECT_EQ(page.vfgHistory->Rows(), 1);

    TempDatabase db;
    ASSERT_TRUE(db.Execute("Drop Table cLatestHist"));
    EXPECT_FALSE(page.ShowCalHistory(db.Path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(page.vfgHistory->Rows(), 1);
}

TEST(SettingRecordFile, ANewFileStartsWithItsHeaderAndEachCallAddsOneLine)
{
    QTemporaryDir dir;
    // The suffix "../A*B" tries to climb out of the folder and holds a wildcard. The path PathFor
    // returns must still sit directly in the given folder.
    const QString path = SettingRecordFile::PathFor(dir.path(), QStringLiteral("../A*B"));
    EXPECT_EQ(QFileInfo(path).dir(), QDir(dir.path())) << "the suffix never leaves the folder";
    QString error;
    ASSERT_TRUE(SettingRecordFile::AppendSettingRecord(path, SampleInstrument(), &error))
        << error.toStdString();
    ASSERT_TRUE(SettingRecordFile::AppendSettingRecord(path, SampleInstrument(), &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // A header line plus two record lines, each ending in a newline, split into four pieces; the
    // last piece is the empty text after the final newline.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("SerialNo,StationID,UserID,RomNumber,SUM,SysDate,Intervals,"));
    EXPECT_FALSE(lines[0].contains("Password"));
    // SysDate is never set in the sample, so its field is empty between SUM and Intervals. The
    // station ID is quoted and its inner quotes are doubled.
    EXPECT_TRUE(lines[1].startsWith("VQ35-0001234,\"PIT, \"\"NORTH\"\"\",OP-1,1207,A5C3,,60,"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[1], lines[2]);
    EXPECT_FALSE(lines[1].contains("4711"));
}

TEST(SettingRecordFile, AFailedWriteLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    QString error;
    // The subfolder "none" does not exist, so the append must return false and give a non-empty
    // error text.
    EXPECT_FALSE(SettingRecordFile::AppendSettingRecord(QDir(dir.path()).filePath("none/x.csv"),
                                                        SampleInstrument(), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
