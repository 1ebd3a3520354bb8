// Faults the link mends by asking again, on the in-memory line, in the automatic mode with the clear on: a
// block sent twice (its copy right after it) and a stray byte right behind a block, in the first read, the
// read the other way round and the third, at the first, a middle and the last block of that read, alone and
// one in each read. Each read stays usable for the proof: the logs are stored and the logger cleared after as
// few reads as without the fault. (A copy of a read's last block comes after the read, and a stray byte behind
// its first block is found at that block with nothing taken before it: neither has another block asked again.)
// Faults no read can tell (a copy filling the next block's wait on every ask, the block retaken as the fuzz
// target found it, copies of erased neighbours that leave a block erased in both orders) stay refused: nothing is
// stored, nothing cleared.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/uclTnif.h"
#include "testsupport/MemoryTransport.h"

#include <QMap>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using namespace SequenceTest;

namespace
{
// Block requests of one read of the sample memory, the read's last block at the end.
constexpr int MendedReadBlocks = 36;
constexpr int MiddlePlace = 16;
constexpr int LastPlace = MendedReadBlocks - 1;
// Ticks a copy sent ahead of the next answer is held at most: the next request always comes first.
constexpr int CopyHeldTicks = 10;

// What happens to one ask: its answer sent twice (the copy right after it, found at the next block), a stray
// byte right behind it in its arrival (found at the block itself), or a bit of its byte 8 flipped (a fault no
// read shows: it only makes the read differ; in block 0000 it changes no block the read chooses).
// A copy may also come a little after its block, ahead of the next answer, as an adapter that sends a packet
// again does: it fills the next request's wait exactly, the owed answer right behind it.
enum class Ask { Copied, CopiedAheadOfNext, StrayBehind, Flipped };

// A fault on a block's first ask in a read, by the read (from 1) and the block's place in that read's own order.
struct Placed {
    Ask fault;
    int read;
    int place;
};

// Places the faults as the reads go, and counts the reads: a read is a run of block requests that asks every block
// the first read asked; a run that asks fewer is the proof's pass of blocks asked alone (it asks only those and
// blocks of other bytes before them), told once it ends. The pass during the automatic mode's pause comes right
// after the first read and is told at once: it does not start with the first read's last block, as the read the
// other way round does (it starts with a block of other bytes than the first read's first, asked alone there).
class PlacedFaults
{
  public:
    PlacedFaults(Rig &r, std::vector<Placed> placed) : m_rig(r), m_placed(std::move(placed))
    {
        QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim,
                         [this](const QByteArray &command) { Asked(command); });
        // After the instrument's answer went out (its handler was connected first): the stray byte follows it in
        // the same reception.
        QObject::connect(r.line, &MemoryTransport::transmitted, &r.sim, [this] {
            if (std::exchange(m_strayDue, false))
                m_rig.line->deliver(QByteArray(1, '\x7F'));
        });
    }
    int Reads() const { return m_read; }
    // The block requests of the passes of blocks asked alone.
    int PassRequests() const { return m_passRequests; }
    // The places (in the read's own order) of up to `n` block requests of read `read` that followed the first
    // ask of the block at `place`.
    QList<int> AskedAfter(int read, int place, int n) const
    {
        const QList<QByteArray> order = m_orders.value(read);
        const QList<QByteArray> asked = m_asked.value(read);
        QList<int> places;
        const qsizetype at = asked.indexOf(order.value(place));
        for (qsizetype i = at + 1; at >= 0 && i < asked.size() && places.size() < n; ++i)
            places.append(int(order.indexOf(asked[i])));
        return places;
    }

