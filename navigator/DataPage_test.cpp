/*
 * Tests of the Data page against the store that StoreFixture builds. Each test seeds logs with
 * Log, whose result is the log's sequence number, visits the page and drives its handlers
 * directly. It then checks the tree, the list, the preview grid, and what FakeHost and
 * ScriptedPrompts recorded. Dialog answers, message box answers and save choices are queued on the
 * prompts before the call that needs them; a call that finds nothing queued acts as a cancel.
 * Scoped helpers inject faults while they live: file size limits, failing sync, close or unlink
 * calls, and a store held or spoiled.
 */
#include "navigator/DataPage.h"

#include "core/Settings.h"
#include "grid/Grid.h"
#include "testsupport/FakeDataPageHost.h"
#include "navigator/StoreFixture_test.h"
#include "navigator/frmPassword.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RecordingFileCalls.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/SqliteWaitMeter.h"
#include "widgets/LastExportPath.h"

#include "core/DeletionPassword.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <cerrno>

namespace
{

// Adds the page and its three collaborators to the store fixture. They are declared before the
// page, so they are built before it and destroyed after it; the page is attached to them in SetUp.
class DataPageTest : public StoreFixture
{
  protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // AnswerPassword types "WOD" against this "wod", and the deletion tests expect that answer
        // to go through.
        Globals::DeletionPassword.SetText(QStringLiteral("wod"));
        page.Attach(host, prompts, lastExport);
    }
    void TearDown() override
    {
        // The deletion password lives in Globals, so it is cleared here; otherwise the next test
        // would start with it set.
        Globals::DeletionPassword.Clear();
        StoreFixture::TearDown();
    }
    // The password window, answered with the password typed and Continue pressed.
    void AnswerPassword()
    {
        // One queued step answers one password window. A deletion that shows the window with no
        // step left gets it closed without the password, as in the first delete of
        // DeletingOneLogForgetsItEverywhere. The step returns the dialog's result so that the
        // caller sees Continue as pressed.
        prompts.dialogSteps << [](QDialog &window) {
            auto &password = dynamic_cast<frmPassword &>(window);
            password.txtPass->setText(QStringLiteral("WOD"));
            password.cmdPass_Click(0);
            return password.result();
        };
    }
    // The Data tool button: the tree rebuilt when the store changed.
    void Visit()
    {
        // BuildLogTree goes by the host's dirty flag: with it clear, a second visit leaves the
        // tree as it was, even though the store gained a log.
        page.BuildLogTree();
        page.RefreshLogPage();
    }
    QStringList ListTexts() const
    {
        // The list's entry texts in list order, for whole-list comparisons.
        QStringList out;
        for (int i = 0; i < page.List().Count(); ++i)
            out << page.List().At(i).text;
        return out;
    }

    FakeHost host;
    ScriptedPrompts prompts;
    LastExportPath lastExport;
    DataPage page;
};

TEST_F(DataPageTest, TreeIsRebuiltOnlyWhenTheStoreChanged)
{
    // One interval log gives three nodes: the root "0 #", the month "05/10 M" and its folder
    // "05/10 I". A snapshot later adds "05/10 O", which makes four.
    Log(1, "A1", "S", "U", "05/10");
    Visit();
    EXPECT_FALSE(host.dirty);
    EXPECT_EQ(page.Tree().Count(), 3);
    // A fresh build leaves the root expanded.
    EXPECT_TRUE(page.tvwLog->isExpanded(page.tvwLog->model()->index(0, 0)));
    Log(11, "A1", "S", "U", "05/10");
    Visit();
    EXPECT_EQ(page.Tree().Count(), 3); // not dirty: the tree stays as it was
    // Only after the host reports the store changed does the visit rebuild and pick up the
    // snapshot.
    host.dirty = true;
    Visit();
    EXPECT_EQ(page.Tree().Count(), 4);
}

