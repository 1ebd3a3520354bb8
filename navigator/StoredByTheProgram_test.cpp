// The Data page's models over logs that the program's own decoders and stores wrote.
#include "core/Db.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "navigator/LogDeletion.h"
#include "navigator/LogList.h"
#include "navigator/LogPreview.h"
#include "navigator/LogTree.h"
#include "records/clsAlarms.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace
{

TEST(StoredByTheProgram, AlarmTrendListedPreviewedWithItsAlarmMomentAndDeletedWithItsFile)
{
    // Sets the same default locale on every machine, so the texts compared below do not change
    // with it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TrendFolders folders;
    clsInstrument instrument;
    TrendImageBuilder image;
    LogImageBuilder::Header header;
    header.logNo = 0;
    header.serialNo = "ABC123";
    header.interval = 2;
    header.date = LogImageBuilder::Date(2024, 5, 31, 13, 5, 9);
    image.PutAlarmTrend(0, header, TrendImageBuilder::AlarmRamp(1, 1)); // sample i reads (1 + i) / 10
    clsAlarms logs;
    logs.setInstruments(&instrument);
    // The image is saved as a file and read back as one alarm trend; Update must then write the
    // trend's data file.
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    ASSERT_EQ(logs.Count(), 1);
    ASSERT_TRUE(logs.Item(1)->Update()) << logs.Item(1)->LastFailure().toStdString();
    // The folders come from the header date, 2024-05-31 13:05:09, giving 24/05, and the name is al
    // + day, hour, minute, second + _ + serial, so al31130509_ABC123.
    const QString file = folders.Data() + "/24/05/al31130509_ABC123.Dat";
    ASSERT_TRUE(QFile::exists(file));

    Db db;
    ASSERT_TRUE(db.Open());
    LogTree tree;
    ASSERT_TRUE(tree.Build(db, {true, false, false, false}));
    // The node's name is the serial, then the month as mm/yy, then A.
    ASSERT_GE(tree.Find("ABC12305/24 A"), 0);
    LogList list;
    ASSERT_EQ(list.Show(db, tree, "ABC12305/24 A"), LogList::Outcome::Logs);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0).text, "al31130509_ABC123");
    EXPECT_EQ(list.At(0).icon, "Alarm0");

    const LogPreview::Result r = LogPreview::Show(db, list.At(0).key);
    ASSERT_TRUE(r.peakValue.has_value());
    // Sample 360 reads (1 + 360) / 10 = 36.1, the value at record 361.
    EXPECT_FLOAT_EQ(*r.peakValue, 36.1f); // record 361, the alarm moment
    EXPECT_EQ(r.table.Text(1, 1), "al31130509_ABC123");
    EXPECT_EQ(r.table.Text(6, 1), "720");
    EXPECT_EQ(r.table.Text(7, 1), "2");

    const LogDeletion::Outcome out = LogDeletion::DeleteLog(db, 2, r.seqNo);
    EXPECT_TRUE(out.stored);
    EXPECT_FALSE(QFile::exists(file));
    // The deletion must also remove the Log_Head row, not just the file.
    EXPECT_EQ(db.OpenRecordset("Select Count(*) As N From Log_Head").IntField("N"), 0);
}

} // namespace
