#include "app/frmOpen.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/ProgramSwitches.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "mainwindow/frmMain.h"

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{

class Splash : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English));
        ResetProgramValues(QString());
        previous = QDir::currentPath();
        QDir::setCurrent(work.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        QLocale::setDefault(QLocale(QLocale::English));
    }
    QString Mark() const { return QDir(marks.path()).filePath("VQ3500.run"); }

    QTemporaryDir work;
    QTemporaryDir marks;
    QString previous;
};

TEST_F(Splash, LoadSetsTheWorkFolderSwitchesAndLabels)
{
    WindowPrompts prompts;
    RunningCopy copy;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "-debug x-3500y", Mark()));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(Globals::WorkFolder, QDir::currentPath());
    EXPECT_TRUE(ProgramSwitches::DebugMode());
    EXPECT_TRUE(ProgramSwitches::ModelSwitch());
    EXPECT_EQ(splash.lblVersion->text(), "P.No.40219");
    EXPECT_EQ(splash.lblCompany->text(), "QLX Instruments, Inc.");
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(Splash, JapaneseEditionNamesItsPartNumberAndCompany)
{
    QLocale::setDefault(QLocale(QLocale::Japanese));
    WindowPrompts prompts;
    RunningCopy copy;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
    EXPECT_EQ(splash.lblVersion->text(), "P.No.40218");
    EXPECT_EQ(splash.lblCompany->text(), "Quorlex CO.,LTD.");
}

TEST_F(Splash, SecondCopyIsRefusedBeforeAnythingElse)
{
    RunningCopy first;
    ASSERT_TRUE(first.TakeMark(Mark()));

    WindowPrompts prompts;
    RunningCopy second;
    frmOpen splash(&prompts);
    EXPECT_FALSE(splash.FormLoad(second, "-DEBUG", Mark()));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "It has already started.");
    EXPECT_EQ(prompts.boxes[0].title, "VQ-3500  - Data Logger Management Program");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(Globals::WorkFolder.isEmpty());
    EXPECT_FALSE(ProgramSwitches::DebugMode());
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(Splash, LayoutFollowsTheTexts)
{
    frmOpen splash;
    splash.lblCompany->setText("QLX Instruments, Inc.");
    splash.LayoutSplash();
    const int narrow = splash.width();
    const int labelNarrow = splash.lblCompany->sizeHint().width();

    splash.lblCompany->setText("QLX Instruments, Incorporated and Partners");
    splash.LayoutSplash();
    const int labelWide = splash.lblCompany->sizeHint().width();
    EXPECT_NEAR(splash.width() - narrow, labelWide - labelNarrow, 1);

    // Right-hand labels end 120 twips inside the frame's right edge.
    const double tx = 1440.0 / splash.logicalDpiX();
    const int inset = qRound(120 / tx);
    for (QLabel *l : {splash.lblPCs, splash.lblVersion, splash.lblNotice, splash.lblCompany, splash.lblFooter})
        EXPECT_NEAR(l->geometry().right() + 1, splash.fraOpen->width() - inset, 1)
            << l->objectName().toStdString();
    EXPECT_EQ(splash.imgKelvaro->size(), QSize(180, 180));
    EXPECT_LT(splash.lblBorder[0]->geometry().bottom(), splash.lblBorder[1]->geometry().top());
    EXPECT_LT(splash.lblVersion->geometry().bottom(), splash.lblNotice->geometry().top());
    EXPECT_LT(splash.lblNotice->geometry().bottom(), splash.lblCompany->geometry().top());
}

TEST_F(Splash, HandsOverToTheMainWindowAfterFiveTicks)
{
    WindowPrompts prompts;
    RunningCopy copy;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
    // The splash shows through every tick of its wait; the main window comes after the fifth.
    ManualTickSource ticks;
    splash.setTickSource(&ticks);
    ticks.setRunning(true);
    QList<bool> splashShownAtTick;
    QObject::connect(&ticks, &TickSource::tick, [&] { splashShownAtTick << splash.isVisible(); });
    std::unique_ptr<frmMain> main = splash.FormActivate();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(splashShownAtTick, QList<bool>(5, true));
    EXPECT_EQ(splash.SplashTicks(), 5);
    EXPECT_FALSE(ticks.isActive());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(QFileInfo::exists(QDir(work.path()).filePath("VQ3500.LCK")));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// The texts a label is painted with, in order, each once in a row.
class PaintedTexts : public QObject
{
  public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_label->text()))
            texts << m_label->text();
        return false;
    }

  private:
    QLabel *m_label;
};

// A store made before the indexes a download looks up gets them while the splash is up, which says
// so meanwhile (the load runs no event loop: the text is painted at once) and not before or after.
TEST_F(Splash, SaysSoWhileTheStoreIsPrepared)
{
    const QString store = QDir(work.path()).filePath("VQ3500.mdb");
    ASSERT_TRUE(modMain::CreateDatabaseFile(store));
    {
        Db db;
        ASSERT_TRUE(db.Open(store));
        ASSERT_TRUE(db.Execute("Drop Index Log_Head_Identity"));
    }
    WindowPrompts prompts;
    RunningCopy copy;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
    ManualTickSource ticks;
    splash.setTickSource(&ticks);
    ticks.setRunning(true);
    PaintedTexts notice(splash.lblNotice);
    std::unique_ptr<frmMain> main = splash.FormActivate();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(notice.texts, QStringList{"Preparing the database..."});
    EXPECT_TRUE(splash.lblNotice->isHidden());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    Db db;
    ASSERT_TRUE(db.Open(store));
    EXPECT_EQ(db.OpenRecordset("Select name From sqlite_master Where name = 'Log_Head_Identity'").RecordCount(), 1);
}

TEST_F(Splash, MainWindowThatEndsTheProgramLeavesNoWindow)
{
    ASSERT_TRUE(QDir(work.path()).mkdir("Data"));
    DatabaseLock other;
    ASSERT_EQ(other.Take(QDir(work.path()).filePath("VQ3500.LCK"), "PC", "U").outcome,
              DatabaseLock::Outcome::Taken);

    WindowPrompts prompts;
    RunningCopy copy;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
    ManualTickSource ticks;
    splash.setTickSource(&ticks);
    ticks.setRunning(true);
    EXPECT_EQ(splash.FormActivate(), nullptr);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "A data base is being used for U on PC.");
}

} // namespace
