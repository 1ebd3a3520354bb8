// After a lapse the link mends, the blocks around it are asked again in the read's own order, so that the
// read still counts for the proof: every block's last request follows two requests of blocks other than the
// two that follow it in the read's order (those before it in a read of the other order).
// The rows stage a stray byte after a block (found at that block) and a block's copy two ticks late (found at
// the block after it), at the first, a middle and the last block, and check the requests as they went out.

#include "link/uclTnif.h"

#include "testsupport/ScriptedLine.h"

#include <QMap>
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace
{
constexpr int OrderBlocks = 7; // blocks 0..6
constexpr int OrderBlockBytes = 512;
constexpr int MiddleBlock = 3;

// The rule, written from what the proof needs, not from the link's code: with the blocks in the order the
// read first asked them (L), neither of the two requests before each block's last request (requests of the
// block itself right before it passed over) is of L[p+1] or L[p+2].
bool KeepsTheReadsOrder(const QList<qint16> &requests)
{
    QList<qint16> order;
    for (const qint16 block : requests)
        if (!order.contains(block))
            order.append(block);
    if (order.size() < 2)
        return false;
    for (qsizetype p = 0; p < order.size(); ++p) {
        qsizetype at = requests.lastIndexOf(order[p]);
        while (at > 0 && requests[at - 1] == order[p])
            --at;
        for (qsizetype back = 1; back <= 2 && at - back >= 0; ++back) {
            const qsizetype later = order.indexOf(requests[at - back]) - p;
            if (later == 1 || later == 2)
                return false;
        }
    }
    return true;
}

// The proof's view of the same, written from the fault it withstands, not with its code: a block may hold a copy
// in a read where one of the two answers before its last request (requests of itself right before it passed
// over) held its bytes: those of its twin, of itself, or what came before the read (`before`, the blocks the
// line carried last; none known: any bytes).
bool MayHoldACopy(const QList<qint16> &requests, const QList<qint16> &before, qint16 block, qint16 twin)
{
    qsizetype at = requests.lastIndexOf(block);
    while (at > 0 && requests[at - 1] == block)
        --at;
    for (qsizetype back = 1; back <= 2; ++back) {
        const qsizetype i = at - back;
        const std::optional<qint16> carried =
            i >= 0 ? std::optional<qint16>(requests[i])
                   : (before.size() + i >= 0 ? std::optional<qint16>(before[before.size() + i]) : std::nullopt);
        if (!carried || *carried == twin || *carried == block)
            return true;
    }
    return false;
}

// Paired with `other`, a read of the other order made right after it, no block is left for the proof to ask
// alone, in a memory where one block holds the bytes of the block after it in the read's order (the block
// before it in the other order, which a copy repeated on every read would bring into it there). What the line
// carried before the read is taken as bytes of no block of it (not known, the proof takes any bytes: the read's
// first two blocks are then left where their twins follow them), and the read's last block may be left where it
// holds its predecessor's bytes: the line carried it right before the other read's first request.
bool NoBlockLeftToAskAlone(const QList<qint16> &requests, const QList<qint16> &other)
{
    QList<qint16> order;
    for (const qint16 block : requests)
        if (!order.contains(block))
            order.append(block);
    const QList<qint16> carriedLast = requests.mid(requests.size() - 2);
    for (qsizetype p = 0; p + 1 < order.size(); ++p) {
        for (const auto &[block, twin] : {std::pair{order[p], order[p + 1]}, std::pair{order[p + 1], order[p]}}) {
            const bool left =
                MayHoldACopy(requests, {-2, -2}, block, twin) && MayHoldACopy(other, carriedLast, block, twin);
            if (left && block != requests.back())
                return false;
        }
    }
    return true;
}

QList<qint16> AscendingBlocks()
{
    return {0, 1, 2, 3, 4, 5, 6};
}

QList<qint16> DescendingBlocks()
{
    return {6, 5, 4, 3, 2, 1, 0};
}

// What disturbs one ask of a block in a read: a stray byte right behind the block in its arrival, or a copy of
// the block two ticks after it.
enum class LineFault { None, StrayByte, LateCopy };

struct Disturbance {
    LineFault fault = LineFault::None;
    int position = 0; // of the block in the read's order
    int ask = 0;      // which ask of it in the read, from 0
};

std::string DisturbanceName(const Disturbance &d)
{
    if (d.fault == LineFault::None)
        return "Clean";
    const char *where = d.position == 0 ? "First" : d.position == MiddleBlock ? "Middle" : "Last";
    return std::string(d.fault == LineFault::StrayByte ? "StrayAfter" : "CopyOf") + where;
}

void PrintTo(const Disturbance &d, std::ostream *out)
{
    *out << DisturbanceName(d);
}

class RetakeRig
{
  public:
    RetakeRig()
    {
        s.memory = QByteArray(0x80000, char(0xFF));
        for (int i = 0; i < OrderBlocks * OrderBlockBytes; ++i)
            s.memory[i] = char(0x21 + (i / OrderBlockBytes) * 0x17 + (i % 89));
    }
    bool Connect() { return s.connect(); }

    // One read of `order`, held in memory, disturbed as given; its requests, or nothing when it failed or did not
    // bring the memory.
    std::optional<QList<qint16>> Read(const QList<qint16> &order, const QList<Disturbance> &disturbances)
    {
        QMap<qint16, int> asks;
        s.onRequest = [&](const QByteArray &command, int) {
            const qint16 block = qint16(command.mid(5).toInt(nullptr, 16));
            const int ask = asks[block]++;
            LineFault fault = LineFault::None;
            for (const Disturbance &d : disturbances)
                if (d.fault != LineFault::None && order[d.position] == block && d.ask == ask)
                    fault = d.fault;
            if (fault == LineFault::StrayByte) {
                s.arriveAfter(1, s.block(block) + QByteArray(1, '\x7F'));
            } else {
                s.arriveAfter(1, s.block(block));
                if (fault == LineFault::LateCopy)
                    s.arriveAfter(3, s.block(block));
            }
        };
        const bool read = s.link.ReadBlockListHeld(order);
        // A copy that came after the read's last block is let go before the next read.
        const qint64 settled = s.now() + 10;
        s.link.WaitWhile([&] { return s.now() < settled; });
        s.onRequest = nullptr;
        if (!read || s.link.ReadImage().left(OrderBlocks * OrderBlockBytes) != s.memory.left(OrderBlocks * OrderBlockBytes))
            return std::nullopt;
        return s.link.RequestsOfRead();
    }

    ScriptedLine s;
};

// One read in ascending order, disturbed as the row says: the blocks it asked, as literal requests.
struct RetakeCase {
    const char *name;
    QList<Disturbance> disturbances;
    QList<qint16> requests;
};

void PrintTo(const RetakeCase &c, std::ostream *out)
{
    *out << c.name;
}

class RetakesKeepTheOrder : public ::testing::TestWithParam<RetakeCase>
{
};
} // namespace

