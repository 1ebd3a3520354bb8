/*
 * Google tests drive the main window through the splash window's hand-over in a fresh temporary
 * folder for each test. Each test then checks what that leaves behind: the files on disk (data
 * folder, database, lock file, settings file, serial logs), the message boxes recorded by
 * WindowPrompts, and the state of widgets, timers and Globals. Each box is answered from the front
 * of prompts.boxAnswers and recorded in prompts.boxes, so a test queues its answer before the call
 * that asks. MainWindowFit reruns a layout check once per language, testing that captions fit and
 * frames hold their controls at the smallest window.
 */
#include "mainwindow/frmMain.h"

#include "core/DatabaseSchema.h"
#include "core/clsInstrument.h"
#include "core/Globals.h"
#include "core/ProgramSwitches.h"
#include "core/Settings.h"
#include "download/AutoLoadBoxes.h"
#include "navigator/DataPage.h"
#include "download/DownloadPage.h"
#include "download/Lamp.h"
#include "browse/LogBrowsePage.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/ButtonMeasure.h"
#include "testsupport/StoreRows.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "settings/OptionPage.h"
#include "testsupport/CaseNames.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>

using namespace MainWindowTestSupport;

namespace
{

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike; tests that care about existence use QFileInfo::exists.
QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own QTemporaryDir, removed with the fixture, so files from one test never
// reach another.
class MainWindowStart : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The expected messages and numbers are English text, so the default locale is fixed
        // before any window is built; MainWindowFit replaces it afterwards.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetProgramValues(dir.path());
        qputenv("VQ3500_PORTS", ""); // no adapter unless a test names one
    }
    // Clears the port list that PortOfTheAdapterOrInfrared sets, so it does not reach later tests.
    void TearDown() override { qunsetenv("VQ3500_PORTS"); }

    // Joins a bare file name to this test's folder, e.g. "VQ3500.LCK" becomes the lock file inside
    // dir.
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // The splash window's hand-over: load, show, first activation.
    std::unique_ptr<frmMain> Start(UserPrompts &prompts)
    {
        // The window keeps a pointer to prompts; each test declares prompts before the window, so
        // prompts is destroyed after it.
        auto w = std::make_unique<frmMain>(&prompts);
        w->FormInitialize();
        // started holds FormLoad's result. When it is false the window is never shown or activated
        // and comes back unshown, as after a refused start.
        started = w->FormLoad();
        if (started) {
            w->ShowWindow();
            w->FormActivate();
        }
        return w;
    }

    // Collects the indexes of page frames that are not hidden. Tests expect exactly one, and a
    // tool-bar button's index need not match its page (button 4 shows page 5).
    QList<int> VisiblePages(frmMain &w) const
    {
        QList<int> pages;
        for (int i = 0; i < frmMain::PageCount; ++i) {
            if (!w.fraMenu(i)->isHidden())
                pages << i;
        }
        return pages;
    }

    QTemporaryDir dir;
    bool started = false;
};

