// The logger's erase goes out only inside a clear the gate let through: no public member hands out a
// port or a way to put bytes on the line, a send is refused whole when any frame of it erases, and one
// that is not whole frames is refused too, so no two sends make an erase between them.

#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/SimLink.h"

#include <QFile>
#include <gtest/gtest.h>

#include <utility>

namespace
{
// What a caller outside the link could do with the ports and the record, were they public.
template <typename Port>
concept PutsBytesOnTheLine = requires(Port port) { port.Output(QByteArray()); };
template <typename Port>
concept HandsOutItsLine = requires(Port port) { port.transport(); };
template <typename Link>
concept TakesACallersRecord = requires(Link link, clsInstrument *record) { link.setInstrument(record); };
template <typename Link>
concept SendsBytesItIsGiven = requires(Link link) { link.DataSend(QByteArray(), true); };

using SerialPortSeen = decltype(std::declval<uclTnif &>().mscComm());
using InfraredPortSeen = decltype(std::declval<uclTnif &>().QvIrDA1());
static_assert(PutsBytesOnTheLine<QVComm &>, "the check sees a port that can send");
static_assert(!PutsBytesOnTheLine<SerialPortSeen>, "the serial port sends only through DataSend");
static_assert(!PutsBytesOnTheLine<InfraredPortSeen>, "the infrared port sends only through DataSend");
static_assert(!HandsOutItsLine<SerialPortSeen> && !HandsOutItsLine<InfraredPortSeen>,
              "no port hands out the line under it");
static_assert(!HandsOutItsLine<QVComm &> && !HandsOutItsLine<QvIrDA11 &>, "nor does a port control");
static_assert(!TakesACallersRecord<uclTnif &>, "a record is put in only by the link's own operations");
static_assert(!SendsBytesItIsGiven<uclTnif &>, "bytes go out only as the link's own frames");

QByteArray eraseRoadFrame(const QByteArray &text)
{
    return uclTnif::BuildFrame(text, uclTnif::EOT);
}

QByteArray loggedMemory()
{
    QByteArray memory(0x80000, char(0xFF));
    for (int i = 0; i < 64 * 512; ++i)
        memory[i] = char((i * 13 + i / 512) & 0xFF);
    return memory;
}

struct ManyFramesCase {
    const char *name;
    QByteArray bytes;
};

class EraseAmongFrames : public ::testing::TestWithParam<ManyFramesCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.connectInstrument());
        s.sim.setMemory(loggedMemory());
        s.sim.clearPolls = 0;
        s.sim.clearLog();
        s.clock->setRunning(true);
    }
    void TearDown() override { s.clock->setRunning(false); }
    SimLink s;
};
} // namespace

TEST_P(EraseAmongFrames, IsRefusedWholeAndTheLoggerKeepsItsMemory)
{
    EXPECT_FALSE(LinkAccessForTests::DataSend(s.link, GetParam().bytes, true));
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_TRUE(s.sim.requests().isEmpty()) << "not even the frames before the erase went out";
    EXPECT_EQ(s.sim.memory(), loggedMemory());
    clsInstrument record;
    EXPECT_TRUE(s.link.GetInstPart("VP,R,", &record)) << "the link goes on";
    EXPECT_EQ(record.RomNumber(), s.sim.romNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, EraseAmongFrames,
    ::testing::Values(ManyFramesCase{"ReadThenLoggerErase", eraseRoadFrame("VP,R,") + eraseRoadFrame("XC,W,")},
                      ManyFramesCase{"ReadThenPowerEventsErase", eraseRoadFrame("VP,R,") + eraseRoadFrame("XY,W,")},
                      ManyFramesCase{"TwoReadsThenLoggerPoll", eraseRoadFrame("VP,R,") + eraseRoadFrame("IN,R,") + eraseRoadFrame("XC,C,")},
                      ManyFramesCase{"ReadThenPowerEventsPoll", eraseRoadFrame("IN,R,") + eraseRoadFrame("XY,C,")},
                      ManyFramesCase{"LineNoiseThenLoggerErase", QByteArray("\x15\x06noise") + eraseRoadFrame("XC,W,")},
                      ManyFramesCase{"EraseWithoutStationAddress",
                                     eraseRoadFrame("VP,R,") + QByteArray("\x02XC,W,\x03" "00\x04", 10)}),
    [](const ::testing::TestParamInfo<ManyFramesCase> &info) { return std::string(info.param.name); });

// A read whose data happens to spell an erase command is no erase: only a frame's command counts.
TEST(EraseRoads, ADataFieldThatSpellsAnEraseIsSent)
{
    SimLink s;
    ASSERT_TRUE(s.connectInstrument());
    s.sim.clearLog();
    EXPECT_TRUE(LinkAccessForTests::DataSend(s.link, eraseRoadFrame("XS,R,XC,W,"), true));
    SimLink::settle();
    EXPECT_EQ(s.sim.requests(), QList<QByteArray>({"XS,R,XC,W,"}));
}

// An erase cut in two, each half sent on its own (then its poll likewise): neither half is a frame, so
// neither goes out, and the instrument never reads an erase from the two together.
TEST(EraseRoads, AnEraseSentInTwoHalvesIsRefusedBoth)
{
    SimLink s;
    ASSERT_TRUE(s.connectInstrument());
    s.sim.setMemory(loggedMemory());
    s.sim.clearPolls = 0;
    s.sim.clearLog();
    s.line->clearWrites();
    for (const QByteArray &command : {QByteArray("XC,W,"), QByteArray("XC,C,")}) {
        const QByteArray frame = eraseRoadFrame(command);
        const qsizetype half = frame.size() / 2;
        EXPECT_FALSE(LinkAccessForTests::DataSend(s.link, frame.left(half), true)) << command.data();
        EXPECT_FALSE(LinkAccessForTests::DataSend(s.link, frame.mid(half), true)) << command.data();
    }
    SimLink::settle();
    EXPECT_TRUE(s.line->writes().isEmpty()) << "nothing reached the line";
    EXPECT_TRUE(s.sim.requests().isEmpty());
    EXPECT_EQ(s.sim.memory(), loggedMemory());
    EXPECT_EQ(s.logCount(QStringLiteral("is not whole frames >>>")), 4);
}
