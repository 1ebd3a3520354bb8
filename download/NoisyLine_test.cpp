// A line that never goes quiet (something on it keeps sending): a memory read on it waits for the quiet
// before each request. A cancel ends every wait within a second, the serial number asked after the read
// included, and the page says the download was cancelled and that nothing of it was stored; without a
// cancel the download fails, and the page says in red that the line never went quiet.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// From the instrument's first memory block request on, one stray byte comes on the line at every tick
// of the protocol timer (the rig's ticks, one per pass of the event loop): the line is never quiet for
// the ticks the link waits for.
class NoisyLine
{
  public:
    explicit NoisyLine(Rig &r) : m_rig(r)
    {
        r.OnRequest("EP,R,", 1, [this] { m_on = true; });
        m_tick = QObject::connect(r.ticks, &TickSource::tick, r.ticks, [this] {
            if (m_on && m_rig.line)
                m_rig.line->deliver(QByteArray(1, '\x7F'));
        });
    }
    ~NoisyLine() { QObject::disconnect(m_tick); }
    NoisyLine(const NoisyLine &) = delete;
    NoisyLine &operator=(const NoisyLine &) = delete;

  private:
    Rig &m_rig;
    bool m_on = false;
    QMetaObject::Connection m_tick;
};

// The page's lines from the log data download's first line on.
QList<InfoLine> DownloadLines(const Rig &r)
{
    QList<InfoLine> lines = r.InfoLines();
    while (!lines.isEmpty() && lines.first().text != QStringLiteral("VQ-3500 Log Data Download"))
        lines.removeFirst();
    return lines;
}

void ExpectLines(const QList<InfoLine> &lines, const QList<std::pair<QString, QColor>> &expected)
{
    ASSERT_EQ(lines.size(), expected.size()) << Dump(lines).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].first) << i;
        EXPECT_EQ(lines[i].colour, expected[i].second) << lines[i].text.toStdString();
    }
}

class NoisyLineDownload : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
    }
    uclTnif &Link() { return r.w->uclTN5105(); }

    Rig r;
};

// Cancel pressed while the read waits for the line to go quiet: the read, and the serial number asked
// after it, end within ten ticks of the protocol timer (a second) instead of the quiet wait's twelve
// seconds; the page says the download was cancelled and nothing of it stored, not that the logger holds no
// snap shots.
TEST_F(NoisyLineDownload, ACancelDuringTheQuietWaitEndsTheDownloadWithinASecond)
{
    NoisyLine noise(r);
    frmUpload &window = r.w->progressWindow();
    int waitingTicks = 0; // ticks in a row the link spent out of step outside a block's wait
    int cancelledAt = -1;
    int closedAt = -1;
    const auto watching = QObject::connect(r.ticks, &TickSource::tick, r.ticks, [&] {
        if (cancelledAt >= 0) {
            if (closedAt < 0 && !window.IsLoaded())
                closedAt = r.ticks->ticks();
            return;
        }
        // The wait before a request (the short one after a block ends first, the line still out of step).
        const bool quietWait = window.IsLoaded() && Link().LineOutOfStep() &&
                               Link().Status() != LinkStatus::BlockWait &&
                               r.SerialIndex(QStringLiteral("waiting for it to go quiet")) >= 0;
        waitingTicks = quietWait ? waitingTicks + 1 : 0;
        if (waitingTicks == 3) {
            cancelledAt = r.ticks->ticks();
            window.cmdUpload->click();
        }
    });
    r.w->downloadPage()->cmdDown[2]->click();
    QObject::disconnect(watching);
    // No tick may have come between the window's close and the end of the command.
    if (closedAt < 0)
        closedAt = r.ticks->ticks();

    ASSERT_GE(cancelledAt, 0) << "the quiet wait was reached";
    EXPECT_LE(closedAt - cancelledAt, 10) << "ticks from the cancel to the end of the read and its check";
    EXPECT_GE(r.SerialIndex("= User Cancel ="), r.SerialIndex("waiting for it to go quiet"));
    EXPECT_GE(r.SerialIndex("waiting for it to go quiet"), 0);
    // The read was cancelled and not made again the other way round: nothing of the image is the proven
    // memory, so nothing of it is stored, and the cancel is the page's last word.
    ExpectLines(DownloadLines(r),
                {{"VQ-3500 Log Data Download", Green},
                 {"VQ-3500 Snap Shot Data Download.", Green},
                 {"VQ-3500 Power Events Download.", Green},
                 {"The log data download was cancelled: nothing read from the logger was stored. Download it "
                  "again before clearing the logger.",
                  Red}});
    EXPECT_EQ(r.SerialCount("<<< Memory read not proven: it was cancelled >>>"), 1);
    EXPECT_FALSE(r.InfoTexts().contains(QStringLiteral("Data Download Failed."))) << "a cancel is no failure";
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("download-cancelled-on-a-noisy-line"));
}

