// A download goes by what the instrument answers at that moment, not by an identity read earlier or typed
// on the Set page: its serial number asked right before the memory is read is the one marked, the one
// asked after it must be the same for the download to count as that instrument's, and its logs carry
// the identity the instrument gave.

#include "testsupport/shell/ConnectedRig_test.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/UnstoredDownloads.h"
#include "settings/OptionPage.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace SequenceTest;

namespace
{

const QByteArray JournalHeading = "VQ3500 downloads not stored\n";
const QString Warned = QStringLiteral("The last download was not stored: the logger holds the only copy of its "
                                      "logs.\r\nVQ-3500 Data clear\r\nReady?");

// What a clear of `serialNo` would learn from the records of downloads not stored, as a start of the
// program reads them: NotStored when its logger is marked as holding logs not stored.
QString AnsweredMarkOf(const QString &serialNo)
{
    UnstoredDownloads records([] { return Globals::DatabasePath; });
    switch (records.BeforeClear(serialNo).kind) {
    case UnstoredDownloads::Knowledge::Kind::NothingKept:
        return QStringLiteral("NothingKept");
    case UnstoredDownloads::Knowledge::Kind::NotStored:
        return QStringLiteral("NotStored");
    case UnstoredDownloads::Knowledge::Kind::InDoubt:
        return QStringLiteral("InDoubt");
    case UnstoredDownloads::Knowledge::Kind::Unidentified:
        return QStringLiteral("Unidentified");
    }
    return {};
}

QByteArray JournalBesideTheStore()
{
    QFile file(Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

class AnsweredIdentity : public ConnectedRig
{
  protected:
    AnsweredIdentity() : ConnectedRig(QLocale(QLocale::English, QLocale::UnitedStates)) {}
    // The power events' heads as stored: serial number, station, user.
    QStringList PowerEventHeads() const
    {
        QStringList heads;
        DbRecordSet rows = r.Query(
            QStringLiteral("Select SerialNo, StationID, UserID From Log_Head Where Types = 7 Order By SeqNo"));
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            heads << QStringLiteral("%1 %2 %3").arg(rows.TextField("SerialNo"), rows.TextField("StationID"),
                                                   rows.TextField("UserID"));
        return heads;
    }
};

// A read, its download not stored, then another instrument on the same line without the link seeing a
// drop (a cradle without modem lines): its download is its own, and ends no mark but its own.
TEST_F(AnsweredIdentity, AnotherInstrumentAnsweringBeforeTheReadIsDownloadedAsItself)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    ASSERT_EQ(JournalBesideTheStore(), JournalHeading + "serial VQ35-0001234\n");

    r.sim.serialNo = QStringLiteral("OTHER-0002");
    r.sim.stationId = QStringLiteral("STATION-EAST");
    Click(2);
    EXPECT_EQ(PowerEventHeads(), QStringList{"OTHER-0002 STATION-EAST OPERATOR-1"});
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), SampleSnapShots);
    EXPECT_EQ(JournalBesideTheStore(), JournalHeading + "serial VQ35-0001234\n") << "the first instrument keeps its mark";
    EXPECT_EQ(r.w->ConnectedInstrument().SerialNo(), "OTHER-0002");
    const DownloadPage *page = r.w->downloadPage();
    EXPECT_EQ(page->lblStatus[5]->text(), "OTHER-0002") << "the Download page shows whose logs were stored";
    EXPECT_EQ(page->lblStatus[6]->text(), "STATION-EAST");

    EXPECT_EQ(AnsweredMarkOf(QStringLiteral("VQ35-0001234")), "NotStored");
    EXPECT_EQ(AnsweredMarkOf(QStringLiteral("OTHER-0002")), "NothingKept");

    // The first one back, and read: its memory was not read on this connection since, so its clear is
    // refused; its logs read again and still not stored, the clear warns, No by default.
    r.sim.serialNo = QStringLiteral("VQ35-0001234");
    r.sim.stationId = QStringLiteral("STATION-MAIN");
    Click(1);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefusedWithoutADownload(r, QStringLiteral("VQ35-0001234")));
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(QFile::rename(store, store + ".away"));
    Click(2);
    ASSERT_TRUE(QFile::rename(store + ".away", store));
    EXPECT_EQ(PowerEventHeads(), QStringList{"OTHER-0002 STATION-EAST OPERATOR-1"}) << "nothing stored";
    const UserPrompts::Box box = ClearAnsweredNo(r);
    EXPECT_EQ(box.text, Warned);
    EXPECT_EQ(box.defaultButton, QMessageBox::No);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// Another serial number answers after the memory was read: nobody knows whose memory it was. Nothing is