TEST_P(RetakesKeepTheOrder, EveryBlocksLastRequestFollowsAnotherBlockThanInTheOtherOrder)
{
    const RetakeCase &c = GetParam();
    RetakeRig rig;
    ASSERT_TRUE(rig.Connect());
    const std::optional<QList<qint16>> requests = rig.Read(AscendingBlocks(), c.disturbances);
    ASSERT_TRUE(requests.has_value()) << "the read brought the memory";
    EXPECT_EQ(*requests, c.requests);
    EXPECT_TRUE(KeepsTheReadsOrder(*requests));
    EXPECT_TRUE(NoBlockLeftToAskAlone(*requests, DescendingBlocks()));
}

INSTANTIATE_TEST_SUITE_P(
    Lapses, RetakesKeepTheOrder,
    ::testing::Values(
        RetakeCase{"Clean", {}, {0, 1, 2, 3, 4, 5, 6}},
        // Found at the block itself, asked again at once: nothing before it was taken.
        RetakeCase{"StrayAfterTheFirstBlock", {{LineFault::StrayByte, 0}}, {0, 0, 1, 2, 3, 4, 5, 6}},
        // The block before it is the suspect: asked again with the block, after its own four predecessors.
        RetakeCase{"StrayAfterTheLastBlock", {{LineFault::StrayByte, 6}}, {0, 1, 2, 3, 4, 5, 6, 6, 2, 3, 4, 5, 6}},
        // A suspect among the read's first blocks waits for block 4, then the read's first five are asked again.
        RetakeCase{"StrayAfterAMiddleBlock", {{LineFault::StrayByte, MiddleBlock}},
                   {0, 1, 2, 3, 3, 4, 0, 1, 2, 3, 4, 5, 6}},
        RetakeCase{"CopyOfTheFirstBlock", {{LineFault::LateCopy, 0}}, {0, 1, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6}},
        RetakeCase{"CopyOfAMiddleBlock", {{LineFault::LateCopy, MiddleBlock}}, {0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 4, 5, 6}},
        // After the last block nothing shows on a read without a lapse: left to the read again.
        RetakeCase{"CopyOfTheLastBlock", {{LineFault::LateCopy, 6}}, {0, 1, 2, 3, 4, 5, 6}},
        // A lapse found at the third block while the first waits: one pass asks both suspects again.
        RetakeCase{"CopyOfTheFirstBlockAndStrayAfterTheThird",
                   {{LineFault::LateCopy, 0}, {LineFault::StrayByte, 2}},
                   {0, 1, 1, 2, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6}},
        // A lapse in the middle of the pass: the pass is asked again after its last block, not after its middle.
        RetakeCase{"StrayAgainDuringThePass",
                   {{LineFault::StrayByte, MiddleBlock}, {LineFault::StrayByte, 2, 1}},
                   {0, 1, 2, 3, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6}},
        // The last block asked again alone after the quiet it should have had: a repeat is passed over.
        RetakeCase{"StrayAfterTheFirstBlockAndCopyOfTheLast",
                   {{LineFault::StrayByte, 0}, {LineFault::LateCopy, 6}},
                   {0, 0, 1, 2, 3, 4, 5, 6, 6}}),
    [](const ::testing::TestParamInfo<RetakeCase> &info) { return std::string(info.param.name); });

