/*
 * Tests LogList listings against a store filled by the fixture's Log and StoreRows helpers, and
 * ListExport's proposed path, CSV text and file writing. Each Show opens a fresh Db and rebuilds
 * the LogTree before listing, so rows added between calls are seen by the next listing. The cases
 * cover the captions of each layout, entry keys and icons, the default name sort and its flip on
 * header clicks, which rows a Sampling value lists or passes over, and the outcomes for empty
 * folders and unknown keys.
 */
#include "navigator/LogList.h"

#include "core/Db.h"
#include "navigator/ListExport.h"
#include "navigator/LogTree.h"
#include "navigator/StoreFixture_test.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

class LogListTest : public StoreFixture
{
  protected:
    // `serial` is the first build option; the first test shows that it makes the root list
    // serial-number folders instead of month folders.
    LogList::Outcome Show(const QString &key, bool serial = false)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        EXPECT_TRUE(tree.Build(db, {serial, false, false, false}));
        return list.Show(db, tree, key);
    }
    QStringList Texts() const
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << list.At(i).text;
        return out;
    }
    // A row as shown: the column 1 text followed by the remaining cells, so it lines up with
    // Captions().
    QStringList Row(int i) const { return QStringList{list.At(i).text} + list.At(i).cells; }

    LogTree tree;
    LogList list;
};

TEST_F(LogListTest, RootAndMonthListTheirFoldersWithTheChildKindsCaption)
{
    Log(1, "A1", "S", "U", "05/10");
    Log(11, "A1", "S", "U", "05/10");
    Log(3, "B2", "S", "U", "06/10");
    // The two A1 logs give one A1 folder. Folder listings start unsorted.
    EXPECT_EQ(Show("0 #", true), LogList::Outcome::Folders);
    EXPECT_EQ(list.Captions(), (QStringList{"Serial No.", "Type", "Date/Time"}));
    EXPECT_EQ(Texts(), (QStringList{"A1", "B2"}));
    EXPECT_EQ(list.At(0).key, "A1 S");
    EXPECT_FALSE(list.Sorted());

    EXPECT_EQ(Show("0 #"), LogList::Outcome::Folders);
    EXPECT_EQ(list.Captions()[0], "(MM/YY)");
    // A month key lists its type folders by name. Each child key keeps the month and adds a folder
    // letter, such as "05/10 O" for SnapShot.
    EXPECT_EQ(Show("05/10 M"), LogList::Outcome::Folders);
    EXPECT_EQ(list.Captions(), (QStringList{"Folder", "Type", "Date/Time"}));
    EXPECT_EQ(Texts(), (QStringList{"Interval Trend", "SnapShot"}));
    EXPECT_EQ(list.At(1).key, "05/10 O");
    EXPECT_EQ(list.At(1).icon, "OpenFolder");
}

