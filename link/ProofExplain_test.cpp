// Which memories explain the lines: the search against every memory of small ones, and worked cases.

#include "link/ProofExplain.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace
{
constexpr int ExplainBlockBytes = 512;
// The contents of the memories below, and one that no line carries.
constexpr int ExplainContents = 3;
constexpr int ExplainNoLineCarries = 3;

QByteArray ExplainContent(int value)
{
    return QByteArray(ExplainBlockBytes, char('A' + value));
}

QByteArray ExplainImageOf(const std::vector<int> &values)
{
    QByteArray image;
    for (const int v : values)
        image += ExplainContent(v);
    return image;
}

// A line as contents: its requests, what came for each, whether each is weighed, and before it what came for the
// two requests before and which blocks they asked (-1: not known).
struct ExplainLine {
    std::vector<int> requests;
    std::vector<int> came;
    std::vector<bool> weighed;
    std::array<int, 2> cameBefore{-1, -1};
    std::array<int, 2> blocksBefore{-1, -1};
};

ProofExplain::Line ExplainLineOf(const ExplainLine &m)
{
    ProofExplain::Line line;
    for (size_t p = 0; p < m.requests.size(); ++p) {
        line.requests.append(qint16(m.requests[p]));
        line.came.append(ExplainContent(m.came[p]));
        line.weighed.append(m.weighed[p]);
    }
    for (int k = 0; k < 2; ++k) {
        if (m.cameBefore[size_t(k)] >= 0)
            line.beforeCame.append(ExplainContent(m.cameBefore[size_t(k)]));
        if (m.blocksBefore[size_t(k)] >= 0)
            line.beforeBlocks.append(qint16(m.blocksBefore[size_t(k)]));
    }
    // Only the last of what was recorded counts as right before the first request.
    if (line.beforeCame.size() == 1 && m.cameBefore[1] < 0)
        line.beforeCame.clear();
    if (line.beforeBlocks.size() == 1 && m.blocksBefore[1] < 0)
        line.beforeBlocks.clear();
    return line;
}

// The model written out plainly: `memory` explains a line where each weighed request brought its block's content,
// or at most three of them brought what came or was sent for one of the two requests before.
bool ModelExplains(const std::vector<int> &memory, const ExplainLine &line)
{
    int faults = 0;
    for (size_t p = 0; p < line.requests.size(); ++p) {
        if (!line.weighed[p] || line.came[p] == memory[size_t(line.requests[p])])
            continue;
        ++faults;
        bool carried = false;
        for (int back = 1; back <= 2; ++back) {
            const int k = int(p) - back;
            const int came = k >= 0 ? line.came[size_t(k)] : line.cameBefore[size_t(2 + k)];
            const int block = k >= 0 ? line.requests[size_t(k)] : line.blocksBefore[size_t(2 + k)];
            carried = carried || came < 0 || came == line.came[p] || block < 0 || memory[size_t(block)] == line.came[p];
        }
        if (!carried)
            return false;
    }
    return faults <= 3;
}

// Every memory of `blocks` blocks, each block one of the contents or one no line carries.
std::vector<std::vector<int>> ExplainEveryMemory(int blocks)
{
    std::vector<std::vector<int>> all{{}};
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::vector<int>> longer;
        for (const std::vector<int> &memory : all)
            for (int v = 0; v <= ExplainNoLineCarries; ++v) {
                longer.push_back(memory);
                longer.back().push_back(v);
            }
        all = std::move(longer);
    }
    return all;
}

