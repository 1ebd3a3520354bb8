// What the page and the progress window say around the one step that cannot be undone, and at the end of a
// download that stored nothing: once the erase is on its way the window names it, and a Cancel then or an
// end never confirmed says that the logger may be cleared all the same; a cancelled download ends with its
// cancel; a store's reason is said once however many steps could not store for it.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "testsupport/EditionScope.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SequenceTest;

namespace
{
const QString ErasingLabel = QStringLiteral("Erasing the logger: the command was sent.\r\nCancel stops the waiting, "
                                            "not the erase.");
const QString RemovalFailed = QStringLiteral("VQ-3500 Data Removal Failed.");

// When Cancel is pressed once the erase went out.
enum class CancelAt {
    Nowhere,       // the polls go unanswered
    ThePoll,       // during the first completion poll's exchange
    ThePauseAfter, // in the pause after the first poll was answered, a fifth of the Delay into it
};

struct EraseCase {
    const char *name;
    bool automatic;
    CancelAt cancel;
    QString said;
};

void PrintTo(const EraseCase &c, std::ostream *out)
{
    *out << c.name;
}

class EraseSent : public ::testing::TestWithParam<EraseCase>
{
  protected:
    void TearDown() override { Globals::Settings.Delay = savedDelay; }

  private:
    const qint16 savedDelay = Globals::Settings.Delay;
};

constexpr qint16 PollDelayTicks = 100;

// Cancel pressed a fifth of the Delay after the first completion poll was asked, its answer taken: the link
// waits in the pause before the next poll. What the window says then goes into `label`.
void ArrangeCancelInThePause(Rig &r, QString *label, std::function<void()> cancel)
{
    auto polledAt = std::make_shared<int>(-1);
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&r, polledAt](const QByteArray &request) {
        if (*polledAt < 0 && request == "XC,C,")
            *polledAt = r.ticks->ticks();
    });
    auto done = std::make_shared<bool>(false);
    QObject::connect(r.ticks, &TickSource::tick, r.ticks, [&r, polledAt, done, label, cancel] {
        if (*done || *polledAt < 0 || r.ticks->ticks() < *polledAt + PollDelayTicks / 5)
            return;
        *done = true;
        // In the pause: the poll's exchange is over and the next poll not asked.
        EXPECT_EQ(r.w->uclTN5105().Status(), LinkStatus::Done);
        EXPECT_EQ(r.RequestCount("XC,C,"), 1);
        *label = r.w->progressWindow().labelText();
        QTimer::singleShot(0, cancel);
    });
}

// The erase went out and its end was not seen: the window named the erase, the page says the removal failed
// and, right after, that the logger may be cleared all the same and how to find out.
TEST_P(EraseSent, NamesTheEraseAndSaysTheLoggerMayBeCleared)
{
    const EraseCase &c = GetParam();
    Rig r({c.automatic, c.automatic, false});
    ASSERT_TRUE(r.started);
    // The pause between two completion polls, in protocol ticks (the default).
    Globals::Settings.Delay = PollDelayTicks;
    QString label;
    int cancelTick = -1;
    const auto cancel = [&r, &cancelTick] {
        cancelTick = r.ticks->ticks();
        r.w->progressWindow().cmdUpload->click();
    };
    switch (c.cancel) {
    case CancelAt::ThePoll:
        r.sim.clearPolls = 5;
        r.OnRequest("XC,C,", 1, [&r, &label, cancel] {
            label = r.w->progressWindow().labelText();
            ScreenshotTour::Grab(&r.w->progressWindow(), QStringLiteral("erase-sent-window"));
            cancel();
        });
        break;
    case CancelAt::ThePauseAfter:
        r.sim.clearPolls = 5;
        ArrangeCancelInThePause(r, &label, cancel);
        break;
    case CancelAt::Nowhere:
        r.OnRequest("XC,C,", 1, [&r, &label] { label = r.w->progressWindow().labelText(); });
        r.sim.injectFault(SimInstrument::Fault::NoReply, "XC,C,", 100);
        break;
    }
    int saidTick = -1;
    r.OnInfoLine(c.said, [&r, &saidTick] { saidTick = r.ticks->ticks(); });
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[2]->click();
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }

    ASSERT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(label, ErasingLabel);
    ExpectRedLine(r, c.said);
    if (c.cancel != CancelAt::Nowhere) {
        ASSERT_GE(cancelTick, 0) << "Cancel was never pressed";
        EXPECT_EQ(r.RequestCount("XC,C,"), 1) << "no poll after the cancel";
        // The wait ends at the cancel, not at the end of the pause.
        ASSERT_GE(saidTick, cancelTick) << Dump(r.InfoLines()).toStdString();
        EXPECT_LE(saidTick - cancelTick, 2);
    }
    // The automatic mode's power off empties the page and says the run's red lines again.
    if (!c.automatic) {
        const QStringList texts = r.InfoTexts();
        const qsizetype failed = texts.indexOf(RemovalFailed);
        ASSERT_GE(failed, 0) << Dump(r.InfoLines()).toStdString();
        EXPECT_EQ(texts.mid(failed + 1, 1), QStringList{c.said});
    }
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< ") + c.said + QStringLiteral(" >>>")), 1);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("erase-sent-page-%1").arg(QLatin1String(c.name)));
}