// A first start in an empty folder makes the data folder, database and lock file, asks nothing,
// and leaves the download page idle; answering Yes to the exit question then removes the lock and
// saves the settings.
TEST_F(MainWindowStart, FirstStartInAnEmptyFolderThenCloseWithYes)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    EXPECT_TRUE(prompts.boxes.isEmpty());

    EXPECT_TRUE(QFileInfo(Path("Data")).isDir());
    EXPECT_TRUE(QFileInfo::exists(Path("VQ3500.mdb")));
    EXPECT_EQ(Globals::DatabasePath, Path("VQ3500.mdb"));
    // The lock holds two CRLF-ended lines, so splitting on '\n' gives three parts, the last one
    // empty.
    const QList<QByteArray> lock = Content(Path("VQ3500.LCK")).split('\n');
    ASSERT_EQ(lock.size(), 3);
    EXPECT_TRUE(lock[0].endsWith('\r'));
    EXPECT_TRUE(lock[1].endsWith('\r'));

    EXPECT_EQ(w->windowTitle(), "VQ-3500  - Data Logger Management Program [P.No.40219]");
    EXPECT_EQ(VisiblePages(*w), QList<int>{0});
    EXPECT_TRUE(Content(Path("SerialLog.log")).contains("Serial Port Standby. Date = "));
    EXPECT_EQ(w->ImageFilePath(), Path("VQ3500.DAT"));

    // Lamps, buttons and the defaults the start-up leaves.
    DownloadPage *d = w->downloadPage();
    // Lamp 0 is lit green, lamp 1 is unlit grey, and lamp 2 is not shown at all without the model
    // switch.
    EXPECT_EQ(d->shpStatus[0]->BackColor(), QColor(0, 255, 0));
    EXPECT_EQ(d->shpStatus[1]->BackColor(), QColor(160, 160, 160));
    EXPECT_TRUE(d->shpStatus[2]->isHidden());
    for (QPushButton *b : d->cmdDown)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(w->optionPage()->cmdOption[0]->isEnabled());
    EXPECT_TRUE(w->tmrInter().isActive());
    EXPECT_EQ(w->uclTN5105().Retry(), 3);
    EXPECT_EQ(w->uclTN5105().Timeout(), 3);
    EXPECT_EQ(Globals::Settings.TrendSearch[0], -30);
    EXPECT_EQ(Globals::Settings.TrendSearch[1], 45);
    EXPECT_EQ(Globals::Settings.CommSettings, "921600,n,8,1");

    // The close event asks "End ?" and takes the next queued answer, so Yes must be queued before
    // close().
    prompts.boxAnswers << QMessageBox::Yes;
    EXPECT_TRUE(w->close());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "End ?");
    EXPECT_EQ(prompts.boxes[0].title, "VQ-3500");
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(w->tmrInter().isActive());
    // The lock file goes and the settings are written, with the run counted once, only on the
    // accepted close.
    EXPECT_FALSE(QFileInfo::exists(Path("VQ3500.LCK")));
    EXPECT_TRUE(Content(Path("VQ3500.ini")).contains("Execute Count\t1"));
}

// A close answered No, or made while the Exit button is disabled, keeps the timer running and the
// lock held, and writes no settings file.
TEST_F(MainWindowStart, CloseRefusedByNoOrWhileExitIsLocked)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);

    prompts.boxAnswers << QMessageBox::No;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(w->tmrInter().isActive());
    EXPECT_TRUE(QFileInfo::exists(Path("VQ3500.LCK")));

    // With button 5 disabled, close() returns false without asking anything; clicking it by code
    // also asks nothing.
    w->cmdInst(5)->setEnabled(false);
    EXPECT_FALSE(w->close());
    w->cmdInst_Click(5);
    EXPECT_EQ(prompts.boxes.size(), 1); // no question while Exit is locked
    EXPECT_TRUE(w->tmrInter().isActive());
    EXPECT_FALSE(QFileInfo::exists(Path("VQ3500.ini")));
}

// Another holder takes the lock first, so this start must stop at the lock check and leave the
// other holder's lock file as it was.
TEST_F(MainWindowStart, CopyHoldingTheDatabaseEndsTheStartWithoutShutDown)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Data"));
    DatabaseLock other;
    // The other holder writes host "PC-7" and user "OPERATOR1", and the refusal text names both.
    ASSERT_EQ(other.Take(Path("VQ3500.LCK"), "PC-7", "OPERATOR1").outcome, DatabaseLock::Outcome::Taken);

    WindowPrompts prompts;
    {
        // The inner scope destroys the refused window before the checks, so they also cover what
        // destruction leaves: no settings file, and the lock content untouched.
        std::unique_ptr<frmMain> w = Start(prompts);
        EXPECT_FALSE(started);
    }
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "A data base is being used for OPERATOR1 on PC-7.");
    EXPECT_EQ(prompts.boxes[0].title, "VQ-3500");
    EXPECT_FALSE(QFileInfo::exists(Path("VQ3500.ini")));
    EXPECT_EQ(Content(Path("VQ3500.LCK")), "PC-7\r\nOPERATOR1\r\n");
}

// A lock file that cannot be opened or replaced is named with the reason; the program goes on without
// the lock.
TEST_F(MainWindowStart, ALockFileThatCannotBeTakenIsNamedWithTheReason)
{
    // A non-empty folder in the lock file's place cannot be opened as a file; the start warns,
    // goes on without the lock and removes nothing from the folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("VQ3500.LCK"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("VQ3500.LCK/inside"));

    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    EXPECT_TRUE(started);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "VQ-3500");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.boxes[0].text, "The lock file " + QDir::toNativeSeparators(Path("VQ3500.LCK")) +
                                         " could not be taken: it is a folder\r\nThe program goes on "
                                         "without it, so another copy could use the same data base meanwhile.");
    EXPECT_FALSE(w->databaseLock().IsHeld());
    EXPECT_TRUE(QFileInfo(Path("VQ3500.LCK/inside")).isDir()) << "nothing of it is removed";
}

