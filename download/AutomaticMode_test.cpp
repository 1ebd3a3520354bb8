// The automatic mode against the simulated instrument, end to end: a run starts when the instrument
// connects and ends with the instrument switched off; only a run in which everything succeeded clears
// the logger (when asked) and ends the program (when asked).

#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "settings/OptionPage.h"
#include "testsupport/EditionScope.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/QtPrinters.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

// The automatic mode's steps up to its clear, run whatever the download's outcome: the gate alone then
// stands between a download not stored whole and the clear command.
struct AutomaticClearAccess {
    static bool ClearAfterDownload(DownloadSequences &s)
    {
        const SequenceScope scope = s.BeginSequence();
        EXPECT_TRUE(scope.Entered());
        EXPECT_TRUE(s.DownloadInstrumentInfo());
        EXPECT_FALSE(s.DownloadLogData());
        return s.AutomaticClear();
    }
};

namespace
{

const QString AutoComplete = QStringLiteral("VQ-3500 Automatic Download Complete.");
const QString AutoFailed = QStringLiteral("VQ-3500 Automatic Download Failed.");
const QString CalibrationNotStored = QStringLiteral("VQ-3500 Latest Calibration Not Stored In The Database.");

constexpr std::array<bool, 3> ClearAndEnd{true, true, true};

int LastIndexOf(const QList<QByteArray> &requests, const QByteArray &prefix)
{
    for (int i = int(requests.size()) - 1; i >= 0; --i) {
        if (requests[i].startsWith(prefix))
            return i;
    }
    return -1;
}

// Folders in the places of both records of downloads not stored: no mark can be written to either.
bool BlockBothJournals(const Rig &r)
{
    return QDir().mkpath(Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored")) &&
           QDir().mkpath(QDir(r.dir.path()).filePath(QStringLiteral(".user-data/") +
                                                     QCoreApplication::applicationName() +
                                                     QStringLiteral("/VQ3500.unstored")));
}

void ExpectWindowReadyForTheNext(const Rig &r)
{
    EXPECT_FALSE(r.w->sequences().Running());
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_FALSE(r.w->progressWindow().IsLoaded());
    EXPECT_TRUE(r.w->TreeDirty());
    const DownloadPage *page = r.w->downloadPage();
    EXPECT_TRUE(page->chkAutoLoad[0]->isEnabled());
    EXPECT_TRUE(page->chkAutoLoad[1]->isEnabled());
    EXPECT_FALSE(page->chkAutoLoad[2]->isEnabled()) << "the termination box stays disabled after a run";
    EXPECT_FALSE(r.w->optionPage()->cmdOption[0]->isEnabled()) << "Update: nothing to send";
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(r.w->optionPage()->cmdOption[i]->isEnabled()) << i;
    for (const QPushButton *b : page->cmdDown)
        EXPECT_FALSE(b->isEnabled());
}

// A run in which everything went well does not end the program while another logger's mark is held in
// memory only (no record could take it): nothing would remember it afterwards, and the page says whose.
TEST(AutomaticMode, ARunDoesNotEndTheProgramWhileAMarkIsHeldInMemoryOnly)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.w->downloadPage()->chkAutoLoad[2]->setEnabled(true);
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(BlockBothJournals(r));
    ASSERT_TRUE(QFile::rename(store, store + QStringLiteral(".away")));
    ASSERT_TRUE(r.Connect()); // nothing of the first instrument stored, its mark in memory only
    ASSERT_TRUE(QFile::rename(store + QStringLiteral(".away"), store));
    ASSERT_EQ(r.programEnds, 0);

    r.sim.serialNo = QStringLiteral("OTHER-0002");
    ASSERT_TRUE(r.Connect());
    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1) << "the second instrument's logger was cleared";
    EXPECT_EQ(r.programEnds, 0);
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().text,
              "The program does not end by itself: no record of downloads not stored could keep the mark of "
              "VQ35-0001234, and after it ends it would not remember that this logger holds the only copy of "
              "logs not stored. Do not clear it before a download of it is stored.")
        << Dump(lines).toStdString();
    EXPECT_EQ(lines.last().colour, Red);
}

