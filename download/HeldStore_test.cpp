// A download against a store another program holds (a backup or synchronising tool, sqlite3 inside a
// transaction): the sequence waits once, for a bounded time, with the window answering, then counts
// every log left not stored with the reason; the logger keeps them.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/StoreReads.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "testsupport/SqliteWaitMeter.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

using namespace SequenceTest;

namespace
{

constexpr int HeldSnapShots = 16;

// Sixteen snap shots and four power events.
QByteArray SixteenSnapShots()
{
    return LoggerImage(HeldSnapShots, SamplePowerEvents);
}

// Whether the window's events ran between every two tries at the store: an event posted at one try must
// have run by the next. Counted by the tries, not timed, so a busy machine changes nothing.
class AnsweredBetweenTries
{
  public:
    void AtTry()
    {
        if (m_tries++ > 0 && !m_answered)
            ++m_unanswered;
        m_answered = false;
        QTimer::singleShot(0, &m_context, [this] { m_answered = true; });
    }
    int Unanswered() const { return m_unanswered; }

  private:
    QObject m_context;
    int m_tries = 0;
    bool m_answered = false;
    int m_unanswered = 0;
};

// A second connection, as another program holds the store: "BEGIN IMMEDIATE" (a write transaction:
// readers pass) or "BEGIN EXCLUSIVE" (nothing passes).
bool HoldStore(Db &holder, const char *begin)
{
    return holder.Open(Globals::DatabasePath) && holder.Execute(QString::fromLatin1(begin));
}

// A reader inside a transaction, as a report tool or sqlite3 after "BEGIN; SELECT ...": it holds only
// the store's shared lock, so another connection's writes pass and its every commit is refused.
bool ReadInsideATransaction(Db &reader)
{
    return reader.Open(Globals::DatabasePath) && reader.Execute(QStringLiteral("BEGIN;")) &&
           reader.OpenRecordset(QStringLiteral("Select Count(*) As N From Log_Head;")).IsOpen();
}

// The information log's lines as they stand, the empty ones included.
QStringList InfoLinesWithEmptyOnes(const Rig &r)
{
    QStringList lines;
    const QTextDocument *document = r.w->downloadPage()->rtbLog->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

QString NotStoredLine(int notStored, int read)
{
    return QStringLiteral("%1 of the %2 logs read were not stored: %3: database is locked")
        .arg(notStored)
        .arg(read)
        .arg(Globals::DatabasePath);
}

// A line after the store's reason was said in the same sequence.
QString NotStoredAfterReasonLine(int notStored, int read)
{
    return QStringLiteral("%1 of the %2 logs read were not stored: see the store's reason on this page.")
        .arg(notStored)
        .arg(read);
}

// The tries at the store in one wait of 0.3 s, whatever the machine's load: the wait pauses 50 ms (at
// least, however busy the machine) before each try again, so 0.3 s hold the first try and at most six
// more, and a seventh where the wait's clock counts whole milliseconds. A wait of 5 s, or one for each
// store, makes many more.
constexpr int MostTriesInAShortWait = 8;

// One command of the Download page run while another program writes to the store, with a short wait;
// the store is free again afterwards.
void RunAgainstAHeldStore(Rig &r, int command)
{
    r.w->sequences().StoreWaitLimitMs = 300;
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN IMMEDIATE;")) << holder.LastError().toStdString();
    r.w->downloadPage()->cmdDown[command]->click();
    holder.Close();
}

// The store as it was before the download: nothing of it stored.
void ExpectNothingOfTheDownloadStored(const Rig &r)
{
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
}

// Another program holds the store at whichever statement: a reader inside a transaction (it stops only
// the commit), a writer (it stops the first write) or a hold of the whole store, as a backup tool takes
// it (not even a read gets through, and SQLite's own wait would take its 5 s for every log), from before
// the download or taken just after the wait let a log's try go ahead. With a short limit, the download
// of 16 snap shots and the power events ends soon after that one wait, the held store tried again
// meanwhile with the window answering, and every log is said not stored, once for each kind: none
// waits inside SQLite (measured by the wait meter, so a wait there costs the test no time). The wait is
// told by the tries it made, not by a clock (MostTriesInAShortWait).
enum class Holder {
    Reader,    // "BEGIN;" and a read
    Writer,    // "BEGIN IMMEDIATE;"
    WholeStore // "BEGIN EXCLUSIVE;"
};

struct AnyStatementCase {
    const char *name;
    Holder holder;
    bool takenAtTheTry; // else held before the download starts
};

bool TakeHold(Db &holder, Holder kind)
{
    switch (kind) {
    case Holder::Reader:
        return ReadInsideATransaction(holder);
    case Holder::Writer:
        return HoldStore(holder, "BEGIN IMMEDIATE;");
    case Holder::WholeStore:
        return HoldStore(holder, "BEGIN EXCLUSIVE;");
    }
    return false;
}

void PrintTo(const AnyStatementCase &c, std::ostream *out)
{
    *out << c.name;
}

class HeldAtAnyStatement : public ::testing::TestWithParam<AnyStatementCase>
{
};

TEST_P(HeldAtAnyStatement, SixteenLogsEndAfterOneShortWaitEveryLogNotStoredTheWindowAnswering)
{
    const AnyStatementCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    r.w->sequences().StoreWaitLimitMs = 300;
    r.sim.setMemory(SixteenSnapShots());
    ASSERT_TRUE(r.Connect());
    Db holder;
    int holds = 0;
    QString holdFailure;
    const auto hold = [&] {
        if (holds++ > 0)
            return;
        if (!TakeHold(holder, c.holder))
            holdFailure = holder.LastError();
    };
    int tries = 0;
    AnsweredBetweenTries answers;
    r.w->sequences().setBeforeStoreTry([&] {
        ++tries;
        answers.AtTry();
        if (c.takenAtTheTry)
            hold();
    });
    if (!c.takenAtTheTry)
        hold();
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data
    r.w->sequences().setBeforeStoreTry({});
    holder.Close();

    ScreenshotTour::Grab(r.w.get(), QStringLiteral("download-held-store-") + QLatin1String(c.name));
    ASSERT_GT(holds, 0) << "the store was never tried";
    ASSERT_TRUE(holdFailure.isEmpty()) << holdFailure.toStdString();
    EXPECT_GE(tries, 2) << "the held store was not tried again";
    EXPECT_EQ(meter.WaitedMs(), 0) << "a try waited inside SQLite";
    EXPECT_LE(tries, MostTriesInAShortWait) << "one wait of 0.3 s";
    EXPECT_EQ(answers.Unanswered(), 0) << "the window's events did not run between two tries";
    ExpectInfoInOrder(r, {{5468, Green}, {5470, Red}, {5458, Green}, {5460, Red}});
    const QStringList texts = r.InfoTexts();
    EXPECT_TRUE(texts.contains(NotStoredLine(HeldSnapShots, HeldSnapShots)))
        << Dump(r.InfoLines()).toStdString();
    EXPECT_TRUE(texts.contains(NotStoredAfterReasonLine(1, 1))) << "the power events are one log\n"
                                                                << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral(": database is locked")).size(), 1) << "the reason said once";
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 2) << "said once for each kind, not for every log";
    EXPECT_EQ(r.SerialCount("<<< Not stored: " + Globals::DatabasePath + ": database is locked >>>"), 2);
    ExpectNothingOfTheDownloadStored(r);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldAtAnyStatement,
                         ::testing::Values(AnyStatementCase{"WholeStoreBeforeTheDownload", Holder::WholeStore, false},
                                           AnyStatementCase{"ReaderBeforeTheDownload", Holder::Reader, false},
                                           AnyStatementCase{"ReaderTakingItAsALogIsTried", Holder::Reader, true},
                                           AnyStatementCase{"WriterTakingItAsALogIsTried", Holder::Writer, true}),
                         [](const ::testing::TestParamInfo<AnyStatementCase> &info) {
                             return std::string(info.param.name);
                         });

