/*
 * Tests of the Option page against a simulated instrument. Each fixture test connects the
 * simulator, reads its settings into a record, attaches the page to that record, the link, a
 * recording host and scripted prompts, and then fills the page. The tests type into the boxes or
 * call the click handlers directly. They then check the write requests the simulator received, the
 * record's raised change flags, the host's log lines and questions, and the message boxes shown.
 * The page's clock is pinned through Now, so clock labels, serial-log stamps and the Date/Time Set
 * request are the same on every run.
 */
#include "settings/OptionPage.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/clsInstrument.h"
#include "grid/Grid.h"
#include "testsupport/SettingsTestSupport.h"
#include "testsupport/ConnectedLink.h"
#include "testsupport/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{


// One information-log line as the page handed it to the host, kept so tests can check both its
// text and its colour.
struct InfoLine {
    QString text;
    QColor colour;
};

// Host that records every call in `lines` and `asked` and answers from plain fields that a test
// can flip, so refusals by the window can be staged without a real main window.
class RecordingHost : public OptionPageHost
{
  public:
    void AddInfoLog(const QString &text, const QColor &colour) override { lines.append({text, colour}); }
    bool SequenceRunning() const override { return running; }
    bool InstrumentReadOnThisConnection() const override { return readHere; }
    bool SettingsReadOnThisConnection() override { return settingsReadHere; }
    bool InstrumentToBeWritten(const std::optional<QString> &newSerialNo) override
    {
        // The question is logged with the number of writes already sent, so a test can prove the
        // window was asked before anything reached the instrument.
        if (newSerialNo)
            asked << QStringLiteral("%1 to be written after %2 writes").arg(*newSerialNo).arg(writesSent());
        else
            asked << QStringLiteral("settings to be written after %1 writes").arg(writesSent());
        // The same answer is given for a serial-number Update and for a plain settings Update, so
        // one flag stages both refusals.
        return instrumentMayBeWritten;
    }
    bool SerialNoWritten(const QString &written, bool acknowledged) override
    {
        // Always accepts, so the page never sees a failed serial-number check here; only the
        // acknowledged/in-doubt word varies between tests.
        asked << QStringLiteral("%1 %2").arg(written, acknowledged ? "taken" : "in doubt");
        return true;
    }
    QList<InfoLine> lines;
    QStringList asked;
    // Counts nothing by default, which makes every question read "after 0 writes". One test swaps
    // in a real count of the simulator's writes.
    std::function<qsizetype()> writesSent = [] { return qsizetype(0); };
    bool running = false;
    bool readHere = true;
    bool settingsReadHere = true;
    bool instrumentMayBeWritten = true;
};

// The exact colours the page is expected to use for success and failure lines; compared with
// QColor equality.
const QColor Green{0, 192, 0};
const QColor Red{255, 0, 0};

// A page on the connected instrument's record, read from the simulated instrument.
class OptionPageTest : public ::testing::Test
{
  protected:
    // The order matters. Connect, read, attach, pin the clock, show and fill come first. Only then
    // are the requests cleared, so Writes() sees just what the test body caused and not the reads
    // made while connecting.
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before the page is attached to an unread record.
        ASSERT_TRUE(sim.connect());
        ASSERT_TRUE(sim.link.GetInstrument(&record));
        // -1 is the value the offline test also uses. The 0 used later counts as connected but not
        // read, which withdraws Update.
        record.setCommFlags(-1);
        prompts.defaultAnswer = QMessageBox::Yes; // every question not scripted is agreed to
        page.Attach(&record, &sim.link, &host, prompts);
        // Captures `this`, so a test can move `now` and the next Tick or command sees the new
        // time.
        page.Now = [this] { return now; };
        page.show();
        page.ShowOptionPage();
        sim.clearRequests();
    }
    QList<QByteArray> Writes() const
    {
        // Only requests containing ",W," are counted as writes. Reads made during an Update or a
        // calibration are ignored.
        QList<QByteArray> writes;
        for (const QByteArray &r : sim.requests()) {
            if (r.contains(",W,"))
                writes << r;
        }
        return writes;
    }
    QStringList Flags() const
    {
        // The names are collected in a fixed order (identity flags, interval, then stations by
        // index), so comparisons also check that no extra flag is raised.
        QStringList raised;
        if (record.Change_UserID())
            raised << "UserID";
        if (record.Change_StationID())
            raised << "StationID";
        if (record.Change_SerialNo())
            raised << "SerialNo";
        if (record.Change_Interval())
            raised << "Interval";
        // Scans station indices 0 to 255, above the page's 128 entries, so a flag raised on any
        // index in that range would also show up.
        for (int i = 0; i < 256; ++i) {
            if (record.Change_StationList(i))
                raised << QStringLiteral("Station%1").arg(i);
        }
        return raised;
    }

    // Members are built in declaration order and destroyed in reverse, so the page goes first,
    // while the record, host, prompts and link it points to still exist.
    SettingsTest::PinnedLocale locale;
    ConnectedLink sim;
    clsInstrument record;
    RecordingHost host;
    ScriptedPrompts prompts;
    OptionPage page;
    // The pinned present time of the page. Tests move it forward with addSecs to follow the clock
    // labels.
    QDateTime now{QDate(2026, 3, 5), QTime(14, 7, 9)};
};

