// The marks of downloads not stored as the program makes them: under the serial number read from the
// instrument (never the Option page's box), before the memory is read, in the record beside the store and
// in the user's own, and kept until the snap shots and the power events are stored whole. A start that
// read no memory of the instrument refuses its clear before any question; the mark is found all the same.

#include "testsupport/shell/ConnectedRig_test.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/UnstoredDownloads.h"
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

// Whether a clear of `serialNo` finds its logger marked as holding logs not stored, reading the records as
// a start of the program reads them.
bool MarkFoundFor(const QString &serialNo)
{
    return UnstoredDownloads([] { return Globals::DatabasePath; }).BeforeClear(serialNo).kind ==
           UnstoredDownloads::Knowledge::Kind::NotStored;
}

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

class UnstoredMarks : public ConnectedRig
{
  protected:
    UnstoredMarks() : ConnectedRig(QLocale(QLocale::English, QLocale::UnitedStates)) {}
    void DownloadNotStored() { ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r)); }
    // A folder in each record's place: the download's mark is kept in memory only.
    void DownloadNotStoredNorMarked()
    {
        ASSERT_TRUE(QDir().mkpath(BesideTheStore()));
        ASSERT_TRUE(QDir().mkpath(UsersRecord(r.dir.path())));
        Click(1);
        ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    }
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
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    EXPECT_FALSE(MarkFoundFor(QStringLiteral("VQ35-0001234X"))) << "the box's text is no instrument";
    ExpectClearRefusedWithoutADownload(r, QStringLiteral("VQ35-0001234"));
}

// A serial number written with Update: the logger still holds what it held, under its new number, and
// the old number stays marked, since nothing tells this instrument from another one that took the number.
// No memory was read under the new number: its clear is refused before any question, then and after a
// new start.
TEST_F(UnstoredMarks, ASerialNumberWrittenWithUpdateCarriesTheMarkAndEndsNone)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    TypeOnSetPage(r, 0, QStringLiteral("NEW-0007"));
    OptionPage *page = r.w->optionPage();
    // The journals as they are when the instrument takes the new number: a program ended there leaves
    // the logger warned of under either number.
    QByteArray besideAtTheWrite, usersAtTheWrite;
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&](const QByteArray &request) {
        if (request.startsWith("IN,W,")) {
            besideAtTheWrite = RecordBytes(BesideTheStore());
            usersAtTheWrite = RecordBytes(UsersRecord(r.dir.path()));
        }
    });
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    page->cmdOption[0]->click();
    ASSERT_EQ(r.sim.serialNo, "NEW-0007");
    const QByteArray both = MarkedListed + "serial NEW-0007\n";
    EXPECT_EQ(besideAtTheWrite, both);
    EXPECT_EQ(usersAtTheWrite, both);
    // The instrument answers with the new number: the old one's marks stay all the same.
    EXPECT_EQ(RecordBytes(BesideTheStore()), both);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), both);
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("NEW-0007")));
    ExpectClearRefusedWithoutADownload(r, QStringLiteral("NEW-0007"));
    ASSERT_NO_FATAL_FAILURE(Restarted());
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("NEW-0007")));
    ExpectClearRefusedWithoutADownload(r, QStringLiteral("NEW-0007"));
    // Its memory read on this connection, its logs still not stored: the question warns.
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    ExpectWarned();
}

// Another instrument answers on the line (no drop the link sees) when Update is about to write a serial
// number: nothing is written, the marks stay as they were, and the page says why.
TEST_F(UnstoredMarks, AnUpdateToAnotherInstrumentAnsweringWritesNothing)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    TypeOnSetPage(r, 0, QStringLiteral("NEW-0007"));
    OptionPage *page = r.w->optionPage();
    r.sim.serialNo = QStringLiteral("OTHER-0002");
    r.prompts.boxAnswers << QMessageBox::Yes;
    page->cmdOption[0]->click();
    EXPECT_EQ(r.sim.serialNo, "OTHER-0002");
    EXPECT_EQ(r.RequestCount("IN,W,"), 0);
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), MarkedListed);
    EXPECT_TRUE(r.InfoTexts().contains(
        "The settings were not updated: the instrument connected answers with the serial number OTHER-0002, not "
        "VQ35-0001234 as read on this connection, so nothing was sent to it. Read it with Instrument Information "
        "first, then try again."))
        << Dump(r.InfoLines()).toStdString();
    EXPECT_FALSE(r.w->sequences().InstrumentReadOnThisConnection());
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
    TypeOnSetPage(r, 0, QStringLiteral("NEW-0007"));
    OptionPage *page = r.w->optionPage();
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
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed + "serial NEW-0007\n");
}

const QString NeitherRecordKeepsTheMark =
    QStringLiteral("Neither record of downloads not stored could keep the mark of VQ35-0001234. Until a download "
                   "of this instrument is stored whole, its logger holds the only copy of its logs: do not clear "
                   "it before then. The program tries the records again at every change and when it ends; if "
                   "none can take the mark by then, it will not remember this after it ends.");