// Neither record takes the mark of a run whose logs were not stored: after the power off, which empties
// the page, the page still says so beside what was not stored.
TEST(AutomaticMode, ThePageStillSaysThatNoRecordKeptTheMarkAfterThePowerOff)
{
    Rig r({true, true, true});
    ASSERT_TRUE(r.started);
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(BlockBothJournals(r));
    r.OnRequest("EP,R,", 1, [store] { QFile::rename(store, store + ".away"); });
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_FALSE(r.sim.powered());
    EXPECT_EQ(r.programEnds, 0);
    EXPECT_EQ(r.InfoTexts(),
              QStringList({"3 of the 3 logs read were not stored: " + store + ": the file does not exist",
                           "1 of the 1 logs read were not stored: see the store's reason on this page.",
                           "The logger was therefore not cleared: it holds the only copy of these logs.",
                           "Neither record of downloads not stored could keep the mark of VQ35-0001234. Until a "
                           "download of this instrument is stored whole, its logger holds the only copy of its "
                           "logs: do not clear it before then. The program tries the records again at every "
                           "change and when it ends; if none can take the mark by then, it will not remember "
                           "this after it ends.",
                           "VQ-3500 Automatic Download Failed."}))
        << Dump(r.InfoLines()).toStdString();
    for (const InfoLine &line : r.InfoLines())
        EXPECT_EQ(line.colour, Red) << line.text.toStdString();
}

// That no record could keep a mark is said again after the power off only while it is still so. Both
// records refuse every change (a folder in each place); the run's instrument is stored whole and its
// logger cleared, which ends its mark: its line is not repeated. Before it, another instrument whose
// download was not stored keeps its mark in memory, which the page names as the reason the program
// does not end itself.
struct MarkInMemoryCase {
    const char *name;
    bool anotherNotStoredBefore;
    QStringList expected; // the page after the run's power off
    int programEnds;
};

void PrintTo(const MarkInMemoryCase &c, std::ostream *out)
{
    *out << c.name;
}

class AutomaticModeMarkInMemory : public ::testing::TestWithParam<MarkInMemoryCase>
{
};

TEST_P(AutomaticModeMarkInMemory, ThePageAfterThePowerOffRepeatsOnlyMarksStillHeldInMemory)
{
    const MarkInMemoryCase &c = GetParam();
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.w->downloadPage()->chkAutoLoad[2]->setEnabled(true);
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(BlockBothJournals(r));
    if (c.anotherNotStoredBefore) {
        r.sim.serialNo = QStringLiteral("VQ35-0000001");
        ASSERT_TRUE(QFile::rename(store, store + QStringLiteral(".away")));
        ASSERT_TRUE(r.Connect());
        ASSERT_TRUE(QFile::rename(store + QStringLiteral(".away"), store));
        ASSERT_EQ(r.RequestCount("XC,W,"), 0);
        ASSERT_TRUE(r.InfoTexts().join(u'\n').contains("could keep the mark of VQ35-0000001"))
            << Dump(r.InfoLines()).toStdString();
    }
    r.sim.serialNo = QStringLiteral("OTHER-82");
    ASSERT_TRUE(r.Connect());

    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1) << "OTHER-82's logger was cleared";
    EXPECT_FALSE(r.sim.powered());
    EXPECT_EQ(r.InfoTexts(), c.expected) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.programEnds, c.programEnds);
    EXPECT_EQ(r.SerialCount("could keep the mark of OTHER-82"), 1) << "said once, during the run";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AutomaticModeMarkInMemory,
    ::testing::Values(
        MarkInMemoryCase{"OneInstrument", false, {"VQ-3500 Automatic Download Complete."}, 1},
        MarkInMemoryCase{"AfterAnotherNotStored",
                         true,
                         {"VQ-3500 Automatic Download Complete.",
                          "The program does not end by itself: no record of downloads not stored could keep the "
                          "mark of VQ35-0000001, and after it ends it would not remember that this logger holds "
                          "the only copy of logs not stored. Do not clear it before a download of it is stored."},
                         0}),
    [](const ::testing::TestParamInfo<MarkInMemoryCase> &info) { return std::string(info.param.name); });