TEST_F(OptionPageTest, FillShowsTheRecordAndChangesNothingInIt)
{
    // The boxes show the record's values as the simulator answered them, before any edit.
    EXPECT_EQ(page.txtOption[0]->text(), "VQ35-0001234");
    EXPECT_EQ(page.txtOption[1]->text(), "STATION-MAIN");
    EXPECT_EQ(page.txtOption[2]->text(), "OPERATOR-1");
    ASSERT_EQ(page.cmbStation->count(), 128);
    // List entries are blank-padded to 16 characters, the same width the write requests use below.
    EXPECT_EQ(page.cmbStation->itemText(127), "STATION 127     ") << "as the record holds it";
    EXPECT_EQ(page.cmbStation->currentIndex(), -1) << "no equal name: no entry chosen";
    EXPECT_EQ(page.cmbStation->placeholderText(), "STATION-MAIN") << "what the instrument answered is shown";
    EXPECT_FALSE(page.cmdOption[0]->isEnabled()) << "nothing to send";
    EXPECT_TRUE(page.cmdOption[1]->isEnabled());
    EXPECT_TRUE(Flags().isEmpty()) << Flags().join(' ').toStdString();
    EXPECT_EQ(record.StationID(), "STATION-MAIN");
}

TEST_F(OptionPageTest, AnUpdateSendsExactlyTheChangedUserId)
{
    // selectAll first, so the typed text replaces the user ID instead of being appended.
    page.txtOption[2]->selectAll();
    QTest::keyClicks(page.txtOption[2], "ab-1");
    // Typed lower case comes out upper case, and each key is stored in the record at once and
    // raises only the UserID flag.
    EXPECT_EQ(page.txtOption[2]->text(), "AB-1");
    EXPECT_EQ(record.UserID(), "AB-1");
    EXPECT_EQ(Flags(), QStringList{"UserID"});

    page.cmdOption_Click(0);
    // Only the changed field is sent, padded with blanks to 16 characters ("AB-1" plus 12 blanks),
    // followed by the closing "DW,W," request.
    EXPECT_EQ(Writes(), (QList<QByteArray>{"XZ,W,AB-1            ", "DW,W,"}));
    EXPECT_EQ(sim.sim.userId, "AB-1");
    EXPECT_EQ(sim.sim.stationId, "STATION-MAIN");
    EXPECT_TRUE(Flags().isEmpty());
    EXPECT_EQ(host.asked, QStringList{"settings to be written after 0 writes"})
        << "the window is asked before anything is written, with no serial number to carry marks to";

    // Two boxes are shown: the "Update Ready?" question, answered Yes by default, and the
    // completion notice.
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].text, "Update Ready?");
    EXPECT_EQ(prompts.boxes[0].title, "Update");
    EXPECT_EQ(prompts.boxes[1].text, "Upload Complete.");
    EXPECT_EQ(prompts.boxes[1].title, "Upload");
    EXPECT_EQ(prompts.boxes[1].icon, QMessageBox::Information);
    ASSERT_EQ(host.lines.size(), 2);
    EXPECT_EQ(host.lines[0].text, "VQ-3500 Instrument Information Upload.");
    EXPECT_EQ(host.lines[1].text, "VQ-3500 Upload Complete.\r\n");
    EXPECT_EQ(host.lines[1].colour, Green);
    EXPECT_TRUE(
        sim.serialLog().contains("---Instrument Upload Start Sequence---. Date = 3/5/2026 2:07:09 PM"))
        << sim.serialLog().toStdString();
}