struct HoldCase {
    const char *name;
    const char *begin;
    std::array<bool, 3> automaticMode;
};

void PrintTo(const HoldCase &c, std::ostream *out)
{
    *out << c.name;
}

class HeldStoreRoutes : public ::testing::TestWithParam<HoldCase>
{
};

// Every road of a download, the store held either way, with a short wait: nothing is stored, every
// log is said not stored, and a logger whose download was not stored is never cleared.
TEST_P(HeldStoreRoutes, CountEveryLogNotStoredAndKeepTheLogger)
{
    const HoldCase &c = GetParam();
    Rig r(c.automaticMode);
    ASSERT_TRUE(r.started);
    r.w->sequences().StoreWaitLimitMs = 300;
    r.sim.setMemory(SixteenSnapShots());
    const QByteArray memory = r.sim.memory();
    Db holder;
    ASSERT_TRUE(HoldStore(holder, c.begin)) << holder.LastError().toStdString();
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    int tries = 0;
    r.w->sequences().setBeforeStoreTry([&tries] { ++tries; });

    ASSERT_TRUE(r.Connect());
    if (!c.automaticMode[0])
        r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
    r.w->sequences().setBeforeStoreTry({});
    holder.Close();

    EXPECT_EQ(meter.WaitedMs(), 0) << "a try waited inside SQLite";
    EXPECT_GE(tries, 2) << "the held store was not tried again";
    EXPECT_LE(tries, MostTriesInAShortWait) << "one wait of 0.3 s, not one for every log";
    EXPECT_TRUE(r.prompts.Unexpected().isEmpty()) << r.prompts.Unexpected().join('\n').toStdString();
    EXPECT_EQ(r.SerialCount("<<< Latest calibration not stored: " + Globals::DatabasePath +
                            ": database is locked >>>"),
              1);
    EXPECT_EQ(r.SerialCount("<<< Not stored: " + Globals::DatabasePath + ": database is locked >>>"), 2);
    EXPECT_EQ(r.RequestCount("XC,W,"), 0) << "the logger keeps the only copy";
    EXPECT_EQ(r.sim.memory(), memory);
    ExpectNothingOfTheDownloadStored(r);
    if (!c.automaticMode[0]) {
        EXPECT_TRUE(r.InfoTexts().contains(NotStoredAfterReasonLine(HeldSnapShots, HeldSnapShots)))
            << Dump(r.InfoLines()).toStdString();
        ExpectInfoInOrder(r, {{5472, Red}, {5470, Red}, {5460, Red}});
        const QStringList texts = r.InfoTexts();
        const qsizetype calibration = texts.indexOf(Rig::Text(5472));
        ASSERT_GE(calibration, 0);
        ASSERT_LT(calibration + 1, texts.size());
        EXPECT_EQ(texts[calibration + 1], Globals::DatabasePath + ": database is locked") << "why, below it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HeldStoreRoutes,
    ::testing::Values(HoldCase{"CompleteDownloadWriteHold", "BEGIN IMMEDIATE;", {false, false, false}},
                      HoldCase{"CompleteDownloadWholeHold", "BEGIN EXCLUSIVE;", {false, false, false}},
                      HoldCase{"AutomaticClearWriteHold", "BEGIN IMMEDIATE;", {true, true, false}}),
    [](const ::testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });

// A hold that ends while the download waits costs nothing: every log is stored. The hold ends by a
// timer of the window's own, which runs only because the wait lets the window's events run.
TEST(HeldStore, AHoldThatEndsWhileTheDownloadWaitsLosesNothing)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN IMMEDIATE;")) << holder.LastError().toStdString();
    QObject release; // goes before the holder: a release that never came is not left to a later test
    QTimer::singleShot(200, &release, [&holder] { holder.Close(); });

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data

    ExpectSampleStored(r);
    ExpectInfoInOrder(r, {{5469, Green}, {5459, Green}});
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 0);
}

