// Every text answer reaches only the record of its own request: judged by what the record holds after
// a scripted instrument answered out of turn, late, or twice.

#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/ScriptedLine.h"

#include <gtest/gtest.h>

namespace
{
// A record whose fields say "not written" in words of their own.
void markUntouched(clsInstrument &record)
{
    record.setSerialNo(QStringLiteral("KEPT-SERIAL"));
    record.setUserID(QStringLiteral("KEPT-USER"));
    record.setStationList(4, QStringLiteral("KEPT-4"));
    record.setStationList(5, QStringLiteral("KEPT-5"));
}

struct ScriptedArrival {
    int ticks;
    QByteArray text; // a reply frame's text
};

struct StrayReplyCase {
    const char *name;
    QByteArray command; // the read that runs; empty: none, the replies come while nothing waits
    QList<ScriptedArrival> arrivals;
    const char *serialNo;
    const char *userId;
    const char *station4;
    const char *station5;
};

class StrayReply : public ::testing::TestWithParam<StrayReplyCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(s.connect()); }
    ScriptedLine s;
    clsInstrument record;
};
} // namespace

TEST_P(StrayReply, ReachesNoFieldOfTheRecord)
{
    const StrayReplyCase &c = GetParam();
    markUntouched(record);
    if (c.command.isEmpty()) {
        // A record in the link, as during an exchange, but nothing waits.
        LinkAccessForTests::Lend(s.link, &record);
        for (const ScriptedArrival &a : c.arrivals)
            s.arriveAfter(a.ticks, ScriptedLine::reply(a.text));
        const qint64 until = s.now() + 10;
        s.link.WaitWhile([&] { return s.now() < until; });
        LinkAccessForTests::Lend(s.link, nullptr);
    } else {
        s.onRequest = [&](const QByteArray &command, int) {
            if (command == c.command)
                for (const ScriptedArrival &a : c.arrivals)
                    s.arriveAfter(a.ticks, ScriptedLine::reply(a.text));
        };
        EXPECT_TRUE(s.link.GetInstPart(c.command, &record));
    }
    EXPECT_EQ(record.SerialNo(), QString::fromLatin1(c.serialNo));
    EXPECT_EQ(record.UserID(), QString::fromLatin1(c.userId));
    EXPECT_EQ(record.StationList(4), QString::fromLatin1(c.station4));
    EXPECT_EQ(record.StationList(5), QString::fromLatin1(c.station5));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StrayReply,
    ::testing::Values(
        StrayReplyCase{"OtherCommandFirst", "IN,R,", {{1, "XZ,R,STRAY-USER"}, {2, "IN,R,REAL-SERIAL"}},
                       "REAL-SERIAL", "KEPT-USER", "KEPT-4", "KEPT-5"},
        StrayReplyCase{"OtherCommandFirstInTheSameTick", "IN,R,",
                       {{1, "XZ,R,STRAY-USER"}, {1, "IN,R,REAL-SERIAL"}}, "REAL-SERIAL", "KEPT-USER",
                       "KEPT-4", "KEPT-5"},
        StrayReplyCase{"OtherStationFirst", "XS,R,0005", {{1, "XS,R,0004,FOURTH"}, {2, "XS,R,0005,FIFTH"}},
                       "KEPT-SERIAL", "KEPT-USER", "KEPT-4", "FIFTH"},
        StrayReplyCase{"StationWhoseNumberStartsTheAskedOne", "XS,R,0005",
                       {{1, "XS,R,00050,LONGER"}, {2, "XS,R,0005,FIFTH"}}, "KEPT-SERIAL", "KEPT-USER",
                       "KEPT-4", "FIFTH"},
        StrayReplyCase{"NothingWaits", "", {{1, "IN,R,STRAY-SERIAL"}, {2, "XS,R,0005,STRAY-5"}},
                       "KEPT-SERIAL", "KEPT-USER", "KEPT-4", "KEPT-5"}),
    [](const ::testing::TestParamInfo<StrayReplyCase> &info) { return std::string(info.param.name); });

namespace
{
class LateAnswer : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(s.connect()); }
    ScriptedLine s;
};
} // namespace

