#include "navigator/DataPage.h"

#include "core/Settings.h"
#include "grid/Grid.h"
#include "navigator/FakeHost_test.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/FileSizeLimit.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTreeView>

namespace
{

class DataPageTest : public StoreFixture
{
  protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        page.setHost(&host);
        page.PopupMenu = [](const QPoint &) {};
        page.AskPassword = [this] { return passwordAccepted; };
    }
    // The Data tool button: the tree rebuilt when the store changed.
    void Visit()
    {
        page.BuildLogTree();
        page.RefreshLogPage();
    }
    QStringList ListTexts() const
    {
        QStringList out;
        for (int i = 0; i < page.List().Count(); ++i)
            out << page.List().At(i).text;
        return out;
    }

    FakeHost host;
    DataPage page;
    bool passwordAccepted = true;
};

TEST_F(DataPageTest, TreeIsRebuiltOnlyWhenTheStoreChanged)
{
    Log(1, "A1", "S", "U", "05/10");
    Visit();
    EXPECT_FALSE(host.dirty);
    EXPECT_EQ(page.Tree().Count(), 3);
    EXPECT_TRUE(page.tvwLog->isExpanded(page.tvwLog->model()->index(0, 0)));
    Log(11, "A1", "S", "U", "05/10");
    Visit();
    EXPECT_EQ(page.Tree().Count(), 3); // not dirty: the tree stays as it was
    host.dirty = true;
    Visit();
    EXPECT_EQ(page.Tree().Count(), 4);
}

TEST_F(DataPageTest, RegroupingListsTheRootAndGivesEveryToolButtonItsState)
{
    Log(11, "A1", "S", "U", "05/10", "ss1");
    Visit();
    page.chkLog[0]->setChecked(true); // raises the box's click
    EXPECT_EQ(page.SelectedNodeKey(), "0 #");
    EXPECT_EQ(ListTexts(), QStringList{"A1"});
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "Folder");
    EXPECT_FALSE(host.toolButtonsDisabled);
    EXPECT_EQ(host.toolButtons, (QVector<bool>{true, false, true, true, true, true}));
    EXPECT_TRUE(page.chkLog[1]->isEnabled());
    EXPECT_TRUE(page.cmdListCSV->isEnabled());
}

TEST_F(DataPageTest, NodeClickListsPreviewsAndSelectsTheFirstLog)
{
    const qint32 second = Log(1, "A1", "S", "U", "05/10", "b");
    const qint32 first = Log(1, "A1", "S", "U", "05/10", "a");
    Log(7, "A1", "S", "U", "06/10", "p");
    Visit();
    page.tvwLog_NodeClick("05/10 I");
    EXPECT_EQ(ListTexts(), (QStringList{"a", "b"}));
    EXPECT_EQ(page.SelectedEntryKey(), QString::number(first) + " G");
    EXPECT_EQ(page.SelectedDataType, 1);
    EXPECT_EQ(page.SelectedSeqNo, first);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "a");
    EXPECT_TRUE(page.cmdDetail->isEnabled());
    page.lvwLog_ItemClick(QString::number(second) + " G");
    EXPECT_EQ(page.SelectedSeqNo, second);

    page.tvwLog_NodeClick("06/10 M"); // only power events, no folder without the switch
    EXPECT_EQ(page.List().Count(), 0);
    EXPECT_FALSE(page.cmdListCSV->isEnabled());
    EXPECT_EQ(page.SelectedSeqNo, second);
}

TEST_F(DataPageTest, RightClickListsWithoutPreviewAndDoubleClickStepsIntoAFolder)
{
    Log(1, "A1", "S", "U", "05/10", "iv");
    Log(11, "A1", "S", "U", "06/10", "ss");
    Visit();
    page.tvwLog_NodeClick("0 #");
    EXPECT_EQ(ListTexts(), (QStringList{"05/10", "06/10"}));
    const QString previewed = page.vfgLog->TextMatrix(1, 1);

    page.tvwLog_MouseDown(2, "06/10 M");
    EXPECT_EQ(page.SelectedNodeKey(), "06/10 M");
    EXPECT_EQ(page.DeleteTag, "06/10 M");
    EXPECT_EQ(ListTexts(), QStringList{"SnapShot"});
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), previewed);
    EXPECT_EQ(page.LastMouseDownKey, "");

    // A press stores the key; the double click acts on it: the folder is listed and its first entry
    // previewed, the tree's selection stays.
    page.tvwLog_MouseDown(1, "0 #");
    EXPECT_EQ(page.LastMouseDownKey, "0 #");
    page.SelectNode("0 #");
    page.tvwLog_NodeClick("0 #");
    page.lvwLog_MouseDown(1, "05/10 M");
    page.lvwLog_DblClick();
    EXPECT_EQ(ListTexts(), QStringList{"Interval Trend"});
    EXPECT_EQ(page.SelectedNodeKey(), "0 #");
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "Folder");
    // The root's key has no parent: nothing is listed.
    page.LastMouseDownKey = "0 #";
    page.lvwLog_DblClick();
    EXPECT_EQ(ListTexts(), QStringList{"Interval Trend"});
}