// A line of `requests` carried over `truth` with faults drawn at random within the model.
ExplainLine ExplainCarry(std::mt19937 &random, const std::vector<int> &truth, const std::vector<int> &requests,
                const ExplainLine *before)
{
    ExplainLine line;
    line.requests = requests;
    if (before) {
        const size_t n = before->requests.size();
        line.cameBefore = {before->came[n - 2], before->came[n - 1]};
        line.blocksBefore = {before->requests[n - 2], before->requests[n - 1]};
    }
    int faults = 0;
    for (size_t p = 0; p < requests.size(); ++p) {
        const bool weighed = random() % 12 != 0;
        int came = truth[size_t(requests[p])];
        if (!weighed) {
            came = int(random() % ExplainContents);
        } else if (faults < 3 && random() % 3 == 0) {
            ++faults;
            // One of what came or was sent for the two requests before; before the line, what it recorded.
            const int back = 1 + int(random() % 2);
            const int k = int(p) - back;
            const bool sent = random() % 2 == 0;
            const int block = k >= 0 ? requests[size_t(k)] : line.blocksBefore[size_t(2 + k)];
            const int carried = k >= 0 ? line.came[size_t(k)] : line.cameBefore[size_t(2 + k)];
            came = sent && block >= 0 ? truth[size_t(block)] : carried >= 0 ? carried : int(random() % ExplainContents);
        }
        line.came.push_back(came);
        line.weighed.push_back(weighed);
    }
    return line;
}

// What the last weighed request of each block brought: the image a read leaves.
std::vector<int> ExplainImageOfLine(const ExplainLine &line, const std::vector<int> &truth)
{
    std::vector<int> image = truth;
    for (size_t p = 0; p < line.requests.size(); ++p)
        image[size_t(line.requests[p])] = line.came[p];
    return image;
}

std::vector<int> ExplainShuffled(std::mt19937 &random, int blocks, int length)
{
    std::vector<int> requests;
    for (int i = 0; i < length; ++i)
        requests.push_back(int(random() % unsigned(blocks)));
    return requests;
}
} // namespace

// Lines of every shape (reads each way, passes asking blocks more than once, some requests not weighed), faults drawn
// within the model over a known memory: the blocks left open are exactly those where some memory of the small
// space explains every line with other bytes than the image. The memory itself always explains them, so no block
// it does not hold is ever known.
TEST(ProofExplainSearch, OpensExactlyTheBlocksSomeOtherMemoryExplains)
{
    constexpr int blocks = 4;
    const std::vector<std::vector<int>> memories = ExplainEveryMemory(blocks);
    std::mt19937 random(20261217);
    int known = 0;
    int wrongImages = 0;
    for (int scenario = 0; scenario < 20000; ++scenario) {
        std::vector<int> truth;
        for (int b = 0; b < blocks; ++b)
            truth.push_back(int(random() % ExplainContents));
        std::vector<ExplainLine> lines;
        lines.push_back(ExplainCarry(random, truth, {0, 1, 2, 3}, nullptr));
        if (random() % 2)
            lines.push_back(ExplainCarry(random, truth, ExplainShuffled(random, blocks, 4 + int(random() % 5)), &lines.back()));
        lines.push_back(ExplainCarry(random, truth, {3, 2, 1, 0}, &lines.back()));
        const std::vector<int> image = random() % 4 ? ExplainImageOfLine(lines.front(), truth) : ExplainImageOfLine(lines.back(), truth);

        QList<ProofExplain::Line> asLines;
        for (const ExplainLine &line : lines)
            asLines.append(ExplainLineOf(line));
        const QByteArray imageBytes = ExplainImageOf(image);
        const bool imageExplains = std::all_of(lines.begin(), lines.end(),
                                               [&](const ExplainLine &line) { return ModelExplains(image, line); });
        ASSERT_EQ(ProofExplain::Explains(imageBytes, asLines), imageExplains) << "scenario " << scenario;

        QList<qint16> expected;
        for (int b = 0; b < blocks; ++b) {
            const bool open = !imageExplains || std::any_of(memories.begin(), memories.end(), [&](const auto &memory) {
                return memory[size_t(b)] != image[size_t(b)] &&
                       std::all_of(lines.begin(), lines.end(),
                                   [&](const ExplainLine &line) { return ModelExplains(memory, line); });
            });
            if (open)
                expected.append(qint16(b));
            else
                ++known;
            if (!open && image[size_t(b)] != truth[size_t(b)])
                ADD_FAILURE() << "block " << b << " known wrongly, scenario " << scenario;
        }
        wrongImages += image != truth;
        ASSERT_EQ(ProofExplain::OpenBlocks(imageBytes, asLines, {0, 1, 2, 3}), expected) << "scenario " << scenario;
    }
    // The scenarios weigh both: blocks the lines tell, and images that are not the memory.
    EXPECT_GT(known, 2000);
    EXPECT_GT(wrongImages, 2000);
}