TEST_F(OptionPageTest, NoAnswerMeansNoUploadNoLines)
{
    // Typed without selectAll, so "X" is appended to the existing user ID and the flag is raised.
    QTest::keyClicks(page.txtOption[2], "X");
    // The scripted No declines the question, so the page must stop before writing or logging
    // anything.
    prompts.boxAnswers = {QMessageBox::No};
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(Flags(), QStringList{"UserID"});
}

TEST_F(OptionPageTest, AFailedUpdateIsShownInRedWithoutTheCompletionBox)
{
    // Appends "SN9" to the serial number, so the value asked and reported is "VQ35-0001234SN9".
    QTest::keyClicks(page.txtOption[0], "SN9");
    // The simulator stops answering the serial-number write, so the Update fails after the window
    // was told the number.
    sim.sim.injectFault(SimInstrument::Fault::NoReply, "IN,W", 10);
    page.cmdOption_Click(0);
    ASSERT_EQ(host.lines.size(), 2);
    EXPECT_EQ(host.lines[1].text, "VQ-3500 Upload Failed.\r\n");
    EXPECT_EQ(host.lines[1].colour, Red);
    EXPECT_EQ(prompts.boxes.size(), 1) << "the question only";
    EXPECT_EQ(Flags(), QStringList{"SerialNo"}) << "the next Update sends it again";
    // The window hears the serial number twice: once before any write, and once afterwards as "in
    // doubt" because it was not acknowledged.
    EXPECT_EQ(host.asked, (QStringList{"VQ35-0001234SN9 to be written after 0 writes",
                                                  "VQ35-0001234SN9 in doubt"}));
}

// The window learns of a serial number before anything is written (the logger's marks go under it too)
// and again once the instrument took it.
TEST_F(OptionPageTest, AnUpdateThatWritesTheSerialNumberTellsTheWindowBeforeAndAfter)
{
    // The real write count turns the host's log into proof that the question came after 0 writes.
    host.writesSent = [this] { return Writes().size(); };
    page.txtOption[0]->selectAll();
    QTest::keyClicks(page.txtOption[0], "NEW-7");
    page.cmdOption_Click(0);
    EXPECT_EQ(sim.sim.serialNo, "NEW-7");
    EXPECT_EQ(host.asked, (QStringList{"NEW-7 to be written after 0 writes", "NEW-7 taken"}));
}

// The window refuses the serial number (another instrument answers): nothing of the Update is sent.
TEST_F(OptionPageTest, ASerialNumberTheWindowRefusesSendsNothing)
{
    // With the window refusing, even the user ID typed alongside the serial number must stay
    // unsent and flagged.
    host.instrumentMayBeWritten = false;
    page.txtOption[0]->selectAll();
    QTest::keyClicks(page.txtOption[0], "NEW-7");
    QTest::keyClicks(page.txtOption[2], "X");
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(sim.sim.serialNo, "VQ35-0001234");
    EXPECT_EQ(host.asked, QStringList{"NEW-7 to be written after 0 writes"});
    ASSERT_FALSE(host.lines.isEmpty());
    EXPECT_EQ(host.lines.last().text, "VQ-3500 Upload Failed.\r\n");
    EXPECT_EQ(host.lines.last().colour, Red);
    EXPECT_EQ(Flags(), (QStringList{"UserID", "SerialNo"})) << "the next Update sends them again";
}