TEST(AutomaticMode, ARunDownloadsStoresClearsSwitchesOffAndEndsTheProgram)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.w->downloadPage()->chkAutoLoad[2]->setEnabled(true);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.programEnds, 1);
    ExpectSampleStored(r);
    ExpectLogAreasCopied(r, memory);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_FALSE(r.sim.powered());

    // The instrument saw its memory read, then the clear, then the power off, last.
    const QList<QByteArray> requests = r.Requests();
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_GT(LastIndexOf(requests, "XC,W,"), LastIndexOf(requests, "EP,R,"));
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last(), "RO,W,");

    // The power-off reset emptied the log: the result line is all it holds.
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_EQ(lines.size(), 1) << Dump(lines).toStdString();
    EXPECT_EQ(lines[0].text, AutoComplete);
    EXPECT_EQ(lines[0].colour, AutoResultColour);
    ExpectSerialInOrder(
        r, {"---Start Automatic Download---. Date =", "---Instrument Download Start Sequence---",
            "---Instrument Download Finished---", "---Interval Trend Download Start Sequence---",
            "Snap Shot start ", "Snap Shot finished[Time =", "---Power Events Download Finished---",
            "--- Data Remove Start Sequence---", "--- Data Remove Finished---", "--- Data Remove Finished---",
            "---Auto Power OFF Start Sequence---", "---Automatic Mode Camplate Finished---. Date ="});
    EXPECT_EQ(r.SerialCount("---Automatic Mode Failed Finished---"), 0);
    ExpectWindowReadyForTheNext(r);
}

TEST(AutomaticMode, WithoutClearNoClearIsSentAndTheProgramGoesOnWithoutTermination)
{
    Rig r({true, false, false});
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_EQ(r.Requests().last(), "RO,W,");
    EXPECT_EQ(r.programEnds, 0);
    ExpectSampleStored(r);
    ASSERT_EQ(r.InfoLines().size(), 1);
    EXPECT_EQ(r.InfoLines()[0].text, AutoComplete);
}

// What goes wrong, and what the run does about it: the logger is cleared only after a download that
// was stored whole, and only a run in which everything succeeded ends the program.
TEST(AutomaticMode, FailuresKeepTheMemoryAndTheProgram)
{
    struct Variant {
        const char *name;
        std::function<void(Rig &)> arrange;
        bool clearSent;
        bool succeeds;
    };
    using Fault = SimInstrument::Fault;
    const auto cancel = [](Rig &r) { r.w->progressWindow().cmdUpload->click(); };
    const QList<Variant> variants{
        {"a block times out once", [](Rig &r) { r.sim.injectFault(Fault::WithheldBlock, "EP,R,", 1); }, true,
         true},
        {"a block times out twice", [](Rig &r) { r.sim.injectFault(Fault::WithheldBlock, "EP,R,", 2); },
         false, false},
        {"a snap shot does not decode",
         [](Rig &r) {
             LogImageBuilder image;
             image.PutBytes(0, SampleImage());
             LogImageBuilder::SnapShot bad;
             bad.spe = 0xFFFF;
             image.PutSnapShot(SampleSnapShots, bad);
             r.sim.setMemory(image.Bytes());
         },
         false, false},
        {"the database cannot be written", [](Rig &) { QFile::remove(Globals::DatabasePath); }, false, false},
        {"cancel during the instrument read",
         [&](Rig &r) { r.OnRequest("XS,R,0003", 1, [&r, cancel] { cancel(r); }); }, false, false},
        {"cancel during the download", [&](Rig &r) { r.OnRequest("EP,R,", 2, [&r, cancel] { cancel(r); }); },
         false, false},
        {"the instrument is lost in the download",
         [](Rig &r) { r.OnRequest("EP,R,", 3, [&r] { r.sim.powerOff(); }); }, false, false},
        {"the clear does not complete", [](Rig &r) { r.sim.injectFault(Fault::WrongEcho, "XC,C,", 4); }, true,
         false},
        {"the power off is not answered", [](Rig &r) { r.sim.injectFault(Fault::NoReply, "RO,W,", 4); }, true,
         false},
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        Rig r(ClearAndEnd);
        ASSERT_TRUE(r.started);
        v.arrange(r);
        ASSERT_TRUE(r.Connect());

        EXPECT_EQ(r.RequestCount("XC,W,"), v.clearSent ? 1 : 0);
        if (!v.clearSent) {
            EXPECT_NE(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "memory kept";
        }
        EXPECT_EQ(r.programEnds, v.succeeds ? 1 : 0);

        const QList<InfoLine> lines = r.InfoLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last().text, (v.succeeds ? AutoComplete : AutoFailed));
        EXPECT_EQ(lines.last().colour, v.succeeds ? AutoResultColour : Red);
        EXPECT_EQ(r.SerialCount("---Automatic Mode Failed Finished---"), v.succeeds ? 0 : 1);
        EXPECT_EQ(r.SerialCount("---Automatic Mode Camplate Finished---"), v.succeeds ? 1 : 0);
        ExpectWindowReadyForTheNext(r);
    }
}

