// Update writes only to the instrument whose settings the Set page holds: every Update asks the instrument
// its serial number first and sends nothing to another one or to none, and a serial number written ends
// no mark of a download not stored, since nothing tells the instrument with its new number from another
// one that took it.

#include "testsupport/shell/ConnectedRig_test.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "settings/OptionPage.h"
#include "testsupport/EditionScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

namespace
{

const QByteArray OldMarked = "VQ3500 downloads not stored\nserial VQ35-0001234\n";
const QByteArray OldAndNewMarked = OldMarked + "serial NEW-0007\n";
const QString UpdateWarnedClear = QStringLiteral("The last download was not stored: the logger holds the only copy "
                                                 "of its logs.\r\nVQ-3500 Data clear\r\nReady?");

// Both journals of downloads not stored: beside the store and in the user's data folder.
QList<QByteArray> UpdateJournals(const Rig &r)
{
    const QString users = QDir(r.dir.filePath(QStringLiteral(".user-data")))
                              .filePath(QCoreApplication::applicationName() + QStringLiteral("/VQ3500.unstored"));
    QList<QByteArray> journals;
    for (const QString &path : {Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored"), users}) {
        QFile file(path);
        journals << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"));
    }
    return journals;
}

class UpdateIdentity : public ConnectedRig
{
  protected:
    UpdateIdentity() : ConnectedRig(QLocale(QLocale::English, QLocale::UnitedStates)) {}
    OptionPage &Page()
    {
        OptionPage *page = r.w->optionPage();
        page->ShowOptionPage();
        return *page;
    }
    void Type(int box, const char *text) { TypeOnSetPage(r, box, QString::fromLatin1(text)); }
    // Update pressed and agreed to (the completion box answered when it comes).
    void Update()
    {
        r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
        ASSERT_TRUE(Page().cmdOption[0]->isEnabled());
        Page().cmdOption[0]->click();
    }
    QList<QByteArray> Writes() const
    {
        QList<QByteArray> writes;
        for (const QByteArray &request : r.Requests()) {
            if (request.contains(",W,"))
                writes << request;
        }
        return writes;
    }
    // The instrument answering as the one read: its clear is the warned question, No by default.
    void ExpectClearWarned()
    {
        Click(1);
        const UserPrompts::Box box = ClearAnsweredNo(r);
        EXPECT_EQ(box.text, UpdateWarnedClear);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
        EXPECT_EQ(r.RequestCount("XC,"), 0);
    }
};

// Another instrument answers on the line without a drop, or none answers, when Update is about to send:
// whatever the settings, nothing is written, the marks stay as they were, and the page says why.
struct RefusedUpdateCase {
    const char *name;
    int box; // 0 serial number, 1 station ID
    const char *typed;
    bool anotherAnswers; // else nothing answers
    QString said;
};

void PrintTo(const RefusedUpdateCase &c, std::ostream *out)
{
    *out << c.name;
}

const QString AnotherAnswersSaid = QStringLiteral(
    "The settings were not updated: the instrument connected answers with the serial number OTHER-0002, not "
    "VQ35-0001234 as read on this connection, so nothing was sent to it. Read it with Instrument Information "
    "first, then try again.");
const QString NoneAnswersSaid = QStringLiteral(
    "The settings were not updated: the instrument did not answer when asked its serial number right before "
    "the update, so nothing was sent to it. Check the cable and the instrument's power, then try again.");

class RefusedUpdate : public UpdateIdentity, public ::testing::WithParamInterface<RefusedUpdateCase>
{
};

TEST_P(RefusedUpdate, SendsNothingAndSaysWhy)
{
    const RefusedUpdateCase &c = GetParam();
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    Type(c.box, c.typed);
    if (c.anotherAnswers)
        r.sim.serialNo = QStringLiteral("OTHER-0002");
    else
        r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R", 10);
    r.sim.clearLog();
    ASSERT_NO_FATAL_FAILURE(Update());
    r.sim.clearFaults();
    EXPECT_TRUE(Writes().isEmpty()) << QString::fromLatin1(Writes().join(' ')).toStdString();
    EXPECT_GE(r.RequestCount("IN,R"), 1) << "the instrument was asked";
    EXPECT_EQ(r.sim.stationId, "STATION-MAIN");
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, c.said));
    EXPECT_EQ(UpdateJournals(r), (QList<QByteArray>{OldMarked, OldMarked}));
}