const QString AskedAtTheEnd =
    QStringLiteral("No record of downloads not stored could keep the mark of VQ35-0001234: until a download of "
                   "this instrument is stored whole, its logger holds the only copy of its logs, and the program will not "
                   "remember this after it ends. While the program runs, the mark is written at the next chance "
                   "once a record can take it again (space made on the disk, the program holding its lock "
                   "closed).\r\nEnd the program anyway?");

// Neither record can keep the mark: the page says once, in red, which instrument, what the user must not
// do and what the program does about it.
TEST_F(UnstoredMarks, BothRecordsRefusingIsSaidOnceWithWhatItMeans)
{
    ASSERT_NO_FATAL_FAILURE(DownloadNotStoredNorMarked());
    const QList<InfoLine> lines = r.InfoLines();
    const auto said = std::count_if(lines.begin(), lines.end(), [](const InfoLine &l) {
        return l.text == NeitherRecordKeepsTheMark && l.colour == Red;
    });
    EXPECT_EQ(said, 1) << Dump(lines).toStdString();
    const auto refused = std::count_if(lines.begin(), lines.end(), [](const InfoLine &l) {
        return l.text.startsWith(QStringLiteral("The record of downloads not stored"));
    });
    EXPECT_EQ(refused, 2) << "each record's refusal once";
    EXPECT_EQ(r.SerialCount("<<< " + NeitherRecordKeepsTheMark + " >>>"), 1);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("both-records-refuse"));
    ExpectWarned();
}

// Both records refused the mark, and the folder beside the store can take it again before the exit: the
// mark is written then, and a new start finds it.
TEST_F(UnstoredMarks, AMarkNoRecordTookIsWrittenOnceARecordCanTakeIt)
{
    ASSERT_NO_FATAL_FAILURE(DownloadNotStoredNorMarked());
    ASSERT_TRUE(QDir(BesideTheStore()).removeRecursively());
    ASSERT_TRUE(QDir(UsersRecord(r.dir.path())).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(Restarted());
    EXPECT_FALSE(r.prompts.BoxTexts().contains(AskedAtTheEnd)) << "nothing left to ask at the exit";
    EXPECT_EQ(RecordBytes(BesideTheStore()), MarkedListed);
    EXPECT_EQ(RecordBytes(UsersRecord(r.dir.path())), MarkedListed);
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    ExpectClearRefusedWithoutADownload(r, QStringLiteral("VQ35-0001234"));
}

// Still no record takes it at the exit: the program asks before it forgets which logger holds the only
// copy, and the serial log of the run that ended says so (the main window's tests answer No).
TEST_F(UnstoredMarks, AMarkNoRecordTakesIsAskedAboutBeforeTheProgramEnds)
{
    ASSERT_NO_FATAL_FAILURE(DownloadNotStoredNorMarked());
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Yes;
    const qsizetype before = r.prompts.boxes.size();
    ASSERT_TRUE(r.w->close());
    ASSERT_EQ(r.prompts.boxes.size(), before + 2);
    EXPECT_EQ(r.prompts.boxes[before + 1].text, AskedAtTheEnd); // after the question whether to end
    EXPECT_EQ(r.SerialCount("<<< The program ends: no record of downloads not stored could keep the mark of "
                            "VQ35-0001234 >>>"),
              1);
}

// A mark speaks of the logger, not of a store: another work folder of the same account (or the store
// moved) finds it, and a download stored whole there ends it.
TEST(UnstoredMarksAnotherFolder, ADownloadNotStoredIsWarnedInAnotherWorkFolderOfTheAccount)
{
    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    // One account: both work folders find their user's record in the same data folder.
    QTemporaryDir account;
    const auto sameAccount = [&account](const QString &) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(account.path()));
    };
    const QString usersRecord =
        account.filePath(QCoreApplication::applicationName() + QStringLiteral("/VQ3500.unstored"));
    {
        Rig first({false, false, false}, Rig::Line::Memory, sameAccount);
        ASSERT_TRUE(first.started);
        ASSERT_TRUE(first.Connect());
        first.w->downloadPage()->cmdDown[1]->click();
        ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(first));
        ASSERT_EQ(RecordBytes(usersRecord), MarkedListed);
    }
    Rig second({false, false, false}, Rig::Line::Memory, sameAccount);
    ASSERT_TRUE(second.started);
    ASSERT_TRUE(second.Connect());
    second.w->downloadPage()->cmdDown[1]->click();
    EXPECT_TRUE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    ExpectClearRefusedWithoutADownload(second, QStringLiteral("VQ35-0001234"));
    EXPECT_EQ(RecordBytes(BesideTheStore()), "<none>") << "nothing beside this store";

    second.w->downloadPage()->cmdDown[0]->click();
    ExpectSampleStored(second);
    EXPECT_EQ(RecordBytes(usersRecord), MarkedHeading) << "stored whole here: the account's mark ends";
    EXPECT_FALSE(MarkFoundFor(QStringLiteral("VQ35-0001234")));
    EXPECT_EQ(ClearAnsweredNo(second).text, MarkedOrdinary);
}

} // namespace
