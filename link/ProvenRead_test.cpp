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

// A pass asked of a memory that answers every request with its own bytes: what came, as the link records it.
ProvenRead::Read TruthfulPass(const QByteArray &memory, const QList<qint16> &requests)
{
    ProvenRead::Read pass{memory, requests};
    for (const qint16 block : requests)
        pass.answers.append(memory.mid(block * ProofBlockBytes, ProofBlockBytes));
    return pass;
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

// Which reads count for each other, whatever the blocks they leave open (asked of the memory "ABCD" alone).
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
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        return TruthfulPass(Blocks("ABCD"), requests);
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove({c.reads.front(), AsFirstRequests}, readAgain, askAlone, &proof), c.outcome);
    EXPECT_EQ(proof.reads, c.readsMade);
    EXPECT_TRUE(proof.agreed == c.agreed);
    EXPECT_EQ(asked, c.ordersAsked);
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

// Two reads that brought the same bytes, as their block requests went out, the reversed one right after the first
// (the line carried the first read's last two answers before it). The blocks what they carried cannot tell are asked
// alone in a pass; the row's answers to its blocks there (a letter a block; every other block brings the agreed
// bytes) decide.
struct BytesCase {
    const char *name;
    QByteArray image; // of both reads
    QList<qint16> first;
    QList<qint16> reversed;
    QMap<qint16, char> aloneBrings;
    Outcome outcome;
    QList<qint16> amongAskedAlone; // asked alone, among others
    int passes;
    QList<qint16> untold = {}; // open, and no pass can ask them
    bool passFails = false;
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

TEST_P(AgreedBytes, AreProvenWhereWhatTheLineCarriedTellsThem)
{
    const BytesCase &c = GetParam();
    const ProvenRead::Read first = TruthfulPass(c.image, c.first);
    int readsAgain = 0;
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        if (++readsAgain > 1)
            return std::nullopt;
        const qint16 last = c.first.back();
        const qint16 beforeLast = c.first.size() > 1 ? c.first[c.first.size() - 2] : last;
        ProvenRead::Read again = TruthfulPass(c.image, c.reversed);
        again.before = {BlockIn(c.image, beforeLast), BlockIn(c.image, last)};
        again.beforeBlocks = {beforeLast, last};
        return again;
    };
    int passes = 0;
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        ++passes;
        if (c.passFails)
            return std::nullopt;
        ProvenRead::Read pass = TruthfulPass(c.image, requests);
        for (qsizetype p = 0; p < requests.size(); ++p)
            if (c.aloneBrings.contains(requests[p]))
                pass.answers[p] = QByteArray(ProofBlockBytes, c.aloneBrings[requests[p]] == 'F' ? char(0xFF)
                                                                                                 : c.aloneBrings[requests[p]]);
        return pass;
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove(first, readAgain, askAlone, &proof), c.outcome);
    EXPECT_EQ(proof.reads, 2);
    EXPECT_TRUE(proof.agreed == (c.outcome == Outcome::Proven ? c.image : QByteArray()));
    for (const qint16 block : c.amongAskedAlone)
        EXPECT_TRUE(proof.askedAlone.contains(block)) << "block " << block << " asked alone";
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(proof.untold, c.untold);
}

// A ring's blocks: the probe 01FF and 0183 erased, three snap shots' blocks 0180-0182 between them.
const QList<qint16> RingFirst{0x1FF, 0x180, 0x181, 0x182, 0x183};
const QList<qint16> RingReversed{0x183, 0x182, 0x181, 0x180, 0x1FF};

