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
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        alone.append(requests);
        return std::nullopt;
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove({c.reads.front(), AsFirstRequests}, readAgain, askAlone, &proof), c.outcome);
    EXPECT_EQ(proof.reads, c.readsMade);
    EXPECT_TRUE(proof.agreed == c.agreed);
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

// Letters a block, as Blocks: the bytes that came for requests, one letter a request.
QList<QByteArray> Answers(const char *letters)
{
    QList<QByteArray> answers;
    for (const char *letter = letters; *letter; ++letter)
        answers.append(Blocks(QByteArray(1, *letter).constData()));
    return answers;
}

// Two reads that brought the same bytes, as their block requests went out, the reversed one right after the first
// (the line carried the first read's last two answers before it). A block whose bytes are also those of one of
// the two answers before its last request, in both reads, is asked alone in a pass; the row's answers to its
// blocks there (a letter a block; every other block brings the agreed bytes; none: the pass fails) decide.
struct BytesCase {
    const char *name;
    QByteArray image; // of both reads
    QList<qint16> first;
    QList<qint16> reversed;
    QMap<qint16, char> aloneBrings;
    Outcome outcome;
    QList<qint16> askedAlone;
    QList<qint16> firstPass; // its requests
    int passes;
    QList<qint16> untold = {}; // unproven, and no pass can ask them
};

void PrintTo(const BytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class AgreedBytes : public testing::TestWithParam<BytesCase>
{
};

QByteArray BlockIn(const QByteArray &image, qint16 block)
{
    return image.mid(block * ProofBlockBytes, ProofBlockBytes);
}

TEST_P(AgreedBytes, AreProvenUnlessTheyMayBeACopyFromTwoBackInBothReads)
{
    const BytesCase &c = GetParam();
    const ProvenRead::Read first{c.image, c.first};
    int readsAgain = 0;
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        if (++readsAgain > 1)
            return std::nullopt;
        const qint16 last = c.first.back();
        const qint16 beforeLast = c.first.size() > 1 ? c.first[c.first.size() - 2] : last;
        return ProvenRead::Read{c.image, c.reversed, {}, {BlockIn(c.image, beforeLast), BlockIn(c.image, last)}};
    };
    QList<QList<qint16>> passes;
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        passes.append(requests);
        if (c.aloneBrings.isEmpty())
            return std::nullopt;
        ProvenRead::Read pass{Memory({}).left(c.image.size()), requests};
        for (const qint16 block : requests) {
            const QByteArray came = c.aloneBrings.contains(block)
                                        ? QByteArray(ProofBlockBytes, c.aloneBrings[block] == 'F' ? char(0xFF) : c.aloneBrings[block])
                                        : BlockIn(c.image, block);
            pass.answers.append(came);
            pass.image.replace(block * ProofBlockBytes, ProofBlockBytes, came);
        }
        return pass;
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove(first, readAgain, askAlone, &proof), c.outcome);
    EXPECT_EQ(proof.reads, 2);
    EXPECT_TRUE(proof.agreed == (c.outcome == Outcome::Proven ? c.image : QByteArray()));
    EXPECT_EQ(proof.askedAlone, c.askedAlone);
    EXPECT_EQ(passes.value(0), c.firstPass);
    EXPECT_EQ(passes.size(), c.passes);
    EXPECT_EQ(proof.untold, c.untold);
}

// A ring read from 01FF round to 0180: the probe 01FF and 0183 erased, three snap shots at 0180-0182.
const QList<qint16> RingFirst{0x1FF, 0x180, 0x181, 0x182, 0x183};
const QList<qint16> RingReversed{0x183, 0x182, 0x181, 0x180, 0x1FF};
// What the pass asks for the ring's blocks 01FF, 0181 and 0183 when they hold erased bytes: each after 0182 and
// 0180, which hold others, and 0182 once more after the last.
const QList<qint16> RingPass{0x182, 0x180, 0x1FF, 0x182, 0x180, 0x181, 0x182, 0x180, 0x183, 0x182};

