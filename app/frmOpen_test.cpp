#include "app/frmOpen.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/ProgramSwitches.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QStatusTipEvent>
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
    QString Store() const { return QDir(work.path()).filePath("VQ3500.mdb"); }
    // The splash loaded on the work folder, its ticks driven by the test: ready to hand over.
    void Load(frmOpen &splash)
    {
        ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
        splash.setTickSource(&ticks);
        ticks.setRunning(true);
    }
    // A store made before the index a download looks stored logs up on: the start builds it.
    void MakeStoreWithoutTheIdentityIndex() const
    {
        ASSERT_TRUE(modMain::CreateDatabaseFile(Store()));
        Db db;
        ASSERT_TRUE(db.Open(Store()));
        ASSERT_TRUE(db.Execute("Drop Index Log_Head_Identity"));
    }

    QTemporaryDir work;
    QTemporaryDir marks;
    QString previous;
    RunningCopy copy;
    ManualTickSource ticks;
};

TEST_F(Splash, LoadSetsTheWorkFolderSwitchesAndLabels)
{
    WindowPrompts prompts;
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

// Texts taller than the picture leaves room for (a higher dpi, the Japanese edition's font; the picture
// keeps its pixels) make the card taller: the right-hand column, the notice's two lines among them,
// stands one under the other inside the frame.
TEST_F(Splash, TallerTextsMakeTheCardTallerWithoutOverlap)
{
    frmOpen splash;
    splash.lblVersion->setText("P.No.40219");
    splash.lblCompany->setText("QLX Instruments, Inc.");
    splash.LayoutSplash();
    const int usualHeight = splash.height();
    for (QLabel *l : {splash.lblPCs, splash.lblVersion, splash.lblNotice, splash.lblCompany, splash.lblFooter}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        l->setFont(f);
    }
    splash.LayoutSplash();
    EXPECT_GT(splash.height(), usualHeight);
    const QList<QLabel *> column{splash.lblPCs, splash.lblVersion, splash.lblNotice, splash.lblCompany,
                                 splash.lblFooter};
    for (int i = 1; i < column.size(); ++i)
        EXPECT_LT(column[i - 1]->geometry().bottom(), column[i]->geometry().top())
            << column[i - 1]->objectName().toStdString() << " above " << column[i]->objectName().toStdString();
    EXPECT_LT(splash.lblFooter->geometry().bottom(), splash.fraOpen->height());
}

TEST_F(Splash, HandsOverToTheMainWindowAfterFiveTicks)
{
    WindowPrompts prompts;
    frmOpen splash(&prompts);
    ASSERT_TRUE(splash.FormLoad(copy, "", Mark()));
    // The splash shows through every tick of its wait; the main window comes after the fifth.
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
    MakeStoreWithoutTheIdentityIndex();
    WindowPrompts prompts;
    frmOpen splash(&prompts);
    Load(splash);
    PaintedTexts notice(splash.lblNotice);
    std::unique_ptr<frmMain> main = splash.FormActivate();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(notice.texts, QStringList{"Preparing the database..."});
    EXPECT_TRUE(splash.lblNotice->isHidden());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    Db db;
    ASSERT_TRUE(db.Open(Store()));
    EXPECT_EQ(db.OpenRecordset("Select name From sqlite_master Where name = 'Log_Head_Identity'").RecordCount(), 1);
}

// Status tips while the notice shows: Qt sends one of its own when the mouse leaves a widget given a
// tip (a label of the card here), and the main window's widgets may send theirs while it loads. Each
// is sent once, the first time the notice is painted; what the notice then says is kept.
class TipsWhileTheNoticeShows : public QObject
{
  public:
    explicit TipsWhileTheNoticeShows(frmOpen &splash) : m_splash(splash) { splash.lblNotice->installEventFilter(this); }
    QStringList noticeAfterTips;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_splash.lblNotice || event->type() != QEvent::Paint || m_sent ||
            m_splash.lblNotice->text().isEmpty())
            return false;
        m_sent = true;
        m_splash.lblTitle->setStatusTip(QStringLiteral("VQ-3500 Data Logger"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_splash.lblTitle, &leave);
        noticeAfterTips << m_splash.lblNotice->text();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *main = qobject_cast<frmMain *>(window)) {
                QStatusTipEvent tip(QStringLiteral("A tip of the main window"));
                QCoreApplication::sendEvent(main, &tip);
                noticeAfterTips << m_splash.lblNotice->text();
            }
        }
        return false;
    }

  private:
    frmOpen &m_splash;
    bool m_sent = false;
};

// The notice is the start's own: a status tip, of the card's widgets or of the main window, neither
// clears nor replaces it.
TEST_F(Splash, NoStatusTipChangesTheNotice)
{
    MakeStoreWithoutTheIdentityIndex();
    WindowPrompts prompts;
    frmOpen splash(&prompts);
    Load(splash);
    PaintedTexts notice(splash.lblNotice);
    TipsWhileTheNoticeShows tips(splash);
    std::unique_ptr<frmMain> main = splash.FormActivate();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(tips.noticeAfterTips, QStringList({"Preparing the database...", "Preparing the database..."}));
    EXPECT_EQ(notice.texts, QStringList{"Preparing the database..."});
    EXPECT_TRUE(splash.lblNotice->isHidden());
}

TEST_F(Splash, MainWindowThatEndsTheProgramLeavesNoWindow)
{
    ASSERT_TRUE(QDir(work.path()).mkdir("Data"));
    DatabaseLock other;
    ASSERT_EQ(other.Take(QDir(work.path()).filePath("VQ3500.LCK"), "PC", "U").outcome,
              DatabaseLock::Outcome::Taken);

    WindowPrompts prompts;
    frmOpen splash(&prompts);
    Load(splash);
    EXPECT_EQ(splash.FormActivate(), nullptr);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "A data base is being used for U on PC.");
}

} // namespace