// The window refuses any Update (another instrument, or none, answers): a user ID alone is not sent either.
TEST_F(OptionPageTest, ASettingTheWindowRefusesSendsNothing)
{
    // The same refusal without a serial number: the host is asked once with no number, and nothing
    // is written.
    host.instrumentMayBeWritten = false;
    QTest::keyClicks(page.txtOption[2], "X");
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(sim.sim.userId, "OPERATOR-1");
    EXPECT_EQ(host.asked, QStringList{"settings to be written after 0 writes"});
    EXPECT_EQ(Flags(), QStringList{"UserID"}) << "the next Update sends it again";
}

// The record holds the first instrument's settings beside another's identity: Update is refused before
// its question, and goes ahead once the window has them read.
TEST_F(OptionPageTest, SettingsNotReadFromTheInstrumentAreNotSent)
{
    // The button stays offered, so the click can explain the refusal; the click is refused before
    // the Update Ready question.
    host.settingsReadHere = false;
    QTest::keyClicks(page.txtOption[2], "X");
    EXPECT_TRUE(page.cmdOption[0]->isEnabled()) << "offered, so that the refusal says why";
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "not even asked";
    EXPECT_TRUE(host.asked.isEmpty());

    // After the window reports the settings read, the same flags are sent on the next click: the
    // user ID padded to 16, then "DW,W,".
    host.settingsReadHere = true;
    page.cmdOption_Click(0);
    EXPECT_EQ(Writes(), (QList<QByteArray>{"XZ,W,OPERATOR-1X     ", "DW,W,"}));
}

// The calibration and dump commands of the factory frame: a command the instrument does not answer
// reaches the information log in red.
struct FactoryCommandCase {
    const char *name;
    const char *lostRequest;
    // Chooses which handler the case drives; `index` selects the button within that group.
    bool calibration; // cmdCal(index), else cmdOptionDisp(index)
    int index;
    QStringList lines;
};

class FactoryCommandFailure : public OptionPageTest, public ::testing::WithParamInterface<FactoryCommandCase>
{
};

// Each case silences one request, clicks the matching button, then compares every log line's text
// and checks that the last one is red.
TEST_P(FactoryCommandFailure, IsReportedInRed)
{
    const FactoryCommandCase &c = GetParam();
    sim.sim.injectFault(SimInstrument::Fault::NoReply, c.lostRequest, 10);
    if (c.calibration)
        page.cmdCal_Click(c.index);
    else
        page.cmdOptionDisp_Click(c.index);
    QStringList texts;
    for (const InfoLine &line : host.lines)
        texts << line.text;
    EXPECT_EQ(texts, c.lines);
    ASSERT_FALSE(host.lines.isEmpty());
    EXPECT_EQ(host.lines.last().colour, Red);
    // A failed Span must not go on to read back the calibration values.
    for (const QByteArray &r : sim.requests())
        EXPECT_FALSE(r.contains("SO,R")) << "no calibration read back after a failed span";
}

// The case's `name` field becomes the test name, so failures read as Zero, Span or DumpList.
INSTANTIATE_TEST_SUITE_P(
    OptionPageTest, FactoryCommandFailure,
    ::testing::Values(
        FactoryCommandCase{"Zero", "SZ,W", true, 0, {"VQ-3500 Calibration Failed.\r\n"}},
        FactoryCommandCase{"Span", "S1,W", true, 1, {"VQ-3500 Calibration Failed.\r\n"}},
        FactoryCommandCase{"DumpList",
                           "EF,R",
                           false,
                           6,
                           {"VQ-3500 Memory Dump List Start.", "VQ-3500 Memory Dump List Failed.\r\n"}}),
    [](const ::testing::TestParamInfo<FactoryCommandCase> &info) { return std::string(info.param.name); });