// The user of the automatic mode is usually not watching: after the power off, which empties the page,
// it still says what was not stored, why, and that the logger was therefore not cleared.
struct UnstoredPageCase {
    const char *name;
    QLocale locale;
    bool removal;         // automatic data removal on
    QStringList expected; // the page after the run; <store> stands for the store
};

void PrintTo(const UnstoredPageCase &c, std::ostream *out)
{
    *out << c.name;
}

class AutomaticModeUnstored : public ::testing::TestWithParam<UnstoredPageCase>
{
};

TEST_P(AutomaticModeUnstored, ThePageStillSaysWhatWasNotStoredAndThatTheLoggerKeepsIt)
{
    const UnstoredPageCase &c = GetParam();
    Rig r({true, c.removal, true});
    ASSERT_TRUE(r.started);
    EditionScope edition(c.locale);
    const QByteArray memory = r.sim.memory();
    const QString store = Globals::DatabasePath;
    // The store goes away from the first memory block on.
    r.OnRequest("EP,R,", 1, [store] { QFile::rename(store, store + ".away"); });
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger's memory as it was";
    EXPECT_FALSE(r.sim.powered());
    EXPECT_EQ(r.programEnds, 0);
    QStringList expected;
    for (QString line : c.expected)
        expected << line.replace(QLatin1String("<store>"), store);
    EXPECT_EQ(r.InfoTexts(), expected) << Dump(r.InfoLines()).toStdString();
    for (const InfoLine &line : r.InfoLines())
        EXPECT_EQ(line.colour, Red) << line.text.toStdString();
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("automatic-unstored-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AutomaticModeUnstored,
    ::testing::Values(
        UnstoredPageCase{"EnglishWithRemoval",
                         QLocale(QLocale::English, QLocale::UnitedStates),
                         true,
                         {"3 of the 3 logs read were not stored: <store>: the file does not exist",
                          "1 of the 1 logs read were not stored: see the store's reason on this page.",
                          "The logger was therefore not cleared: it holds the only copy of these logs.",
                          "VQ-3500 Automatic Download Failed."}},
        UnstoredPageCase{
            "JapaneseWithRemoval",
            QLocale(QLocale::Japanese, QLocale::Japan),
            true,
            {QString::fromUtf8(
                 "読み取ったログ 3 件のうち 3 件を保存できませんでした: <store>: ファイルがありません"),
             QString::fromUtf8("読み取ったログ 1 件のうち 1 件を保存できませんでした: "
                               "データベースの理由はこのページに示したとおりです。"),
             QString::fromUtf8(
                 "そのためロガーのデータは消去していません。これらのログはロガーにしか残っていません。"),
             QString::fromUtf8("VQ-3500 自動ダウンロードに失敗しました。")}},
        UnstoredPageCase{
            "EnglishWithoutRemoval",
            QLocale(QLocale::English, QLocale::UnitedStates),
            false,
            {"3 of the 3 logs read were not stored: <store>: the file does not exist",
             "1 of the 1 logs read were not stored: see the store's reason on this page.",
             "The logger holds the only copy of these logs: clear it only after they are stored.",
             "VQ-3500 Automatic Download Failed."}}),
    [](const auto &info) { return std::string(info.param.name); });

// Where no log was read, or nobody can tell which bytes were the memory, the page after the power off says
// what was not stored and why, in a line that says itself that the logger keeps its logs; it does not add
// that these logs have their only copy there.
struct NothingReadCase {
    const char *name;
    std::function<void(Rig &)> stage;
    QStringList expected; // the page after the run; <store> stands for the store
};

void PrintTo(const NothingReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class AutomaticModeNothingRead : public ::testing::TestWithParam<NothingReadCase>
{
};

TEST_P(AutomaticModeNothingRead, ThePageSaysOnlyWhatHappened)
{
    const NothingReadCase &c = GetParam();
    Rig r({true, true, true});
    ASSERT_TRUE(r.started);
    ASSERT_NO_FATAL_FAILURE(c.stage(r));
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger's memory as it was";
    EXPECT_FALSE(r.sim.powered());
    QStringList expected;
    for (QString line : c.expected)
        expected << line.replace(QLatin1String("<store>"), QDir::toNativeSeparators(Globals::DatabasePath));
    EXPECT_EQ(r.InfoTexts(), expected) << Dump(r.InfoLines()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, AutomaticModeNothingRead,
    ::testing::Values(
        // Byte 18 of a store's header: its write version, which SQLite opens to be read only above 2.
        NothingReadCase{
            "StoreOfWriteVersion3",
            [](Rig &) {
                QFile store(Globals::DatabasePath);
                ASSERT_TRUE(store.open(QIODevice::ReadWrite));
                ASSERT_TRUE(store.seek(18));
                ASSERT_EQ(store.write("\x03", 1), 1);
            },
            {"The memory of the instrument was not read, since the database <store> may only be read "
             "and could store none of its logs: its header gives the write version 3, which the SQLite "
             "of this program does not write (it writes versions 1 and 2), so SQLite opens it to be "
             "read only. Put back a copy of the database you trust that this program wrote, or have "
             "the program that wrote it save it in version 1 or 2. Nothing was asked of the logger, "
             "which keeps its logs.",
             // The identity's step, before the download's, stores the latest calibration.
             "VQ-3500 Latest Calibration Not Stored In The Database.",
             "<store>: attempt to write a readonly database", "VQ-3500 Automatic Download Failed."}},
        NothingReadCase{
            "ReadsThatAgreeContradictedByABlockAskedAlone",
            TwoSnapShotsHiddenByErasedCopies,
            {"The memory of VQ35-0001234 was read 2 times, and two reads made in opposite orders agreed "
             "byte for byte; but block 0180, whose bytes a fault on the line could have brought from "
             "another answer in both reads, did not bring them again in step when asked on its own after "
             "two blocks of other bytes: nobody can tell which bytes are its memory. None of its logs were "
             "stored, its logger stays marked as holding logs not stored and is not cleared. Check the "
             "cable and the adapter, then download it again.",
             "VQ-3500 Automatic Download Failed."}}),
    [](const auto &info) { return std::string(info.param.name); });

// A download not stored whole (the store gone from its first memory block on) is not cleared, even were the
// run to go on to its clear: the sequences tell the gate that download was not stored whole.
TEST(AutomaticMode, TheClearAfterADownloadNotStoredWholeIsRefused)
{
    Rig r({false, true, false}); // clear on; the run's steps are taken by the test
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    const QByteArray memory = r.sim.memory();
    const QString store = Globals::DatabasePath;
    r.OnRequest("EP,R,", 1, [store] { QFile::rename(store, store + ".away"); });

    EXPECT_FALSE(AutomaticClearAccess::ClearAfterDownload(r.w->sequences()));
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger's memory as it was";
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().text, "The logger was not cleared: the download of VQ35-0001234 was not stored whole, "
                                 "and its logger holds the only copy of its logs.")
        << Dump(lines).toStdString();
    EXPECT_EQ(lines.last().colour, Red);
}

// The latest calibration refused by the store while every log is stored and the logger cleared: the
// page says so after the power off, and the run is not complete, so the program does not end.
TEST(AutomaticMode, ACalibrationNotStoredIsSaidAfterThePowerOffAndTheRunIsNotComplete)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    {
        Db store;
        ASSERT_TRUE(store.Open(Globals::DatabasePath));
        for (const char *when : {"Insert", "Update"})
            ASSERT_TRUE(store.Execute(QStringLiteral("Create Trigger RefuseCalibration%1 Before %1 On cLatestHist "
                                                     "Begin Select Raise(Abort, 'disk I/O error'); End;")
                                          .arg(QLatin1String(when))));
    }
    ASSERT_TRUE(r.Connect());

    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1) << "the logs are stored whole";
    EXPECT_EQ(r.programEnds, 0);
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_EQ(lines.size(), 3) << Dump(lines).toStdString();
    EXPECT_EQ(lines[0].text, CalibrationNotStored);
    EXPECT_EQ(lines[1].text, Globals::DatabasePath + ": disk I/O error") << "why, below it";
    EXPECT_EQ(lines[2].text, AutoFailed);
    for (const InfoLine &line : lines)
        EXPECT_EQ(line.colour, Red) << line.text.toStdString();
}

