// Exit while a logger's mark of a download not stored is held in memory only (neither record could take
// it): the user learns that the program would forget it, may stay (No, the default) and free a record, and
// sees meanwhile that the records are being tried.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/frmUpload.h"
#include "testsupport/EditionScope.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace SequenceTest;

namespace
{

const QString EndAnyway =
    QStringLiteral("No record of downloads not stored could keep the mark of VQ35-0001234: until a download of "
                   "this instrument is stored whole, its logger holds the only copy of its logs, and the program will not "
                   "remember this after it ends. While the program runs, the mark is written at the next chance "
                   "once a record can take it again (space made on the disk, the program holding its lock "
                   "closed).\r\nEnd the program anyway?");
const QString Trying = QStringLiteral("Trying the records of downloads not stored once more before the program ends "
                                      "(each may wait up to two seconds for its lock)...");
const QString MarkedWarned = QStringLiteral("The last download was not stored: the logger holds the only copy of "
                                            "its logs.\r\nVQ-3500 Data clear\r\nReady?");
const QByteArray MarkedListed = "VQ3500 downloads not stored\nserial VQ35-0001234\n";

QString BesideTheStore()
{
    return Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored");
}

QString UsersRecord(const QString &workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral(".user-data/") + QCoreApplication::applicationName() +
                                     QStringLiteral("/VQ3500.unstored"));
}

QByteArray RecordBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

class ExitWithMarksInMemory : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
        // A folder in each record's place: the download's mark is held in memory only.
        ASSERT_TRUE(QDir().mkpath(BesideTheStore()));
        ASSERT_TRUE(QDir().mkpath(UsersRecord(r.dir.path())));
        r.w->downloadPage()->cmdDown[1]->click();
        ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
        ASSERT_TRUE(r.w->sequences().HoldsMarksOnlyInMemory());
    }
    // Exit as the user asks for it, "End ?" answered Yes and the mark's question `answer`; the question.
    UserPrompts::Box ExitAnswering(QMessageBox::StandardButton answer, bool *closed)
    {
        r.prompts.boxAnswers << QMessageBox::Yes << answer;
        const qsizetype before = r.prompts.boxes.size();
        *closed = r.w->close();
        EXPECT_EQ(r.prompts.boxes.size(), before + 2);
        EXPECT_EQ(r.prompts.boxes.value(before).text, "End ?");
        return r.prompts.boxes.value(before + 1);
    }
    QString LockFile() const { return r.dir.filePath(QStringLiteral("VQ3500.LCK")); }

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    Rig r;
};

// No, the default, keeps the program running with the mark held: the clear still warns, and once a
// record can take the mark the next exit writes it and asks nothing more.
TEST_F(ExitWithMarksInMemory, TheQuestionDefaultsToNoAndNoKeepsTheProgramAndTheMark)
{
    bool closed = true;
    const UserPrompts::Box box = ExitAnswering(QMessageBox::No, &closed);
    EXPECT_EQ(box.text, EndAnyway);
    EXPECT_EQ(box.title, "VQ-3500");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::No);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(r.w->tmrInter().isActive()) << "the program runs on";
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(r.w->cmdInst(5)->isEnabled()) << "Exit offered again";
    EXPECT_TRUE(r.w->sequences().HoldsMarksOnlyInMemory());
    EXPECT_EQ(r.SerialCount("<<< The program goes on: the mark of VQ35-0001234 is held in memory until a record of "
                            "downloads not stored takes it >>>"),
              1);
    EXPECT_EQ(ClearAnsweredNo(r).text, MarkedWarned);

    // The user frees the records: the next exit writes the mark into both and asks nothing about it.
    ASSERT_TRUE(QDir(BesideTheStore()).removeRecursively());
    ASSERT_TRUE(QDir(UsersRecord(r.dir.path())).removeRecursively());
    r.prompts.boxAnswers << QMessageBox::Yes;
    const qsizetype before = r.prompts.boxes.size();
    EXPECT_TRUE(r.w->close());
    EXPECT_EQ(r.prompts.boxes.size(), before + 1) << "\"End ?\" alone";
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), MarkedListed);
    EXPECT_TRUE(r.prompts.Unexpected().isEmpty());
}

// Yes ends the program without the mark, and the serial log of that run says so.
TEST_F(ExitWithMarksInMemory, YesEndsTheProgram)
{
    bool closed = false;
    const UserPrompts::Box box = ExitAnswering(QMessageBox::Yes, &closed);
    EXPECT_EQ(box.text, EndAnyway);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(r.w->tmrInter().isActive());
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
    EXPECT_EQ(r.SerialCount("<<< The program ends: no record of downloads not stored could keep the mark of "
                            "VQ35-0001234 >>>"),
              1);
}