INSTANTIATE_TEST_SUITE_P(
    Blocks, AgreedBytes,
    testing::Values(
        // Block 0 and 1 follow answers not known in the first read, and blocks unlike them in the reversed one.
        BytesCase{"EveryBlockUnlikeItsNeighbours", Blocks("ABCD"), AsFirstRequests, ReversedRequests, {},
                  Outcome::Proven, {}, {}, 0},
        // 0181 erased in both reads: a copy of 01FF's answer (two back) in the first, of 0183's in the reversed.
        BytesCase{"TwoBlocksBackInBothOrdersBringsItsOwnAlone", Memory({{0x180, 'S'}, {0x182, 'U'}}), RingFirst,
                  RingReversed, {{0x181, 'T'}}, Outcome::Contradicted, {0x1FF, 0x181, 0x183}, RingPass, 2},
        BytesCase{"TwoBlocksBackInBothOrdersErasedAlone", Memory({{0x180, 'S'}, {0x182, 'U'}}), RingFirst,
                  RingReversed, {{0x181, 'F'}}, Outcome::Proven, {0x1FF, 0x181, 0x183}, RingPass, 1},
        // Every block of the three used: each holds other bytes than the two before it in one read at least.
        BytesCase{"ThreeUsedBlocksBetweenErasedOnes", Memory({{0x180, 'S'}, {0x181, 'T'}, {0x182, 'U'}}), RingFirst,
                  RingReversed, {}, Outcome::Proven, {}, {}, 0},
        // A blank memory: no block holds other bytes to ask the others after; none is asked, nothing can tell, and
        // the reads' agreement is all there is.
        BytesCase{"BlankMemoryCannotTell", Blocks("FFFF"), AsFirstRequests, ReversedRequests, {{1, 'F'}},
                  Outcome::Proven, {}, {}, 0, {0, 1, 2, 3}},
        // One block of other bytes is enough: each erased block is asked after it twice.
        BytesCase{"OneUsedBlockTellsTheErasedOnes", Blocks("FFDFF"), {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {{1, 'F'}},
                  Outcome::Proven, {0, 1, 3, 4}, {2, 2, 0, 2, 2, 1, 2, 2, 3, 2, 2, 4, 2}, 1},
        BytesCase{"ThePassFails", Blocks("DFFF"), AsFirstRequests, ReversedRequests, {}, Outcome::PassFailed,
                  {1, 2, 3}, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0}, 1},
        // A block asked again at once is passed over: block 2 still follows block 3 and the first read's last
        // answer in the reversed read, both other bytes, and is proven; block 1 follows it there.
        BytesCase{"ABlockAskedAgainAtOnceFollowsTheBlocksBeforeItsFirstAsk", Blocks("AFFB"), AsFirstRequests,
                  {3, 2, 2, 1, 0}, {{1, 'F'}}, Outcome::Proven, {1}, {3, 0, 1, 3}, 1},
        // A block one read did not ask is erased in its image: the other read alone vouches for nothing.
        BytesCase{"ABlockOnlyOneReadAsked", Blocks("FBCD"), AsFirstRequests, {3, 2, 1}, {{0, 'F'}}, Outcome::Proven,
                  {0}, {3, 2, 0, 3}, 1}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

// What a pass must bring to confirm block 2, whose agreed bytes are 'S': at one request of it those bytes, right
// after two answers of other bytes, another answer after it, and no lapse from its request through that answer.
struct AloneCase {
    const char *name;
    QList<qint16> requests;
    const char *answers;
    QList<quint64> lapses; // as each request went out, then at the pass's end; none: no lapse shown
    bool confirms;
};

void PrintTo(const AloneCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadAlone : public testing::TestWithParam<AloneCase>
{
};

TEST_P(ReadAlone, ConfirmsItsBlockOnlyAfterTwoAnswersOfOtherBytesAndInStep)
{
    const AloneCase &c = GetParam();
    const ProvenRead::Read pass{Blocks("FFFF"), c.requests, Answers(c.answers), {}, c.lapses};
    EXPECT_EQ(ProvenRead::ConfirmedAlone(pass, 2, Blocks("ABSC")), c.confirms);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ReadAlone,
    testing::Values(AloneCase{"AfterTwoOfOtherBytes", {0, 1, 2, 3}, "ABSC", {}, true},
                    AloneCase{"OtherBytes", {0, 1, 2, 3}, "ABTC", {}, false},
                    AloneCase{"NoAnswerAfterIt", {0, 1, 2}, "ABS", {}, false},
                    AloneCase{"TheAnswerRightBeforeHeldItsBytes", {0, 1, 2, 3}, "ASSC", {}, false},
                    AloneCase{"TheAnswerTwoBeforeHeldItsBytes", {0, 1, 2, 3}, "SBSC", {}, false},
                    // What came before the pass is not known: any bytes.
                    AloneCase{"ThePassesFirstRequest", {2, 3}, "SC", {}, false},
                    AloneCase{"ThePassesSecondRequest", {0, 2, 3}, "ASC", {}, false},
                    AloneCase{"ALapseBeforeTheNextAnswer", {0, 1, 2, 3}, "ABSC", {0, 0, 0, 1, 1}, false},
                    AloneCase{"ALapseAtTheEndOfThePass", {0, 1, 2, 3}, "ABSC", {0, 0, 0, 0, 1}, false},
                    AloneCase{"ALapseBeforeIt", {0, 1, 2, 3}, "ABSC", {0, 1, 1, 1, 1}, true},
                    AloneCase{"ALapseAfterTheNextAnswer", {0, 1, 2, 3, 0}, "ABSCA", {0, 0, 0, 0, 0, 1}, true},
                    AloneCase{"AskedAgainAfterOtherBytes", {2, 0, 1, 2, 3}, "TABSC", {}, true},
                    AloneCase{"AnotherBlock", {0, 1, 3, 2}, "ABSC", {}, false}),
    [](const testing::TestParamInfo<AloneCase> &info) { return std::string(info.param.name); });

// The requests of a pass, from the agreed bytes of its blocks (a letter a block, 'F' erased).
struct PassCase {
    const char *name;
    const char *agreed;
    QList<qint16> blocks;
    QList<qint16> requests;
};

void PrintTo(const PassCase &c, std::ostream *os)
{
    *os << c.name;
}

class PassOrder : public testing::TestWithParam<PassCase>
{
};

TEST_P(PassOrder, PutsTwoAnswersOfOtherBytesBeforeEachBlockAndOneAfterTheLast)
{
    const PassCase &c = GetParam();
    QList<qint16> among;
    for (qint16 b = 0; b < qint16(qstrlen(c.agreed)); ++b)
        among.append(b);
    EXPECT_EQ(ProvenRead::AlonePass(Blocks(c.agreed), c.blocks, among), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, PassOrder,
    testing::Values(PassCase{"ErasedBlocksAfterTwoUsed", "ABFFF", {2, 3, 4}, {0, 1, 2, 0, 1, 3, 0, 1, 4, 0}},
                    // Blocks of other bytes than each other are asked after each other.
                    PassCase{"BlocksUnlikeEachOther", "ABCD", {0, 1, 2, 3}, {1, 2, 0, 1, 2, 3, 0}},
                    // One block of other bytes: it is asked twice before each.
                    PassCase{"OneBlockOfOtherBytes", "AFF", {1, 2}, {0, 0, 1, 0, 0, 2, 0}},
                    PassCase{"NoBlockOfOtherBytes", "FFF", {0, 1, 2}, {}}),
    [](const testing::TestParamInfo<PassCase> &info) { return std::string(info.param.name); });

// Where the first two reads differ, the third is made in the order of the read that met a lapse (its bytes are
// suspect: it asked blocks again, or was made again after a time-out) when the other met none, so that it can
// count with the read that met none. The second read differs from the first; the third brings the first read's
// bytes when reversed, the second's in the first order: it agrees with the read of the other order either way.
struct ThirdOrderCase {
    const char *name;
    ProvenRead::Read first;
    ProvenRead::Read reversed;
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
            return c.reversed;
        return order == Order::Reversed ? ProvenRead::Read{Blocks("ABCD"), ReversedRequests}
                                        : ProvenRead::Read{Blocks("ABCE"), AsFirstRequests};
    };
    const auto askAlone = [](const QList<qint16> &) -> std::optional<ProvenRead::Read> { return std::nullopt; };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove(c.first, readAgain, askAlone, &proof), Outcome::Proven);
    EXPECT_EQ(proof.reads, 3);
    EXPECT_EQ(asked, (std::vector<Order>{Order::Reversed, c.third}));
}

ProvenRead::Read ReadOf(const char *letters, QList<qint16> requests, QList<quint64> lapses = {}, bool remade = false)
{
    return {Blocks(letters), std::move(requests), {}, {}, std::move(lapses), remade};
}

INSTANTIATE_TEST_SUITE_P(
    Lapses, ThirdRead,
    testing::Values(
        ThirdOrderCase{"TheReversedReadMetALapse", ReadOf("ABCD", AsFirstRequests),
                       ReadOf("ABCE", {3, 2, 1, 0, 0, 2, 1, 0}), Order::Reversed},
        ThirdOrderCase{"TheReversedReadAskedABlockAgainAtOnce", ReadOf("ABCD", AsFirstRequests),
                       ReadOf("ABCE", {3, 2, 2, 1, 0}), Order::Reversed},
        ThirdOrderCase{"TheReversedReadCountedALapseItMended", ReadOf("ABCD", AsFirstRequests),
                       ReadOf("ABCE", ReversedRequests, {4, 4, 5, 5, 5}), Order::Reversed},
        ThirdOrderCase{"TheFirstReadMetALapse", ReadOf("ABCD", {0, 1, 2, 3, 3, 1, 2, 3}),
                       ReadOf("ABCE", ReversedRequests), Order::AsFirst},
        // A first read that timed out and was made again met a lapse, though its second go showed none: a late
        // answer of the first go may fill a wait of the second unseen.
        ThirdOrderCase{"TheFirstReadWasMadeAgainAfterATimeOut", ReadOf("ABCD", AsFirstRequests, {}, true),
                       ReadOf("ABCE", {3, 2, 1, 0, 0, 2, 1, 0}), Order::AsFirst},
        // A bit flipped shows no lapse: either read may hold it; the first read's order is made again.
        ThirdOrderCase{"NeitherMetALapse", ReadOf("ABCD", AsFirstRequests), ReadOf("ABCE", ReversedRequests),
                       Order::AsFirst},
        ThirdOrderCase{"BothMetALapse", ReadOf("ABCD", {0, 0, 1, 2, 3}), ReadOf("ABCE", {3, 2, 2, 1, 0}),
                       Order::AsFirst}),
    [](const testing::TestParamInfo<ThirdOrderCase> &info) { return std::string(info.param.name); });
} // namespace

// The pass asked after the first read alone, before the read again (the automatic mode's pause): the blocks that
// read cannot prove by itself, the first two among them (nothing is known of what the line carried before it).
TEST(EarlyPass, AsksWhatTheFirstReadCannotProveByItself)
{
    const ProvenRead::EarlyPass pass = ProvenRead::EarlyPassOf(ProvenRead::Read{Blocks("ABFFF"), {0, 1, 2, 3, 4}});
    EXPECT_EQ(pass.blocks, (QList<qint16>{0, 1, 3, 4}));
    EXPECT_EQ(pass.requests, (QList<qint16>{1, 2, 0, 1, 3, 0, 1, 4, 0}));
    EXPECT_TRUE(ProvenRead::EarlyPassOf(ProvenRead::Read{Blocks("FFFF"), {0, 1, 2, 3}}).requests.isEmpty());
}

// Two reads of "ABFFF" agree; blocks 3 and 4 hold the bytes of a block asked right before them in both. What the
// early pass brought for them (a letter a block; none: it was not asked) decides which still need a pass after the
// reads, which brings the agreed bytes.
struct EarlyCase {
    const char *name;
    std::optional<QMap<qint16, char>> earlyBrings;
    qsizetype confirmedEarly;
    QList<qint16> passAfter; // its requests; none: no pass
};

void PrintTo(const EarlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EarlyPassConfirms : public testing::TestWithParam<EarlyCase>
{
};

TEST_P(EarlyPassConfirms, OnlyTheBlocksItBroughtInStepAfterOthers)
{
    const EarlyCase &c = GetParam();
    const QByteArray image = Blocks("ABFFF");
    const QList<qint16> earlyRequests{1, 2, 0, 1, 3, 0, 1, 4, 0};
    std::optional<ProvenRead::Read> early;
    if (c.earlyBrings) {
        early = ProvenRead::Read{image, earlyRequests};
        for (const qint16 block : earlyRequests)
            early->answers.append(c.earlyBrings->contains(block) ? Blocks(QByteArray(1, c.earlyBrings->value(block)).constData())
                                                                 : BlockIn(image, block));
    }
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        return ProvenRead::Read{image, {4, 3, 2, 1, 0}, {}, {BlockIn(image, 3), BlockIn(image, 4)}};
    };
    QList<QList<qint16>> passes;
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        passes.append(requests);
        return ProvenRead::Read{image, requests};
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove(ProvenRead::Read{image, {0, 1, 2, 3, 4}}, readAgain, askAlone, &proof, early),
              Outcome::Proven);
    EXPECT_EQ(proof.askedAlone, (QList<qint16>{3, 4}));
    EXPECT_EQ(proof.confirmedEarly, c.confirmedEarly);
    EXPECT_EQ(passes.value(0), c.passAfter);
    EXPECT_EQ(proof.passes, c.passAfter.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, EarlyPassConfirms,
    testing::Values(EarlyCase{"NoEarlyPass", std::nullopt, 0, {1, 0, 3, 1, 0, 4, 1}},
                    EarlyCase{"BothConfirmed", QMap<qint16, char>{}, 2, {}},
                    // Block 4 brought a log where both reads held it erased: it is asked once more after them.
                    EarlyCase{"OneBroughtOtherBytes", QMap<qint16, char>{{4, 'G'}}, 1, {1, 0, 4, 1}},
                    // Block 0's bytes before block 3 and 4 held theirs: a copy of them proves nothing.
                    EarlyCase{"TheAnswerBeforeHeldTheirBytes", QMap<qint16, char>{{0, 'F'}}, 0, {1, 0, 3, 1, 0, 4, 1}}),
    [](const testing::TestParamInfo<EarlyCase> &info) { return std::string(info.param.name); });