TEST_F(DataPageTest, RegroupingListsTheRootAndGivesEveryToolButtonItsState)
{
    Log(11, "A1", "S", "U", "05/10", "ss1");
    Visit();
    // The root then lists "A1", the SerialNo given to Log, rather than months.
    page.chkLog[0]->setChecked(true); // raises the box's click
    EXPECT_EQ(page.SelectedNodeKey(), "0 #");
    EXPECT_EQ(ListTexts(), QStringList{"A1"});
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "Folder");
    EXPECT_FALSE(host.toolButtonsDisabled);
    // FakeHost hands these states out from DisableToolButtons; getting the same vector back shows
    // that RestoreToolButtons received them unchanged after the rebuild.
    EXPECT_EQ(host.toolButtons, (QVector<bool>{true, false, true, true, true, true}));
    EXPECT_TRUE(page.chkLog[1]->isEnabled());
    EXPECT_TRUE(page.cmdListCSV->isEnabled());
}

TEST_F(DataPageTest, NodeClickListsPreviewsAndSelectsTheFirstLog)
{
    // "b" is stored before "a", yet the list below shows "a" first, so the order comes from the
    // page and not from insertion.
    const qint32 second = Log(1, "A1", "S", "U", "05/10", "b");
    const qint32 first = Log(1, "A1", "S", "U", "05/10", "a");
    Log(7, "A1", "S", "U", "06/10", "p");
    Visit();
    page.tvwLog_NodeClick("05/10 I");
    EXPECT_EQ(ListTexts(), (QStringList{"a", "b"}));
    // An interval log's entry key is its sequence number and " G"; the first entry is selected and
    // previewed without a click.
    EXPECT_EQ(page.SelectedEntryKey(), QString::number(first) + " G");
    EXPECT_EQ(page.SelectedDataType, 1);
    EXPECT_EQ(page.SelectedSeqNo, first);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "a");
    EXPECT_TRUE(page.cmdDetail->isEnabled());
    // A click on another entry moves the selection that View Data uses.
    page.lvwLog_ItemClick(QString::number(second) + " G");
    EXPECT_EQ(page.SelectedSeqNo, second);

    // The selection from the earlier folder survives a node that lists nothing, and an empty list
    // disables the CSV export.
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

    // Button 2 on a node selects it and makes it the deletion target (DeleteTag). It lists the
    // node's children but keeps the previous preview, and it clears the stored left-press key.
    page.tvwLog_MouseDown(2, "06/10 M");
    EXPECT_EQ(page.SelectedNodeKey(), "06/10 M");
    EXPECT_EQ(page.DeleteTag, "06/10 M");
    EXPECT_EQ(ListTexts(), QStringList{"SnapShot"});
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), previewed);
    EXPECT_EQ(page.LastMouseDownKey, "");

    // A press stores the key; the double click acts on it: the folder is listed and its first entry
    // previewed, the tree's selection stays.
    page.tvwLog_MouseDown(1, "0 #");
    // A button 1 press only records the key; lvwLog_DblClick later acts on this recorded key and
    // not on the list's current row.
    EXPECT_EQ(page.LastMouseDownKey, "0 #");
    page.SelectNode("0 #");
    page.tvwLog_NodeClick("0 #");
    page.lvwLog_MouseDown(1, "05/10 M");
    // Stepping into the month lists its folder and previews that folder's first entry as "Folder",
    // while the tree's selection stays on the root.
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
    // With no log selected, View Data only shows the box and opens nothing.
    page.cmdDetail_Click();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "No data selected. Select data to view.");
    EXPECT_EQ(prompts.boxes[0].title, "No view Data");

    page.tvwLog_NodeClick("05/10 A");
    // An alarm log's entry key ends in " K"; setting the recorded press key is enough for the
    // double click to open it.
    page.LastMouseDownKey = QString::number(seq) + " K";
    page.lvwLog_DblClick();
    ASSERT_EQ(host.opened.size(), 1);
    EXPECT_EQ(host.opened[0], qMakePair(qint32(2), seq));

    // A log deleted behind the page's back is not opened.
    ASSERT_TRUE(store.Execute("Delete From Log_Head"));
    page.cmdDetail_Click();
    EXPECT_EQ(host.opened.size(), 1);
    EXPECT_EQ(prompts.boxes.last().text, "The selected log is no longer stored.");
    // The missing log also clears the selection and disables View Data, so a second click does not
    // try again.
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
    // A right click on an entry selects that log as well as marking it for deletion.
    page.lvwLog_MouseDown(2, key);
    EXPECT_EQ(page.DeleteTag, key);
    EXPECT_EQ(page.SelectedSeqNo, gone);

    // No password step is queued, so the window closes unanswered: no question is asked and no row
    // goes.
    page.mnuDelete_Click(); // the password window closed without the password
    EXPECT_EQ(prompts.dialogsRun, QStringList{"frmPassword"});
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);

    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::No};
    page.mnuDelete_Click();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    // The question names the log by its stored name ("gone"); with No, nothing is deleted.
    EXPECT_EQ(prompts.boxes[0].text, "Delete sample gone.\r\nReady?");
    EXPECT_EQ(prompts.boxes[0].title, "Delete Sample");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Question);

    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(ListTexts(), QStringList{"keep"});
    // After a delete, the selection, the View Data button and the preview's data row are all
    // emptied; the grid keeps its header and one blank row.
    EXPECT_EQ(page.SelectedSeqNo, 0);
    EXPECT_FALSE(page.cmdDetail->isEnabled());
    EXPECT_EQ(page.vfgLog->Rows(), 2);
    EXPECT_EQ(page.vfgLog->TextMatrix(1, 1), "");
    // The entry left is the kept log, matched by the number before the space in its key.
    EXPECT_EQ(keep, page.List().At(0).key.split(' ')[0].toInt());
}

