#include "link/ProvenRead.h"

#include <QMap>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Order = ProvenRead::Order;
using Outcome = ProvenRead::Outcome;

constexpr int ProofBlockBytes = 512;
constexpr int ProofMemoryBlocks = 1024;

// An image from one letter a block, from block 0 on: the letter's byte fills the block, 'F' an erased one.
QByteArray Blocks(const char *letters)
{
    QByteArray image;
    for (const char *letter = letters; *letter; ++letter)
        image += QByteArray(ProofBlockBytes, *letter == 'F' ? char(0xFF) : *letter);
    return image;
}

// A whole memory, erased but for the blocks given, each filled with its letter's byte.
QByteArray Memory(const QMap<qint16, char> &filled)
{
    QByteArray image(ProofMemoryBlocks * ProofBlockBytes, char(0xFF));
    for (auto it = filled.cbegin(); it != filled.cend(); ++it)
        image.replace(it.key() * ProofBlockBytes, ProofBlockBytes, QByteArray(ProofBlockBytes, it.value()));
    return image;
}

// Block requests of a read of four blocks made without a lapse, in the first order and the other way round.
const QList<qint16> AsFirstRequests{0, 1, 2, 3};
const QList<qint16> ReversedRequests{3, 2, 1, 0};

struct ProofCase {
    const char *name;
    std::vector<QByteArray> reads; // the first read, then each read again in turn; past them a read fails
    Outcome outcome;
    int readsMade;
    QByteArray agreed; // handed out only when proven
    std::vector<Order> ordersAsked; // of the reads again
};