// A held store is tried again: a hold let go just before the third try, counted by the tries themselves
// and not by a clock, costs nothing.
TEST(HeldStore, AHoldLetGoAtTheThirdTryLosesNothing)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN IMMEDIATE;")) << holder.LastError().toStdString();
    int tries = 0;
    r.w->sequences().setBeforeStoreTry([&] {
        if (++tries == 3)
            holder.Close();
    });

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data
    r.w->sequences().setBeforeStoreTry({});

    EXPECT_GE(tries, 3) << "the held store was not tried again";
    ExpectSampleStored(r);
    ExpectInfoInOrder(r, {{5469, Green}, {5459, Green}});
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 0);
}

// A reader inside a transaction lets the batch's statements pass and stops only its commit: the whole
// batch is rolled back and written again at the next try, once the reader has let go, and every log
// is stored once, none twice.
TEST(HeldStore, AReaderThatStoppedTheCommitOnceCostsNoLogAndStoresNoneTwice)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(SixteenSnapShots());
    ASSERT_TRUE(r.Connect());
    Db reader;
    ASSERT_TRUE(ReadInsideATransaction(reader)) << reader.LastError().toStdString();
    int tries = 0;
    r.w->sequences().setBeforeStoreTry([&] {
        if (++tries == 2)
            reader.Close();
    });

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data
    r.w->sequences().setBeforeStoreTry({});

    EXPECT_EQ(tries, 3) << "the snap shots twice, the power events once";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), HeldSnapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 11"), HeldSnapShots);
    EXPECT_EQ(Count(r, "Select Count(Distinct Dates) As N From Log_Head Where Types = 11"), HeldSnapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), SamplePowerEvents);
    ExpectInfoInOrder(r, {{5469, Green}, {5459, Green}});
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 0);
}