// A log without a name (NULL or blanks, as another tool may store it) is asked about by its kind and,
// when it has one, its date: never as "Delete sample ." with nothing to tell which log goes.
TEST_F(DataPageTest, ALogWithoutANameIsAskedAboutByItsKindAndDate)
{
    // "dated" has a NULL name and a stored date; "blank" has a name of only spaces and no date
    // given.
    const qint32 dated = Log(11, "A1", "S", "U", "05/10", "", {{"Names", QVariant()}, {"Dates", Date(2010, 5, 3, 12, 30)}});
    const qint32 blank = Log(11, "A1", "S", "U", "05/10", "   ");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    for (const qint32 seq : {dated, blank}) {
        page.lvwLog_MouseDown(2, QString::number(seq) + " c");
        AnswerPassword();
        // Each round answers No, so only the questions are compared and both rows remain.
        prompts.boxAnswers = {QMessageBox::No};
        page.mnuDelete_Click();
    }
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].text, "Delete sample SnapShot of 5/3/2010 12:30:00 PM.\r\nReady?");
    EXPECT_EQ(prompts.boxes[1].text, "Delete sample SnapShot.\r\nReady?");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
}

TEST_F(DataPageTest, AKeyBeyond32BitsIsRefusedWithAMessageInPreviewViewAndDelete)
{
    const qint32 seq = Log(11, "A1", "S", "U", "05/10", "far");
    // 4294967301 is 2^32 + 5, past both qint32 and quint32, so it is written as qint64.
    ASSERT_TRUE(store.Execute("Update Log_Head Set SeqNo = ? Where SeqNo = ?", {qint64(4294967301), seq}));
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    ASSERT_EQ(page.List().Count(), 1);
    const QString key = page.List().At(0).key;
    ASSERT_EQ(key, "4294967301 c");
    const QString refusal = "The stored log number 4294967301 is larger than this program can handle; the log "
                            "cannot be shown, opened or deleted here.";
    // Listing the folder previews its first entry, and that preview alone raises the refusal once.
    ASSERT_EQ(prompts.boxes.size(), 1) << "the preview";
    EXPECT_EQ(prompts.boxes[0].text, refusal);
    EXPECT_EQ(prompts.boxes[0].title, "Log Number Out of Range");
    // The refused log is not selected, so View Data stays disabled; a forced click still gets the
    // same refusal.
    EXPECT_FALSE(page.cmdDetail->isEnabled());

    page.cmdDetail_Click();
    ASSERT_EQ(prompts.boxes.size(), 2) << "View Data";
    EXPECT_EQ(prompts.boxes[1].text, refusal);
    EXPECT_TRUE(host.opened.isEmpty());

    page.lvwLog_MouseDown(2, key);
    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::Yes};
    // Even with the password and Yes given, the refusal stands and the row stays.
    page.mnuDelete_Click();
    EXPECT_EQ(prompts.boxes.last().text, refusal) << "Delete";
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
}