// An instrument slower than the reply time-out on a read and on its resend: the first answer ends the
// read; the resend's answer, still owed, must not become the answer of the next read of that command.
TEST_F(LateAnswer, AResendsOwedAnswerIsNotTakenByTheNextReadOfTheSameCommand)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command != "IN,R,")
            return;
        // Every answer comes 33 ticks after its request: the time-out resends at 31.
        if (earlier == 0)
            s.arriveAfter(33, ScriptedLine::reply("IN,R,FIRST"));
        else if (earlier == 1)
            s.arriveAfter(33, ScriptedLine::reply("IN,R,OWED-TO-THE-RESEND"));
        else
            s.arriveAfter(33, ScriptedLine::reply("IN,R,SECOND-READ"));
    };
    clsInstrument first;
    clsInstrument second;
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &first));
    ASSERT_EQ(s.requests, QList<QByteArray>({"IN,R,", "IN,R,"}));
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &second));
    EXPECT_EQ(first.SerialNo(), QStringLiteral("FIRST"));
    EXPECT_EQ(second.SerialNo(), QStringLiteral("SECOND-READ"));
}

// The owed answer that comes ends the wait for it: the next read goes out once a reply time-out (30 ticks) has
// passed since the resend and the line is quiet, not after the whole wait for the answer (37 ticks). One that
// never comes holds the next read as long as this instrument took to answer (32 ticks after its request) and a
// quiet time (5 ticks) more, then the quiet wait; it is still owed then, so the next read's first answer is
// taken for it and that read is sent again.
TEST_F(LateAnswer, TheWaitForAnOwedAnswerIsBounded)
{
    struct Row {
        int owedAfter;    // ticks after the resend; 0: never
        qint64 sentAfter; // the next read's request went out after this many ticks from the resend
        qint64 sentBy;    // and by this many
    };
    for (const Row row : {Row{8, 30, 31}, Row{0, 37, 37 + 7}}) {
        SCOPED_TRACE(row.owedAfter);
        s.requests.clear();
        qint64 resentAt = -1;
        qint64 nextSentAt = -1;
        s.onRequest = [&](const QByteArray &command, int earlier) {
            if (earlier == 0) {
                s.arriveAfter(32, ScriptedLine::reply(command + "OLD"));
            } else if (earlier == 1) {
                resentAt = s.now();
                if (row.owedAfter > 0)
                    s.arriveAfter(row.owedAfter, ScriptedLine::reply(command + "OWED"));
            } else {
                if (nextSentAt < 0)
                    nextSentAt = s.now();
                s.arriveAfter(1, ScriptedLine::reply(command + "NEW"));
            }
        };
        const QByteArray command = row.owedAfter > 0 ? "XZ,R," : "IN,R,";
        clsInstrument record;
        ASSERT_TRUE(s.link.GetInstPart(command, &record));
        ASSERT_TRUE(s.link.GetInstPart(command, &record));
        ASSERT_GT(resentAt, 0);
        EXPECT_LE(nextSentAt - resentAt, row.sentBy);
        EXPECT_GT(nextSentAt - resentAt, row.sentAfter);
        // One never come is still owed: the next read's first answer is taken for it, and the read is answered
        // at its resend.
        EXPECT_EQ(row.owedAfter > 0 ? record.UserID() : record.SerialNo(), QStringLiteral("NEW"));
        EXPECT_EQ(s.requests.size(), row.owedAfter > 0 ? 3 : 4);
    }
}

// An instrument that answers every request 17 ticks after it, with a reply time-out of 10 ticks: each
// request is sent again at its time-out and both answers come, the resend's 17 ticks after the resend.
// The owed wait lasts as long as this instrument took, so that answer is discarded, never taken by the
// next read of the command: each record holds the answer to its own first request.
TEST_F(LateAnswer, ASlowInstrumentsSecondAnswerIsNotTakenByTheNextRead)
{
    ASSERT_TRUE(s.link.setTimeout(1));
    s.onRequest = [&](const QByteArray &command, int) {
        // Each answer names the request it answers, counted from 0.
        const QByteArray answer = command + "ANSWER-" + QByteArray::number(s.requests.size() - 1);
        s.arriveAfter(17, ScriptedLine::reply(answer));
    };
    clsInstrument first;
    clsInstrument second;
    clsInstrument third;
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &first));
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &second));
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &third));
    EXPECT_EQ(first.SerialNo(), QStringLiteral("ANSWER-0"));
    EXPECT_EQ(second.SerialNo(), QStringLiteral("ANSWER-2"));
    EXPECT_EQ(third.SerialNo(), QStringLiteral("ANSWER-4"));
    EXPECT_EQ(s.requests.size(), 6) << "each read sent once and again";
}