// The wait is bounded: against a hold that never lets go, the tries stop once the sequence's limit is
// spent, and every log is counted not stored. The wait is told by its tries: 0.2 s hold the first and at
// most four more, one after each pause of 50 ms, and a fifth where the wait's clock counts whole
// milliseconds. A wait without its bound is let go by the hold only after 30 s of tries, so it ends, and
// fails here.
TEST(HeldStore, AHoldThatNeverLetsGoIsTriedNoLongerThanTheLimit)
{
    constexpr int LimitMs = 200;
    constexpr int MostTries = 6;
    constexpr qint64 HoldGivesUpAfterMs = 30000;
    Rig r;
    ASSERT_TRUE(r.started);
    r.w->sequences().StoreWaitLimitMs = LimitMs;
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN EXCLUSIVE;")) << holder.LastError().toStdString();
    QElapsedTimer sinceFirstTry;
    int tries = 0;
    r.w->sequences().setBeforeStoreTry([&] {
        if (tries++ == 0)
            sinceFirstTry.start();
        if (sinceFirstTry.elapsed() > HoldGivesUpAfterMs)
            holder.Close();
    });

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data
    r.w->sequences().setBeforeStoreTry({});
    const bool heldThroughout = holder.IsOpen();
    holder.Close();

    ASSERT_GT(tries, 0) << "the store was never tried";
    EXPECT_LE(tries, MostTries) << "the wait went on past its limit";
    EXPECT_TRUE(heldThroughout) << "the download waited until the hold gave up";
    const QStringList texts = r.InfoTexts();
    EXPECT_TRUE(texts.contains(NotStoredLine(SampleSnapShots, SampleSnapShots))) << Dump(r.InfoLines()).toStdString();
    EXPECT_TRUE(texts.contains(NotStoredAfterReasonLine(1, 1))) << Dump(r.InfoLines()).toStdString();
    ExpectNothingOfTheDownloadStored(r);
}