// A lock file that is a link to the store is not followed: the store keeps every log.
TEST_F(MainWindowStart, ALockFileLinkedToTheStoreIsRefusedAndTheStoreKept)
{
    // The link points at the database before the database exists. The start must refuse the link
    // instead of writing through it, and the database it then makes must still pass the schema
    // check and begin as an SQLite file.
    ASSERT_TRUE(QFile::link(Path("VQ3500.mdb"), Path("VQ3500.LCK")));

    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    EXPECT_TRUE(started);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "The lock file " + QDir::toNativeSeparators(Path("VQ3500.LCK")) +
                                         " could not be taken: it is a symbolic link; the file it names was left as "
                                         "it was\r\nThe program goes on without it, so another copy could use the "
                                         "same data base meanwhile.");
    EXPECT_FALSE(w->databaseLock().IsHeld());
    EXPECT_TRUE(QFileInfo(Path("VQ3500.LCK")).isSymLink());
    QString why;
    // On failure the schema check's reason is streamed into the test output.
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(Path("VQ3500.mdb"), &why)) << why.toStdString();
    EXPECT_TRUE(Content(Path("VQ3500.mdb")).startsWith("SQLite format 3"));
}

TEST_F(MainWindowStart, LockLeftByACrashDoesNotBlock)
{
    // A lock file left with another host's names but no live holder is taken over without a box,
    // and its content is replaced by this program's names.
    QFile stale(Path("VQ3500.LCK"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("GONE-PC\r\nGONE-USER\r\n");
    stale.close();

    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    EXPECT_TRUE(started);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(w->databaseLock().IsHeld());
    EXPECT_FALSE(Content(Path("VQ3500.LCK")).contains("GONE"));
}

TEST_F(MainWindowStart, SettingsFileOverridesTheDefaultsAndAsksNothing)
{
    // Settings lines are tab-separated: the key, then its values. The three AUTO LOAD MODE values
    // set the three auto-load boxes in order.
    WriteSettingsFile(dir.path(),
                      {"RETRY\t5", "TIMEOUT\t7", "CALSPANONWAIT\t120", "AUTO LOAD MODE\tFalse\tTrue\tTrue",
                       "GAS INST\t1\tHC \tTrue\tFalse\t0\t%LEL\t10\t50\t-1\t-1\t1\t100\t50\t50\t65280",
                       "TREND SEARCH\t-10\t20", "FACTORY RECORD SUFFIX\tAB"});
    // The designated initializer leaves every other switch at its default; this switch makes
    // auto-load box 2 appear.
    ProgramSwitches::SetAtStart({.modelSwitch = true});
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    EXPECT_TRUE(prompts.boxes.isEmpty());

    EXPECT_EQ(w->uclTN5105().Retry(), 5);
    EXPECT_EQ(w->uclTN5105().Timeout(), 7);
    EXPECT_EQ(Globals::Settings.CalSpanOnWait, 120);
    // A key missing from the file keeps its default, e.g. CalSpanOffWait stays 45 while
    // CalSpanOnWait takes the file's 120.
    EXPECT_EQ(Globals::Settings.CalSpanOffWait, 45); // not in the file: the default
    EXPECT_EQ(Globals::Settings.TrendSearch[0], -10);

    // Box 0 is off and boxes 1 and 2 follow it, so both are shown ticked, as the file says, but
    // disabled.
    const auto &boxesOnPage = w->downloadPage()->chkAutoLoad;
    EXPECT_FALSE(boxesOnPage[0]->isChecked());
    EXPECT_TRUE(boxesOnPage[1]->isChecked());
    EXPECT_TRUE(boxesOnPage[2]->isChecked());
    EXPECT_FALSE(boxesOnPage[1]->isEnabled());
    EXPECT_FALSE(boxesOnPage[2]->isEnabled());
    EXPECT_FALSE(boxesOnPage[2]->isHidden()); // -3500 shows the termination box
    EXPECT_TRUE(w->autoLoadBoxes().GuardSet());

    // Captions come after the file: the graph's series boxes (on the detail window) name the file's gas.
    EXPECT_EQ(InstrumentDefaults().GasName(0), "HC ");
    EXPECT_EQ(w->downloadPage()->txtSuffix->text(), "AB");
}

TEST_F(MainWindowStart, UnusableDataLocationSkipsTheDatabaseAndGoesOn)
{
    // The data location points two levels into a folder that does not exist. The start must not
    // create that chain, must name the failure in one box, and must still run the later steps,
    // e.g. RETRY 4.
    WriteSettingsFile(dir.path(), {"DATALOCATION\t" + Path("missing/deeper"), "RETRY\t4"});
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    // The data folder that could not be made is said once.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Database Error");
    EXPECT_EQ(prompts.boxes[0].text, "The database cannot be opened: " + Path("missing/deeper/VQ3500.mdb") +
                                         "\r\nThe data folder " + Path("missing/deeper/Data") +
                                         " could not be made: No such file or directory.\r\nDownloaded data "
                                         "cannot be stored until it can be opened.");
    // No database means no lock is taken; DatabasePath is still set, so a later download can name
    // the file it could not store in.
    EXPECT_FALSE(w->databaseLock().IsHeld());
    // Named, so that a download says which file it could not store in.
    EXPECT_EQ(Globals::DatabasePath, Path("missing/deeper/VQ3500.mdb"));
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
    // The later steps ran.
    EXPECT_EQ(w->uclTN5105().Retry(), 4);
    EXPECT_EQ(w->cmdInst(0)->text(), "Download");
    EXPECT_EQ(VisiblePages(*w), QList<int>{0});

    prompts.boxAnswers << QMessageBox::Yes;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(QFileInfo::exists(Path("VQ3500.ini")));
}

// The settings save at exit did not reach the disk: the settings file of before stays byte for byte
// and a box names the file and the reason.
TEST_F(MainWindowStart, ASettingsSaveThatFailsAtExitKeepsTheOldFileAndSaysWhy)
{
    // The file is written first so there is an old version to compare byte for byte after the
    // failed save.
    WriteSettingsFile(dir.path(), {"RETRY\t4"});
    const QByteArray before = Content(Path("VQ3500.ini"));
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    // Boxes from the start are cleared so the count below holds only the exit question and the
    // save failure.
    prompts.boxes.clear();
    prompts.boxAnswers << QMessageBox::Yes;
    {
        // While fault is in scope, the fdatasync call fails with EIO; Uses() of 1 shows the save
        // reached that call exactly once. The scope ends before the file is read back.
        FailingFileCalls fault(FailingFileCalls::Call::Fdatasync, EIO);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(fault.Uses(), 1);
    }
    EXPECT_EQ(Content(Path("VQ3500.ini")), before);
    ASSERT_EQ(prompts.boxes.size(), 2); // the question, then the failure
    EXPECT_EQ(prompts.boxes[1].text, Path("VQ3500.ini") + " could not be written: Input/output error\r\n"
                                                          "A file of that name that was there before is unchanged.");
}

// Exited while minimised, the program starts again as a normal window of the size it had.
TEST_F(MainWindowStart, AMinimisedWindowIsSavedAsItsNormalWindow)
{
    // Width and height are saved from the normal window in twips at 15 per pixel, so a 1000-pixel
    // width saves as 15000. State 0 is saved even though the window was minimised at exit.
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    w->resize(1000, 700);
    const QSize normal = w->size();
    w->showMinimized();
    ASSERT_TRUE(w->isMinimized());
    prompts.boxAnswers << QMessageBox::Yes;
    ASSERT_TRUE(w->close());
    const SettingsWindowValues &saved = Globals::Settings.Window;
    EXPECT_EQ(saved.WindowState, 0);
    EXPECT_FLOAT_EQ(saved.Width, normal.width() * 15.0f); // 96 dpi: 15 twips a pixel
    EXPECT_FLOAT_EQ(saved.Height, normal.height() * 15.0f);
    EXPECT_TRUE(Content(Path("VQ3500.ini")).contains("Size Values\t0\t"));
}

TEST_F(MainWindowStart, ASettingsFileThatSaysMinimisedStartsANormalWindow)
{
    // Window state 1 with a 12000 by 9000 twip size; the start must still bring up a visible
    // window that is not minimised.
    WriteSettingsFile(dir.path(), {"SIZE VALUES\t1\t12000\t9000"});
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowStart, SerialLogsAtStart)
{
    struct Case {
        const char *setting;
        QByteArray wantLog1;
    };
    const Case cases[] = {{"ON", "previous run"}, {"OFF", ""}};
    // Each case uses its own folder and a window on the stack that is loaded but never shown, so
    // the cases share no files.
    for (const Case &c : cases) {
        QTemporaryDir folder;
        ResetProgramValues(folder.path());
        WriteSettingsFile(folder.path(), {QStringLiteral("SERIAL LOG FILE\t") + c.setting});
        QFile old(QDir(folder.path()).filePath("SerialLog.log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous run");
        old.close();

        WindowPrompts prompts;
        frmMain w(&prompts);
        w.FormInitialize();
        ASSERT_TRUE(w.FormLoad());
        EXPECT_FALSE(QFileInfo::exists(old.fileName())) << c.setting;
        EXPECT_EQ(Content(QDir(folder.path()).filePath("SerialLog1.log")), c.wantLog1) << c.setting;
    }
}

TEST_F(MainWindowStart, DebugSwitchShowsTheImportButtonAndRawDataBox)
{
    // The import button and the raw-data box are shown only when the debug switch is on. Auto-load
    // box 2 stays hidden either way, since the model switch is left off.
    for (bool debug : {false, true}) {
        QTemporaryDir folder;
        ResetProgramValues(folder.path());
        ProgramSwitches::SetAtStart({.debugMode = debug});
        WindowPrompts prompts;
        frmMain w(&prompts);
        w.FormInitialize();
        ASSERT_TRUE(w.FormLoad());
        EXPECT_EQ(!w.downloadPage()->cmdInportDat->isHidden(), debug);
        EXPECT_EQ(!w.dataPage()->chkRawData->isHidden(), debug);
        EXPECT_TRUE(w.downloadPage()->chkAutoLoad[2]->isHidden());
    }
}

// Clicking a tool-bar button shows its page. Page 2 leaves the communication control disabled,
// while pages 5 and 0 enable it again.
TEST_F(MainWindowStart, ToolBarSwitchesPages)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);

    w->uclTN5105().setEnabled(false);
    w->cmdInst(2)->click();
    EXPECT_EQ(VisiblePages(*w), QList<int>{2});
    EXPECT_TRUE(w->cmdInst(2)->isEnabled());
    EXPECT_FALSE(w->uclTN5105().Enabled());

    w->cmdInst(4)->click();
    EXPECT_EQ(VisiblePages(*w), QList<int>{5});
    EXPECT_TRUE(w->uclTN5105().Enabled());

    w->uclTN5105().setEnabled(false);
    w->cmdInst(0)->click();
    EXPECT_EQ(VisiblePages(*w), QList<int>{0});
    EXPECT_TRUE(w->uclTN5105().Enabled());

    // Clicking the button of the page already shown keeps that page.
    w->cmdInst_Click(0); // the page on show: refreshed, stays
    EXPECT_EQ(VisiblePages(*w), QList<int>{0});

    w->cmdInst_Click(2);
    prompts.boxAnswers << QMessageBox::No;
    // Button 5 asks the exit question; with No queued the window stays open on page 2, and exactly
    // one box is asked.
    w->cmdInst_Click(5); // refused: the page does not change
    EXPECT_EQ(VisiblePages(*w), QList<int>{2});
    EXPECT_EQ(prompts.boxes.size(), 1);

    // Indexes past the last button, and negative ones, are ignored and change no page.
    w->cmdInst_Click(6);
    w->cmdInst_Click(-1);
    EXPECT_EQ(VisiblePages(*w), QList<int>{2});
}

TEST_F(MainWindowStart, LayoutFollowsTheWindowAndKeepsTheMinimum)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    // Positions are given in twips and compared in pixels within one pixel, e.g. at 15 twips a
    // pixel a left of 10440 twips is 696 pixels.
    const double tx = w->TwipsPerPixelX();
    const double ty = w->TwipsPerPixelY();

    // The window is sized to 12000 by 9000 twips before FormResize lays the controls out.
    w->resize(qRound(12000 / tx), qRound(9000 / ty));
    w->FormResize();
    auto near = [&](QWidget *c, double l, double t, double wd, double h) {
        const QRect g = c->geometry();
        EXPECT_NEAR(g.left(), l / tx, 1) << c->objectName().toStdString();
        EXPECT_NEAR(g.top(), t / ty, 1) << c->objectName().toStdString();
        EXPECT_NEAR(g.width(), wd / tx, 1) << c->objectName().toStdString();
        EXPECT_NEAR(g.height(), h / ty, 1) << c->objectName().toStdString();
    };
    near(w->cmdInst(0), 10440, 180, 1440, 2040);
    near(w->cmdInst(5), 10440, 6660, 1440, 2040);
    near(w->fraMenu(0), 0, 120, 10320, 8820);
    // The automatic-mode frame keeps its place and width; it is 975 high or more, as its three boxes'
    // lines need (the form's 195-twip boxes are shorter than a line of the default font).
    const QRect autoMode = w->downloadPage()->fraDown[1]->geometry();
    EXPECT_NEAR(autoMode.left(), 6372 / tx, 1);
    EXPECT_NEAR(autoMode.top(), 240 / ty, 1);
    EXPECT_NEAR(autoMode.width(), 3888 / tx, 1);
    EXPECT_GE(autoMode.height(), qRound(975 / ty));
    EXPECT_NEAR(w->downloadPage()->rtbLog->width(), 6192 / tx, 1);

    // A 200 by 150 pixel window is below the minimum, so FormResize raises it. The check uses the
    // frame geometry with one pixel's worth of twips as tolerance.
    w->resize(200, 150);
    w->FormResize();
    // The minimum holds for the window with its frame.
    EXPECT_GE(w->frameGeometry().width() * tx, 11640 - tx);
    EXPECT_GE(w->frameGeometry().height() * ty, 8250 - ty);
}