// The resend's answer comes later than the wait for it, after another read went by, inside the next read of
// the command, before that read's own answer: it is the resend's (an instrument answers in order), and the
// read takes its own.
TEST_F(LateAnswer, AResendsAnswerLaterThanItsWaitIsNotTakenTwoReadsLater)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == "XZ,R,") {
            s.arriveAfter(1, ScriptedLine::reply("XZ,R,USER"));
        } else if (earlier == 0) {
            // After the resend at 31: the first read's answer.
            s.arriveAfter(33, ScriptedLine::reply("IN,R,FIRST"));
        } else if (earlier == 2) {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,OWED-TO-THE-RESEND"));
            s.arriveAfter(3, ScriptedLine::reply("IN,R,THIRD-READ"));
        }
    };
    clsInstrument first;
    clsInstrument between;
    clsInstrument third;
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &first));
    ASSERT_TRUE(s.link.GetInstPart("XZ,R,", &between));
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &third));
    EXPECT_EQ(first.SerialNo(), QStringLiteral("FIRST"));
    EXPECT_EQ(between.UserID(), QStringLiteral("USER"));
    EXPECT_EQ(third.SerialNo(), QStringLiteral("THIRD-READ"));
    EXPECT_EQ(s.requests, QList<QByteArray>({"IN,R,", "IN,R,", "XZ,R,", "IN,R,"}));
}

namespace
{
struct OwedCountCase {
    const char *name;
    QList<ScriptedArrival> afterResend; // what arrives, counted from the resend of the first read
    const char *first;                  // the serial number the first read takes
};

class OwedCount : public ::testing::TestWithParam<OwedCountCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(s.connect()); }
    ScriptedLine s;
};
} // namespace

// The first read is sent again at its time-out (31 ticks). Two answers come after it, so the count owes nothing,
// yet one was no answer to a request: a copy of the resend's answer, answered before the request it repeats, or a
// frame nobody asked for after the request's answer. The answer still owed comes 12 ticks after the resend, within
// its reply time-out (30 ticks): the next read goes out only after that time-out, and takes its own answer, never
// the one owed to the first read.
TEST_P(OwedCount, AnAnswerWithinItsTimeOutAfterTheCountWasPaidIsNotTakenByTheNextRead)
{
    const OwedCountCase &c = GetParam();
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (earlier == 1)
            for (const ScriptedArrival &a : c.afterResend)
                s.arriveAfter(a.ticks, ScriptedLine::reply(a.text));
        else if (earlier == 2)
            s.arriveAfter(8, ScriptedLine::reply(command + "SECOND-READ"));
    };
    clsInstrument first;
    clsInstrument second;
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &first));
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &second));
    EXPECT_EQ(first.SerialNo(), QString::fromLatin1(c.first));
    EXPECT_EQ(second.SerialNo(), QStringLiteral("SECOND-READ"));
    EXPECT_EQ(s.requests, QList<QByteArray>({"IN,R,", "IN,R,", "IN,R,"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OwedCount,
    ::testing::Values(
        OwedCountCase{"ResendAnsweredFirstAndCopied",
                      {{1, "IN,R,RESENT"}, {2, "IN,R,RESENT"}, {12, "IN,R,OWED-TO-THE-FIRST"}},
                      "RESENT"},
        OwedCountCase{"AFrameNobodyAskedForAfterTheAnswer",
                      {{2, "IN,R,FIRST"}, {3, "IN,R,NOBODY-ASKED"}, {12, "IN,R,OWED-TO-THE-RESEND"}},
                      "FIRST"}),
    [](const ::testing::TestParamInfo<OwedCountCase> &info) { return std::string(info.param.name); });

// An answer that comes in two pieces with bytes of a memory block between them is no answer: the read is sent
// again and takes the whole answer to it, never a field made of the pieces and the block's bytes.
TEST_F(LateAnswer, AnAnswerInPiecesWithABlocksBytesBetweenIsNotTaken)
{
    const QByteArray whole = ScriptedLine::reply("IN,R,VQ35-0001234");
    s.onRequest = [&](const QByteArray &, int earlier) {
        if (earlier > 0) {
            s.arriveAfter(1, whole);
            return;
        }
        s.arriveAfter(1, whole.left(15)); // STX "0001IN,R,VQ35-"
        s.arriveAfter(2, QByteArray::fromHex("ffff0010533030300180ff"));
        s.arriveAfter(3, whole.mid(15));
    };
    clsInstrument record;
    markUntouched(record);
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &record));
    EXPECT_EQ(record.SerialNo(), QStringLiteral("VQ35-0001234"));
    EXPECT_EQ(s.requests, QList<QByteArray>({"IN,R,", "IN,R,"}));
}