// The limit holds one download in all, the latest calibration and the logs together, never each store:
// once the wait gave up on the calibration, nothing of the download is tried again (a limit of their
// own would give the snap shots and the power events a wait each), and the tries are those of one wait.
TEST(HeldStore, OneDownloadWaitsNoLongerThanItsLimitInAll)
{
    constexpr int LimitMs = 300;
    Rig r;
    ASSERT_TRUE(r.started);
    r.w->sequences().StoreWaitLimitMs = LimitMs;
    r.sim.setMemory(SixteenSnapShots());
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN EXCLUSIVE;")) << holder.LastError().toStdString();
    int tries = 0;
    int triesAfterTheCalibrationGaveUp = 0;
    r.w->sequences().setBeforeStoreTry([&] {
        ++tries;
        if (r.InfoTexts().contains(Rig::Text(5472)))
            ++triesAfterTheCalibrationGaveUp;
    });

    r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
    r.w->sequences().setBeforeStoreTry({});
    holder.Close();

    ASSERT_GT(tries, 0) << "the store was never tried";
    ASSERT_TRUE(r.InfoTexts().contains(Rig::Text(5472))) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(triesAfterTheCalibrationGaveUp, 0) << "a log was given a wait of its own";
    EXPECT_LE(tries, MostTriesInAShortWait) << "the download waited past its limit";
    EXPECT_TRUE(r.InfoTexts().contains(NotStoredAfterReasonLine(HeldSnapShots, HeldSnapShots)))
        << Dump(r.InfoLines()).toStdString();
    ExpectNothingOfTheDownloadStored(r);
}

// Download Logger Data against a store held whole, on a short wait; `click` runs once, as the user's
// click, while the wait lets the window's events run.
void DownloadWithAClickDuringTheWait(Rig &r, const std::function<void()> &click)
{
    r.w->sequences().StoreWaitLimitMs = 300;
    ASSERT_TRUE(r.Connect());
    Db holder;
    ASSERT_TRUE(HoldStore(holder, "BEGIN EXCLUSIVE;")) << holder.LastError().toStdString();
    bool clicked = false;
    QObject clicking; // goes before the rig's window: a click that never came is not left behind
    r.w->sequences().setBeforeStoreTry([&] {
        if (clicked)
            return;
        clicked = true;
        QTimer::singleShot(0, &clicking, click);
    });
    r.w->downloadPage()->cmdDown[2]->click();
    r.w->sequences().setBeforeStoreTry({});
    holder.Close();
}

// The Calibration History page read while the download waits for a store held whole: the running
// download tells the store's readers to skip SQLite's wait, so the page says why at once (on the
// Download page, in red) without waiting there; once the download ended, readers wait again.
TEST(HeldStore, TheCalibrationHistoryReadDuringTheWaitSaysWhyAtOnce)
{
    Rig r;
    ASSERT_TRUE(r.started);
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    qint64 readWaitedMs = -1;
    ASSERT_NO_FATAL_FAILURE(DownloadWithAClickDuringTheWait(r, [&] {
        r.w->ShowCalHistory();
        readWaitedMs = meter.WaitedMs();
    }));

    ASSERT_GE(readWaitedMs, 0) << "the page was not read during the wait";
    EXPECT_EQ(readWaitedMs, 0) << "the read waited inside SQLite";
    const QString said =
        "The calibration history could not be read (" + Globals::DatabasePath + ": database is locked).";
    const QList<InfoLine> lines = r.InfoLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const InfoLine &line) { return line.text == said && line.colour == Red; }),
              1)
        << Dump(lines).toStdString();
    EXPECT_FALSE(StoreReads::DownloadRunning());
    EXPECT_EQ(StoreReads::BusyTimeoutMs(), 5000);
}