  private:
    void Asked(const QByteArray &command)
    {
        if (m_inPause) {
            m_inPause = command.startsWith("EP,R,");
            m_passRequests += m_inPause ? 1 : 0;
            return;
        }
        if (!m_inRead && m_read == 1 && command.startsWith("EP,R,") && command != m_orders.value(1).constLast()) {
            m_inPause = true;
            ++m_passRequests;
            return;
        }
        if (!command.startsWith("EP,R,")) {
            // A pass of blocks asked alone asks fewer blocks than a read, or each several times (after others).
            if (std::exchange(m_inRead, false) && m_read > 1 &&
                (m_order.size() < m_orders.value(1).size() || m_asked.value(m_read).size() >= 2 * m_order.size())) {
                m_passRequests += int(m_asked.value(m_read).size());
                m_asked.remove(m_read);
                m_orders.remove(m_read);
                --m_read;
            }
            return;
        }
        if (!m_inRead) {
            m_inRead = true;
            ++m_read;
            m_order.clear();
        }
        m_asked[m_read].append(command);
        if (m_order.contains(command))
            return;
        const int place = int(m_order.size());
        m_order.append(command);
        m_orders[m_read] = m_order;
        for (const Placed &p : m_placed)
            if (p.read == m_read && p.place == place)
                Disturb(p.fault, command);
    }
    void Disturb(Ask fault, const QByteArray &command)
    {
        // Injected while the request is received, so they fall on this very request.
        if (fault == Ask::Copied)
            m_rig.sim.injectFault(SimInstrument::Fault::AnsweredTwice, command, 1, 0);
        else if (fault == Ask::CopiedAheadOfNext) {
            // The next two block answers come a tick after their request, as an instrument takes time to answer:
            // the copy goes out at once ahead of the first, which comes after the link took the copy, in order.
            m_rig.sim.injectFault(SimInstrument::Fault::AnsweredTwiceAheadOfNext, command, 1, CopyHeldTicks);
            m_rig.sim.injectFault(SimInstrument::Fault::SlowAnswer, "EP,R,", 2, 1);
        }
        else if (fault == Ask::Flipped)
            m_rig.sim.injectFault(SimInstrument::Fault::FlippedBit, command, 1, 8);
        else
            m_strayDue = true;
    }

    Rig &m_rig;
    std::vector<Placed> m_placed;
    bool m_inRead = false;
    bool m_inPause = false;
    bool m_strayDue = false;
    int m_read = 0;
    int m_passRequests = 0;
    QList<QByteArray> m_order;
    QMap<int, QList<QByteArray>> m_orders; // by read
    QMap<int, QList<QByteArray>> m_asked;  // by read, every block request
};

struct LapseCase {
    std::string name;
    std::vector<Placed> placed;
    // The instrument's memory (the sample's unless set) and its faults on every ask, set up before the run (none:
// empty).
    std::function<void(Rig &)> everyAsk;
    qint64 snapShots;   // rows stored
    qint64 powerEvents; // rows stored
    bool cleared;       // the clear sent after the download
    int reads;
    int blockRequests = -1; // of every read (-1: not asserted)
    // The places asked right after the first ask of the block the copy ahead of the next answer was sent of,
    // in that read (the first such fault placed; none: not asserted).
    std::optional<QList<int>> askedAfterCopy;
};

void PrintTo(const LapseCase &c, std::ostream *os)
{
    *os << c.name;
}

class MendedLapses : public ::testing::TestWithParam<LapseCase>
{
};

// Rows with the copy and the stray byte alike: the fault at one place of one read.
std::vector<LapseCase> OneFaultRows()
{
    std::vector<LapseCase> rows;
    for (const auto &[fault, faultName] : {std::pair{Ask::Copied, "Copy"}, std::pair{Ask::StrayBehind, "Stray"}})
        for (const auto &[read, readName] : {std::pair{1, "InTheFirstRead"}, std::pair{2, "InTheReversedRead"}})
            for (const auto &[place, placeName] :
                 {std::pair{0, "AtTheFirstBlock"}, std::pair{MiddlePlace, "AtAMiddleBlock"},
                  std::pair{LastPlace, "AtTheLastBlock"}}) {
                rows.push_back({std::string(faultName) + readName + placeName, {{fault, read, place}}, {}, 3, 4, true, 2});
            }
    return rows;
}
} // namespace

TEST_P(MendedLapses, StoreAndClearAsTheReadsAllow)
{
    const LapseCase &c = GetParam();
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    if (c.everyAsk)
        c.everyAsk(r);
    const QByteArray memory = r.sim.memory();
    const PlacedFaults faults(r, c.placed);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), c.snapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), c.powerEvents);
    EXPECT_EQ(r.RequestCount("XC,W,"), c.cleared ? 1 : 0);
    EXPECT_EQ(faults.Reads(), c.reads);
    if (c.blockRequests >= 0)
        EXPECT_EQ(r.RequestCount("EP,R,"), c.blockRequests);
    if (c.askedAfterCopy) {
        const auto copy = std::find_if(c.placed.begin(), c.placed.end(),
                                       [](const Placed &p) { return p.fault == Ask::CopiedAheadOfNext; });
        ASSERT_NE(copy, c.placed.end());
        EXPECT_EQ(faults.AskedAfter(copy->read, copy->place, 7), *c.askedAfterCopy);
    }
    if (c.cleared)
        EXPECT_TRUE(r.Image() == memory) << "the image file is the memory";
    else
        EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
}