INSTANTIATE_TEST_SUITE_P(
    UpdateIdentity, RefusedUpdate,
    ::testing::Values(RefusedUpdateCase{"StationIdAnotherAnswers", 1, "STATION-NEW", true, AnotherAnswersSaid},
                      RefusedUpdateCase{"StationIdNoneAnswers", 1, "STATION-NEW", false, NoneAnswersSaid},
                      RefusedUpdateCase{"SerialNoAnotherAnswers", 0, "NEW-0007", true, AnotherAnswersSaid},
                      RefusedUpdateCase{"SerialNoNoneAnswers", 0, "NEW-0007", false, NoneAnswersSaid}),
    [](const ::testing::TestParamInfo<RefusedUpdateCase> &info) { return std::string(info.param.name); });

// A serial number written ends no mark, whatever answers afterwards: the old number stays marked beside
// the new in both journals, and the instrument answering it again is warned of at its next clear.
struct MarkKeptCase {
    const char *name;
    // What answers on the line once the instrument has acknowledged the new number.
    std::function<void(SimInstrument &)> afterTheWrite;
    const char *answersAfterTheWrite;
};

void PrintTo(const MarkKeptCase &c, std::ostream *out)
{
    *out << c.name;
}

class UpdateEndsNoMark : public UpdateIdentity, public ::testing::WithParamInterface<MarkKeptCase>
{
};

TEST_P(UpdateEndsNoMark, TheOldNumberStaysMarkedAndItsClearWarned)
{
    const MarkKeptCase &c = GetParam();
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    Type(0, "NEW-0007");
    r.OnRequest("IN,W", 1, [this, &c] { c.afterTheWrite(r.sim); });
    ASSERT_NO_FATAL_FAILURE(Update());
    ASSERT_EQ(r.sim.serialNo, c.answersAfterTheWrite);
    EXPECT_EQ(UpdateJournals(r), (QList<QByteArray>{OldAndNewMarked, OldAndNewMarked}));

    // The instrument whose logger was downloaded and not stored answers its old number again.
    r.sim.serialNo = QStringLiteral("VQ35-0001234");
    r.sim.stationId = QStringLiteral("STATION-MAIN");
    ASSERT_NO_FATAL_FAILURE(ExpectClearWarned());
    EXPECT_EQ(UpdateJournals(r), (QList<QByteArray>{OldAndNewMarked, OldAndNewMarked}));
}

INSTANTIATE_TEST_SUITE_P(
    UpdateIdentity, UpdateEndsNoMark,
    ::testing::Values(
        // Another instrument on the line just as the number is sent takes it, and answers it afterwards.
        MarkKeptCase{"AnotherInstrumentTakesTheNewNumber",
                     [](SimInstrument &sim) { sim.stationId = QStringLiteral("STATION-EAST"); }, "NEW-0007"},
        // The instrument acknowledges the number and then answers its old one.
        MarkKeptCase{"AcknowledgedThenTheOldNumberAnswers",
                     [](SimInstrument &sim) { sim.serialNo = QStringLiteral("VQ35-0001234"); }, "VQ35-0001234"}),
    [](const ::testing::TestParamInfo<MarkKeptCase> &info) { return std::string(info.param.name); });

