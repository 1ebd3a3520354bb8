// The proof's rule checked on every fault of its model, on small memories: on any request, the block's own
// answer lost and in its place the bytes of either of the last two answers the line carried before it (those
// before a read included), at up to three requests of a read. No block two reads of opposite orders agree on
// wrongly may count as proven by them, no block a check read brings wrongly as checked, and no pass of blocks
// asked alone may confirm a block whose agreed bytes are not the memory's.

#include "link/ProvenRead.h"


#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
constexpr int ModelBlockBytes = 512;
constexpr int MostFaults = 3;

// The contents a model block may hold: erased, or one of two logs.
const std::array<char, 3> Contents{char(0xFF), 'L', 'M'};

// The bytes of a block of `value`, shared: a model read copies none.
const QByteArray &Content(int value)
{
    static const std::array<QByteArray, 3> contents{QByteArray(ModelBlockBytes, Contents[0]),
                                                    QByteArray(ModelBlockBytes, Contents[1]),
                                                    QByteArray(ModelBlockBytes, Contents[2])};
    return contents[size_t(value)];
}

// Every memory of `blocks` blocks of at most `values` contents, each told once up to the names of its
// contents (the first block holds content 0, a new content is the next one not yet used).
std::vector<std::vector<int>> Memories(int blocks, int values)
{
    std::vector<std::vector<int>> all;
    std::vector<int> memory(size_t(blocks), 0);
    const std::function<void(int, int)> fill = [&](int at, int used) {
        if (at == blocks) {
            all.push_back(memory);
            return;
        }
        for (int v = 0; v < std::min(used + 1, values); ++v) {
            memory[size_t(at)] = v;
            fill(at + 1, std::max(used, v + 1));
        }
    };
    fill(0, 0);
    return all;
}

QByteArray ImageOf(const std::vector<int> &values)
{
    QByteArray image;
    for (const int v : values)
        image += Content(v);
    return image;
}

// A fault placement: at each request none (0), the answer one back (1) or two back (2); at most MostFaults.
const std::vector<std::vector<int>> &Placements(int requests)
{
    static std::map<int, std::vector<std::vector<int>>> made;
    if (const auto known = made.find(requests); known != made.end())
        return known->second;
    std::vector<std::vector<int>> &all = made[requests];
    std::vector<int> placed(size_t(requests), 0);
    const std::function<void(int, int)> place = [&](int at, int faults) {
        if (at == requests) {
            all.push_back(placed);
            return;
        }
        for (int f = 0; f <= (faults < MostFaults ? 2 : 0); ++f) {
            placed[size_t(at)] = f;
            place(at + 1, faults + (f ? 1 : 0));
        }
    };
    place(0, 0);
    return all;
}

// What the line carried for a read, as contents: the two answers before it, then one a request.
using Line = std::vector<int>;

// The line of a read of `requests` of `memory`: `before` the contents of the two answers before it (the last
// last), `faults` its placement.
Line Carried(const std::vector<int> &memory, const QList<qint16> &requests, std::array<int, 2> before,
             const std::vector<int> &faults)
{
    Line line{before[0], before[1]};
    for (qsizetype i = 0; i < requests.size(); ++i)
        line.push_back(faults[size_t(i)] ? line[line.size() - size_t(faults[size_t(i)])] : memory[size_t(requests[i])]);
    return line;
}

// The image of a line: what came for each block's last request.
std::vector<int> ImageValues(const Line &line, const QList<qint16> &requests, int blocks)
{
    std::vector<int> image(size_t(blocks), 0);
    for (qsizetype i = 0; i < requests.size(); ++i)
        image[size_t(requests[i])] = line[size_t(i) + 2];
    return image;
}

// The read the proof is handed for a line: the link knows what it carried before the read.
ProvenRead::Read ModelReadOf(const Line &line, const QList<qint16> &requests, int blocks)
{
    ProvenRead::Read read;
    read.requests = requests;
    read.before = {Content(line[0]), Content(line[1])};
    for (size_t i = 2; i < line.size(); ++i)
        read.answers.append(Content(line[i]));
    read.image = ImageOf(ImageValues(line, requests, blocks));
    return read;
}