INSTANTIATE_TEST_SUITE_P(Alone, MendedLapses, ::testing::ValuesIn(OneFaultRows()),
                         [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// A bit flipped in the first read's first block makes the read the other way round differ from it: a third
// read is made in the first order, and a fault mended in it leaves it to agree with the second.
INSTANTIATE_TEST_SUITE_P(
    InTheThirdRead, MendedLapses,
    ::testing::Values(
        LapseCase{"CopyAtTheFirstBlock", {{Ask::Flipped, 1, 0}, {Ask::Copied, 3, 0}}, {}, 3, 4, true, 3},
        LapseCase{"CopyAtAMiddleBlock", {{Ask::Flipped, 1, 0}, {Ask::Copied, 3, MiddlePlace}}, {}, 3, 4, true, 3},
        LapseCase{"CopyAtTheLastBlock", {{Ask::Flipped, 1, 0}, {Ask::Copied, 3, LastPlace}}, {}, 3, 4, true, 3},
        LapseCase{"StrayAtTheFirstBlock", {{Ask::Flipped, 1, 0}, {Ask::StrayBehind, 3, 0}}, {}, 3, 4, true, 3},
        LapseCase{"StrayAtAMiddleBlock",
                   {{Ask::Flipped, 1, 0}, {Ask::StrayBehind, 3, MiddlePlace}},
                   {},
                   3,
                   4,
                   true,
                   3},
        LapseCase{"StrayAtTheLastBlock",
                   {{Ask::Flipped, 1, 0}, {Ask::StrayBehind, 3, LastPlace}},
                   {},
                   3,
                   4,
                   true,
                   3}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// The read the other way round mends a lapse and still holds a bit flipped on the line: the first two differ, and
// the third is made the other way round too, the order of the read that asked blocks again, so that it can count
// with the first read, which met no lapse. It agrees with it: stored and cleared. (A third read in the first
// read's order would only agree with a read of its own order, and prove nothing.)
INSTANTIATE_TEST_SUITE_P(
    ThirdReadInTheMendedReadsOrder, MendedLapses,
    ::testing::Values(LapseCase{"ACopyAndAFlippedBitInTheReversedRead",
                                {{Ask::Flipped, 2, 0}, {Ask::Copied, 2, MiddlePlace}},
                                {},
                                3,
                                4,
                                true,
                                3},
                      LapseCase{"AStrayAndAFlippedBitInTheReversedRead",
                                {{Ask::Flipped, 2, LastPlace}, {Ask::StrayBehind, 2, 8}},
                                {},
                                3,
                                4,
                                true,
                                3}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// One fault in each read (the third made by a bit flipped in the first).
INSTANTIATE_TEST_SUITE_P(
    OneInEachRead, MendedLapses,
    ::testing::Values(
        LapseCase{"CopiesAtTheFirstBlock", {{Ask::Copied, 1, 0}, {Ask::Copied, 2, 0}}, {}, 3, 4, true, 2},
        LapseCase{"CopiesAtMiddleBlocks",
                   {{Ask::Copied, 1, MiddlePlace}, {Ask::Copied, 2, 8}},
                   {},
                   3,
                   4,
                   true,
                   2},
        LapseCase{"StraysAtTheLastBlock",
                   {{Ask::StrayBehind, 1, LastPlace}, {Ask::StrayBehind, 2, LastPlace}},
                   {},
                   3,
                   4,
                   true,
                   2},
        LapseCase{"ACopyAndStraysInThreeReads",
                   {{Ask::Flipped, 1, 0},
                    {Ask::Copied, 1, MiddlePlace},
                    {Ask::StrayBehind, 2, 0},
                    {Ask::StrayBehind, 3, LastPlace}},
                   {},
                   3,
                   4,
                   true,
                   3},
        LapseCase{"StraysInThreeReads",
                   {{Ask::Flipped, 1, 0},
                    {Ask::StrayBehind, 1, 20},
                    {Ask::StrayBehind, 2, MiddlePlace},
                    {Ask::StrayBehind, 3, LastPlace}},
                   {},
                   3,
                   4,
                   true,
                   3}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// Faults repeated on every ask, which no read tells: refused whatever the mend.
INSTANTIATE_TEST_SUITE_P(
    StayRefused, MendedLapses,
    ::testing::Values(
        // Block 0180's copy fills the next request's wait on every ask: the reads of the first order hold it in
        // block 0181, the read the other way round in block 01FF, asked after it there.
        LapseCase{"ACopyFillingTheNextWaitOnEveryAsk",
                   {},
                   [](Rig &r) { r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0180", 10); },
                   0,
                   0,
                   false,
                   3},
        // As the fuzz target found it: block 1's copy filling the next wait on every ask, and stray bytes
        // behind the first read's first asks of blocks 0 and 1.
        LapseCase{"TheBlockRetakenAsTheFuzzTargetFoundIt",
                   {{Ask::StrayBehind, 1, 0}, {Ask::StrayBehind, 1, 1}},
                   [](Rig &r) { r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0001", 1000); },
                   0,
                   0,
                   false,
                   3}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// A copy of the block asked before it, on every ask, into a block whose neighbours in both orders are erased: the
// block is erased in both reads, which agree. Asked alone it brings its own bytes: nothing is stored, the logger
// is kept.
namespace
{
// A log block alone in the ring of block 0200: its probe 027F and block 0201 are erased, and their copies fill its
// wait on every ask.
void ALogBlockBetweenCopiedErasedBlocks(Rig &r)
{
    ALogInBlock0200(r);
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,027F", 100);
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0201", 100);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    ErasedNeighboursCopied, MendedLapses,
    ::testing::Values(LapseCase{"TwoSnapShotsInBlock0180", {}, TwoSnapShotsHiddenByErasedCopies, 0, 0, false, 2},
                      LapseCase{"ALogBlockInBlock0200", {}, ALogBlockBetweenCopiedErasedBlocks, 0, 0, false, 2}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// The page's red line when block 0180, which both reads held as a copy may, does not bring its bytes alone.
const char BlockAloneContradictsAt0180[] =
    "The memory of VQ35-0001234 was read 2 times, and two reads made in opposite orders agreed byte for byte; but "
    "block 0180, whose bytes a fault on the line could have brought from another answer in both reads, did not "
    "bring them again in step when asked on its own after two blocks of other bytes: nobody can tell which bytes "
    "are its memory. None of its logs were stored, its logger stays marked as holding logs not stored and is not "
    "cleared. Check the cable and the adapter, then download it again.";

// The same two snap shots downloaded by hand: the page says what happened (the reads agreed, a block asked alone
// brought other bytes), not that the reads disagreed. The blocks the reads cannot tell go in one pass, each after two
// blocks of other bytes (101 requests with the one after the last); 0180 brings its snap shots there, which the
// agreed image cannot explain: no second pass is asked.
TEST(MendedLapses, AgreedReadsWhoseBlockBringsOtherBytesAloneAreNotSaidToDisagree)
{
    Rig r;
    ASSERT_TRUE(r.started);
    const PlacedFaults faults(r, {});
    TwoSnapShotsHiddenByErasedCopies(r);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(faults.Reads(), 2);
    EXPECT_EQ(faults.PassRequests(), 101);
    EXPECT_EQ(r.RequestCount("EP,R,0180"), 3) << "two reads and the block alone in one pass";
    EXPECT_EQ(StoredLogs(r), QStringList());
    EXPECT_TRUE(r.sim.memory() == memory);
    ExpectRedLine(r, QString::fromUtf8(BlockAloneContradictsAt0180));
    EXPECT_FALSE(r.InfoTexts().join(QLatin1Char('\n')).contains(QStringLiteral("no read made one way agreed")));
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: reads made in opposite orders agree, but "
                                           "block 0180, asked alone in step after two blocks of other bytes, brought "
                                           "bytes that are not the ones they agree on >>>")),
              1);
}

// The same in the automatic mode with its clear on: the run says the same, not that the reads disagreed, and
// sends no erase.
TEST(MendedLapses, AgreedReadsWhoseBlockBringsOtherBytesAloneAreSaidSoByTheAutomaticRun)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    TwoSnapShotsHiddenByErasedCopies(r);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("XC,W,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory);
    ExpectRedLine(r, QString::fromUtf8(BlockAloneContradictsAt0180));
    EXPECT_FALSE(r.InfoTexts().join(QLatin1Char('\n')).contains(QStringLiteral("no read made one way agreed")));
}

// A copy sent a little after its block, ahead of the next answer, fills the next request's wait exactly: it is
// found at that block (its bytes are the answer before it, and its own answer follows in the quiet after it),
// and the blocks around it asked again, so the read stays usable for the proof. Two reads of 36 blocks make 72
// requests; the pass during the pause asks the sample's 36 blocks the first read does not tell by itself, each after
// two blocks of other bytes, and one block after the last (99): 171, and no pass follows the reads. Found at a
// middle block, that block is asked again and then the four blocks before the suspect with it and the block (6
// more); found at the read's second block, that block again, and the read's first five once the fifth is in (6
// more); a copy of the read's last block comes after the read, ahead of the serial number's answer, and asks no
// block again. Found in the first read, the pass during the pause is planned from that read, its blocks asked again
// among them: 3 requests more at its second block, as many at a middle block. A third read (a bit flipped in the
// first read's first block) adds its 36. The places asked after the copied block's first ask show where it was
// found: the block it filled asked again at once, not a block later.
namespace
{
// Copy of place 0 found at place 1: place 1 again, the read goes on to place 4, then places 0 to 4 again.
const QList<int> AskedAfterAFirstBlock{1, 1, 2, 3, 4, 0, 1};
// Copy of place 16 found at place 17: place 17 again, then places 13 to 17.
const QList<int> AskedAfterAMiddleBlock{MiddlePlace + 1, MiddlePlace + 1, MiddlePlace - 3, MiddlePlace - 2,
                                        MiddlePlace - 1, MiddlePlace, MiddlePlace + 1};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    CopyAheadOfTheNextAnswer, MendedLapses,
    ::testing::Values(
        LapseCase{"InTheFirstReadAtTheFirstBlock", {{Ask::CopiedAheadOfNext, 1, 0}}, {}, 3, 4, true, 2, 174,
                  AskedAfterAFirstBlock},
        LapseCase{"InTheFirstReadAtAMiddleBlock", {{Ask::CopiedAheadOfNext, 1, MiddlePlace}}, {}, 3, 4, true, 2, 171,
                  AskedAfterAMiddleBlock},
        LapseCase{"InTheFirstReadAtTheLastBlock", {{Ask::CopiedAheadOfNext, 1, LastPlace}}, {}, 3, 4, true, 2, 171,
                  QList<int>{}},
        LapseCase{"InTheReversedReadAtTheFirstBlock", {{Ask::CopiedAheadOfNext, 2, 0}}, {}, 3, 4, true, 2, 177,
                  AskedAfterAFirstBlock},
        // Here the copied block and the next two hold bytes alike (erased): the copy holds the bytes of the
        // block whose wait it fills, and the shift shows at the first block after them, place 19, asked again
        // with the four before the suspect.
        LapseCase{"InTheReversedReadAtAMiddleBlock", {{Ask::CopiedAheadOfNext, 2, MiddlePlace}}, {}, 3, 4, true, 2,
                  177, QList<int>{MiddlePlace + 1, MiddlePlace + 2, MiddlePlace + 3, MiddlePlace + 3, MiddlePlace - 1,
                                 MiddlePlace, MiddlePlace + 1}},
        LapseCase{"InTheReversedReadAtTheLastBlock", {{Ask::CopiedAheadOfNext, 2, LastPlace}}, {}, 3, 4, true, 2, 171,
                  QList<int>{}},
        LapseCase{"InTheThirdReadAtTheFirstBlock", {{Ask::Flipped, 1, 0}, {Ask::CopiedAheadOfNext, 3, 0}}, {}, 3, 4,
                  true, 3, 213, AskedAfterAFirstBlock},
        LapseCase{"InTheThirdReadAtAMiddleBlock", {{Ask::Flipped, 1, 0}, {Ask::CopiedAheadOfNext, 3, MiddlePlace}},
                  {}, 3, 4, true, 3, 213, AskedAfterAMiddleBlock},
        LapseCase{"InTheThirdReadAtTheLastBlock", {{Ask::Flipped, 1, 0}, {Ask::CopiedAheadOfNext, 3, LastPlace}},
                  {}, 3, 4, true, 3, 207, QList<int>{}}),
    [](const ::testing::TestParamInfo<LapseCase> &info) { return info.param.name; });

// A read made again after a block timed out counts as having met a lapse: its bytes are suspect. The first read
// times out at its first block and is made again, with a bit flipped at 0181; the read the other way round mends a
// copy of 0300 and holds the memory. Both met a lapse, so the third read is made in the first read's order, not in
// the order of the read the other way round alone: it holds the memory too and agrees with that read. Were the read
// made again taken as clean, the third would be made the other way round, count only against the flipped first read,
// and nothing would be stored.
TEST(MendedLapses, AReadMadeAgainAfterATimeOutIsTheSuspectOne)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0000", 1);
    r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0181", 1, 8);
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,0300", 1, 0, 1);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(r.SerialCount("= timeout ="), 1);
    EXPECT_EQ(r.SerialCount("<<< Memory read proven: read 3 agrees with a read made the other way round >>>"), 1)
        << r.SerialLines().filter(QStringLiteral("<<<")).join(QLatin1Char('\n')).toStdString();
    ExpectSampleStored(r);
}