TEST(AutomaticMode, ABlockTimedOutOnceIsDownloadedAgainInFull)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(r.SerialCount("= timeout ="), 1);
    // Stopped at its first block, made again in full, then proven by a read the other way round that agrees with
    // it, which is the clear's check: block 0181, a snap shot's, in those two reads and once in the pass during the
    // pause, which asks it alone.
    EXPECT_EQ(r.RequestCount("EP,R,0181"), 3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectLogAreasCopied(r, memory);
    ExpectSampleStored(r);
}

// The pass during the pause before the read the other way round, cancelled at its first request (the first read
// asks block 0001 once, the pass starts with it): nothing is read again, stored or cleared, and the serial log says
// which step was cancelled.
TEST(AutomaticMode, ACancelDuringThePassInThePauseStoresNothingAndKeepsTheLogger)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.OnRequest("EP,R,0001", 2, [&r] { r.w->progressWindow().cmdUpload->click(); });
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.SerialCount("<<< Memory read not proven: the pass asking 36 blocks alone was cancelled >>>"), 1);
    EXPECT_EQ(r.RequestCount("EP,R,0181"), 1) << "not read again";
    EXPECT_EQ(StoredLogs(r), QStringList());
    EXPECT_EQ(r.RequestCount("XC,W,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    EXPECT_EQ(r.programEnds, 0);
}

TEST(AutomaticMode, NoAnswerToTheProbeStartsNothing)
{
    Rig r(ClearAndEnd);
    ASSERT_TRUE(r.started);
    r.sim.injectFault(SimInstrument::Fault::NoReply, "RC,R,", 100);
    r.sim.powerOn();
    const QString noResponse = QStringLiteral("VQ-3500 No Response. Check Port,Cable And Power.");
    ASSERT_TRUE(Rig::RunUntil([&] { return r.InfoTexts().contains(noResponse); }));
    Rig::RunUntil([] { return false; }, 200);

    EXPECT_EQ(r.RequestCount("RC,R,"), r.w->uclTN5105().Retry());
    EXPECT_EQ(r.Requests().size(), r.RequestCount("RC,R,"));
    const QList<InfoLine> lines = r.InfoLines();
    EXPECT_EQ(lines.last().colour, DarkBlue);
    EXPECT_EQ(r.SerialCount("---Start Automatic Download---"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_EQ(r.programEnds, 0);
}

// The pauses before the clear and the power off count ticks of the main timer; a stopped timer or one
// that has slowed down must not hold the run.
TEST(AutomaticMode, APauseEndsWhenTheMainTimerDoesNotTick)
{
    struct Case {
        const char *name;
        bool stopTimer;
        int interval;
        int pauseLimit;
    };
    for (const Case c : {Case{"timer stopped", true, 1, 600000}, Case{"timer too slow", false, 600000, 50}}) {
        SCOPED_TRACE(c.name);
        Rig r(ClearAndEnd);
        ASSERT_TRUE(r.started);
        r.w->sequences().PauseLimitMs = c.pauseLimit;
        r.w->tmrInter().setInterval(c.interval);
        if (c.stopTimer)
            r.w->tmrInter().stop();
        ASSERT_TRUE(r.Connect());
        EXPECT_EQ(r.RequestCount("XC,W,"), 1);
        EXPECT_EQ(r.Requests().last(), "RO,W,");
        EXPECT_EQ(r.programEnds, 1);
    }
}

// The pause before the automatic clear comes before the read that proves the download, which is the clear's
// check: a snap shot the instrument logs during the pause is seen by that read, and never erased unseen.
TEST(AutomaticMode, ASnapShotLoggedDuringThePauseBeforeTheClearIsNotErasedUnseen)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    r.sim.setMemory(LoggerImage(3, 4));
    const QByteArray withTheSnapShot = LoggerImage(4, 4);
    // A pause starts the main timer's count afresh: the first pause after the memory was read.
    bool logged = false;
    int ticksBefore = 0;
    QObject::connect(&r.w->tmrInter(), &QTimer::timeout, &r.sim, [&] {
        const int ticks = r.w->TimerTicks();
        if (!logged && ticks < ticksBefore && r.RequestCount("EP,R,") > 0) {
            logged = true;
            r.sim.setMemory(withTheSnapShot);
        }
        ticksBefore = ticks;
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ASSERT_TRUE(logged);
    const QStringList stored = StoredLogs(r);
    EXPECT_EQ(stored, QStringList({"snap shot 2024/05/01 00:10:00 12.5 0", "snap shot 2024/05/01 01:10:00 12.5 0",
                                   "snap shot 2024/05/01 02:10:00 12.5 0", "snap shot 2024/05/01 03:10:00 12.5 0",
                                   "power event 2024/04/01 00:30:00 0", "power event 2024/04/01 01:30:00 1",
                                   "power event 2024/04/01 02:30:00 0", "power event 2024/04/01 03:30:00 1"}))
        << stored.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == withTheSnapShot) << "the logger kept";
}

// While the run waits on the instrument nothing can start a second sequence or close the window.
TEST(AutomaticMode, NothingElseStartsWhileARunGoesOn)
{
    Rig r({true, false, false});
    ASSERT_TRUE(r.started);
    bool optionCommandsDisabled = false;
    bool closed = true;
    r.OnRequest("EP,R,", 2, [&] {
        optionCommandsDisabled =
            !r.w->optionPage()->cmdOption[0]->isEnabled() && !r.w->optionPage()->cmdOption[1]->isEnabled();
        for (QPushButton *b : r.w->downloadPage()->cmdDown) {
            b->setEnabled(true);
            b->click();
        }
        r.w->sequences().cmdInportDat_Click();
        r.w->sequences().RunAutomaticMode();
        closed = r.w->close();
    });
    ASSERT_TRUE(r.Connect());

    EXPECT_TRUE(optionCommandsDisabled);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "no question, no second power off or clear";
    EXPECT_EQ(r.RequestCount("VP,R,"), 2) << "one run: its read, and the identity right before the memory";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_EQ(r.RequestCount("RO,W,"), 1);
    EXPECT_EQ(r.SerialCount("---Start Automatic Download---"), 1);
    EXPECT_EQ(r.SerialCount("Snap Shot start "), 1);
    EXPECT_TRUE(r.w->cmdInst(5)->isEnabled()) << "the Exit button comes back";
}

} // namespace