// Auto-load box 0 starts ticked, so the reset must restore that from the settings after
// DisableAll.
TEST_F(MainWindowStart, ResetAfterPowerOffReturnsToTheStartState)
{
    WriteSettingsFile(dir.path(), {"AUTO LOAD MODE\tTrue\tFalse\tFalse"});
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);

    // The window is first put into a used state: a log line, a lit lamp, comm flags and a serial
    // number, a different page and disabled auto-load boxes.
    w->AddInfoLog("a line", InfoLogColour::Progress);
    SetLamp(w->downloadPage()->shpStatus[1], LampColour::Lit);
    w->ConnectedInstrument().setCommFlags(1);
    w->ConnectedInstrument().setSerialNo("SN-1");
    w->uclTN5105().setStatus(2);
    w->ShowStatusIds();
    EXPECT_EQ(w->downloadPage()->lblStatus[5]->text(), "SN-1");
    w->cmdInst_Click(2);
    w->autoLoadBoxes().DisableAll();

    QString error;
    // On failure the reason is written into error and shown in the test output. The checks that
    // follow expect the start state again, with the settings file saved and no box asked.
    ASSERT_TRUE(w->ResetAfterPowerOff(&error)) << error.toStdString();
    EXPECT_TRUE(w->downloadPage()->rtbLog->toPlainText().isEmpty());
    EXPECT_EQ(w->downloadPage()->shpStatus[1]->BackColor(), QColor(160, 160, 160));
    EXPECT_EQ(w->downloadPage()->lblStatus[5]->text(), "");
    EXPECT_EQ(w->ConnectedInstrument().CommFlags(), 0);
    EXPECT_EQ(VisiblePages(*w), QList<int>{0});
    EXPECT_TRUE(QFileInfo::exists(Path("VQ3500.ini")));
    EXPECT_TRUE(w->downloadPage()->chkAutoLoad[0]->isChecked());
    EXPECT_TRUE(w->downloadPage()->chkAutoLoad[0]->isEnabled());
    // Box 1 is enabled again because box 0 is ticked.
    EXPECT_TRUE(w->downloadPage()->chkAutoLoad[1]->isEnabled()); // follows box 0
    EXPECT_TRUE(Globals::Settings.AutoLoadMode[0]);
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// Each call adds its text in one colour: Failure red, Connected blue. A CRLF inside the text
// becomes a new line, and every added line ends with a newline.
TEST_F(MainWindowStart, InformationLogLinesKeepTheirColours)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    w->AddInfoLog("first", InfoLogColour::Failure);
    w->AddInfoLog("second\r\nthird", InfoLogColour::Connected);
    QTextEdit *log = w->downloadPage()->rtbLog;
    EXPECT_EQ(log->toPlainText(), "first\nsecond\nthird\n");
    QTextCursor c(log->document());
    // Position 1 falls in "first". "first\n" takes six characters, so position 8 falls in
    // "second".
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
    // The cursor is left at the end; characterCount() counts one closing paragraph separator,
    // hence the minus 1.
    EXPECT_EQ(log->textCursor().position(), log->document()->characterCount() - 1);
}