TEST_F(DataPageTest, ViewDataHandsOverTheSelectedLog)
{
    const qint32 seq = Log(2, "A1", "S", "U", "05/10", "al", {{"Sampling", 0}});
    Visit();
    page.cmdDetail_Click();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes[0].text, "No data selected. Select data to view.");
    EXPECT_EQ(host.boxes[0].title, "No view Data");

    page.tvwLog_NodeClick("05/10 A");
    page.LastMouseDownKey = QString::number(seq) + " K";
    page.lvwLog_DblClick();
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened[0], qMakePair(qint32(2), seq));

    // A log deleted behind the page's back is not opened.
    ASSERT_TRUE(store.Execute("Delete From Log_Head"));
    page.cmdDetail_Click();
    EXPECT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.boxes.last().text, "The selected log is no longer stored.");
    EXPECT_EQ(page.SelectedDataType, 0);
    EXPECT_FALSE(page.cmdDetail->isEnabled());
}

TEST_F(DataPageTest, DeletingOneLogForgetsItEverywhere)
{
    const qint32 keep = Log(11, "A1", "S", "U", "05/10", "keep");
    const qint32 gone = Log(11, "A1", "S", "U", "05/10", "gone");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    const QString key = QString::number(gone) + " c";
    page.lvwLog_MouseDown(2, key);
    EXPECT_EQ(page.DeleteTag, key);
    EXPECT_EQ(page.SelectedSeqNo, gone);

    passwordAccepted = false;
    page.mnuDelete_Click();
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);

    passwordAccepted = true;
    host.answers = {QMessageBox::No};
    page.mnuDelete_Click();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes[0].text, "Delete sample gone.\r\nReady?");
    EXPECT_EQ(host.boxes[0].title, "Delete Sample");
    EXPECT_EQ(host.boxes[0].icon, QMessageBox::Question);

    host.answers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(ListTexts(), QStringList{"keep"});
    EXPECT_EQ(page.SelectedSeqNo, 0);
    EXPECT_FALSE(page.cmdDetail->isEnabled());
    EXPECT_EQ(page.vfgLog->Rows(), 2);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "");
    EXPECT_EQ(keep, page.List().At(0).key.split(' ')[0].toInt());
}

TEST_F(DataPageTest, DeletingAFolderRebuildsAndSelectsItsParent)
{
    Log(1, "A1", "S", "U", "05/10");
    Log(11, "A1", "S", "U", "05/10");
    Log(11, "B2", "S", "U", "06/10");
    Visit();
    page.tvwLog_MouseDown(2, "05/10 I");
    EXPECT_EQ(page.SelectedNodeKey(), "05/10 I");
    host.answers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    EXPECT_EQ(host.boxes.last().title, "Delete Data in Folder");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
    EXPECT_EQ(page.Tree().Find("05/10 I"), -1);
    EXPECT_EQ(page.SelectedNodeKey(), "05/10 M");
    EXPECT_EQ(ListTexts(), QStringList{"SnapShot"});

    page.tvwLog_MouseDown(2, "0 #");
    host.answers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    EXPECT_EQ(host.boxes.last().text, "Delete all samples.\r\nReady?");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(page.Tree().Count(), 1);
    EXPECT_EQ(page.List().Count(), 0);
}

TEST_F(DataPageTest, ListExportWritesTheFileAndRemembersIt)
{
    Log(11, "A1", "S", "U", "05/10", "a");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    host.savePath.clear();
    page.cmdListCSV_Click();
    EXPECT_EQ(host.proposedPath, QDir(Globals::WorkFolder).filePath("DataList.csv"));
    EXPECT_EQ(host.lastExport, "");
    host.savePath = QDir(store.Folder()).filePath("list.csv");
    page.cmdListCSV_Click();
    EXPECT_EQ(host.lastExport, host.savePath);
    EXPECT_EQ(host.writing, 0);
    EXPECT_EQ(Globals::BusyState, 0);
    QFile file(host.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Name,SerialNo,StationID,UserID,Date/Time,Gas,Data\r\na,A1,S,U,,,\r\n");

    host.savePath = QDir(store.Folder()).filePath("missing/list.csv");
    page.cmdListCSV_Click();
    ASSERT_FALSE(host.boxes.isEmpty());
    EXPECT_EQ(host.boxes.last().text, host.savePath + " could not be written: No such file or directory\r\n"
                                                      "A file of that name that was there before is unchanged.");
    EXPECT_EQ(host.lastExport, QDir(store.Folder()).filePath("list.csv"));
    EXPECT_EQ(Globals::BusyState, 0);
}

// The list is small enough to sit in the file's buffer until the end, where a full disk shows.
TEST_F(DataPageTest, ListExportOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    Log(11, "A1", "S", "U", "05/10", "a");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    host.savePath = QDir(store.Folder()).filePath("DataList.csv");
    {
        QFile old(host.savePath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the list of yesterday\r\n");
    }
    {
        FileSizeLimit full(10);
        page.cmdListCSV_Click();
    }
    QFile file(host.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the list of yesterday\r\n");
    ASSERT_FALSE(host.boxes.isEmpty());
    EXPECT_EQ(host.boxes.last().title, "Save List");
    EXPECT_EQ(host.boxes.last().text, host.savePath + " could not be written: File too large\r\n"
                                                      "A file of that name that was there before is unchanged.");
    EXPECT_EQ(host.lastExport, "");
    EXPECT_EQ(Globals::BusyState, 0);
}

} // namespace