namespace
{
struct ExplainWorkedCase {
    const char *name;
    ExplainLine first;
    ExplainLine second;
    std::vector<int> image;
    QList<qint16> open;
};

void PrintTo(const ExplainWorkedCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProofExplainWorked : public testing::TestWithParam<ExplainWorkedCase>
{
};

constexpr int Er = 0; // erased
constexpr int Us = 1; // two logs
constexpr int Vu = 2;
} // namespace

TEST_P(ProofExplainWorked, OpensTheBlocksTheLinesCannotTell)
{
    const ExplainWorkedCase &c = GetParam();
    QList<qint16> blocks;
    for (qint16 b = 0; b < qint16(c.image.size()); ++b)
        blocks.append(b);
    EXPECT_EQ(ProofExplain::OpenBlocks(ExplainImageOf(c.image), {ExplainLineOf(c.first), ExplainLineOf(c.second)}, blocks),
              c.open);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProofExplainWorked,
    testing::Values(
        // Memory U E E V E read as U E E E V both ways: in the first read 0003's answer lost behind the erased 0002's
        // copy and its own late into 0004's wait; in the reversed read 0004 brought V, sent for the request before
        // the read, and 0003 the erased 0004's, sent right before it. Nothing is told: so few blocks leave, for each,
        // a memory other there that explains both lines (for 0000, read first with nothing known before it and last
        // in the reversed read after 0001: a memory holding U at 0001 too, whose answer came late there).
        ExplainWorkedCase{"AnAnswerLateIntoTheNextWait",
                          {{0, 1, 2, 3, 4}, {Us, Er, Er, Er, Vu}, std::vector<bool>(5, true), {-1, -1}, {-1, -1}},
                          {{4, 3, 2, 1, 0}, {Vu, Er, Er, Er, Us}, std::vector<bool>(5, true), {Er, Vu}, {2, 3}},
                          {Us, Er, Er, Er, Vu},
                          {0, 1, 2, 3, 4}},
        // Eight logs of their own read without a fault, the reversed read right after the first. A block held
        // otherwise faults in both reads, its bytes sent late by a block held otherwise too, and so on back to where
        // the line before was not known (the first read's start) or was the block itself (the reversed read's first,
        // after the first read's last): more than three blocks of a read for every block. All are told.
        ExplainWorkedCase{"EightLogsReadWithoutAFault",
                          {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, std::vector<bool>(8, true), {-1, -1},
                           {-1, -1}},
                          {{7, 6, 5, 4, 3, 2, 1, 0}, {7, 6, 5, 4, 3, 2, 1, 0}, std::vector<bool>(8, true), {6, 7},
                           {6, 7}},
                          {0, 1, 2, 3, 4, 5, 6, 7},
                          {}},
        // A request answered with bytes none of the two before carried, nor their blocks: the image does not explain
        // the line, and nothing is told.
        ExplainWorkedCase{"BytesFromNowhere",
                          {{0, 1, 2, 3, 4}, {Us, Er, Vu, Us, Er}, std::vector<bool>(5, true), {-1, -1}, {-1, -1}},
                          {{4, 3, 2, 1, 0}, {Er, Us, Er, Er, Us}, std::vector<bool>(5, true), {Er, Us}, {3, 4}},
                          {Us, Er, Vu, Us, Er},
                          {0, 1, 2, 3, 4}}),
    [](const testing::TestParamInfo<ExplainWorkedCase> &info) { return std::string(info.param.name); });