TEST_F(MainWindowStart, PortOfTheAdapterOrInfrared)
{
    {
        WindowPrompts prompts;
        std::unique_ptr<frmMain> w = Start(prompts);
        ASSERT_TRUE(started);
        // With the port list empty, infrared is used and nothing is logged.
        EXPECT_FALSE(w->uclTN5105().SerialComm()); // no adapter: infrared, no message
        EXPECT_TRUE(w->downloadPage()->rtbLog->toPlainText().isEmpty());
        // The lock is released so the second start in the same folder can take it without a box.
        w->databaseLock().Release();
    }
    // The port list names a device that does not exist in this folder, so the adapter is chosen
    // but its port cannot open.
    qputenv("VQ3500_PORTS", QDir(dir.path()).filePath("no-such-tty").toLocal8Bit());
    ResetProgramValues(dir.path());
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    EXPECT_TRUE(w->uclTN5105().SerialComm());
    EXPECT_EQ(w->uclTN5105().CommPort(), QDir(dir.path()).filePath("no-such-tty"));
    EXPECT_FALSE(w->uclTN5105().PortOpen());
    // The port that does not open is said with the system's reason, and looked for: no restart is asked for.
    const QString reasonLine = "The port " + QDir(dir.path()).filePath("no-such-tty") +
                               " cannot be opened: No such file or directory. It is tried again until it opens.";
    EXPECT_EQ(w->downloadPage()->rtbLog->toPlainText(), "Communication Ports Error.\n" + reasonLine + "\n");
    // The failed open puts the control in its port-lost state. The log has two red lines: the
    // error heading and the reason.
    EXPECT_TRUE(w->uclTN5105().PortLostState());
    QTextCursor c(w->downloadPage()->rtbLog->document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    // characterCount() - 2 is the last character of the reason line, before its newline and the
    // closing separator.
    c.setPosition(w->downloadPage()->rtbLog->document()->characterCount() - 2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(MainWindowStart, IdentityValuesStandRightOfTheirCaptions)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    // Geometry is kept in twips and looked up by control name, e.g. "lblStatus(5)". Values 5 to 7
    // sit on the rows of captions 2 to 4.
    const FormGeometry &g = w->geometryTwips();
    for (int row = 0; row < 3; ++row) {
        const QString caption = QStringLiteral("lblStatus(%1)").arg(2 + row);
        const QString value = QStringLiteral("lblStatus(%1)").arg(5 + row);
        // Each value starts at or right of both its caption's right edge and 2400 twips, and ends
        // at 4815 twips.
        EXPECT_GE(g.value(value).L, g.value(caption).L + g.value(caption).W) << row;
        EXPECT_GE(g.value(value).L, 2400) << row;
        EXPECT_DOUBLE_EQ(g.value(value).L + g.value(value).W, 2400 + 2415) << row; // right edge kept
    }
}

// Captions fit their controls and frames hold their contents below their captions, in both editions
// and at the screen's resolution (the suite runs once more at 120 dpi, QT_FONT_DPI=120).
class MainWindowFit : public MainWindowStart, public ::testing::WithParamInterface<QLocale::Language>
{
  protected:
    // The base SetUp runs first so its English default is then replaced by this test's language.
    void SetUp() override
    {
        MainWindowStart::SetUp();
        QLocale::setDefault(QLocale(GetParam()));
    }
    void TearDown() override
    {
        // English is restored before the base TearDown, so no later test inherits the language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindowStart::TearDown();
    }


    // Checks each visible, non-empty label and button on the page. A label's text width plus
    // indent must fit its contents width, and its font height its contents height.
    static void ExpectCaptionsFit(QWidget *page)
    {
        for (QLabel *l : page->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(page) || l->text().isEmpty())
                continue;
            const QFontMetrics fm = l->fontMetrics();
            // A negative indent is clamped to 0 before it is added to the width.
            const int indent = qMax(0, l->indent());
            EXPECT_LE(fm.horizontalAdvance(l->text()) + indent, l->contentsRect().width())
                << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\" clipped";
            EXPECT_LE(fm.height(), l->contentsRect().height()) << l->objectName().toStdString();
        }
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(page) || b->text().isEmpty())
                continue;
            // A push button by where the style draws its label, as the program's width formula is not.
            const auto *push = qobject_cast<QPushButton *>(b);
            // Other buttons compare their size hint with their width.
            EXPECT_LE(push ? ButtonMeasure::LabelWidth(push) : b->sizeHint().width(),
                      push ? ButtonMeasure::ContentsWidth(push) : b->width())
                << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" clipped";
        }
    }

    // Where a control draws: a check box, option button or caption only as far as its text reaches.
    static QRect Drawn(QWidget *c)
    {
        // A check box, option button or label only draws as far as its size hint, so a box wider
        // than its text does not count as covering a neighbour.
        QRect r = c->geometry();
        if (qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c) || qobject_cast<QLabel *>(c))
            r.setWidth(qMin(r.width(), c->sizeHint().width()));
        return r;
    }

    // Every shown control of a frame lies inside the frame's contents (below its caption, within its
    // line), and no two of them draw over each other.
    static void ExpectFramesHoldTheirContents(QWidget *page)
    {
        // The page itself is checked as a frame when it is a group box. Hidden inner frames are
        // skipped, but the page never is.
        QList<QGroupBox *> frames = page->findChildren<QGroupBox *>();
        if (auto *self = qobject_cast<QGroupBox *>(page))
            frames.prepend(self);
        for (QGroupBox *frame : frames) {
            if (!frame->isVisibleTo(page) && frame != page)
                continue;
            const QRect inside = frame->contentsRect();
            // The frame's own title must also fit inside its contents width.
            EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()), inside.width())
                << frame->objectName().toStdString();
            QList<QWidget *> shown;
            // Only direct children are checked against this frame. Each new child is compared with
            // those already collected, so every pair is tested once, and each must lie inside the
            // frame's contents.
            for (QWidget *c : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (c->isHidden() || c->isWindow())
                    continue;
                for (QWidget *other : shown) {
                    EXPECT_FALSE(Drawn(c).intersects(Drawn(other)))
                        << c->objectName().toStdString() << " covers " << other->objectName().toStdString();
                }
                shown << c;
                EXPECT_TRUE(inside.contains(c->geometry()))
                    << c->objectName().toStdString() << " at (" << c->x() << "," << c->y() << " "
                    << c->width() << "x" << c->height() << ") outside " << frame->objectName().toStdString()
                    << " contents (" << inside.x() << "," << inside.y() << " " << inside.width() << "x"
                    << inside.height() << ") at " << frame->logicalDpiY() << " dpi";
            }
        }
    }
};

TEST_P(MainWindowFit, EveryPageAtTheSmallestWindow)
{
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = Start(prompts);
    ASSERT_TRUE(started);
    // A 100 by 100 window is raised to the layout's minimum, where room is scarcest.
    w->resize(100, 100); // the layout raises it to the minimum, where room is scarcest
    // Every page but the calibration history, which has no way in and no layout of its own.
    for (int page : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("page " + std::to_string(page));
        w->ShowPage(page);
        ExpectCaptionsFit(w->fraMenu(page));
        ExpectFramesHoldTheirContents(w->fraMenu(page));
    }
    // Searches the whole window; hidden pages are skipped by isVisibleTo, so mostly the tool bar
    // and the page last shown are checked.
    ExpectCaptionsFit(w.get()); // the tool bar
}

// Runs MainWindowFit once in English and once in Japanese, each named by CaseNames::Of from the
// language's name.
INSTANTIATE_TEST_SUITE_P(BothEditions, MainWindowFit, ::testing::Values(QLocale::English, QLocale::Japanese),
    [](const ::testing::TestParamInfo<QLocale::Language> &info) {
        return CaseNames::Of(QLocale::languageToString(info.param));
    });

} // namespace