// Noise that holds a frame's end is no answer: the read sent again after it still owes the answer to its
// first request, and the next read waits for that answer instead of taking it for its own.
TEST_F(LateAnswer, NoiseWithAFrameEndDoesNotPayTheAnswerOwed)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (earlier == 0) {
            s.arriveAfter(1, QByteArray(40, '\x5A') + QByteArray(1, uclTnif::EOT));
            s.arriveAfter(12, ScriptedLine::reply(command + "OWED-TO-THE-FIRST"));
        } else if (earlier == 1) {
            s.arriveAfter(1, ScriptedLine::reply(command + "RESENT"));
        } else {
            s.arriveAfter(15, ScriptedLine::reply(command + "SECOND-READ"));
        }
    };
    clsInstrument first;
    clsInstrument second;
    ASSERT_TRUE(s.link.GetInstPart("XZ,R,", &first));
    ASSERT_EQ(s.requests.size(), 2) << "sent again after the noise";
    ASSERT_TRUE(s.link.GetInstPart("XZ,R,", &second));
    EXPECT_EQ(first.UserID(), QStringLiteral("RESENT"));
    EXPECT_EQ(second.UserID(), QStringLiteral("SECOND-READ"));
}

// A read that timed out with no resend left (retry 0) may still be answered: the next read waits
// for the line to go quiet, and an answer that comes within that wait is not taken.
TEST_F(LateAnswer, AnAnswerWithinTheQuietWaitAfterATimeOutIsNotTaken)
{
    for (const int lateBy : {1, 3}) {
        SCOPED_TRACE(lateBy);
        s.link.setRetry(0);
        s.requests.clear();
        s.onRequest = [&](const QByteArray &command, int earlier) {
            if (earlier == 0)
                s.arriveAfter(31 + lateBy, ScriptedLine::reply(command + "LATE"));
            else
                s.arriveAfter(1, ScriptedLine::reply(command + "ANSWER"));
        };
        const QByteArray command = lateBy == 1 ? "IN,R," : "XZ,R,";
        clsInstrument timedOut;
        clsInstrument next;
        markUntouched(timedOut);
        EXPECT_FALSE(s.link.GetInstPart(command, &timedOut));
        EXPECT_TRUE(s.link.GetInstPart(command, &next));
        const QString nextValue = lateBy == 1 ? next.SerialNo() : next.UserID();
        EXPECT_EQ(nextValue, QStringLiteral("ANSWER"));
        EXPECT_EQ(timedOut.SerialNo(), QStringLiteral("KEPT-SERIAL"));
        EXPECT_EQ(timedOut.UserID(), QStringLiteral("KEPT-USER"));
    }
}