// The record beside the store held by another program's lock (the wait for it counted in pauses), the
// user's record a folder: while the records are tried the notice says so and Exit cannot be asked twice;
// the notice is gone when the question comes.
TEST_F(ExitWithMarksInMemory, WhileTheRecordsAreTriedANoticeSaysSo)
{
    ASSERT_TRUE(QDir(BesideTheStore()).removeRecursively());
    const int holder = ::open(QFile::encodeName(BesideTheStore() + ".lock").constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    int pauses = 0;
    int progressAtPause = -1;
    QString noticeAtPause;
    bool exitOffered = true;
    r.w->sequences().setPauseForLock([&](int) {
        if (pauses++ > 0)
            return;
        progressAtPause = r.prompts.progressDepth;
        noticeAtPause = r.w->progressWindow().labelText();
        exitOffered = r.w->cmdInst(5)->isEnabled();
    });
    int progressAtQuestion = -1;
    r.prompts.onBox = [&](const UserPrompts::Box &box) {
        if (box.text == EndAnyway)
            progressAtQuestion = r.prompts.progressDepth;
    };
    bool closed = true;
    EXPECT_EQ(ExitAnswering(QMessageBox::No, &closed).text, EndAnyway);
    ::close(holder);
    EXPECT_FALSE(closed);
    EXPECT_GT(pauses, 0) << "the lock was waited for";
    EXPECT_EQ(progressAtPause, 1);
    EXPECT_EQ(noticeAtPause, Trying);
    EXPECT_FALSE(exitOffered);
    EXPECT_EQ(progressAtQuestion, 0);
    EXPECT_TRUE(r.w->cmdInst(5)->isEnabled());
}

// Two loggers whose marks no record could keep: the question names both, each on its own.
TEST_F(ExitWithMarksInMemory, TwoInstrumentsAreNamedEachOnItsOwn)
{
    r.sim.serialNo = QStringLiteral("OTHER-82");
    r.w->downloadPage()->cmdDown[1]->click();
    ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    bool closed = true;
    EXPECT_EQ(ExitAnswering(QMessageBox::No, &closed).text,
              "No record of downloads not stored could keep the mark of OTHER-82, VQ35-0001234: until a download "
              "of each is stored whole, its logger holds the only copy of its logs, and the program will not "
              "remember this after it ends. While the program runs, the mark is written at the next chance once a "
              "record can take it again (space made on the disk, the program holding its lock closed).\r\nEnd "
              "the program anyway?");
    EXPECT_FALSE(closed);
}

// The notice said while the records are tried fits its window in either edition: the text wraps inside
// the label, which stands below the busy bar and above the window's bottom. Saved for a look when
// VQ3500_SCREENSHOTS is set.
class ExitNotice : public ExitWithMarksInMemory, public ::testing::WithParamInterface<QLocale::Language>
{
};

TEST_P(ExitNotice, FitsItsWindow)
{
    const EditionScope notice{QLocale(GetParam())};
    ASSERT_TRUE(QDir(BesideTheStore()).removeRecursively());
    const int holder = ::open(QFile::encodeName(BesideTheStore() + ".lock").constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    frmUpload &window = r.w->progressWindow();
    QString text;
    QRect bar;
    QRect label;
    int needed = -1;
    QSize size;
    r.w->sequences().setPauseForLock([&](int) {
        if (needed >= 0)
            return;
        text = window.labelText();
        bar = window.amnUpload->geometry();
        label = window.lblUpload->geometry();
        needed = window.lblUpload->heightForWidth(label.width());
        size = window.size();
        ScreenshotTour::Grab(&window, QStringLiteral("exit-notice-%1").arg(QLocale(GetParam()).bcp47Name()));
    });
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::No; // "End ?", then stay
    EXPECT_FALSE(r.w->close());
    ::close(holder);
    ASSERT_GE(needed, 0) << "the lock was waited for";
    EXPECT_EQ(text, GetParam() == QLocale::Japanese
                        ? QStringLiteral("プログラムの終了前に、未保存ダウンロードの記録への書き込みをもう一度試しています "
                                         "(ロックごとに最大 2 秒待ちます)...")
                        : Trying);
    EXPECT_GT(label.top(), bar.bottom()) << "below the busy bar";
    EXPECT_GE(label.height(), needed) << "every line of the text inside the label";
    EXPECT_LE(label.bottom(), size.height() - 1) << "the label inside the window";
}

INSTANTIATE_TEST_SUITE_P(Editions, ExitNotice, ::testing::Values(QLocale::English, QLocale::Japanese),
                         [](const ::testing::TestParamInfo<QLocale::Language> &info) {
                             return info.param == QLocale::Japanese ? std::string("Japanese") : std::string("English");
                         });

} // namespace