// stored, both stay marked, neither is cleared, and the page says what to do.
TEST_F(AnsweredIdentity, AnotherInstrumentAnsweringAfterTheReadStoresNothingAndMarksBoth)
{
    Click(1);
    r.OnRequest("EP,R,", 1, [this] { r.sim.serialNo = QStringLiteral("OTHER-0002"); });
    Click(2);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
    EXPECT_EQ(JournalBesideTheStore(), JournalHeading + "serial VQ35-0001234\nserial OTHER-0002\n");
    const QString said = QStringLiteral(
        "The instrument answered with the serial number VQ35-0001234 before its memory was read and OTHER-0002 "
        "after it: nobody can tell whose memory was read. None of its logs were stored, both instruments stay "
        "marked as holding logs not stored, and neither logger will be cleared. Download each instrument "
        "again on its own.");
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, said));
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("another-answers-after-the-read"));

    // Neither is cleared without a read of its own, and once read, neither without a download of its own;
    // each stays marked.
    const qsizetype asked = r.prompts.boxes.size();
    Click(3);
    EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before any question";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, QStringLiteral(
        "The logger was not cleared: the instrument answered with two serial numbers around its last memory "
        "read, so nobody can tell which instrument is connected. Read it with Instrument Information first.")));
    Click(1);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefusedWithoutADownload(r, QStringLiteral("OTHER-0002")));
    r.sim.serialNo = QStringLiteral("VQ35-0001234");
    Click(1);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefusedWithoutADownload(r, QStringLiteral("VQ35-0001234")));
    EXPECT_EQ(AnsweredMarkOf(QStringLiteral("VQ35-0001234")), "NotStored");
    EXPECT_EQ(AnsweredMarkOf(QStringLiteral("OTHER-0002")), "NotStored");
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// No answer to the serial number after a read that went well: nobody can tell the read was that
// instrument's memory, so it is not read again to prove it and none of its logs is stored; its mark stays,
// the page says why, and its clear is refused before any question.
TEST_F(AnsweredIdentity, NoAnswerAfterTheReadStoresNothingAndKeepsTheMark)
{
    Click(1);
    r.OnRequest("EP,R,", 1, [this] { r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R", 10); });
    Click(2);
    r.sim.clearFaults();
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
    EXPECT_EQ(r.RequestCount("EP,R,0000"), 1) << "not read again the other way round";
    EXPECT_EQ(JournalBesideTheStore(), JournalHeading + "serial VQ35-0001234\n");
    const QString said = QStringLiteral(
        "The instrument did not answer with its serial number after its memory was read: nobody can tell that the "
        "read was the memory of VQ35-0001234, the serial number it answered before the read, so none of its logs "
        "were stored, its logger stays marked as holding logs not stored and is not cleared. Download it again.");
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, said));
    EXPECT_EQ(r.SerialCount("<<< Memory read not proven: the serial number after it went unanswered, so it was not "
                            "read again >>>"),
              1);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefusedWithoutADownload(r, QStringLiteral("VQ35-0001234")));
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// A Station ID typed on the Set page and not sent is no part of the instrument: its power events are
// stored under the station the instrument gives, and the same memory downloaded again stores nothing new.
TEST_F(AnsweredIdentity, AStationTypedAndNotSentLabelsNothingAndTheSameMemoryIsStoredOnce)
{
    Click(1);
    OptionPage *page = r.w->optionPage();
    page->ShowOptionPage();
    page->txtOption[1]->setFocus();
    page->txtOption[1]->end(false);
    QTest::keyClicks(page->txtOption[1], "X");
    ASSERT_EQ(r.w->ConnectedInstrument().StationID(), "STATION-MAINX");
    Click(2);
    page->txtOption[1]->selectAll();
    QTest::keyClicks(page->txtOption[1], "STATION-MAIN");
    Click(2);
    EXPECT_EQ(PowerEventHeads(), QStringList{"VQ35-0001234 STATION-MAIN OPERATOR-1"});
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), SamplePowerEvents);
    EXPECT_EQ(r.sim.stationId, "STATION-MAIN") << "nothing was sent";
}

} // namespace