// On success both dump-list lines, start and completion, share one brown colour, which is checked
// on every line.
TEST_F(OptionPageTest, TheDumpListsLinesShowInTheColourOfTheAutomaticModesStart)
{
    page.cmdOptionDisp_Click(6);
    ASSERT_EQ(host.lines.size(), 2);
    EXPECT_EQ(host.lines[0].text, "VQ-3500 Memory Dump List Start.");
    EXPECT_EQ(host.lines[1].text, "VQ-3500 Memory Dump List Complete.\r\n");
    for (const InfoLine &line : host.lines)
        EXPECT_EQ(line.colour, QColor(128, 32, 0)) << line.text.toStdString();
}

TEST_F(OptionPageTest, UpdateIsOfferedOnlyWhileAReadInstrumentHasSomethingToSend)
{
    // A typed key alone enables Update, and a real mouse click sends the setting and clears the
    // flags. That withdraws Update again.
    QTest::keyClicks(page.txtOption[2], "X");
    EXPECT_TRUE(page.cmdOption[0]->isEnabled());
    QTest::mouseClick(page.cmdOption[0], Qt::LeftButton);
    EXPECT_FALSE(Writes().isEmpty());
    EXPECT_FALSE(page.cmdOption[0]->isEnabled()) << "everything sent";

    // Moving to the next index, wrapped by the item count, always picks another interval, so the
    // choice raises the Interval flag and re-offers Update.
    page.cmbInterval->setCurrentIndex((page.cmbInterval->currentIndex() + 1) % page.cmbInterval->count());
    page.cmbInterval_Click();
    EXPECT_TRUE(page.cmdOption[0]->isEnabled());

    // The record counts as connected but unread, so a refill must withdraw Update while Date/Time
    // Set stays offered.
    record.setCommFlags(0); // connected, but the instrument not read
    page.ShowOptionPage();
    EXPECT_FALSE(page.cmdOption[0]->isEnabled());
    EXPECT_TRUE(page.cmdOption[1]->isEnabled()) << "DateTime stays with the connection";
}

// Read once, then switched off and on (perhaps as another instrument): the record no longer names what
// is connected, and Update writes nothing to it until it is read again.
TEST_F(OptionPageTest, UpdateWaitsForAReadOnANewConnection)
{
    // The host says this connection has not read the instrument. The edit raises a flag, but
    // Update stays disabled, and even a direct call sends and asks nothing.
    host.readHere = false;
    QTest::keyClicks(page.txtOption[0], "X");
    EXPECT_FALSE(page.cmdOption[0]->isEnabled());
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "not even asked";
    EXPECT_TRUE(host.asked.isEmpty());

    // RefreshUpdate alone re-enables the button once the host reports the read; no refill is
    // needed.
    host.readHere = true;
    page.RefreshUpdate();
    EXPECT_TRUE(page.cmdOption[0]->isEnabled());
}

TEST_F(OptionPageTest, AnUpdateWithNothingChangedSendsNothingAndReportsNoSuccess)
{
    // With no flag raised, the question is still asked. The upload then reports failure in red,
    // and no completion box is shown.
    page.cmdOption_Click(0);
    EXPECT_TRUE(Writes().isEmpty());
    ASSERT_EQ(host.lines.size(), 2);
    EXPECT_EQ(host.lines[1].colour, Red);
    EXPECT_EQ(prompts.boxes.size(), 1);
}

TEST_F(OptionPageTest, KeysOfTheIdentityBoxes)
{
    QLineEdit *serial = page.txtOption[0];
    // Starting from an empty box makes the 20-character limit exact. "a_b/c*d e-" keeps 8
    // characters, and "123456789012" brings it to 20, so "X" is the refused 21st.
    serial->clear();
    QTest::keyClicks(serial, "a_b/c*d e-");
    EXPECT_EQ(serial->text(), "ABC*D E-") << "letters upper-cased";
    EXPECT_EQ(prompts.beeps, 2) << "'_' and '/' refused";
    QTest::keyClicks(serial, "123456789012X");
    EXPECT_EQ(serial->text(), "ABC*D E-123456789012") << "the 21st character refused";
    EXPECT_EQ(prompts.beeps, 3);
    // Ctrl+V in the serial box is refused with a beep.
    QTest::keyClick(serial, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompts.beeps, 4);
    // Backspace removes the last '2'. The record follows the box after every key, and only
    // SerialNo is flagged.
    QTest::keyClick(serial, Qt::Key_Backspace);
    EXPECT_EQ(serial->text(), "ABC*D E-12345678901");
    EXPECT_EQ(record.SerialNo(), "ABC*D E-12345678901");
    EXPECT_EQ(Flags(), QStringList{"SerialNo"});
}

