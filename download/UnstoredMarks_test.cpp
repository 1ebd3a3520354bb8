// The marks of downloads not stored as the program makes them: under the serial number read from the
// instrument (never the Option page's box), before the memory is read, in the record beside the store and
// in the user's own, and kept until the snap shots and the power events are stored whole.

#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/uclTnif.h"
#include "settings/OptionPage.h"
#include "testsupport/EditionScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace SequenceTest;

namespace
{

const QByteArray MarkedHeading = "VQ3500 downloads not stored\n";
const QByteArray MarkedListed = MarkedHeading + "serial VQ35-0001234\n";
const QString MarkedWarned = QStringLiteral("The last download was not stored: the logger holds the only copy of its "
                                      "logs.\r\nVQ-3500 Data clear\r\nReady?");
const QString MarkedOrdinary = QStringLiteral("VQ-3500 Data clear\r\nReady?");

QByteArray RecordBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QString BesideTheStore()
{
    return Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored");
}

// The record in the user's data folder of a rig's work folder.
QString UsersRecord(const QString &workFolder)
{
    return QDir(QDir(workFolder).filePath(QStringLiteral(".user-data")))
        .filePath(QCoreApplication::applicationName() + QStringLiteral("/VQ3500.unstored"));
}

class UnstoredMarks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
    }
    void Click(int index) { r.w->downloadPage()->cmdDown[index]->click(); }
    void DownloadNotStored() { ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r)); }
    void ExpectWarned()
    {
        const UserPrompts::Box box = ClearAnsweredNo(r);
        EXPECT_EQ(box.text, MarkedWarned);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
        EXPECT_EQ(r.RequestCount("XC,"), 0);
    }
    // A letter typed after the serial number in the Option page's box: into the record, nothing sent.
    void TypeInSerialNoBox()
    {
        OptionPage *page = r.w->optionPage();
        page->ShowOptionPage();
        page->txtOption[0]->setFocus();
        page->txtOption[0]->end(false);
        QTest::keyClicks(page->txtOption[0], "X");
        ASSERT_EQ(r.w->ConnectedInstrument().SerialNo(), "VQ35-0001234X");
    }
    void Restarted()
    {
        ASSERT_TRUE(r.Restart());
        ASSERT_TRUE(r.Connect());
        Click(1);
    }

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    Rig r;
};

// Download Logger Data pressed first: the identity is read before the memory, and the mark is the
// instrument's, written before the first block is asked for.
TEST_F(UnstoredMarks, ADownloadReadsTheIdentityAndMarksBothRecordsBeforeTheMemory)
{
    QByteArray besideAtFirstBlock, usersAtFirstBlock;
    r.OnRequest("EP,R,", 1, [&] {
        besideAtFirstBlock = RecordBytes(BesideTheStore());
        usersAtFirstBlock = RecordBytes(UsersRecord(r.dir.path()));
    });
    Click(2);
    ExpectSampleStored(r);
    const QList<QByteArray> requests = r.Requests();
    const qsizetype identity = requests.indexOf("IN,R,");
    const auto firstBlock = std::find_if(requests.begin(), requests.end(),
                                         [](const QByteArray &q) { return q.startsWith("EP,R,"); });
    ASSERT_NE(identity, -1);
    ASSERT_NE(firstBlock, requests.end());
    EXPECT_LT(identity, firstBlock - requests.begin()) << "identified before the memory is read";
    EXPECT_EQ(besideAtFirstBlock, MarkedListed);
    EXPECT_EQ(usersAtFirstBlock, MarkedListed);
    // Stored whole: the mark is gone from both.
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedHeading);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), MarkedHeading);
}

TEST_F(UnstoredMarks, AnInstrumentThatCannotBeIdentifiedHasNoMemoryRead)
{
    r.sim.injectFault(SimInstrument::Fault::NoReply, "VP,R", 10);
    Click(2);
    EXPECT_EQ(r.RequestCount("EP,R,"), 0);
    ExpectInfoInOrder(r, {{5465, Green}, {9959, Red}, {5466, Red}});
    EXPECT_EQ(RecordBytes(BesideTheStore()), "<none>") << "no mark of an unknown logger";
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), "<none>");
}

// The power events are part of a download stored whole: snap shots stored and power events refused
// leave the mark.
TEST_F(UnstoredMarks, PowerEventsNotStoredLeaveTheClearWarned)
{
    {
        Db store;
        ASSERT_TRUE(store.Open(Globals::DatabasePath));
        ASSERT_TRUE(store.Execute(QStringLiteral("Create Trigger RefusePower Before Insert On Power_Event "
                                                 "Begin Select Raise(Abort, 'refused'); End;")));
    }
    Click(1);
    Click(2);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), SampleSnapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed);
    ExpectWarned();
}

// The box of the Option page is not the instrument: a letter typed there, after or before a download
// not stored, changes nothing of the mark or the clear's look-up, after a new start too.
TEST_F(UnstoredMarks, ALetterTypedInTheSerialNoBoxAfterADownloadNotStoredKeepsTheWarning)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    ASSERT_NO_FATAL_FAILURE(TypeInSerialNoBox());
    ExpectWarned();
}