TEST_F(LogListTest, LogsOfATypeFolderWithTheirColumnsSortedByName)
{
    // The spaces around b's name are trimmed in the list. b's Dates has a time of day, so its
    // Date/Time cell shows the time, while a's date-only value shows just the date.
    const qint32 b = Log(11, "A1", "ST", "US", "05/10", "  ss_b  ", {{"Dates", Date(2010, 5, 3, 14, 5, 6)}});
    const qint32 a = Log(11, "A1", "ST", "US", "05/10", "ss_a", {{"Dates", Date(2010, 5, 2)}});
    // Only b's first SnapShot row feeds Gas and Data, so "later row" never appears. Range 1 picks
    // Unit2, giving "12.5 ppm". a's row has no Gas1val, so its Data cell stays empty.
    StoreRows::AddRow("SnapShot", {{"RelNo", b}, {"Gas1Name", " CH4 "}, {"Gas1val", 12.5}, {"Range", 1},
                                   {"Unit1", "%LEL"}, {"Unit2", "ppm"}});
    StoreRows::AddRow("SnapShot", {{"RelNo", b}, {"Gas1Name", "later row"}, {"Gas1val", 1}});
    StoreRows::AddRow("SnapShot", {{"RelNo", a}, {"Gas1Name", "O2"}, {"Range", 0}, {"Unit1", "%"}});
    EXPECT_EQ(Show("05/10 O"), LogList::Outcome::Logs);
    EXPECT_EQ(list.Captions(), (QStringList{"Name", "SerialNo", "StationID", "UserID", "Date/Time", "Gas", "Data"}));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Row(0), (QStringList{"ss_a", "A1", "ST", "US", "5/2/2010", "O2", ""}));
    EXPECT_EQ(Row(1), (QStringList{"ss_b", "A1", "ST", "US", "5/3/2010 2:05:06 PM", "CH4", "12.5 ppm"}));
    // A log's key is its SeqNo followed by a lowercase entry letter.
    EXPECT_EQ(list.At(0).key, QString::number(a) + " c");
    EXPECT_EQ(list.At(0).icon, "SnapShot");
    // Log listings come sorted ascending by name, so a comes first although it was stored second.
    EXPECT_TRUE(list.Sorted());
    EXPECT_FALSE(list.Descending());

    // With sorting on, each header click flips the direction.
    list.ColumnClick();
    EXPECT_EQ(Texts(), (QStringList{"ss_b", "ss_a"}));
    list.ColumnClick();
    EXPECT_EQ(Texts(), (QStringList{"ss_a", "ss_b"}));
}

TEST_F(LogListTest, SnapShotReadingBeyondASinglesRangeShowsItsNumber)
{
    const qint32 a = Log(11, "A1", "ST", "US", "05/10", "ss_a", {{"Dates", Date(2010, 5, 2)}});
    // A reading of 1e39, too large for a float, still shows as its number in exponent form, with
    // Unit1 because Range is 0.
    StoreRows::AddRow("SnapShot", {{"RelNo", a}, {"Gas1Name", "CH4"}, {"Gas1val", 1e39}, {"Range", 0}, {"Unit1", "%LEL"}});
    EXPECT_EQ(Show("05/10 O"), LogList::Outcome::Logs);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Row(0), (QStringList{"ss_a", "A1", "ST", "US", "5/2/2010", "CH4", "1E+39 %LEL"}));
}

TEST_F(LogListTest, SamplingDecidesIconsAndWhichAlarmTrendsAreListed)
{
    // Sampling 1 gives the Interval1 icon. Sampling 3 and a missing Sampling both get Interval0,
    // and those logs are still listed.
    Log(1, "A", "S", "U", "05/10", "i1", {{"Sampling", 1}});
    Log(1, "A", "S", "U", "05/10", "i3", {{"Sampling", 3}});
    Log(1, "A", "S", "U", "05/10", "iNull");
    EXPECT_EQ(Show("05/10 I"), LogList::Outcome::Logs);
    ASSERT_EQ(Texts(), (QStringList{"i1", "i3", "iNull"}));
    EXPECT_EQ(list.At(0).icon, "Interval1");
    EXPECT_EQ(list.At(1).icon, "Interval0"); // listed, not hidden
    EXPECT_EQ(list.At(2).icon, "Interval0");

    // In the 06/10 alarm-trend folder only Sampling 0 is listed. With just a2 and aNull every row
    // is passed over, so the list empties with AllPassedOver. Adding a0 lists that one log, whose
    // key ends in the entry letter K.
    Log(2, "A", "S", "U", "06/10", "a2", {{"Sampling", 2}});
    Log(2, "A", "S", "U", "06/10", "aNull");
    EXPECT_EQ(Show("06/10 A"), LogList::Outcome::AllPassedOver);
    EXPECT_EQ(list.Count(), 0);
    Log(2, "A", "S", "U", "06/10", "a0", {{"Sampling", 0}});
    EXPECT_EQ(Show("06/10 A"), LogList::Outcome::Logs);
    EXPECT_EQ(Texts(), QStringList{"a0"});
    EXPECT_EQ(list.At(0).key.right(2), " K");
}