INSTANTIATE_TEST_SUITE_P(
    Blocks, AgreedBytes,
    testing::Values(
        // 0181 erased in both reads, between used blocks: asked alone it brings a log, which the agreed image
        // cannot explain.
        BytesCase{"AnErasedBlockBringsALogAlone", Memory({{0x180, 'S'}, {0x182, 'U'}}), RingFirst, RingReversed,
                  {{0x181, 'T'}}, Outcome::Contradicted, {0x181}, 1},
        BytesCase{"AnErasedBlockBringsItsErasedBytesAlone", Memory({{0x180, 'S'}, {0x182, 'U'}}), RingFirst,
                  RingReversed, {}, Outcome::Proven, {0x1FF, 0x181, 0x183}, 1},
        // A blank memory: no block holds other bytes to ask the others after; none is asked, nothing can tell, and
        // the reads' agreement is all there is.
        BytesCase{"BlankMemoryCannotTell", Blocks("FFFF"), AsFirstRequests, ReversedRequests, {}, Outcome::Proven, {},
                  0, {0, 1, 2, 3}},
        // One block of other bytes is enough: each erased block is asked after it twice.
        BytesCase{"OneUsedBlockTellsTheErasedOnes", Blocks("FFDFF"), {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {},
                  Outcome::Proven, {0, 1, 3, 4}, 1},
        BytesCase{"ThePassFails", Blocks("DFFF"), AsFirstRequests, ReversedRequests, {}, Outcome::PassFailed,
                  {1, 2, 3}, 1, {}, true},
        // A block one read did not ask is erased in its image: the other read alone vouches for nothing.
        BytesCase{"ABlockOnlyOneReadAsked", Blocks("FBCD"), AsFirstRequests, {3, 2, 1}, {}, Outcome::Proven, {0},
                  1}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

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
    QByteArray memory; // as the read that agrees brought it
    const auto readAgain = [&](Order order) -> std::optional<ProvenRead::Read> {
        asked.push_back(order);
        if (asked.size() == 1)
            return c.reversed;
        memory = Blocks(order == Order::Reversed ? "ABCD" : "ABCE");
        return ProvenRead::Read{memory, order == Order::Reversed ? ReversedRequests : AsFirstRequests};
    };
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        return TruthfulPass(memory, requests);
    };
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
    // Nothing known before it, one read tells none of five blocks: block 2's erased bytes, for one, could be
    // block 1's own sent late behind a copy of the unknown answer before the read. Each is asked after two blocks
    // of other bytes (0 after 1 and 2; 1 after 2 and 0; 2 after 0 and 1), block 0 once more after the last.
    EXPECT_EQ(pass.blocks, (QList<qint16>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pass.requests, (QList<qint16>{1, 2, 0, 1, 2, 0, 1, 3, 0, 1, 4, 0}));
    EXPECT_TRUE(ProvenRead::EarlyPassOf(ProvenRead::Read{Blocks("FFFF"), {0, 1, 2, 3}}).requests.isEmpty());
}

// Two reads of "ABFFF" agree; what the early pass (the one during the automatic mode's pause, asked of the first read's
// open blocks) brought (a letter a block; none: it was not asked) decides what is still asked after the reads, and
// whether the agreement stands: an answer asked alone in step that the agreed image cannot explain contradicts it.
struct EarlyCase {
    const char *name;
    std::optional<QMap<qint16, char>> earlyBrings;
    Outcome outcome;
    bool allConfirmedEarly;
    int passesAfter;
};

void PrintTo(const EarlyCase &c, std::ostream *os)
{
    *os << c.name;
}

class EarlyPassConfirms : public testing::TestWithParam<EarlyCase>
{
};

TEST_P(EarlyPassConfirms, OnlyWhatItBroughtInStepAfterOthers)
{
    const EarlyCase &c = GetParam();
    const QByteArray image = Blocks("ABFFF");
    const QList<qint16> earlyRequests{1, 2, 0, 1, 2, 0, 1, 3, 0, 1, 4, 0};
    std::optional<ProvenRead::Read> early;
    if (c.earlyBrings) {
        early = TruthfulPass(image, earlyRequests);
        for (qsizetype p = 0; p < earlyRequests.size(); ++p)
            if (c.earlyBrings->contains(earlyRequests[p]))
                early->answers[p] = Blocks(QByteArray(1, c.earlyBrings->value(earlyRequests[p])).constData());
        early->before = {BlockIn(image, 3), BlockIn(image, 4)};
        early->beforeBlocks = {3, 4};
    }
    const auto readAgain = [&](Order) -> std::optional<ProvenRead::Read> {
        ProvenRead::Read again = TruthfulPass(image, {4, 3, 2, 1, 0});
        again.before = early ? QList<QByteArray>{BlockIn(image, 1), BlockIn(image, 0)}
                             : QList<QByteArray>{BlockIn(image, 3), BlockIn(image, 4)};
        again.beforeBlocks = early ? QList<qint16>{1, 0} : QList<qint16>{3, 4};
        return again;
    };
    int passes = 0;
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        ++passes;
        return TruthfulPass(image, requests);
    };
    ProvenRead::Proof proof;
    EXPECT_EQ(ProvenRead::Prove(TruthfulPass(image, {0, 1, 2, 3, 4}), readAgain, askAlone, &proof, early), c.outcome);
    EXPECT_EQ(proof.confirmedEarly == proof.askedAlone.size() && !proof.askedAlone.isEmpty(), c.allConfirmedEarly);
    EXPECT_EQ(passes, c.passesAfter);
    EXPECT_EQ(proof.broughtOther, c.outcome == Outcome::Contradicted);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, EarlyPassConfirms,
    testing::Values(EarlyCase{"NoEarlyPass", std::nullopt, Outcome::Proven, false, 1},
                    EarlyCase{"AllConfirmed", QMap<qint16, char>{}, Outcome::Proven, true, 0},
                    // Block 4 brought a log where both reads held it erased, after two blocks of other bytes.
                    EarlyCase{"OneBroughtOtherBytes", QMap<qint16, char>{{4, 'G'}}, Outcome::Contradicted, false, 0}),
    [](const testing::TestParamInfo<EarlyCase> &info) { return std::string(info.param.name); });
