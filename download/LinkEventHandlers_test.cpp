// The main window's reactions to the link's events.

#include "download/LinkEventHandlers.h"

#include "core/Globals.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/Lamp.h"
#include "settings/OptionPage.h"
#include "testsupport/shell/SequenceTestRig.h"
#include "testsupport/QtPrinters.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// Each test gets a fresh rig, and SetUp stops the test if the rig did not start.
class LinkEvents : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(r.started); }
    uclTnif &Link() { return r.w->uclTN5105(); }
    DownloadPage *Page() { return r.w->downloadPage(); }

    Rig r;
};

// Emitting InstrumentConnected alone, with no instrument connected, must leave the log, the second
// lamp's off grey and every command untouched.
TEST_F(LinkEvents, AConnectionEventWithoutAConnectionChangesNothing)
{
    const int lines = r.InfoLines().size();
    emit Link().InstrumentConnected();
    EXPECT_EQ(r.InfoLines().size(), lines);
    EXPECT_EQ(Page()->shpStatus[1]->BackColor(), QColor(160, 160, 160));
    for (const QPushButton *b : Page()->cmdDown)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(r.w->optionPage()->cmdOption[0]->isEnabled());
}

// Four lines are expected, so this relies on the rig starting with an empty log. The retry count 3
// becomes "Connect Sequence VQ-3500 ...(3)" in green, and the three link texts come out as given,
// in dark blue.
TEST_F(LinkEvents, TheLinksTextsGoIntoTheLog)
{
    qint16 count = 3;
    emit Link().ConnectRetry(count);
    emit Link().InstMessage(QStringLiteral("reading IN"));
    emit Link().InterMessage(QStringLiteral("reading SO"));
    emit Link().AlarmMessage(QStringLiteral("no answer"));
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_EQ(lines.size(), 4) << Dump(lines).toStdString();
    EXPECT_EQ(lines[0].text, "Connect Sequence VQ-3500 ...(3)");
    EXPECT_EQ(lines[0].colour, Green);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(lines[i].colour, DarkBlue) << i;
    EXPECT_EQ(lines[1].text, "reading IN");
    EXPECT_EQ(lines[3].text, "no answer");
}

// Dump progress goes only to the progress window: it is loaded, stays hidden and shows the text.
TEST_F(LinkEvents, ADumpMessageLoadsTheProgressWindowHidden)
{
    frmUpload &upload = r.w->progressWindow();
    ASSERT_FALSE(upload.IsLoaded());
    emit Link().DumpProgress(QStringLiteral("Get FLASH Image 0003"));
    EXPECT_TRUE(upload.IsLoaded());
    EXPECT_FALSE(upload.isVisible());
    EXPECT_EQ(upload.labelText(), "Get FLASH Image 0003");
}

// The instrument goes away by powering off the simulator, and the test waits until the link
// reports the drop.
TEST_F(LinkEvents, ALostInstrumentDisablesItsCommandsAndFailsTheLink)
{
    ASSERT_TRUE(r.Connect());
    r.w->optionPage()->cmdOption[1]->setEnabled(true);
    Page()->shpStatus[2]->show();
    const int lines = r.InfoLines().size();
    r.sim.powerOff();
    ASSERT_TRUE(Rig::RunUntil([&] { return !Link().Connected(); }));

    // The first lamp stays lit, while the second returns to the off colours.
    EXPECT_EQ(Page()->shpStatus[0]->BackColor(), QColor(0, 255, 0));
    EXPECT_EQ(Page()->shpStatus[1]->BackColor(), QColor(160, 160, 160));
    EXPECT_EQ(Page()->shpStatus[1]->BorderColor(), QColor(128, 128, 128));
    for (const QPushButton *b : Page()->cmdDown)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(r.w->optionPage()->cmdOption[0]->isEnabled());
    // The second option command was enabled by hand above and must keep that state.
    EXPECT_TRUE(r.w->optionPage()->cmdOption[1]->isEnabled()) << "Date/Time keeps its state";
    EXPECT_TRUE(Page()->shpStatus[2]->isHidden());
    EXPECT_TRUE(Page()->lblStatus[9]->isHidden());
    // The disconnect handler sets Failed last, and it adds no line to the log.
    EXPECT_EQ(Link().Status(), LinkStatus::Failed);
    EXPECT_EQ(r.InfoLines().size(), lines);
}

TEST_F(LinkEvents, OnlyTheTwoSocketErrorsAreReported)
{
    struct Case {
        qint16 number;
        bool reported;
    };
    // Only 10060 and 10048 are reported. Each case restores the default settings first, and its
    // counts assume an empty log and a green first lamp at that point.
    for (const Case c : {Case{10060, true}, Case{10048, true}, Case{10061, false}, Case{5, false}}) {
        r.w->SetDefaultSettings();
        r.w->tmrInter().setInterval(1);
        const int boxes = r.prompts.boxes.size();
        emit Link().IrDAError(c.number);
        const QList<InfoLine> lines = r.InfoLines();
        ASSERT_EQ(lines.size(), c.reported ? 1 : 0) << c.number;
        ASSERT_EQ(r.prompts.boxes.size(), boxes + (c.reported ? 1 : 0)) << c.number;
        // A reported error turns the first lamp to the error fill; an ignored one leaves it lit.
        EXPECT_EQ(Page()->shpStatus[0]->BackColor(), c.reported ? QColor(254, 0, 0) : QColor(0, 255, 0));
        if (!c.reported)
            continue;
        EXPECT_EQ(lines[0].text, "Communication Ports Error. Restart this program.");
        EXPECT_EQ(lines[0].colour, Red);
        const UserPrompts::Box &box = r.prompts.boxes.last();
        EXPECT_EQ(box.title, "Port Error.");
        // The box must carry the same text as the log line, with an OK button and no icon.
        EXPECT_EQ(box.text, lines[0].text);
        EXPECT_EQ(box.buttons, QMessageBox::Ok);
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    }
}

TEST_F(LinkEvents, TheLiveReadingOfGasZeroOnly)
{
    LinkEventHandlers &events = r.w->linkEvents();
    struct Case {
        bool gasEnabled;
        float expected;
    };
    // With gas 0 enabled the live value is the first reading, 12.5; with it disabled it is -101.
    // The flag is cleared before each emit, so both cases prove the handler raises it.
    for (const Case c : {Case{true, 12.5f}, Case{false, -101.0f}}) {
        r.w->ConnectedInstrument().setGasEnabled(0, c.gasEnabled);
        events.ReadingsUpdated = false;
        float v[5] = {12.5f, 1.0f, 2.0f, 3.0f, 4.0f};
        emit Link().GasReadings(v[0], v[1], v[2], v[3], v[4]);
        EXPECT_EQ(events.LiveReadings, c.expected);
        EXPECT_TRUE(events.ReadingsUpdated);
    }
}

} // namespace
