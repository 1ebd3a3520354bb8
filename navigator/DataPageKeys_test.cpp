// The Data page as the user moves through it with the keyboard and the mouse, on a store of every
// log kind that the program's own decoders wrote: the current node and entry, however reached, are
// the ones listed, previewed and opened by "View Data".
#include "navigator/DataPage.h"

#include "core/Globals.h"
#include "grid/Grid.h"
#include "testsupport/FakeDataPageHost.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/SeedStore.h"
#include "widgets/LastExportPath.h"

#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ctime>

namespace
{

class DataPageKeys : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TZ", "UTC");
        tzset();
        const SeedStore::Outcome seeded = SeedStore::Build(dir.path(), false);
        ASSERT_TRUE(seeded.ok) << seeded.why.toStdString();
        previous = {Globals::WorkFolder, Globals::DatabasePath, Globals::DataFolder};
        Globals::WorkFolder = dir.path();
        Globals::DatabasePath = dir.filePath(QStringLiteral("VQ3500.mdb"));
        Globals::DataFolder = dir.filePath(QStringLiteral("Data"));
        page.Attach(host, prompts, lastExport);
        page.resize(900, 640);
        page.show();
        page.BuildLogTree();
    }
    void TearDown() override
    {
        Globals::WorkFolder = previous[0];
        Globals::DatabasePath = previous[1];
        Globals::DataFolder = previous[2];
    }

    QStringList ListTexts() const
    {
        QStringList out;
        for (int i = 0; i < page.List().Count(); ++i)
            out << page.List().At(i).text;
        return out;
    }
    // The entry the list shows as current, by its text.
    QString CurrentText() const
    {
        const int row = page.lvwLog->currentIndex().row();
        return row >= 0 ? page.List().At(row).text : QString();
    }
    // "View Data" hands over this log.
    void ExpectOpens(int dataType, qint32 seqNo)
    {
        page.cmdDetail->click();
        ASSERT_FALSE(host.opened.isEmpty());
        EXPECT_EQ(host.opened.last(), qMakePair(qint32(dataType), seqNo));
    }
    void Key(QWidget *view, Qt::Key key)
    {
        QTest::keyClick(view, key);
    }

    QTemporaryDir dir;
    QStringList previous;
    FakeHost host;
    ScriptedPrompts prompts;
    LastExportPath lastExport;
    DataPage page;
};

// The snap shots of May 2024: three of each of three instruments, listed by name, with their logs.
const QStringList SnapShotsOfMay = {"ss10090000_VQ3500-0001", "ss10090100_VQ3500-0001", "ss10090200_VQ3500-0001",
                                    "ss11090000_VQ3500-0002", "ss11090100_VQ3500-0002", "ss11090200_VQ3500-0002",
                                    "ss12090000_VQ3500-0003", "ss12090100_VQ3500-0003", "ss12090200_VQ3500-0003"};

TEST_F(DataPageKeys, KeysInTheListMoveThePreviewAndWhatViewDataOpens)
{
    page.resize(900, 900); // the list shows all nine entries: a page down reaches the last
    ASSERT_TRUE(page.SelectNode("05/24 O"));
    page.tvwLog_NodeClick("05/24 O");
    ASSERT_EQ(ListTexts(), SnapShotsOfMay);
    page.lvwLog->setFocus();

    Key(page.lvwLog, Qt::Key_Down);
    EXPECT_EQ(CurrentText(), "ss10090100_VQ3500-0001");
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss10090100_VQ3500-0001");
    EXPECT_EQ(page.SelectedDataType, 11);
    EXPECT_EQ(page.SelectedSeqNo, 2);
    ExpectOpens(11, 2);

    Key(page.lvwLog, Qt::Key_End);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss12090200_VQ3500-0003");
    ExpectOpens(11, 31);

    Key(page.lvwLog, Qt::Key_Home);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss10090000_VQ3500-0001");
    ExpectOpens(11, 1);

    Key(page.lvwLog, Qt::Key_PageDown);
    EXPECT_EQ(CurrentText(), "ss12090200_VQ3500-0003");
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss12090200_VQ3500-0003");
    ExpectOpens(11, 31);

    Key(page.lvwLog, Qt::Key_Up);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss12090100_VQ3500-0003");
    ExpectOpens(11, 30);

    Key(page.lvwLog, Qt::Key_PageUp);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss10090000_VQ3500-0001");

    Key(page.lvwLog, Qt::Key_Up); // at the top: nothing moves
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "ss10090000_VQ3500-0001");
    ExpectOpens(11, 1);
}