// The record is the link's only while its read runs: an answer after the read returned, one that comes
// inside the next read, or the live reading that waits with no read running, never reaches it.
TEST_F(LateAnswer, TheRecordLentToAReadIsNotReachedAfterItReturned)
{
    s.onRequest = [&](const QByteArray &command, int) {
        if (command == "IN,R,") {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,REAL"));
            s.arriveAfter(4, ScriptedLine::reply("IN,R,TWICE"));
        } else if (command == "XZ,R,") {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,TWICE-AGAIN"));
            s.arriveAfter(2, ScriptedLine::reply("XZ,R,USER"));
        } else if (command == "DN,R,") {
            s.arriveAfter(1, ScriptedLine::reply("DN,R,  1.5,  2.5,  3.5,  4.5,  5.5"));
        }
    };
    clsInstrument lent;
    clsInstrument other;
    markUntouched(lent);
    markUntouched(other);
    lent.setLimitValue(0, 9.0f);
    other.setLimitValue(0, 9.0f);
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &lent));
    ASSERT_TRUE(s.link.GetInstPart("XZ,R,", &other));
    s.link.PollReading();
    const qint64 until = s.now() + 40;
    s.link.WaitWhile([&] { return s.now() < until; });
    EXPECT_EQ(lent.SerialNo(), QStringLiteral("REAL"));
    EXPECT_EQ(lent.UserID(), QStringLiteral("KEPT-USER"));
    EXPECT_EQ(lent.LimitValue(0), 9.0f);
    EXPECT_EQ(other.SerialNo(), QStringLiteral("KEPT-SERIAL"));
    EXPECT_EQ(other.UserID(), QStringLiteral("USER"));
    EXPECT_EQ(other.LimitValue(0), 9.0f);
}

// Cancel ends the wait for an owed answer within a tick: the next read fails at once and takes nothing.
TEST_F(LateAnswer, CancelEndsTheWaitForAnOwedAnswerWithinATick)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (earlier == 0)
            s.arriveAfter(32, ScriptedLine::reply(command + "FIRST"));
        else if (earlier >= 2)
            s.arriveAfter(1, ScriptedLine::reply(command + "NOT-ASKED"));
    };
    clsInstrument record;
    ASSERT_TRUE(s.link.GetInstPart("IN,R,", &record));
    ASSERT_EQ(s.requests.size(), 2);
    qint64 cancelledAt = -1;
    const qint64 cancelAt = s.now() + 3;
    const auto cancelling = QObject::connect(s.clock, &TickSource::tick, [&] {
        if (s.now() >= cancelAt && cancelledAt < 0) {
            cancelledAt = s.now();
            s.link.setCancel(true);
        }
    });
    clsInstrument next;
    markUntouched(next);
    EXPECT_FALSE(s.link.GetInstPart("IN,R,", &next));
    QObject::disconnect(cancelling);
    ASSERT_GE(cancelledAt, 0);
    EXPECT_LE(s.now() - cancelledAt, 1);
    EXPECT_EQ(s.requests.size(), 2) << "the cancelled read sent nothing";
    EXPECT_EQ(next.SerialNo(), QStringLiteral("KEPT-SERIAL"));
}

// A read on a line that keeps sending after a time-out is not sent: the link says the line never went
// quiet (the page says so); once the line is quiet, the next read goes out, is answered and clears it.
TEST_F(LateAnswer, ALineThatNeverGoesQuietFailsTheNextReadAndIsSaid)
{
    s.link.setRetry(0);
    s.onRequest = [&](const QByteArray &, int earlier) {
        if (earlier > 0)
            s.arriveAfter(1, ScriptedLine::reply("IN,R,ANSWER"));
    };
    // One stray byte every tick from the time-out on, for 100 ticks.
    for (int tick = 31; tick < 131; ++tick)
        s.arriveAfter(tick, QByteArray(1, '\x5A'));
    clsInstrument record;
    markUntouched(record);
    EXPECT_FALSE(s.link.GetInstPart("IN,R,", &record));
    EXPECT_FALSE(s.link.GetInstPart("IN,R,", &record));
    EXPECT_TRUE(s.link.LineNeverWentQuiet());
    EXPECT_EQ(s.requests, QList<QByteArray>({"IN,R,"}));
    int refused = 0;
    while (!s.link.GetInstPart("IN,R,", &record) && refused < 10) {
        EXPECT_TRUE(s.link.LineNeverWentQuiet());
        ++refused;
    }
    EXPECT_GE(s.now(), 131);
    EXPECT_FALSE(s.link.LineNeverWentQuiet());
    EXPECT_EQ(record.SerialNo(), QStringLiteral("ANSWER"));
    EXPECT_EQ(s.requests, QList<QByteArray>({"IN,R,", "IN,R,"}));
}
