// The imports of the image's trend, event and calibration-history logs, run on a started main window.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadSequences.h"
#include "testsupport/SeedStore.h"
#include "testsupport/TrendImageBuilder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace SequenceTest;

// Calls the imports directly, since no sequence runs them. `All` expects every one of the five to
// succeed.
struct UncalledImportsAccess {
    static void All(DownloadSequences &s)
    {
        EXPECT_TRUE(s.ImportTroubleEvents());
        EXPECT_TRUE(s.ImportAlarmEvents());
        EXPECT_TRUE(s.ImportIntervalTrend());
        EXPECT_TRUE(s.ImportAlarmTrend());
        EXPECT_TRUE(s.ImportCalibrationHistory());
    }
    static bool Interval(DownloadSequences &s) { return s.ImportIntervalTrend(); }
};

namespace
{
class UncalledImports : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(r.started); }
    // Replaces the whole image file that the imports read.
    void WriteImage(const QByteArray &bytes)
    {
        QFile file(r.w->ImageFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Counts the `Log_Head` rows of one `Types` value.
    int Logs(int type)
    {
        DbRecordSet rows =
            r.Query(QStringLiteral("Select Count(*) As N From Log_Head Where Types = ?;"), {type});
        return int(rows.IntField(QStringLiteral("N")));
    }

    Rig r;
};
} // namespace

// Runs all five imports twice on one image. The counts show that the second run adds no log a
// second time, while its info and serial lines are written again.
TEST_F(UncalledImports, EveryKindOfTheImageIsStoredOnceWithItsLines)
{
    WriteImage(SeedStore::EveryKindImage(
        {QStringLiteral("SN-IMPORT"), QStringLiteral("ST"), QStringLiteral("US")}, 3));
    // Clearing the mark first means the check below can only pass if the imports set it.
    r.w->setTreeDirty(false);
    UncalledImportsAccess::All(r.w->sequences());
    UncalledImportsAccess::All(r.w->sequences());
    EXPECT_TRUE(r.w->TreeDirty());
    EXPECT_EQ(Logs(1), 3); // the bar-hole trend is not kept
    EXPECT_EQ(Logs(9), 1);
    EXPECT_EQ(Logs(2), 2);
    EXPECT_EQ(Logs(5), 1);
    EXPECT_EQ(Logs(6), 1);
    EXPECT_EQ(Logs(3), 1);
    EXPECT_EQ(Logs(10), 1);
    EXPECT_EQ(r.Query(QStringLiteral("Select * From Alarm_Event;")).RecordCount(), 3);
    EXPECT_EQ(r.Query(QStringLiteral("Select * From Interval_Event;")).RecordCount(), 4);
    EXPECT_EQ(r.Query(QStringLiteral("Select * From Log_Head Where Types = 11;")).RecordCount(), 0)
        << "the snap shots are not theirs to import";

    const QStringList info = r.InfoTexts();
    // Each success text appears once for each of the two runs.
    for (const int id : {5452, 5453, 5454, 5447, 5448, 5449, 5418, 5419, 5420, 5423, 5424, 5425})
        EXPECT_EQ(info.count(Rig::Text(id)), 2) << id;
    // The no-data and failure texts never appear when every kind is present and decodes.
    for (const int id : {5456, 5451, 5443, 5444, 9301, 9302, 9303, 9304, 9305})
        EXPECT_FALSE(info.contains(Rig::Text(id))) << id;
    const int start = r.SerialIndex(QStringLiteral("---Interval Trend Download Start Sequence---"));
    ASSERT_GE(start, 0);
    EXPECT_GT(r.SerialIndex(QStringLiteral("---Interval Trend Download Finished---"), start), start);
    EXPECT_EQ(r.SerialCount(QStringLiteral("---Alarm Trend Download Finished---")), 2);
    EXPECT_EQ(r.SerialCount(QStringLiteral("---Trouble Events Download Start Sequence---")), 2);
    EXPECT_EQ(r.SerialCount(QStringLiteral("---Alarm Events Download Finished---")), 2);
    // No import failed, so no serial log was moved and the folder was never made.
    EXPECT_FALSE(QDir(r.dir.filePath(QStringLiteral("ErrorLogs"))).exists());
}

TEST_F(UncalledImports, AnEmptyImageGivesTheNoDataLines)
{
    // A full-size image of 0xFF bytes reads as holding no log of any kind.
    WriteImage(QByteArray(TrendImageBuilder::FullSize, char(0xFF)));
    UncalledImportsAccess::All(r.w->sequences());
    const QStringList info = r.InfoTexts();
    // Each of the four kinds that has its own lines gives its no-data text, and none of its
    // success texts.
    for (const int id : {5456, 5451, 5443, 5444})
        EXPECT_TRUE(info.contains(Rig::Text(id))) << id;
    EXPECT_FALSE(info.contains(Rig::Text(5419)));
}

TEST_F(UncalledImports, ALogThatFailedToDecodeMovesTheSerialLogAside)
{
    TrendImageBuilder image;
    LogImageBuilder::Header bad;
    // A gas code that the record has no entry for makes the interval header fail to decode.
    bad.gases[0].code = 0x05; // gas slot 3: no entry of the record
    image.Intervals(TrendImageBuilder::IntervalArea).Header(bad);
    WriteImage(image.Bytes());
    // The failure returns false, shows the interval import's failure text and stores no interval
    // log.
    EXPECT_FALSE(UncalledImportsAccess::Interval(r.w->sequences()));
    EXPECT_TRUE(r.InfoTexts().contains(Rig::Text(9303)));
    const QStringList archived =
        QDir(r.dir.filePath(QStringLiteral("ErrorLogs"))).entryList({QStringLiteral("SerialLog_*.log")});
    ASSERT_EQ(archived.size(), 1);
    // The name has the length of the stamped pattern, so the time stamp was written whole.
    EXPECT_EQ(archived.constFirst().size(), QStringLiteral("SerialLog_yyyymmdd_hhnnss.log").size());
    // The log was moved, not copied: nothing is left at its old place.
    EXPECT_FALSE(QFile::exists(r.dir.filePath(QStringLiteral("SerialLog.log"))));
    EXPECT_EQ(Logs(1), 0);
}

// The log cannot be moved (a file holds the folder's name): it stays, and the user reads why.
TEST_F(UncalledImports, ASerialLogThatCannotBeMovedStaysAndIsReported)
{
    // A plain file named ErrorLogs passes the existence check, so the rename into it as a folder
    // fails.
    QFile blocker(r.dir.filePath(QStringLiteral("ErrorLogs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TrendImageBuilder image;
    LogImageBuilder::Header bad;
    bad.gases[0].code = 0x05;
    image.Intervals(TrendImageBuilder::IntervalArea).Header(bad);
    WriteImage(image.Bytes());
    EXPECT_FALSE(UncalledImportsAccess::Interval(r.w->sequences()));
    EXPECT_TRUE(QFile::exists(r.dir.filePath(QStringLiteral("SerialLog.log"))));
    const QStringList texts = r.InfoTexts();
    ASSERT_FALSE(texts.isEmpty());
    // The last info line is the report that the log was not moved, naming the archive it could not
    // reach.
    EXPECT_TRUE(texts.last().startsWith("The serial log could not be moved to ")) << texts.last().toStdString();
}