TEST_F(DataPageTest, DeletingAFolderRebuildsAndSelectsItsParent)
{
    Log(1, "A1", "S", "U", "05/10");
    Log(11, "A1", "S", "U", "05/10");
    Log(11, "B2", "S", "U", "06/10");
    Visit();
    page.tvwLog_MouseDown(2, "05/10 I");
    EXPECT_EQ(page.SelectedNodeKey(), "05/10 I");
    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::Yes};
    // Deleting a folder removes only that folder's logs: of three rows, the interval log goes and
    // two remain.
    page.mnuDelete_Click();
    EXPECT_EQ(prompts.boxes.last().title, "Delete Data in Folder");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
    EXPECT_EQ(page.Tree().Find("05/10 I"), -1);
    // The deleted node is gone after the rebuild, and its parent month is selected and listed in
    // its place.
    EXPECT_EQ(page.SelectedNodeKey(), "05/10 M");
    EXPECT_EQ(ListTexts(), QStringList{"SnapShot"});

    page.tvwLog_MouseDown(2, "0 #");
    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    // Deleting from the root removes every log and leaves a tree of the root alone.
    EXPECT_EQ(prompts.boxes.last().text, "Delete all samples.\r\nReady?");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(page.Tree().Count(), 1);
    EXPECT_EQ(page.List().Count(), 0);
}

TEST_F(DataPageTest, ListExportWritesTheFileAndRemembersIt)
{
    Log(11, "A1", "S", "U", "05/10", "a");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    // No save answer is queued, so the dialog counts as cancelled. The export remembers nothing
    // and begins no progress, but the dialog's proposal and filter are still recorded.
    page.cmdListCSV_Click(); // cancelled
    ASSERT_EQ(prompts.saveDialogs.size(), 1);
    EXPECT_EQ(prompts.saveDialogs[0].proposed, QDir(Globals::WorkFolder).filePath("DataList.csv"));
    EXPECT_EQ(prompts.saveDialogs[0].filter, "Comma csv (*.csv);;ALL (*.*)");
    EXPECT_EQ(lastExport.Path(), "");
    EXPECT_EQ(prompts.progressBegun, 0);
    const QString saved = QDir(store.Folder()).filePath("list.csv");
    // The 1 is the chosen filter's index alongside the path.
    prompts.saveAnswers << UserPrompts::FileChoice{saved, 1};
    page.cmdListCSV_Click();
    EXPECT_EQ(lastExport.Path(), saved);
    EXPECT_EQ(prompts.progressBegun, 1);
    // A depth of 0 after one begin shows the progress was ended as often as it was begun.
    EXPECT_EQ(prompts.progressDepth, 0);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Header and row end in CRLF; Date/Time, Gas and Data are empty because Log was given none.
    EXPECT_EQ(file.readAll(), "Name,SerialNo,StationID,UserID,Date/Time,Gas,Data\r\na,A1,S,U,,,\r\n");

    // The folder "missing" does not exist, so opening the file fails with ENOENT's text.
    prompts.saveAnswers << UserPrompts::FileChoice{QDir(store.Folder()).filePath("missing/list.csv"), 1};
    page.cmdListCSV_Click();
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().text, QDir(store.Folder()).filePath("missing/list.csv") +
                                             " could not be written: No such file or directory")
        << "no file of that name was there";
    // A failed export keeps the path that was remembered before it.
    EXPECT_EQ(lastExport.Path(), saved);
    EXPECT_EQ(prompts.progressDepth, 0);
}

// The list is small enough to sit in the file's buffer until the end, where a full disk shows.
TEST_F(DataPageTest, ListExportOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    Log(11, "A1", "S", "U", "05/10", "a");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    const QString saved = QDir(store.Folder()).filePath("DataList.csv");
    prompts.saveAnswers << UserPrompts::FileChoice{saved, 1};
    {
        // Writes an old file that the failed export must leave untouched.
        QFile old(saved);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the list of yesterday\r\n");
    }
    {
        // The limit holds only inside this block, so reading the old file back afterwards is not
        // subject to it.
        FileSizeLimit full(10);
        page.cmdListCSV_Click();
    }
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content survives, so the new list never replaced the file in place.
    EXPECT_EQ(file.readAll(), "the list of yesterday\r\n");
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().title, "Save List");
    EXPECT_EQ(prompts.boxes.last().text, saved + " could not be written: File too large\r\n"
                                                 "A file of that name that was there before is unchanged.");
    // Nothing was saved, so no path is remembered.
    EXPECT_EQ(lastExport.Path(), "");
    EXPECT_EQ(prompts.progressDepth, 0);
}