const QString SentBeforeCancel = QStringLiteral(
    "The erase was sent to VQ35-0001234 before Cancel, and Cancel cannot stop it: the instrument may complete it, "
    "so the logger may be cleared already. Download it to see what it holds.");
const QString EndUnconfirmed = QStringLiteral("The erase was sent to VQ35-0001234 and its end was not confirmed: the "
                                              "logger may be cleared already. Download it to see what it holds.");

INSTANTIATE_TEST_SUITE_P(Cases, EraseSent,
                         ::testing::Values(
                             EraseCase{"CancelOnThePage", false, CancelAt::ThePoll, SentBeforeCancel},
                             EraseCase{"CancelInTheAutomaticMode", true, CancelAt::ThePoll, SentBeforeCancel},
                             EraseCase{"CancelInThePauseOnThePage", false, CancelAt::ThePauseAfter, SentBeforeCancel},
                             EraseCase{"CancelInThePauseInTheAutomaticMode", true, CancelAt::ThePauseAfter,
                                       SentBeforeCancel},
                             EraseCase{"PollsUnansweredOnThePage", false, CancelAt::Nowhere, EndUnconfirmed},
                             EraseCase{"PollsUnansweredInTheAutomaticMode", true, CancelAt::Nowhere,
                                       EndUnconfirmed}),
                         [](const auto &info) { return std::string(info.param.name); });

const QString CancelLine = QStringLiteral("The log data download was cancelled: nothing read from the logger was "
                                          "stored. Download it again before clearing the logger.");

struct CancelCase {
    const char *name;
    int button;              // Complete Download or Download Logger Data
    QByteArray request;      // cancelled at this block request:
    int nth;                 // the nth of them (the read again asks the first read's last block first)
};

void PrintTo(const CancelCase &c, std::ostream *out)
{
    *out << c.name;
}

class CancelledDownload : public ::testing::TestWithParam<CancelCase>
{
};

// A download cancelled in its read or in the read again: the importers start and say no failure, and the
// cancel is the page's last word.
TEST_P(CancelledDownload, EndsWithItsCancelLine)
{
    const CancelCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.OnRequest(c.request, c.nth, [&r] { r.w->progressWindow().cmdUpload->click(); });
    r.w->downloadPage()->cmdDown[c.button]->click();

    const QStringList texts = r.InfoTexts();
    const qsizetype started = texts.indexOf(QStringLiteral("VQ-3500 Log Data Download"));
    ASSERT_GE(started, 0) << Dump(r.InfoLines()).toStdString();
    QStringList expected{QStringLiteral("VQ-3500 Log Data Download")};
    if (c.request == "EP,R,03C2")
        expected << QStringLiteral("The memory of VQ35-0001234 is read again, the other way round, to check the "
                                   "first read before its logs are stored.");
    expected << QStringLiteral("VQ-3500 Snap Shot Data Download.") << QStringLiteral("VQ-3500 Power Events Download.")
             << CancelLine;
    EXPECT_EQ(texts.mid(started), expected) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Not read: the memory read was cancelled before it was proven >>>")),
              2)
        << "both importers say so in the serial log";
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelledDownload,
                         ::testing::Values(CancelCase{"CompleteDownloadInTheRead", 0, "EP,R,", 20},
                                           CancelCase{"LogDataInTheRead", 2, "EP,R,", 20},
                                           CancelCase{"LogDataInTheReadAgain", 2, "EP,R,03C2", 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// An empty store with another store's journal beside it: the latest calibration and both importers cannot
// store, and the page names the journal once.
TEST(StoreReason, IsSaidOnceASequence)
{
    Rig r({false, false, false}, Rig::Line::Memory, [](const QString &folder) {
        QFile store(QDir(folder).filePath(QStringLiteral("VQ3500.mdb")));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        QFile journal(QDir(folder).filePath(QStringLiteral("VQ3500.mdb-journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write("another store's last changes"), 28);
    });
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();

    const QStringList texts = r.InfoTexts();
    EXPECT_EQ(texts.filter(QStringLiteral("no store was made: the database journal")).size(), 1)
        << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("3 of the 3 logs read were not stored: see the store's reason on this page.")),
              1);
    EXPECT_EQ(texts.count(QStringLiteral("1 of the 1 logs read were not stored: see the store's reason on this page.")),
              1);

    // The next sequence says it again, once.
    r.w->downloadPage()->cmdDown[2]->click();
    EXPECT_EQ(r.InfoTexts().filter(QStringLiteral("no store was made: the database journal")).size(), 2);
}
} // namespace
