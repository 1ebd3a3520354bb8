#include "link/ProvenRead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Order = ProvenRead::Order;

struct ProofCase {
    const char *name;
    std::vector<QByteArray> reads; // the first read, then each read again in turn; past them a read fails
    ProvenRead::Outcome outcome;
    int readsMade;
    QByteArray agreed; // handed out only when proven
    std::vector<Order> ordersAsked; // of the reads again
};

class ProvenReadTable : public testing::TestWithParam<ProofCase>
{
};

// Block requests of a read of four blocks made without a lapse, in the first order and the other way round.
const QList<qint16> AsFirstRequests{0, 1, 2, 3};
const QList<qint16> ReversedRequests{3, 2, 1, 0};

TEST_P(ProvenReadTable, CountsOnlyTwoReadsThatAgree)
{
    const ProofCase &c = GetParam();
    size_t next = 1;
    std::vector<Order> asked;
    const auto readAgain = [&](Order order) -> std::optional<ProvenRead::Read> {
        asked.push_back(order);
        if (next >= c.reads.size())
            return std::nullopt;
        return ProvenRead::Read{c.reads[next++], order == Order::Reversed ? ReversedRequests : AsFirstRequests};
    };
    int made = 0;
    QByteArray agreed;
    EXPECT_EQ(ProvenRead::Prove({c.reads.front(), AsFirstRequests}, readAgain, &made, &agreed), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(agreed, c.agreed);
    EXPECT_EQ(asked, c.ordersAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ProvenReadTable,
    testing::Values(
        ProofCase{"SecondAgreesWithFirst", {"AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 2, "AAAA",
                  {Order::Reversed}},
        // The first and the third read are made in the same order: a fault repeated on every read shifts
        // them alike, so their agreement proves nothing.
        ProofCase{"ThirdAgreesOnlyWithTheReadOfItsOrder", {"AAAA", "BBBB", "AAAA"}, ProvenRead::Outcome::Disagree,
                  3, "", {Order::Reversed, Order::AsFirst}},
        ProofCase{"ThirdAgreesWithSecond", {"AAAB", "AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 3, "AAAA",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"NoTwoAgree", {"AAAA", "AAAB", "AABA"}, ProvenRead::Outcome::Disagree, 3, "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"OneByteShortIsNotAgreement", {"AAAA", "AAA", "AAAAA"}, ProvenRead::Outcome::Disagree, 3, "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"ReversedReadFails", {"AAAA"}, ProvenRead::Outcome::ReadFailed, 2, "", {Order::Reversed}},
        ProofCase{"ThirdReadFails", {"AAAA", "AAAB"}, ProvenRead::Outcome::ReadFailed, 3, "",
                  {Order::Reversed, Order::AsFirst}}),
    [](const testing::TestParamInfo<ProofCase> &info) { return std::string(info.param.name); });

// Two reads that brought the same bytes, as their block requests went out: they count as agreeing only when
// every block's last request followed another block in each. Otherwise the proof goes on to its third read
// (which fails here).
struct OrdersCase {
    const char *name;
    QList<qint16> first;
    QList<qint16> reversed;
    ProvenRead::Outcome outcome;
    int readsMade;
    QByteArray agreed;
};

void PrintTo(const OrdersCase &c, std::ostream *os)
{
    *os << c.name;
}

class OppositeOrders : public testing::TestWithParam<OrdersCase>
{
};

TEST_P(OppositeOrders, CountOnlyWhenNoBlockFollowsTheSameBlockInBoth)
{
    const OrdersCase &c = GetParam();
    int readsAgain = 0;
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        if (++readsAgain > 1)
            return std::nullopt;
        return ProvenRead::Read{"same bytes", c.reversed};
    };
    int made = 0;
    QByteArray agreed;
    EXPECT_EQ(ProvenRead::Prove({"same bytes", c.first}, readAgain, &made, &agreed), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(agreed, c.agreed);
}

constexpr auto Counts = ProvenRead::Outcome::Proven;
constexpr auto GoesOn = ProvenRead::Outcome::ReadFailed;

INSTANTIATE_TEST_SUITE_P(
    Requests, OppositeOrders,
    testing::Values(
        OrdersCase{"Healthy", {0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, 0}, Counts, 2, "same bytes"},
        // The used-area read: areas apart, power events first.
        OrdersCase{"UsedAreasReversed",
                   {0, 1, 2, 12, 64, 65, 66, 128, 896, 960},
                   {960, 896, 128, 66, 65, 64, 12, 2, 1, 0},
                   Counts, 2, "same bytes"},
        // A block not had in step, asked again at once in the reversed read: it still follows another block.
        OrdersCase{"ReversedReadAsksABlockAgainAtOnce", {0, 1, 2, 3}, {3, 2, 2, 1, 0}, Counts, 2, "same bytes"},
        // A block answered twice at once on every ask is asked again at once in each read: what came more than
        // once in its waits is its own, the block before it is another in each.
        OrdersCase{"BothReadsAskABlockAgainAtOnce", {0, 1, 1, 2, 3}, {3, 2, 1, 1, 0}, Counts, 2, "same bytes"},
        // Block 1 answered twice on every ask, a stray byte in the first read: block 1 is asked again until
        // had in step, then block 0, taken before the lapse, right after it, as in the reversed read, where
        // block 1's copy filled block 0's wait alike.
        OrdersCase{"BlockTakenAgainAfterALapseFollowsAsInTheReversedRead",
                   {0, 1, 1, 1, 0, 2, 3, 4, 5, 6, 7},
                   {7, 6, 5, 4, 3, 2, 1, 0},
                   GoesOn, 3, ""},
        OrdersCase{"SameOrder", {0, 1, 2, 3}, {0, 1, 2, 3}, GoesOn, 3, ""},
        // One block has nothing before it in either read: no read again could count, none is made.
        OrdersCase{"OneBlock", {5}, {5}, ProvenRead::Outcome::Unpaired, 1, ""},
        OrdersCase{"ABlockMissingInOne", {0, 1, 2, 3}, {3, 2, 1}, GoesOn, 3, ""},
        OrdersCase{"NoRequests", {}, {}, ProvenRead::Outcome::Unpaired, 1, ""}),
    [](const testing::TestParamInfo<OrdersCase> &info) { return std::string(info.param.name); });

// Each read again is made in the order that can count with an earlier read: one the other order can count with
// (a read made without a lapse of that order would) is paired; none is made that no read could count with.
// Every read brings the same bytes unless the row says otherwise.
struct PairingCase {
    const char *name;
    QList<qint16> first;              // the first read's requests (blocks 0 to 3)
    std::vector<ProvenRead::Read> again; // each read again in turn; past them a read fails
    ProvenRead::Outcome outcome;
    int readsMade;
    std::vector<Order> ordersAsked;
};

void PrintTo(const PairingCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadsAgainPair : public testing::TestWithParam<PairingCase>
{
};

TEST_P(ReadsAgainPair, WithAnEarlierReadOfTheOtherOrder)
{
    const PairingCase &c = GetParam();
    size_t next = 0;
    std::vector<Order> asked;
    const auto readAgain = [&](Order order) -> std::optional<ProvenRead::Read> {
        asked.push_back(order);
        if (next >= c.again.size())
            return std::nullopt;
        return c.again[next++];
    };
    int made = 0;
    EXPECT_EQ(ProvenRead::Prove({"same", c.first}, readAgain, &made), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(asked, c.ordersAsked);
}

// The suspect asked again right after the block that found the lapse, as the fuzz target found it: in the
// first order block 1 then follows block 2, in the other order block 2 follows block 3.
const QList<qint16> FirstLapseUnmended{0, 1, 2, 1, 3};
const QList<qint16> ReversedLapseUnmended{3, 2, 1, 2, 0};
// Block 2 the suspect, asked again between block 0 and block 3 in either order.
const QList<qint16> FirstLapseMended{0, 1, 2, 3, 3, 1, 2, 3};
const QList<qint16> ReversedLapseMended{3, 2, 1, 0, 0, 2, 1, 0};

INSTANTIATE_TEST_SUITE_P(
    Orders, ReadsAgainPair,
    testing::Values(
        PairingCase{"MendedLapsesInBothCount",
                    FirstLapseMended,
                    {{"same", ReversedLapseMended}},
                    ProvenRead::Outcome::Proven,
                    2,
                    {Order::Reversed}},
        // The reversed read's lapse left it unable to count: the reverse is read again against the first,
        // not the first order against a read it cannot count with.
        PairingCase{"AReversedReadThatCannotCountIsReadAgainReversed",
                    AsFirstRequests,
                    {{"same", ReversedLapseUnmended}, {"same", ReversedRequests}},
                    ProvenRead::Outcome::Proven,
                    3,
                    {Order::Reversed, Order::Reversed}},
        // The first read cannot count with any: two reads of both orders still can, with each other.
        PairingCase{"AFirstReadThatCannotCountLeavesTwoReadsToCountTogether",
                    FirstLapseUnmended,
                    {{"same", ReversedRequests}, {"same", AsFirstRequests}},
                    ProvenRead::Outcome::Proven,
                    3,
                    {Order::Reversed, Order::AsFirst}},
        // Neither the first nor the reversed read can count with a read of the other order: no third read.
        PairingCase{"NoReadThatCouldCountIsNotMade",
                    FirstLapseUnmended,
                    {{"same", ReversedLapseUnmended}},
                    ProvenRead::Outcome::Unpaired,
                    2,
                    {Order::Reversed}},
        // All three agree byte for byte, and no two count: that is no disagreement.
        PairingCase{"ReadsThatAgreedButCouldNotCountAreUnpaired",
                    AsFirstRequests,
                    {{"same", ReversedLapseUnmended}, {"same", ReversedLapseUnmended}},
                    ProvenRead::Outcome::Unpaired,
                    3,
                    {Order::Reversed, Order::Reversed}},
        PairingCase{"ReadsThatDifferFromTheFirstDisagree",
                    AsFirstRequests,
                    {{"other", ReversedLapseUnmended}, {"other", ReversedRequests}},
                    ProvenRead::Outcome::Disagree,
                    3,
                    {Order::Reversed, Order::Reversed}},
        // Two reads that cannot count, and one of them differs: a disagreement, after two reads.
        PairingCase{"TwoReadsThatCannotCountAndDifferDisagree",
                    FirstLapseUnmended,
                    {{"other", ReversedLapseUnmended}},
                    ProvenRead::Outcome::Disagree,
                    2,
                    {Order::Reversed}}),
    [](const testing::TestParamInfo<PairingCase> &info) { return std::string(info.param.name); });
} // namespace