// Every line a read of `requests` may carry in the model after the answers `befores` name, each told once.
std::vector<Line> EveryLine(const std::vector<int> &memory, const QList<qint16> &requests,
                            const std::vector<std::array<int, 2>> &befores)
{
    std::vector<Line> lines;
    std::set<Line> seen;
    for (const std::vector<int> &faults : Placements(int(requests.size())))
        for (const std::array<int, 2> &before : befores) {
            Line line = Carried(memory, requests, before, faults);
            if (seen.insert(line).second)
                lines.push_back(std::move(line));
        }
    return lines;
}

// Every two answers of `values` contents.
std::vector<std::array<int, 2>> AnyBefore(int values)
{
    std::vector<std::array<int, 2>> all;
    for (int b0 = 0; b0 < values; ++b0)
        for (int b1 = 0; b1 < values; ++b1)
            all.push_back({b0, b1});
    return all;
}

QList<qint16> WrongBlocks(const QByteArray &image, const QByteArray &memory)
{
    QList<qint16> wrong;
    for (qint16 b = 0; b * ModelBlockBytes < memory.size(); ++b)
        if (image.mid(b * ModelBlockBytes, ModelBlockBytes) != memory.mid(b * ModelBlockBytes, ModelBlockBytes))
            wrong.append(b);
    return wrong;
}

QList<qint16> InOrder(int blocks, bool reversed)
{
    QList<qint16> order;
    for (qint16 b = 0; b < blocks; ++b)
        order.append(b);
    if (reversed)
        std::reverse(order.begin(), order.end());
    return order;
}

struct ModelSize {
    const char *name;
    int blocks;
    int values;
};

void PrintTo(const ModelSize &c, std::ostream *os)
{
    *os << c.name;
}

class ProofModel : public testing::TestWithParam<ModelSize>
{
};

// Two reads of opposite orders that agree on wrong bytes: every wrong block is left to be asked alone.
TEST_P(ProofModel, NoBlockTwoReadsAgreeOnWronglyIsProvenByThem)
{
    const ModelSize &c = GetParam();
    const QList<qint16> asFirst = InOrder(c.blocks, false);
    const QList<qint16> reversed = InOrder(c.blocks, true);
    int wrongAgreements = 0;
    for (const std::vector<int> &memory : Memories(c.blocks, c.values)) {
        std::map<std::vector<int>, std::vector<ProvenRead::Read>> reversedByImage;
        for (const Line &line : EveryLine(memory, reversed, AnyBefore(c.values)))
            if (std::vector<int> image = ImageValues(line, reversed, c.blocks); image != memory)
                reversedByImage[image].push_back(ModelReadOf(line, reversed, c.blocks));
        const QByteArray truth = ImageOf(memory);
        for (const Line &line : EveryLine(memory, asFirst, AnyBefore(c.values))) {
            const auto other = reversedByImage.find(ImageValues(line, asFirst, c.blocks));
            if (other == reversedByImage.end())
                continue;
            const ProvenRead::Read first = ModelReadOf(line, asFirst, c.blocks);
            const QList<qint16> wrong = WrongBlocks(first.image, truth);
            for (const ProvenRead::Read &second : other->second) {
                ++wrongAgreements;
                const QList<qint16> unproven = ProvenRead::UnprovenBlocks(first, second);
                for (const qint16 block : wrong)
                    ASSERT_TRUE(unproven.contains(block)) << "block " << block << " proven wrongly";
            }
        }
    }
    // Reads do agree on wrong bytes in this model: the rule is tried, not passed over.
    EXPECT_GT(wrongAgreements, 0);
}

// A check read of a memory that changed since its image was proven, which brings that image: a block that
// differs is left to be asked alone.
TEST_P(ProofModel, NoBlockACheckBringsWronglyIsChecked)
{
    const ModelSize &c = GetParam();
    int wrongChecks = 0;
    for (const std::vector<int> &memory : Memories(c.blocks, c.values)) {
        const QByteArray truth = ImageOf(memory);
        for (const bool reversed : {false, true}) {
            const QList<qint16> order = InOrder(c.blocks, reversed);
            for (const Line &line : EveryLine(memory, order, AnyBefore(c.values))) {
                if (ImageValues(line, order, c.blocks) == memory)
                    continue;
                ++wrongChecks;
                const ProvenRead::Read check = ModelReadOf(line, order, c.blocks);
                const QList<qint16> unchecked = ProvenRead::UncheckedBlocks(check);
                for (const qint16 block : WrongBlocks(check.image, truth))
                    ASSERT_TRUE(unchecked.contains(block)) << "block " << block << " checked wrongly";
            }
        }
    }
    EXPECT_GT(wrongChecks, 0);
}