// The Data page opened while the download waits for a store held whole: the page says why it shows no
// logs, and what the user can do, in a notice that waits for no answer, so a download left alone still
// ends; nor does the page wait inside SQLite for the store (its 5 s would hold the window: measured by the
// wait meter, not timed).
TEST(HeldStore, TheDataPageOpenedDuringTheWaitDoesNotHoldUpTheDownload)
{
    Rig r;
    ASSERT_TRUE(r.started);
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    qint64 openingWaitedMs = -1;
    ASSERT_NO_FATAL_FAILURE(DownloadWithAClickDuringTheWait(r, [&] {
        const qint64 before = meter.WaitedMs();
        r.w->cmdInst(2)->click(); // Data
        openingWaitedMs = meter.WaitedMs() - before;
    }));

    ASSERT_GE(openingWaitedMs, 0) << "the Data page was not opened during the wait";
    EXPECT_EQ(openingWaitedMs, 0) << "the page waited for the held store inside SQLite";
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << r.prompts.BoxTexts().join('\n').toStdString();
    ASSERT_EQ(r.prompts.notices.size(), 1);
    EXPECT_EQ(r.prompts.notices[0].text, "The stored logs could not be read.\r\n" + Globals::DatabasePath +
                                             ": database is locked\r\nAnother program is using the stored logs (a "
                                             "backup or a database tool). Close it or let it finish, then try "
                                             "again.");
    EXPECT_TRUE(r.InfoTexts().contains(NotStoredLine(SampleSnapShots, SampleSnapShots)))
        << Dump(r.InfoLines()).toStdString();
    EXPECT_FALSE(r.w->sequences().Running());
}

// A command starts the wait afresh: after a download that met a held store, the next one, with the
// store free again, stores everything.
TEST(HeldStore, ADownloadAfterOneThatMetAHeldStoreStoresEverything)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_NO_FATAL_FAILURE(RunAgainstAHeldStore(r, 2)); // Download Logger Data
    ASSERT_TRUE(r.InfoTexts().contains(NotStoredLine(SampleSnapShots, SampleSnapShots)))
        << Dump(r.InfoLines()).toStdString();
    const int notStoredBefore = r.SerialCount("<<< Not stored: ");
    ASSERT_EQ(notStoredBefore, 2);

    r.w->downloadPage()->cmdDown[2]->click();

    ExpectSampleStored(r);
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), notStoredBefore)
        << "nothing left out of the second download";
    EXPECT_EQ(r.InfoTexts().filter(QStringLiteral("logs read were not stored")).size(), 2)
        << Dump(r.InfoLines()).toStdString();
}

// Complete Download against a held store: the latest calibration's line has its reason on the line
// right below it, and the empty line that ends the message follows the reason.
TEST(HeldStore, TheCalibrationsReasonStandsOnTheLineBelowIt)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_NO_FATAL_FAILURE(RunAgainstAHeldStore(r, 0)); // Complete Download

    const QStringList lines = InfoLinesWithEmptyOnes(r);
    const qsizetype at = lines.indexOf(Rig::Text(5472));
    ASSERT_GE(at, 0) << lines.join('\n').toStdString();
    ASSERT_LT(at + 2, lines.size()) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[at + 1], Globals::DatabasePath + ": database is locked")
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines[at + 2], QString()) << lines.join('\n').toStdString();
}

// Complete Download against a held store: the instrument read went well and its green line says so,
// but the step's last word is the red line of the calibration not stored, with its reason; the log
// data's step follows it.
TEST(HeldStore, TheInstrumentStepEndsWithTheCalibrationNotStoredInRed)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_NO_FATAL_FAILURE(RunAgainstAHeldStore(r, 0)); // Complete Download

    const QList<InfoLine> lines = r.InfoLines();
    ExpectInfoInOrder(r, {{5414, Green}, {5415, Green}, {5472, Red}});
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(5415)), 1) << Dump(lines).toStdString();
    qsizetype at = 0;
    while (at < lines.size() && lines[at].text != Rig::Text(5472))
        ++at;
    ASSERT_LT(at + 2, lines.size()) << Dump(lines).toStdString();
    EXPECT_EQ(lines[at + 1].text, Globals::DatabasePath + ": database is locked");
    EXPECT_EQ(lines[at + 1].colour, Red);
    EXPECT_EQ(lines[at + 2].text, Rig::Text(5465)) << "the next step, not a line of this one\n"
                                                   << Dump(lines).toStdString();
}

} // namespace
