// Which commands the link sends again, judged by what reached the instrument: a read goes again after a
// time-out or a bad reply; a write that starts an operation, the erases among them, goes out once.

#include "link/CommandRules.h"
#include "link/uclTnif.h"

#include "testsupport/LoggerClearPassForTests.h"
#include "testsupport/ScriptedLine.h"

#include <gtest/gtest.h>

namespace
{
enum class ResendRoad { Exchange, LoggerClear, PowerEventsClear };
enum class ResendAnswer { None, Bad };
struct ResendCase {
    const char *name;
    QByteArray command;
    ResendRoad road;
    ResendAnswer answer;
    qsizetype sent; // how often the command reached the instrument
};

class Resends : public ::testing::TestWithParam<ResendCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(s.connect()); }
    ScriptedLine s;
};
} // namespace

TEST_P(Resends, OnlyWhatMayBeRepeatedGoesAgain)
{
    const ResendCase &c = GetParam();
    s.onRequest = [&](const QByteArray &command, int) {
        // 14 characters, echo and comma: a reply too short to be good.
        if (c.answer == ResendAnswer::Bad)
            s.arriveAfter(1, ScriptedLine::reply(command.left(5)));
    };
    switch (c.road) {
    case ResendRoad::Exchange:
        EXPECT_EQ(s.link.SendAndWait(c.command, c.command.at(3) == 'R' ? LinkStatus::ReadWait : LinkStatus::WriteWait),
                  LinkStatus::Failed);
        break;
    case ResendRoad::LoggerClear:
        EXPECT_FALSE(s.link.BodyDataClear(LoggerClearPassForTests::Make()));
        break;
    case ResendRoad::PowerEventsClear:
        EXPECT_FALSE(s.link.PowerDataClear(LoggerClearPassForTests::Make()));
        break;
    }
    EXPECT_EQ(s.requests.count(c.command), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Resends,
    ::testing::Values(ResendCase{"ReadAfterTimeOuts", "IN,R,", ResendRoad::Exchange, ResendAnswer::None, 4},
                      ResendCase{"ReadAfterBadReplies", "IN,R,", ResendRoad::Exchange, ResendAnswer::Bad, 4},
                      ResendCase{"DefaultsAfterATimeOut", "UX,W,", ResendRoad::Exchange, ResendAnswer::None, 1},
                      ResendCase{"DefaultsAfterABadReply", "UX,W,", ResendRoad::Exchange, ResendAnswer::Bad, 1},
                      ResendCase{"ZeroAfterATimeOut", "SZ,W,11111", ResendRoad::Exchange, ResendAnswer::None, 1},
                      ResendCase{"SpanAfterABadReply", "S1,W,11111", ResendRoad::Exchange, ResendAnswer::Bad, 1},
                      ResendCase{"LoggerEraseAfterATimeOut", "XC,W,", ResendRoad::LoggerClear, ResendAnswer::None, 1},
                      ResendCase{"LoggerEraseAfterABadReply", "XC,W,", ResendRoad::LoggerClear, ResendAnswer::Bad, 1},
                      ResendCase{"PowerEventsEraseAfterATimeOut", "XY,W,", ResendRoad::PowerEventsClear, ResendAnswer::None, 1},
                      ResendCase{"PowerEventsEraseAfterABadReply", "XY,W,", ResendRoad::PowerEventsClear, ResendAnswer::Bad, 1}),
    [](const ::testing::TestParamInfo<ResendCase> &info) { return std::string(info.param.name); });

// Every erase is one of the commands never sent again.
TEST(CommandLists, EveryEraseWriteIsNeverResent)
{
    for (const QByteArray erase : {"XC,W,", "XY,W,"}) {
        SCOPED_TRACE(erase.constData());
        EXPECT_TRUE(CommandRules::IsErase(erase));
        EXPECT_TRUE(CommandRules::IsNeverResent(erase));
    }
    for (const QByteArray poll : {"XC,C,", "XY,C,"}) {
        SCOPED_TRACE(poll.constData());
        EXPECT_TRUE(CommandRules::IsErase(poll));
        EXPECT_FALSE(CommandRules::IsNeverResent(poll));
    }
    EXPECT_FALSE(CommandRules::IsErase("XZ,W,XC,W,"));
}