// Every memory of `blocks` blocks of `values` contents with one block wrong in the image a pass is planned from
// (`plan`: its requests from that image), on any fault the model allows in the pass: the wrong block is never
// confirmed. Before the pass the line carried the wrong bytes, the block's own, or both: what else it carried brings
// nothing a block of the memory cannot. Only lines that bring the wrong bytes at one of the wrong block's requests
// are weighed (no other line can confirm it: the table of passes holds that). How many were weighed.
int ExpectNoPassConfirmsAWrongBlock(int blocks, int values,
                                    const std::function<QList<qint16>(const QByteArray &, qint16)> &plan)
{
    int wrongAsked = 0;
    for (const std::vector<int> &memory : Memories(blocks, values))
        for (int at = 0; at < blocks; ++at)
            for (int to = 0; to < values; ++to) {
                const int own = memory[size_t(at)];
                if (to == own)
                    continue;
                std::vector<int> wrongValues = memory;
                wrongValues[size_t(at)] = to;
                const QByteArray wrong = ImageOf(wrongValues);
                const QList<qint16> pass = plan(wrong, qint16(at));
                for (const Line &line : EveryLine(memory, pass, {{to, to}, {own, to}, {to, own}})) {
                    bool broughtIt = false;
                    for (qsizetype i = 0; i < pass.size(); ++i)
                        broughtIt = broughtIt || (pass[i] == at && line[size_t(i) + 2] == to);
                    if (!broughtIt)
                        continue;
                    ++wrongAsked;
                    EXPECT_FALSE(ProvenRead::ConfirmedAlone(ModelReadOf(line, pass, blocks), qint16(at), wrong))
                        << "block " << at << " confirmed wrongly";
                    if (::testing::Test::HasFailure())
                        return wrongAsked;
                }
            }
    return wrongAsked;
}

// A pass asking blocks alone: the agreed images are the memory with one block wrong, asked with the block after it
// as the blocks the reads left unproven.
TEST_P(ProofModel, NoPassConfirmsABlockThatIsNotTheMemorys)
{
    const ModelSize &c = GetParam();
    const QList<qint16> among = InOrder(c.blocks, false);
    EXPECT_GT(ExpectNoPassConfirmsAWrongBlock(c.blocks, c.values,
                                              [&](const QByteArray &agreed, qint16 at) {
                                                  return ProvenRead::AlonePass(
                                                      agreed, {at, qint16((at + 1) % c.blocks)}, among);
                                              }),
              0);
}

// The pass during the automatic mode's pause, planned from a first read alone: the read's images are the memory
// with one block wrong, read in the first order with nothing known of the line before it; the wrong block is asked
// alone in that pass or, where that read proves it by itself, only before the blocks it asks (the agreed reads may
// still leave it to be confirmed). Memories of five blocks of three contents: the pass asks up to sixteen blocks.
TEST(ProofModelPause, NoPassDuringThePauseConfirmsABlockThatIsNotTheMemorys)
{
    constexpr int blocks = 5;
    const QList<qint16> order = InOrder(blocks, false);
    EXPECT_GT(ExpectNoPassConfirmsAWrongBlock(blocks, 3,
                                              [&order](const QByteArray &read, qint16) {
                                                  return ProvenRead::EarlyPassOf(ProvenRead::Read{read, order}).requests;
                                              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Memories, ProofModel,
                         testing::Values(ModelSize{"SixBlocksOfThreeContents", 6, 3},
                                         ModelSize{"SevenBlocksOfTwoContents", 7, 2}),
                         [](const testing::TestParamInfo<ModelSize> &info) { return std::string(info.param.name); });
} // namespace