TEST_F(OptionPageTest, PastedTextThatBreaksTheRuleIsRefusedWhole)
{
    QLineEdit *user = page.txtOption[2];
    user->setText("EVIL,XS,W");
    // setText does not emit textEdited, so the signal is raised by hand to imitate a context-menu
    // paste that bypassed the key filter.
    emit user->textEdited(user->text()); // as a paste through the context menu
    // The Update click validates pending edits first. The comma-bearing text is refused, the box
    // and record are restored, and the only box shown is the refusal.
    page.cmdOption_Click(0);
    EXPECT_EQ(record.UserID(), "OPERATOR-1");
    EXPECT_EQ(user->text(), "OPERATOR-1");
    EXPECT_TRUE(Flags().isEmpty());
    EXPECT_TRUE(Writes().isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1) << "refused before the question";
    EXPECT_TRUE(prompts.boxes[0].text.contains("only letters, digits, blanks"))
        << prompts.boxes[0].text.toStdString();
    EXPECT_GE(prompts.beeps, 1);
}

TEST_F(OptionPageTest, TheStationChoiceSetsTheStationIdAndRefusesANameTheInstrumentCannotTake)
{
    // The change flag from this setup is cleared, so the later check shows the refused choice
    // raised nothing.
    record.setStationList(4, "BAD,NAME");
    record.ClearChangeFlags();
    page.ShowOptionPage();
    page.cmbStation->setCurrentIndex(4);
    // setCurrentIndex alone does not emit activated, so the user's choice is raised by hand.
    emit page.cmbStation->activated(4);
    EXPECT_EQ(record.StationID(), "STATION-MAIN");
    EXPECT_TRUE(Flags().isEmpty());
    ASSERT_EQ(prompts.boxes.size(), 1);
    // After the refusal, the combo again shows no selection, with the answered station ID as
    // placeholder text.
    EXPECT_EQ(page.cmbStation->currentIndex(), -1);
    EXPECT_EQ(page.cmbStation->placeholderText(), "STATION-MAIN") << "back to the station the instrument answered";

    page.cmbStation->setCurrentIndex(2);
    emit page.cmbStation->activated(2);
    EXPECT_EQ(record.StationID(), "STATION 002");
    EXPECT_EQ(page.txtOption[1]->text(), "STATION 002");
    page.cmdOption_Click(0);
    // The chosen name is sent through the station request, padded to 16 characters, before
    // "DW,W,".
    EXPECT_EQ(Writes(), (QList<QByteArray>{"XS,W,****,STATION 002     ", "DW,W,"}));
    EXPECT_EQ(sim.sim.stationId, "STATION 002");
}

TEST_F(OptionPageTest, TheIntervalOfTheRecordChangesOnlyByTheUsersChoice)
{
    // The record holds 120 while the combo shows "300". Filling must not copy the combo's value
    // back into the record.
    record.setIntervals(120);
    record.ClearChangeFlags();
    page.ShowOptionPage();
    EXPECT_EQ(page.cmbInterval->currentText(), "300");
    EXPECT_EQ(record.Intervals(), 120);
    page.cmbInterval->setCurrentIndex(3);
    // Only the user's choice writes the interval: index 3 stores 60 and raises the Interval flag.
    emit page.cmbInterval->activated(3);
    EXPECT_EQ(record.Intervals(), 60);
    EXPECT_EQ(Flags(), QStringList{"Interval"});
}