// The new list did not reach the disk (its sync or its close failed): the old file stays byte for
// byte and the box names the file and the reason.
TEST_F(DataPageTest, ListExportWhoseSyncOrCloseFailsKeepsTheOldFile)
{
    Log(11, "A1", "S", "U", "05/10", "a");
    Visit();
    page.tvwLog_NodeClick("05/10 O");
    const QString saved = QDir(store.Folder()).filePath("DataList.csv");
    // Each fault pairs the failing call with the strerror text its errno yields: EIO for the sync,
    // EDQUOT for the close.
    const std::pair<FailingFileCalls::Call, const char *> faults[] = {
        {FailingFileCalls::Call::Fdatasync, "Input/output error"}, {FailingFileCalls::Call::Close, "Disk quota exceeded"}};
    for (const auto &[call, reason] : faults) {
        // Tags any failure in the loop with the fault's reason.
        SCOPED_TRACE(reason);
        {
            // The old file is written fresh each round, so each fault is checked against the same
            // bytes.
            QFile old(saved);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the list of yesterday\r\n");
        }
        prompts.saveAnswers << UserPrompts::FileChoice{saved, 1};
        {
            FailingFileCalls fault(call, call == FailingFileCalls::Call::Close ? EDQUOT : EIO);
            page.cmdListCSV_Click();
            // The faulted call was reached exactly once, so the failure came from that call and
            // not from an earlier step.
            EXPECT_EQ(fault.Uses(), 1);
        }
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the list of yesterday\r\n");
        ASSERT_FALSE(prompts.boxes.isEmpty());
        EXPECT_EQ(prompts.boxes.last().title, "Save List");
        EXPECT_EQ(prompts.boxes.last().text, saved + " could not be written: " + reason +
                                                 "\r\nA file of that name that was there before is unchanged.");
        EXPECT_EQ(lastExport.Path(), "");
    }
}

// A month folder whose files the system will not let go: the box counts them and names the first with
// the reason.
TEST_F(DataPageTest, AFolderDeletionCountsTheFilesLeftAndNamesTheFirst)
{
    for (int i = 1; i <= 7; ++i) {
        // Names run iv01010000_A1 to iv07010000_A1; for i = 1, 1*1000000 + 10000 = 1010000, padded
        // to eight digits as "01010000".
        const QString name = QStringLiteral("iv%1_A1").arg(i * 1000000 + 10000, 8, 10, QChar('0'));
        Log(1, "A1", "S", "U", "05/10", name);
        ASSERT_TRUE(StoreRows::WriteTrendFile(Globals::DataFolder + "/10/05/" + name + ".Dat", 3));
    }
    Visit();
    page.tvwLog_MouseDown(2, "05/10 M");
    AnswerPassword();
    // Yes answers the question and Ok closes the error box that follows.
    prompts.boxAnswers = {QMessageBox::Yes, QMessageBox::Ok};
    {
        RecordingFileCalls calls;
        // Every unlink of a .Dat file fails with EROFS, while the store rows still go.
        calls.FailWhen([](const RecordingFileCalls::Call &call) { return call.name == "unlink" && call.path.endsWith(".Dat"); },
                       EROFS);
        page.mnuDelete_Click();
    }
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[1].title, "Delete");
    EXPECT_EQ(prompts.boxes[1].icon, QMessageBox::Critical);
    // Five files are named, then the rest counted: 7 - 5 = 2 more.
    QString expected = "The data were deleted, but 7 of their files could not be removed:\r\n"
                       "~D/10/05/iv01010000_A1.Dat (Read-only file system)\r\n"
                       "~D/10/05/iv02010000_A1.Dat (Read-only file system)\r\n"
                       "~D/10/05/iv03010000_A1.Dat (Read-only file system)\r\n"
                       "~D/10/05/iv04010000_A1.Dat (Read-only file system)\r\n"
                       "~D/10/05/iv05010000_A1.Dat (Read-only file system)\r\n"
                       "... and 2 more.";
    // Compared as std::string so that a mismatch prints both texts in full.
    EXPECT_EQ(prompts.boxes[1].text.toStdString(), expected.replace("~D", Globals::DataFolder).toStdString());
}