TEST_F(DataPageKeys, TypingAnEntrysTextMakesItTheOneShownAndOpened)
{
    ASSERT_TRUE(page.SelectNode("05/24 A"));
    page.tvwLog_NodeClick("05/24 A");
    const QStringList alarms = ListTexts();
    ASSERT_GE(alarms.size(), 2);
    page.lvwLog->setFocus();
    // The last entry's whole text picks it out.
    QTest::keyClicks(page.lvwLog, alarms.last());
    EXPECT_EQ(CurrentText(), alarms.last());
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), alarms.last());
    EXPECT_EQ(page.SelectedDataType, 2);
    ExpectOpens(2, 40);
}

TEST_F(DataPageKeys, KeysInTheTreeListTheFolderAndSelectItsFirstLog)
{
    ASSERT_TRUE(page.SelectNode("0 #"));
    page.tvwLog_NodeClick("0 #");
    page.tvwLog->setFocus();

    Key(page.tvwLog, Qt::Key_Down);
    EXPECT_EQ(page.SelectedNodeKey(), "05/24 M");
    EXPECT_EQ(ListTexts(), (QStringList{"Interval Trend", "BarHole", "SnapShot", "Alarm Trend"}));
    EXPECT_EQ(page.SelectedDataType, 0); // a folder entry selects no log
    EXPECT_FALSE(page.cmdDetail->isEnabled());

    Key(page.tvwLog, Qt::Key_Right); // opens the month
    Key(page.tvwLog, Qt::Key_Down);
    EXPECT_EQ(page.SelectedNodeKey(), "05/24 I");
    ASSERT_GT(page.List().Count(), 0);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), page.List().At(0).text);
    EXPECT_EQ(page.SelectedDataType, 1);
    ExpectOpens(1, 7);

    Key(page.tvwLog, Qt::Key_Down);
    Key(page.tvwLog, Qt::Key_Down);
    Key(page.tvwLog, Qt::Key_Down);
    EXPECT_EQ(page.SelectedNodeKey(), "05/24 A");
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), page.List().At(0).text);
    EXPECT_EQ(page.SelectedDataType, 2);
    ExpectOpens(2, 11);

    // The month of the logs without one, opened, and its last folder.
    Key(page.tvwLog, Qt::Key_End);
    EXPECT_EQ(page.SelectedNodeKey(), "----- M");
    EXPECT_EQ(ListTexts(), (QStringList{"BumpTest", "Calibration History", "Alarm Events", "Trouble Events"}));
    Key(page.tvwLog, Qt::Key_Right);
    Key(page.tvwLog, Qt::Key_End);
    EXPECT_EQ(page.SelectedNodeKey(), "----- B");
    EXPECT_EQ(page.vfgLog->TextMatrix(0, 0), "DateTime");
    EXPECT_EQ(page.SelectedDataType, 6);
    ExpectOpens(6, 5);

    Key(page.tvwLog, Qt::Key_Home);
    EXPECT_EQ(page.SelectedNodeKey(), "0 #");
    EXPECT_EQ(ListTexts(), (QStringList{"05/24", "-----"}));
}

TEST_F(DataPageKeys, AClickThatMovesTheCurrentEntryPreviewsItOnce)
{
    ASSERT_TRUE(page.SelectNode("05/24 O"));
    page.tvwLog_NodeClick("05/24 O");
    const QStringList snapShots = ListTexts();
    ASSERT_GE(snapShots.size(), 3);
    const int before = host.layOuts;
    const QRect third = page.lvwLog->visualRect(page.lvwLog->model()->index(2, 0));
    QTest::mouseClick(page.lvwLog->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(host.layOuts, before + 1);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), snapShots[2]);
    ExpectOpens(11, 3);

    // A click on the entry that is already current previews it again (the list may show another).
    page.ShowLogPreview(page.List().At(0).key);
    QTest::mouseClick(page.lvwLog->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), snapShots[2]);
    ExpectOpens(11, 3);
}

} // namespace