TEST_F(OptionPageTest, DateTimeSetWritesThePcClockAndZeroesTheOffset)
{
    // 90/86400 of a day is 90 seconds of offset.
    record.setSysDateOffset(DateValue(90.0 / 86400));
    page.cmdOption_Click(1);
    // The PC time is sent as two-digit year, month, day, hour, minute and second, then the stored
    // offset is reset to zero.
    EXPECT_EQ(Writes(), QList<QByteArray>{"HC,W,260305140709"});
    EXPECT_EQ(record.SysDateOffset(), DateValue());
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[1].text, "Upload Complete.");
    // With a zero offset and the clock set on this connection, both labels show the pinned PC
    // time.
    page.Tick();
    EXPECT_EQ(page.lblOption[5]->text(), "3/5/2026 2:07:09 PM");
    EXPECT_EQ(page.lblOption[6]->text(), "3/5/2026 2:07:09 PM");
}

TEST_F(OptionPageTest, AFailedDateTimeSetLeavesTheInstrumentClockBlank)
{
    // The clock was known before the failed set, yet the instrument label is blank afterwards, so
    // a failed Date/Time Set makes the clock unknown.
    page.setInstrumentClockKnown(true);
    sim.sim.injectFault(SimInstrument::Fault::NoReply, "HC,W", 10);
    page.cmdOption_Click(1);
    EXPECT_EQ(host.lines.last().colour, Red);
    EXPECT_EQ(prompts.boxes.size(), 1);
    page.Tick();
    EXPECT_EQ(page.lblOption[6]->text(), "");
}

TEST_F(OptionPageTest, ClocksFollowTheLinkAndTheMeasuredOffset)
{
    // Ninety seconds behind the PC when it was read.
    record.setSysDateOffset(DateValue(90.0 / 86400));
    // The clock is not yet known, so only the PC label is filled, even though the record holds an
    // offset.
    page.Tick();
    EXPECT_EQ(page.lblOption[5]->text(), "3/5/2026 2:07:09 PM");
    EXPECT_EQ(page.lblOption[6]->text(), "") << "not read on this connection";

    page.setInstrumentClockKnown(true);
    now = now.addSecs(1);
    page.Tick();
    // Worked example: now is 14:07:10, and 90 seconds back gives 14:05:40.
    EXPECT_EQ(page.lblOption[6]->text(), "3/5/2026 2:05:40 PM");

    // A line drop: both clocks go on with the last offset.
    sim.link.setStatus(7);
    now = now.addSecs(1);
    page.Tick();
    EXPECT_EQ(page.lblOption[5]->text(), "3/5/2026 2:07:11 PM");
    // During the drop the PC shows 14:07:11 and the instrument 14:05:41, the same 90 seconds
    // apart.
    EXPECT_EQ(page.lblOption[6]->text(), "3/5/2026 2:05:41 PM");

    // A read that fails clears the record: its clock is no longer known.
    sim.link.setStatus(2);
    record.ClearDatas();
    now = now.addSecs(1);
    page.Tick();
    // Clearing the record's data blanks the instrument clock even though the known flag was set.
    EXPECT_EQ(page.lblOption[6]->text(), "");
    // The record is restored so the hidden-page check below starts from a read instrument.
    record.setCommFlags(-1);
    record.setSysDateOffset(DateValue(90.0 / 86400));
    sim.link.setStatus(7);

    // Hidden page: the clocks keep their texts.
    page.hide();
    now = now.addSecs(5);
    page.Tick();
    // Now is 14:07:17, but the hidden page skipped the Tick, so the label keeps 14:07:12 from the
    // last visible Tick.
    EXPECT_EQ(page.lblOption[5]->text(), "3/5/2026 2:07:12 PM");
    page.show();

    // No instrument: the PC clock runs, the instrument clock is empty.
    sim.link.setStatus(0);
    now = QDateTime(QDate(2026, 3, 6), QTime(0, 0, 0));
    page.Tick();
    // Exactly at midnight the label drops the time part, and the instrument label stays blank with
    // no instrument.
    EXPECT_EQ(page.lblOption[5]->text(), "3/6/2026") << "midnight shows the date alone";
    EXPECT_EQ(page.lblOption[6]->text(), "");
}

TEST_F(OptionPageTest, ANewConnectionForgetsTheOldInstrumentsClock)
{
    page.setInstrumentClockKnown(true);
    // The link's connection signal alone must clear the known flag, without any call on the page.
    emit sim.link.InstrumentConnected();
    EXPECT_FALSE(page.InstrumentClockKnown());
}