// Two reads of the same blocks, one in each order, each disturbed at one block (or not at all): whatever their
// lapses, they leave the proof no block to ask alone where neighbours hold the same bytes in one order only.
namespace
{
const QList<Disturbance> OneDisturbance = {
    {LineFault::None, 0},           {LineFault::StrayByte, 0}, {LineFault::StrayByte, MiddleBlock}, {LineFault::StrayByte, 6},
    {LineFault::LateCopy, 0},       {LineFault::LateCopy, MiddleBlock}, {LineFault::LateCopy, 6}};

class OppositeReadsWithLapses : public ::testing::TestWithParam<std::tuple<Disturbance, Disturbance>>
{
};
} // namespace

TEST_P(OppositeReadsWithLapses, LeaveNoBlockToAskAlone)
{
    const auto &[ascending, descending] = GetParam();
    RetakeRig rig;
    ASSERT_TRUE(rig.Connect());
    const std::optional<QList<qint16>> first = rig.Read(AscendingBlocks(), {ascending});
    const std::optional<QList<qint16>> second = rig.Read(DescendingBlocks(), {descending});
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(NoBlockLeftToAskAlone(*first, *second))
        << ::testing::PrintToString(*first) << " / " << ::testing::PrintToString(*second);
}

INSTANTIATE_TEST_SUITE_P(Lapses, OppositeReadsWithLapses,
                         ::testing::Combine(::testing::ValuesIn(OneDisturbance), ::testing::ValuesIn(OneDisturbance)),
                         [](const auto &info) {
                             return "Ascending" + DisturbanceName(std::get<0>(info.param)) + "Descending" +
                                    DisturbanceName(std::get<1>(info.param));
                         });