TEST_F(UnstoredMarks, ALetterTypedInTheSerialNoBoxBeforeADownloadNotStoredMarksTheInstrumentAsRead)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(TypeInSerialNoBox());
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed);
    ASSERT_NO_FATAL_FAILURE(Restarted());
    ExpectWarned();
}

// A serial number written with Update: the logger still holds what it held, under its new number.
TEST_F(UnstoredMarks, ASerialNumberWrittenWithUpdateCarriesTheMark)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    OptionPage *page = r.w->optionPage();
    page->ShowOptionPage();
    page->txtOption[0]->selectAll();
    QTest::keyClicks(page->txtOption[0], "NEW-0007");
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    page->cmdOption[0]->click();
    ASSERT_EQ(r.sim.serialNo, "NEW-0007");
    const QByteArray moved = MarkedHeading + "serial NEW-0007\n";
    EXPECT_EQ(RecordBytes(BesideTheStore()), moved);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), moved);
    ExpectWarned();
    ASSERT_NO_FATAL_FAILURE(Restarted());
    ExpectWarned();
}

// Switched off and on after a download not stored: Update waits for a new read, so no serial number is
// written to the instrument without its marks going with it.
TEST_F(UnstoredMarks, UpdateWaitsForAReadAfterTheInstrumentWasSwitchedOffAndOn)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    r.sim.powerOff();
    ASSERT_TRUE(Rig::RunUntil([this] { return !r.w->uclTN5105().Connected(); }));
    ASSERT_TRUE(r.Connect());
    OptionPage *page = r.w->optionPage();
    page->ShowOptionPage();
    page->txtOption[0]->selectAll();
    QTest::keyClicks(page->txtOption[0], "NEW-0007");
    EXPECT_FALSE(page->cmdOption[0]->isEnabled()) << "the instrument connected was not read";
    page->cmdOption_Click(0);
    EXPECT_EQ(r.sim.serialNo, "VQ35-0001234");

    Click(1);
    page->ShowOptionPage();
    page->txtOption[0]->selectAll();
    QTest::keyClicks(page->txtOption[0], "NEW-0007");
    EXPECT_TRUE(page->cmdOption[0]->isEnabled());
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    page->cmdOption[0]->click();
    ASSERT_EQ(r.sim.serialNo, "NEW-0007");
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedHeading + "serial NEW-0007\n");
}

// Neither record can keep the mark: the page says, in red, what the user must not do and that the
// program forgets it at its end.
TEST_F(UnstoredMarks, BothRecordsRefusingIsSaidWithWhatItMeans)
{
    ASSERT_TRUE(QDir().mkpath(BesideTheStore()));
    ASSERT_TRUE(QDir().mkpath(UsersRecord(r.dir.path())));
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    const QString said = Rig::Text(9955);
    const QList<InfoLine> lines = r.InfoLines();
    const auto line = std::find_if(lines.begin(), lines.end(), [&said](const InfoLine &l) { return l.text == said; });
    ASSERT_NE(line, lines.end()) << Dump(lines).toStdString();
    EXPECT_EQ(line->colour, Red);
    EXPECT_EQ(r.SerialCount("<<< " + said + " >>>"), 2) << "at the mark and again at the end";
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("both-records-refuse"));
    ExpectWarned();
}

// A mark speaks of the logger, not of a store: another work folder of the same account (or the store
// moved) warns of it, and a download stored whole there ends it.
TEST(UnstoredMarksAnotherFolder, ADownloadNotStoredIsWarnedInAnotherWorkFolderOfTheAccount)
{
    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    // The account's data folder outlives the first work folder.
    QTemporaryDir account;
    const QString kept = account.filePath(QStringLiteral("VQ3500.unstored"));
    {
        Rig first;
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.Connect());
        first.w->downloadPage()->cmdDown[1]->click();
        ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(first));
        ASSERT_EQ(RecordBytes(UsersRecord(first.dir.path())), MarkedListed);
        first.w.reset();
        ASSERT_TRUE(QFile::copy(UsersRecord(first.dir.path()), kept));
    }
    Rig second;
    ASSERT_TRUE(second.started);
    // The same account: its data folder holds what the first left there.
    const QString secondsRecord = UsersRecord(second.dir.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(secondsRecord).absolutePath()));
    ASSERT_TRUE(QFile::copy(kept, secondsRecord));
    ASSERT_TRUE(second.Connect());
    second.w->downloadPage()->cmdDown[1]->click();
    const UserPrompts::Box warned = ClearAnsweredNo(second);
    EXPECT_EQ(warned.text, MarkedWarned);
    EXPECT_EQ(warned.defaultButton, QMessageBox::No);
    EXPECT_EQ(RecordBytes(BesideTheStore()), "<none>") << "nothing beside this store";

    second.w->downloadPage()->cmdDown[0]->click();
    ExpectSampleStored(second);
    EXPECT_EQ(RecordBytes(secondsRecord), MarkedHeading) << "stored whole here: the account's mark ends";
    EXPECT_EQ(ClearAnsweredNo(second).text, MarkedOrdinary);
}

} // namespace