// Files an earlier deletion could not remove (a month folder the user may not read) stay listed and go
// on with the next deletion: its box names them apart, never as files of the logs it deleted.
TEST_F(DataPageTest, ADeletionNamesTheFilesAnEarlierOneLeftApartFromItsOwn)
{
    Log(1, "A1", "S", "U", "05/10", "iv05010000_A1");
    Log(1, "A1", "S", "U", "06/10", "iv06010000_A1");
    Log(1, "A1", "S", "U", "07/10", "iv07010000_A1");
    for (const char *file :
         {"/10/05/iv05010000_A1.Dat", "/10/06/iv06010000_A1.Dat", "/10/07/iv07010000_A1.Dat"})
        ASSERT_TRUE(StoreRows::WriteTrendFile(Globals::DataFolder + file, 3));
    // Opening the May month folder fails, so its file cannot be removed. June has no fault and
    // must really go; the July file's unlink fails on its own.
    const QString month = Globals::DataFolder + "/10/05";
    const QString june = Globals::DataFolder + "/10/06/iv06010000_A1.Dat";
    Visit();
    // The recorder lives across all three deletions, so the May folder stays unreadable for each
    // of them.
    RecordingFileCalls calls;
    calls.FailWhen(
        [&](const RecordingFileCalls::Call &call) {
            return (call.name == "open" && call.path == month) ||
                   (call.name == "unlink" && call.path.endsWith("07010000_A1.Dat"));
        },
        EACCES);
    QStringList texts;
    for (const char *folder : {"05/10 M", "06/10 M", "07/10 M"}) {
        page.tvwLog_MouseDown(2, folder);
        AnswerPassword();
        prompts.boxAnswers = {QMessageBox::Yes, QMessageBox::Ok};
        // Clearing the boxes each round makes boxes[1] that round's error box, after the question;
        // "(no box)" marks a round without one.
        prompts.boxes.clear();
        page.mnuDelete_Click();
        texts << (prompts.boxes.size() == 2 ? prompts.boxes[1].text : QStringLiteral("(no box)"));
    }
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_FALSE(QFile::exists(june));
    // Round one reports May's file as its own. June deletes cleanly but names the May file again
    // as an earlier leftover. July reports its own file, a blank line, then the May leftover.
    EXPECT_EQ(texts.join("\n--\n").replace(Globals::DataFolder, "~D").toStdString(),
              "The data were deleted, but 1 of their files could not be removed:\r\n"
              "~D/10/05/iv05010000_A1.Dat (Permission denied)\n--\n"
              "1 of the files an earlier deletion left could still not be removed:\r\n"
              "~D/10/05/iv05010000_A1.Dat (Permission denied)\n--\n"
              "The data were deleted, but 1 of their files could not be removed:\r\n"
              "~D/10/07/iv07010000_A1.Dat (Permission denied)\r\n\r\n"
              "1 of the files an earlier deletion left could still not be removed:\r\n"
              "~D/10/05/iv05010000_A1.Dat (Permission denied)");
}

// A deletion asked while a download runs is put off with a notice that waits for no answer: neither the
// password window nor the question holds the download, and nothing of the store goes.
TEST_F(DataPageTest, ADeletionWhileADownloadRunsWaitsForItsEnd)
{
    Log(1, "A1", "S", "U", "05/10");
    Visit();
    page.tvwLog_MouseDown(2, "05/10 M");
    // With a sequence running, the deletion stops before the password window.
    host.sequenceRunning = true;
    page.mnuDelete_Click();
    EXPECT_TRUE(prompts.dialogsRun.isEmpty()) << "no password window";
    EXPECT_TRUE(prompts.boxes.isEmpty());
    ASSERT_EQ(prompts.notices.size(), 1);
    EXPECT_EQ(prompts.notices[0].title, "Delete");
    // A notice, not a box: nothing waits for an answer while the sequence goes on.
    EXPECT_EQ(prompts.notices[0].text, "A download is running: logs can be deleted once it has ended.");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);

    // Once it has ended, the deletion goes as ever.
    host.sequenceRunning = false;
    AnswerPassword();
    prompts.boxAnswers = {QMessageBox::Yes};
    page.mnuDelete_Click();
    EXPECT_EQ(prompts.dialogsRun, QStringList{"frmPassword"});
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
}

