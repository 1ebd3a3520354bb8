// What the page and the progress window say around the one step that cannot be undone, and at the end of a
// download that stored nothing: once the erase is on its way the window names it, and a Cancel then or an
// end never confirmed says that the logger may be cleared all the same; a cancelled download ends with its
// cancel; a store's reason is said once however many steps could not store for it.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/frmUpload.h"
#include "testsupport/EditionScope.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{
const QString ErasingLabel = QStringLiteral("Erasing the logger: the command was sent.\r\nCancel stops the waiting, "
                                            "not the erase.");
const QString RemovalFailed = QStringLiteral("VQ-3500 Data Removal Failed.");

struct EraseCase {
    const char *name;
    bool automatic;
    bool cancel; // Cancel at the first completion poll; else the polls go unanswered
    QString said;
};

void PrintTo(const EraseCase &c, std::ostream *out)
{
    *out << c.name;
}

class EraseSent : public ::testing::TestWithParam<EraseCase>
{
};

// The erase went out and its end was not seen: the window named the erase, the page says the removal failed
// and, right after, that the logger may be cleared all the same and how to find out.
TEST_P(EraseSent, NamesTheEraseAndSaysTheLoggerMayBeCleared)
{
    const EraseCase &c = GetParam();
    Rig r({c.automatic, c.automatic, false});
    ASSERT_TRUE(r.started);
    QString label;
    if (c.cancel) {
        r.sim.clearPolls = 5;
        r.OnRequest("XC,C,", 1, [&r, &label] {
            label = r.w->progressWindow().labelText();
            ScreenshotTour::Grab(&r.w->progressWindow(), QStringLiteral("erase-sent-window"));
            r.w->progressWindow().cmdUpload->click();
        });
    } else {
        r.OnRequest("XC,C,", 1, [&r, &label] { label = r.w->progressWindow().labelText(); });
        r.sim.injectFault(SimInstrument::Fault::NoReply, "XC,C,", 100);
    }
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[2]->click();
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }

    ASSERT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(label, ErasingLabel);
    ExpectRedLine(r, c.said);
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
                         ::testing::Values(EraseCase{"CancelOnThePage", false, true, SentBeforeCancel},
                                           EraseCase{"CancelInTheAutomaticMode", true, true, SentBeforeCancel},
                                           EraseCase{"PollsUnansweredOnThePage", false, false, EndUnconfirmed},
                                           EraseCase{"PollsUnansweredInTheAutomaticMode", true, false,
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