TEST_F(LogListTest, FoldersWithoutRowsAndKeysOfNoFolder)
{
    Log(1, "A", "S", "U", "05/10");
    Log(4, "A", "S", "U", "06/10"); // a kind without a folder: the month has no children
    // The month has no children, yet the folder captions are still set.
    EXPECT_EQ(Show("06/10 M"), LogList::Outcome::EmptyFolder);
    EXPECT_EQ(list.Captions()[0], "DataName");
    // 05/10 has no SnapShot logs: the outcome is NoLogs, with the seven log columns laid out.
    EXPECT_EQ(Show("05/10 O"), LogList::Outcome::NoLogs);
    EXPECT_EQ(list.Captions().size(), 7);
    // A key that names no folder leaves the list untouched, so the previous listing's seven
    // columns remain.
    EXPECT_EQ(Show("12 G"), LogList::Outcome::Unchanged);
    EXPECT_EQ(list.Captions().size(), 7);
}

TEST(ListExportPath, ProposedNameFollowsTheLastExport)
{
    // Without an earlier export, DataList.csv goes into the given folder. After an export, its
    // folder and base name are kept with a .csv extension, and an existing .CSV stays as written.
    EXPECT_EQ(ListExport::ProposedPath("", "/work"), "/work/DataList.csv");
    EXPECT_EQ(ListExport::ProposedPath("", "/"), "/DataList.csv");
    EXPECT_EQ(ListExport::ProposedPath("/a/log.bmp", "/work"), "/a/log.csv");
    EXPECT_EQ(ListExport::ProposedPath("/a/LOG.CSV", "/work"), "/a/LOG.CSV");
}

TEST_F(LogListTest, ExportWritesTheListAsShownAndQuotesOnlyWhatNeedsIt)
{
    Log(11, "A1", "ST", "US", "05/10", "b,comma", {{"Dates", Date(2010, 5, 2)}});
    Log(11, "A1", "S\"T", "US", "05/10", "a", {{"Dates", Date(2010, 5, 2)}});
    Show("05/10 O");
    // The export follows the shown order, descending here. Fields holding a comma or a quote are
    // quoted, with inner quotes doubled; other fields are written bare; every line ends in CRLF.
    list.ColumnClick(); // descending
    EXPECT_EQ(ListExport::Text(list), "Name,SerialNo,StationID,UserID,Date/Time,Gas,Data\r\n"
                                      "\"b,comma\",A1,ST,US,5/2/2010,,\r\n"
                                      "a,A1,\"S\"\"T\",US,5/2/2010,,\r\n");
    // A folder listing exports the same way under its three captions.
    Show("05/10 M");
    EXPECT_EQ(ListExport::Text(list), "Folder,Type,Date/Time\r\nSnapShot,,\r\n");
}

TEST_F(LogListTest, FailedExportSaysWhyAndReplacesAnOlderFileOnlyWhole)
{
    Log(11, "A1", "ST", "US", "05/10", "a");
    Show("05/10 O");
    QTemporaryDir dir;
    QString error;
    // A folder in the file's place cannot be replaced: the export fails with its reason.
    const QString blocked = dir.filePath("Blocked.csv");
    // The target path is a directory with content in it, so Write must fail and leave that
    // directory in place.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    EXPECT_FALSE(ListExport::Write(blocked, list, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
    // A path whose folder does not exist fails too.
    EXPECT_FALSE(ListExport::Write(dir.filePath("missing/DataList.csv"), list, &error));

    const QString path = dir.filePath("DataList.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The older file is longer than the new text, so any leftover tail would show if the file were
    // overwritten in place rather than replaced whole.
    old.write("older content that is longer than the new file ........................................");
    old.close();
    ASSERT_TRUE(ListExport::Write(path, list, &error));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // Log a has no Dates value, so its Date/Time cell is empty.
    EXPECT_EQ(back.readAll(), "Name,SerialNo,StationID,UserID,Date/Time,Gas,Data\r\na,A1,ST,US,,,\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DataList.csv"}); // no temporary left
}

} // namespace