void PrintTo(const ProofCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProvenReadTable : public testing::TestWithParam<ProofCase>
{
};

// Every block of these reads holds other bytes than both its neighbours: none is asked alone.
TEST_P(ProvenReadTable, CountsOnlyTwoReadsOfOppositeOrdersThatAgree)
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
    QList<qint16> alone;
    const auto askAlone = [&](qint16 block) -> std::optional<ProvenRead::Read> {
        alone.append(block);
        return std::nullopt;
    };
    int made = 0;
    QByteArray agreed;
    EXPECT_EQ(ProvenRead::Prove({c.reads.front(), AsFirstRequests}, readAgain, askAlone, &made, &agreed), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_TRUE(agreed == c.agreed);
    EXPECT_EQ(asked, c.ordersAsked);
    EXPECT_EQ(alone, QList<qint16>());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ProvenReadTable,
    testing::Values(
        ProofCase{"SecondAgreesWithFirst", {Blocks("ABCD"), Blocks("ABCD")}, Outcome::Proven, 2, Blocks("ABCD"),
                  {Order::Reversed}},
        // The first and the third read are made in the same order: a fault repeated on every read shifts
        // them alike, so their agreement proves nothing.
        ProofCase{"ThirdAgreesOnlyWithTheReadOfItsOrder",
                  {Blocks("ABCD"), Blocks("ABCE"), Blocks("ABCD")},
                  Outcome::Disagree,
                  3,
                  "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"ThirdAgreesWithSecond",
                  {Blocks("ABCE"), Blocks("ABCD"), Blocks("ABCD")},
                  Outcome::Proven,
                  3,
                  Blocks("ABCD"),
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"NoTwoAgree",
                  {Blocks("ABCD"), Blocks("ABCE"), Blocks("ABED")},
                  Outcome::Disagree,
                  3,
                  "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"OneByteShortIsNotAgreement",
                  {Blocks("ABCD"), Blocks("ABCD").chopped(1), Blocks("ABCD") + "D"},
                  Outcome::Disagree,
                  3,
                  "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"ReversedReadFails", {Blocks("ABCD")}, Outcome::ReadFailed, 2, "", {Order::Reversed}},
        ProofCase{"ThirdReadFails",
                  {Blocks("ABCD"), Blocks("ABCE")},
                  Outcome::ReadFailed,
                  3,
                  "",
                  {Order::Reversed, Order::AsFirst}}),
    [](const testing::TestParamInfo<ProofCase> &info) { return std::string(info.param.name); });

// Two reads that brought the same bytes, as their block requests went out. A block whose bytes are also those
// of the block asked right before its last request, in both reads, is asked alone; the row's answers to those
// asks (a letter a block, none: the ask fails) decide.
struct BytesCase {
    const char *name;
    QByteArray image; // of both reads
    QList<qint16> first;
    QList<qint16> reversed;
    QMap<qint16, char> aloneBrings;
    Outcome outcome;
    QList<qint16> askedAlone;
};

void PrintTo(const BytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class AgreedBytes : public testing::TestWithParam<BytesCase>
{
};

TEST_P(AgreedBytes, AreProvenUnlessTheyMayBeANeighboursCopyInBothReads)
{
    const BytesCase &c = GetParam();
    int readsAgain = 0;
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        if (++readsAgain > 1)
            return std::nullopt;
        return ProvenRead::Read{c.image, c.reversed};
    };
    const auto askAlone = [&](qint16 block) -> std::optional<ProvenRead::Read> {
        if (!c.aloneBrings.contains(block))
            return std::nullopt;
        QByteArray image = Memory({}).left(c.image.size());
        image.replace(block * ProofBlockBytes, ProofBlockBytes,
                      QByteArray(ProofBlockBytes, c.aloneBrings[block] == 'F' ? char(0xFF) : c.aloneBrings[block]));
        return ProvenRead::Read{image, {block}};
    };
    int made = 0;
    QByteArray agreed;
    QList<qint16> alone;
    EXPECT_EQ(ProvenRead::Prove({c.image, c.first}, readAgain, askAlone, &made, &agreed, &alone), c.outcome);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(agreed == (c.outcome == Outcome::Proven ? c.image : QByteArray()));
    EXPECT_EQ(alone, c.askedAlone);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, AgreedBytes,
    testing::Values(
        BytesCase{"EveryBlockUnlikeItsNeighbours", Blocks("ABCD"), AsFirstRequests, ReversedRequests, {},
                  Outcome::Proven, {}},
        // Block 2 sits between erased blocks in both orders; block 1 follows block 0 in the first, block 3
        // follows no block in the reversed read.
        BytesCase{"ErasedBetweenErasedBlocksAgreesAlone", Blocks("DFFF"), AsFirstRequests, ReversedRequests,
                  {{2, 'F'}}, Outcome::Proven, {2}},
        BytesCase{"ErasedBetweenErasedBlocksBringsOtherBytesAlone", Blocks("DFFF"), AsFirstRequests,
                  ReversedRequests, {{2, 'S'}}, Outcome::Contradicted, {2}},
        // Two snap shots fill block 0180, the ring's probe 01FF before it and 0181 after it are erased: a copy of
        // 01FF's answer in one order and of 0181's in the other leave 0180 erased in both.
        BytesCase{"ACopyOfErasedNeighboursInBothOrders", Memory({}), {0x1FF, 0x180, 0x181}, {0x181, 0x180, 0x1FF},
                  {{0x180, 'S'}}, Outcome::Contradicted, {0x180}},
        BytesCase{"TheSameInBothOrdersAgreesAlone", Memory({{0x1FF, 'S'}, {0x180, 'S'}, {0x181, 'S'}}), {0x1FF, 0x180, 0x181},
                  {0x181, 0x180, 0x1FF}, {{0x180, 'S'}}, Outcome::Proven, {0x180}},
        // A blank memory: every block but the first of each read sits between erased blocks, and none brings
        // other bytes alone.
        BytesCase{"BlankMemory", Blocks("FFFF"), AsFirstRequests, ReversedRequests, {{1, 'F'}, {2, 'F'}},
                  Outcome::Proven, {1, 2}},
        // The blocks asked alone in the first read's order, until one brings other bytes.
        BytesCase{"TheFirstOtherBytesEndTheAsks", Blocks("FFFF"), AsFirstRequests, ReversedRequests,
                  {{1, 'S'}, {2, 'F'}}, Outcome::Contradicted, {1}},
        BytesCase{"AnAskAloneFails", Blocks("FFFF"), AsFirstRequests, ReversedRequests, {{1, 'F'}},
                  Outcome::ReadFailed, {1, 2}},
        // Block 1 asked again after a lapse right after block 0 in the reversed read, as in the first: it follows
        // the same block in both, which proves it only where it holds other bytes than that block.
        BytesCase{"TheSameBlockBeforeInBothWithOtherBytes", Blocks("ABCD"), AsFirstRequests, {3, 2, 1, 0, 0, 1},
                  {}, Outcome::Proven, {}},
        BytesCase{"TheSameBlockBeforeInBothWithItsBytes", Blocks("AACD"), AsFirstRequests, {3, 2, 1, 0, 0, 1},
                  {{1, 'A'}}, Outcome::Proven, {1}},
        BytesCase{"TheSameBlockBeforeInBothWithItsBytesBringsOthersAlone", Blocks("AACD"), AsFirstRequests,
                  {3, 2, 1, 0, 0, 1}, {{1, 'B'}}, Outcome::Contradicted, {1}},
        // A block asked again at once is passed over: block 2 still follows block 3 in the reversed read.
        BytesCase{"ABlockAskedAgainAtOnceFollowsTheBlockBeforeItsFirstAsk", Blocks("AFFF"), AsFirstRequests,
                  {3, 2, 2, 1, 0}, {{2, 'F'}}, Outcome::Proven, {2}},
        // One block follows no block in either read: its read's first request comes after the serial number.
        BytesCase{"OneBlock", Blocks("FFFFFA"), {5}, {5}, {}, Outcome::Proven, {}},
        // A block one read did not ask is erased in its image: the other read alone vouches for it.
        BytesCase{"ABlockOnlyOneReadAsked", Blocks("FBCD"), AsFirstRequests, {3, 2, 1}, {{0, 'F'}}, Outcome::Proven,
                  {0}}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

// What a read asked alone must be to confirm a block: that block only, with the agreed bytes.
struct AloneCase {
    const char *name;
    QList<qint16> requests;
    char brings;
    bool confirms;
};

void PrintTo(const AloneCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadAlone : public testing::TestWithParam<AloneCase>
{
};

TEST_P(ReadAlone, ConfirmsOnlyItsOwnBlockWithTheAgreedBytes)
{
    const AloneCase &c = GetParam();
    QByteArray image = Blocks("FFFF");
    image.replace(2 * ProofBlockBytes, ProofBlockBytes, QByteArray(ProofBlockBytes, c.brings));
    EXPECT_EQ(ProvenRead::ConfirmedAlone({image, c.requests}, 2, Blocks("FFSF")), c.confirms);
}

INSTANTIATE_TEST_SUITE_P(Reads, ReadAlone,
                         testing::Values(AloneCase{"TheAgreedBytes", {2}, 'S', true},
                                         AloneCase{"AskedAgainAtOnce", {2, 2}, 'S', true},
                                         AloneCase{"OtherBytes", {2}, 'T', false},
                                         AloneCase{"AfterAnotherBlock", {1, 2}, 'S', false},
                                         AloneCase{"AnotherBlock", {3}, 'S', false},
                                         AloneCase{"NoRequest", {}, 'S', false}),
                         [](const testing::TestParamInfo<AloneCase> &info) { return std::string(info.param.name); });

// Where the first two reads differ, the third is made in the order of the read that asked blocks again after a
// lapse (its bytes are suspect) when the other asked none, so that it can count with the read that met none.
// The second read differs from the first; the third brings the first read's bytes when reversed, the second's
// in the first order: it agrees with the read of the other order either way.
struct ThirdOrderCase {
    const char *name;
    QList<qint16> first;
    QList<qint16> reversed;
    Order third;
};

void PrintTo(const ThirdOrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class ThirdRead : public testing::TestWithParam<ThirdOrderCase>
{
};

TEST_P(ThirdRead, IsMadeInTheOrderOfTheSuspectRead)
{
    const ThirdOrderCase &c = GetParam();
    std::vector<Order> asked;
    const auto readAgain = [&](Order order) -> std::optional<ProvenRead::Read> {
        asked.push_back(order);
        if (asked.size() == 1)
            return ProvenRead::Read{Blocks("ABCE"), c.reversed};
        return order == Order::Reversed ? ProvenRead::Read{Blocks("ABCD"), ReversedRequests}
                                        : ProvenRead::Read{Blocks("ABCE"), AsFirstRequests};
    };
    const auto askAlone = [](qint16) -> std::optional<ProvenRead::Read> { return std::nullopt; };
    int made = 0;
    EXPECT_EQ(ProvenRead::Prove({Blocks("ABCD"), c.first}, readAgain, askAlone, &made), Outcome::Proven);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(asked, (std::vector<Order>{Order::Reversed, c.third}));
}

INSTANTIATE_TEST_SUITE_P(
    Lapses, ThirdRead,
    testing::Values(
        ThirdOrderCase{"TheReversedReadMetALapse", AsFirstRequests, {3, 2, 1, 0, 0, 2, 1, 0}, Order::Reversed},
        ThirdOrderCase{"TheReversedReadAskedABlockAgainAtOnce", AsFirstRequests, {3, 2, 2, 1, 0}, Order::Reversed},
        ThirdOrderCase{"TheFirstReadMetALapse", {0, 1, 2, 3, 3, 1, 2, 3}, ReversedRequests, Order::AsFirst},
        // A bit flipped shows no lapse: either read may hold it; the first read's order is made again.
        ThirdOrderCase{"NeitherMetALapse", AsFirstRequests, ReversedRequests, Order::AsFirst},
        ThirdOrderCase{"BothMetALapse", {0, 0, 1, 2, 3}, {3, 2, 2, 1, 0}, Order::AsFirst}),
    [](const testing::TestParamInfo<ThirdOrderCase> &info) { return std::string(info.param.name); });
} // namespace