TEST_F(OptionPageTest, DetailSettingsWorksOnTheRecordAndRefillsThePage)
{
    // The scripted step drives the Detail Settings dialog: it renames station 0, commits the edit,
    // presses OK and returns the dialog's result as the exec answer.
    prompts.dialogSteps << [](QDialog &window) {
        auto &d = dynamic_cast<frmFsDialog &>(window);
        d.Activate();
        d.StartEdit(0);
        d.txtStationEdit->setText("NEW FIRST");
        d.EndEdit(true);
        d.cmdOK_Click();
        return d.result();
    };
    page.cmdOptionDisp_Click(5);
    EXPECT_EQ(page.cmbStation->itemText(0), "NEW FIRST");
    EXPECT_EQ(record.StationList(0), "NEW FIRST");
    QTest::keyClicks(page.txtOption[2], "Z");
    page.cmdOption_Click(0);
    // Settings from the dialog land in the record and are sent by the page's next Update, after
    // the user ID: the padded station entry, then "DW,W,".
    EXPECT_EQ(Writes(), (QList<QByteArray>{"XZ,W,OPERATOR-1Z     ", "XS,W,0000,NEW FIRST       ", "DW,W,"}));
    EXPECT_EQ(sim.sim.stations[0], "NEW FIRST");
}

TEST_F(OptionPageTest, TheFontButtonTakesTheChosenFontAndCancelChangesNothing)
{
    // Edits the shared global font; `saved` restores it at the end so later tests see the earlier
    // font.
    SettingsFont &common = Globals::Settings.Font;
    const SettingsFont saved = common;
    common = SettingsFont{QStringLiteral("DejaVu Sans"), 9.0f, false, false, false};
    // No font answer is scripted, so the dialog counts as cancelled. The current font is still
    // offered, and the size stays 9.
    page.cmdOptionDisp_Click(0); // cancelled
    ASSERT_EQ(prompts.fontsOffered.size(), 1);
    EXPECT_EQ(prompts.fontsOffered[0].family(), "DejaVu Sans");
    EXPECT_EQ(common.Size, 9.0f);

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(12);
    chosen.setBold(true);
    prompts.fontAnswers << chosen;
    page.cmdOptionDisp_Click(0);
    EXPECT_EQ(common.Name, "DejaVu Serif");
    EXPECT_EQ(common.Size, 12.0f);
    EXPECT_TRUE(common.Bold);
    // The caption follows FontCaption, "Name(size)" with the size 12 as a whole number, and the
    // button takes the bold weight.
    EXPECT_EQ(page.cmdOptionDisp[0]->text(), "DejaVu Serif(12)");
    EXPECT_TRUE(page.cmdOptionDisp[0]->font().bold());
    common = saved;
}

// No fixture: the link never connects and Now keeps the real clock, so only the filled boxes and
// the button states are checked.
TEST(OptionPageOffline, WithoutAnInstrumentTheBoxesAreEmptyAndTheCommandsOff)
{
    SettingsTest::PinnedLocale locale;
    ConnectedLink sim; // never connected
    clsInstrument record;
    record.setUserID("LAST-ONE");
    record.setCommFlags(-1);
    record.ClearChangeFlags();
    RecordingHost host;
    ScriptedPrompts prompts;
    OptionPage page;
    page.Attach(&record, &sim.link, &host, prompts);
    page.ShowOptionPage();
    // The record's user ID is not shown without a connection, and the fill raises no flag.
    EXPECT_EQ(page.txtOption[2]->text(), "");
    EXPECT_FALSE(page.cmdOption[0]->isEnabled());
    EXPECT_FALSE(page.cmdOption[1]->isEnabled());
    EXPECT_EQ(page.cmbStation->count(), 128);
    EXPECT_EQ(page.cmbStation->currentIndex(), 127) << "all dashes: the last equal entry";
    EXPECT_EQ(record.Change_StationID(), 0);
}

} // namespace