// No answer after the write: nobody knows which instrument is connected, so nothing is updated or cleared
// before the next read, and the page says so.
TEST_F(UpdateIdentity, NoAnswerAfterTheSerialNumberWasWrittenForgetsTheRead)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    Type(0, "NEW-0007");
    r.OnRequest("IN,W", 1, [this] { r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R", 10); });
    ASSERT_NO_FATAL_FAILURE(Update());
    r.sim.clearFaults();
    ASSERT_EQ(r.sim.serialNo, "NEW-0007");
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, QStringLiteral(
        "After the serial number NEW-0007 was written, the instrument did not answer with it when asked again: "
        "which instrument is connected is no longer known. Read it with Instrument Information before the next "
        "update or logger clear.")));
    EXPECT_FALSE(r.w->sequences().InstrumentReadOnThisConnection());
    Type(2, "OPERATOR-2");
    EXPECT_FALSE(Page().cmdOption[0]->isEnabled());
    EXPECT_EQ(UpdateJournals(r), (QList<QByteArray>{OldAndNewMarked, OldAndNewMarked}));

    // A clear asked now is refused before its question, for the reason that holds: not a power cycle.
    const qsizetype asked = r.prompts.boxes.size();
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.prompts.boxes.size(), asked);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text,
              "The logger was not cleared: the instrument did not answer with the serial number just written to "
              "it, so which instrument is connected is not known. Read it with Instrument Information first.");
    EXPECT_EQ(r.InfoLines().last().colour, Red);
}

// Another instrument answered right before a memory read: its identity stands on the Set page beside the
// first instrument's settings, which Update does not send to it before Instrument Information reads it.
TEST_F(UpdateIdentity, AnotherInstrumentsIdentityTakenBeforeTheReadIsNotUpdatedBeforeItIsRead)
{
    Click(1);
    r.sim.serialNo = QStringLiteral("OTHER-0002");
    r.sim.stationId = QStringLiteral("STATION-EAST");
    Click(2);
    EXPECT_EQ(Page().txtOption[0]->text(), "OTHER-0002");
    Type(2, "OPERATOR-2");
    r.sim.clearLog();
    const qsizetype asked = r.prompts.boxes.size();
    Page().cmdOption[0]->click();
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before the question";
    EXPECT_EQ(r.sim.userId, "OPERATOR-1");
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("update-refused-identity-taken-before-the-read"));
    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, QStringLiteral(
        "The settings were not updated: the instrument connected answered with the serial number OTHER-0002 right "
        "before its memory was read, and its settings have not been read, so those on this page may be another "
        "instrument's. Read it with Instrument Information first, then try again.")));

    Click(1);
    Type(2, "OPERATOR-2");
    ASSERT_NO_FATAL_FAILURE(Update());
    EXPECT_EQ(r.sim.userId, "OPERATOR-2");
    EXPECT_EQ(r.sim.stationId, "STATION-EAST");
}

} // namespace

// The instrument acknowledges the new number and then answers with its old one: the number did not
// take. The pages show what it answers, and the Update is not reported complete.
TEST_F(UpdateIdentity, AnAcknowledgedNumberTheInstrumentDoesNotAnswerIsPutBackAndSaid)
{
    Click(1);
    Type(0, "NEW-0007");
    r.OnRequest("IN,W", 1, [this] { r.sim.serialNo = QStringLiteral("VQ35-0001234"); });
    const qsizetype boxes = r.prompts.boxes.size();
    ASSERT_NO_FATAL_FAILURE(Update());

    ASSERT_NO_FATAL_FAILURE(ExpectRedLine(r, QStringLiteral(
        "The instrument acknowledged the serial number NEW-0007 but answers with VQ35-0001234 when asked again: "
        "its serial number was not changed. The pages show VQ35-0001234, the number it answers.")));
    EXPECT_FALSE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Upload Complete.")));
    EXPECT_EQ(r.prompts.boxes.size(), boxes + 1) << "the question only, no completion box";
    EXPECT_EQ(r.w->ConnectedInstrument().SerialNo(), "VQ35-0001234");
    EXPECT_EQ(r.w->downloadPage()->lblStatus[5]->text(), "VQ35-0001234");
    EXPECT_EQ(Page().txtOption[0]->text(), "VQ35-0001234");
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("download-page-serial-number-not-kept"));
    ScreenshotTour::Grab(r.w->optionPage(), QStringLiteral("set-page-serial-number-not-kept"));
    EXPECT_TRUE(r.w->sequences().InstrumentReadOnThisConnection()) << "still the instrument read";
}