// The store could not be read. Outside a download sequence the box waits for its OK, as any. While a
// sequence runs (the page opened while it waits for a store another program holds), the page neither
// waits inside SQLite for the store (its 5 s would hold the window and the sequence with it) nor stops
// the sequence under a box: the reason is a notice that waits for no answer. A held store is said with
// what the user can do.
enum class StoreState { HeldWhole, NotADatabase };

struct StoreFailureCase {
    const char *name;
    StoreState state;
    bool sequenceRunning;
    // Expected message, in which ~P stands for the store's path.
    const char *text; // ~P: the store's path
};

// Makes gtest print a case by its name.
void PrintTo(const StoreFailureCase &c, std::ostream *out)
{
    *out << c.name;
}

// Runs the Data page fixture once per StoreFailureCase.
class DataPageStoreFailure : public DataPageTest, public ::testing::WithParamInterface<StoreFailureCase>
{
};

TEST_P(DataPageStoreFailure, IsToldWithoutHoldingUpARunningSequence)
{
    const StoreFailureCase &c = GetParam();
    // The log is written before the store is held or spoiled, so that there is a store to fail on.
    Log(1, "A1", "S", "U", "05/10");
    Db holder;
    if (c.state == StoreState::HeldWhole) {
        ASSERT_TRUE(holder.Open(store.Path()) && holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")))
            << holder.LastError().toStdString();
    } else {
        QFile file(store.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 'x' bytes leave no valid SQLite header, which gives "file is not a database".
        ASSERT_EQ(file.write(QByteArray(4096, 'x')), 4096);
    }
    host.sequenceRunning = c.sequenceRunning;
    const SqliteWaitMeter meter;
    // An inactive meter would report zero waits whatever happened, so it must be working for the
    // zero-wait check to mean anything.
    ASSERT_TRUE(meter.Active());
    Visit();
    // The holder closes only after the visit, so the store stays locked throughout it.
    holder.Close();

    // The failure must appear in exactly one place: notices while a sequence runs, boxes
    // otherwise, with the other list empty.
    const QList<UserPrompts::Box> &told = c.sequenceRunning ? prompts.notices : prompts.boxes;
    EXPECT_TRUE((c.sequenceRunning ? prompts.boxes : prompts.notices).isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].title, "Data");
    EXPECT_EQ(told[0].icon, QMessageBox::Critical);
    EXPECT_EQ(told[0].text.toStdString(), QString::fromLatin1(c.text).replace("~P", store.Path()).toStdString());
    if (c.sequenceRunning) {
        EXPECT_EQ(meter.WaitedMs(), 0) << "the page waited for the held store inside SQLite";
    }
    EXPECT_TRUE(host.dirty) << "the next visit reads the store again";
}

// Each case is named by its name field, so failures read as, for example,
// Stores/DataPageStoreFailure.IsToldWithoutHoldingUpARunningSequence/HeldWhileASequenceRuns.
INSTANTIATE_TEST_SUITE_P(
    Stores, DataPageStoreFailure,
    ::testing::Values(
        StoreFailureCase{"HeldWhileASequenceRuns", StoreState::HeldWhole, true,
                         "The stored logs could not be read.\r\n~P: database is locked\r\n"
                         "Another program is using the stored logs (a backup or a database tool). Close it or "
                         "let it finish, then try again."},
        StoreFailureCase{"NotADatabaseWhileASequenceRuns", StoreState::NotADatabase, true,
                         "The stored logs could not be read.\r\n~P: file is not a database"},
        StoreFailureCase{"NotADatabaseWithNoSequence", StoreState::NotADatabase, false,
                         "The stored logs could not be read.\r\n~P: file is not a database"}),
    [](const ::testing::TestParamInfo<StoreFailureCase> &info) { return std::string(info.param.name); });

} // namespace