// On a healthy line the instrument stops answering right after a cancel: the serial number asked after the
// read, sent again on its time-outs, is given up within ten ticks of the cancel, not after its four tries
// of three seconds. The read was not made again the other way round, so none of its logs is stored.
TEST_F(NoisyLineDownload, ACancelAlsoEndsTheUnansweredSerialNumberCheckWithinASecond)
{
    frmUpload &window = r.w->progressWindow();
    bool clicked = false;
    int cancelledAt = -1; // the first tick after the click
    int closedAt = -1;
    r.OnRequest("EP,R,", 2, [&] {
        // From the serial number asked after the read on (the one before it was answered), no answer.
        r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R,", 10);
        window.cmdUpload->click();
        clicked = true;
    });
    const auto watching = QObject::connect(r.ticks, &TickSource::tick, r.ticks, [&] {
        if (clicked && cancelledAt < 0)
            cancelledAt = r.ticks->ticks();
        if (cancelledAt >= 0 && closedAt < 0 && !window.IsLoaded())
            closedAt = r.ticks->ticks();
    });
    r.w->downloadPage()->cmdDown[2]->click();
    QObject::disconnect(watching);
    if (closedAt < 0)
        closedAt = r.ticks->ticks();

    ASSERT_GE(cancelledAt, 0);
    EXPECT_LE(closedAt - cancelledAt, 10) << "ticks from the cancel to the end of the check";
    EXPECT_EQ(r.RequestCount("IN,R,"), 2) << "asked before the read and once after it";
    EXPECT_TRUE(r.InfoTexts().contains(QStringLiteral("The log data download was cancelled: nothing read from the "
                                                      "logger was stored. Download it again before clearing the "
                                                      "logger.")))
        << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
}

// Without a cancel the read fails once the quiet wait has run out, and the page says why in red, not
// only the serial log.
TEST_F(NoisyLineDownload, ALineThatNeverGoesQuietIsSaidOnThePage)
{
    NoisyLine noise(r);
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_GE(r.SerialIndex("<<< The line did not go quiet >>>"), 0);
    // One reason, the true one: the read failed, and no read was made that could not be read again.
    ExpectLines(DownloadLines(r),
                {{"VQ-3500 Log Data Download", Green},
                 {"Data Download Failed.", Red},
                 {"The line to the instrument never went quiet: something kept sending on it, so the memory "
                  "could not be read. Check that only the instrument is connected to the adapter, then try "
                  "again.",
                  Red},
                 {"VQ-3500 Snap Shot Data Download.", Green},
                 {"VQ-3500 Snap Shot Data Download Failed.", Red},
                 {"VQ-3500 Power Events Download.", Green},
                 {"VQ-3500 Power Events Download Failed.", Red}});
    EXPECT_EQ(r.SerialCount(QStringLiteral("no second read agreed with it")), 0);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("download-line-never-quiet"));
}

} // namespace
