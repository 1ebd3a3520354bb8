// The proof checked on every fault of its model over small memories, through the roads a download and a clear take:
// on any request of a read or of a pass, the block's own answer lost and in its place what came or what the
// instrument sent for one of the two requests before it (what the line carried before a download's first read and
// before a clear's check: any bytes). No road may prove an image that is not the memory, and no check may find such
// an image the memory's, whatever passes are asked.

#include "link/ProvenRead.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
constexpr int ModelBytes = 512;
constexpr int ModelContents = 3;
// Not known: any bytes may have come or been sent.
constexpr int NotKnown = -1;

// The bytes of a block of `value` (0: erased), shared: a model read copies none.
const QByteArray &ModelContent(int value)
{
    static const std::array<QByteArray, ModelContents> contents{
        QByteArray(ModelBytes, char(0xFF)), QByteArray(ModelBytes, 'L'), QByteArray(ModelBytes, 'M')};
    return contents[size_t(value)];
}

// Every memory of `blocks` blocks of at most ModelContents contents, each told once up to the names of its contents
// (the first block erased or a log, a new log content the next one not yet used).
std::vector<std::vector<int>> ModelMemories(int blocks)
{
    std::vector<std::vector<int>> all;
    std::vector<int> memory(size_t(blocks), 0);
    const std::function<void(int, int)> fill = [&](int at, int used) {
        if (at == blocks) {
            all.push_back(memory);
            return;
        }
        for (int v = 0; v < std::min(used + 1, ModelContents); ++v) {
            memory[size_t(at)] = v;
            fill(at + 1, std::max(used, v + (v > 0 ? 1 : 0)));
        }
    };
    fill(0, 1);
    return all;
}

QByteArray ModelImage(const std::vector<int> &values)
{
    QByteArray image;
    for (const int v : values)
        image += ModelContent(v);
    return image;
}

// What the line carried right before a line: what came for the two requests before its first, and the blocks they
// asked (the last last).
struct Tail {
    std::array<int, 2> came{NotKnown, NotKnown};
    std::array<int, 2> blocks{NotKnown, NotKnown};
    bool operator<(const Tail &other) const { return std::tie(came, blocks) < std::tie(other.came, other.blocks); }
};

// A line the model carried: its requests, what came for each, and its tail before it.
struct ModelLine {
    QList<qint16> requests;
    std::vector<int> came;
    Tail before;
};

Tail TailOf(const ModelLine &line)
{
    const size_t n = line.came.size();
    if (n == 0)
        return line.before;
    if (n == 1)
        return {{line.before.came[1], line.came[0]}, {line.before.blocks[1], line.requests[0]}};
    return {{line.came[n - 2], line.came[n - 1]}, {line.requests[int(n) - 2], line.requests[int(n) - 1]}};
}

// Every line `requests` may carry over `memory` after `before`, with at most `faults` faults, each told once.
std::vector<ModelLine> EveryModelLine(const std::vector<int> &memory, const QList<qint16> &requests, const Tail &before,
                                      int faults)
{
    std::set<std::vector<int>> seen;
    std::vector<int> came;
    const auto carriedAt = [&](int k, std::vector<int> *into) {
        const int c = k >= 0 ? came[size_t(k)] : before.came[size_t(2 + k)];
        const int b = k >= 0 ? requests[k] : before.blocks[size_t(2 + k)];
        if (c == NotKnown || b == NotKnown) {
            for (int v = 0; v < ModelContents; ++v)
                into->push_back(v);
        } else {
            into->push_back(c);
            into->push_back(memory[size_t(b)]);
        }
    };
    const std::function<void(int, int)> carry = [&](int p, int left) {
        if (p == int(requests.size())) {
            seen.insert(came);
            return;
        }
        std::vector<int> options{memory[size_t(requests[p])]};
        if (left > 0) {
            carriedAt(p - 1, &options);
            carriedAt(p - 2, &options);
        }
        std::sort(options.begin(), options.end());
        options.erase(std::unique(options.begin(), options.end()), options.end());
        for (const int v : options) {
            came.push_back(v);
            carry(p + 1, left - (v != memory[size_t(requests[p])] ? 1 : 0));
            came.pop_back();
        }
    };
    carry(0, faults);
    std::vector<ModelLine> lines;
    for (const std::vector<int> &c : seen)
        lines.push_back({requests, c, before});
    return lines;
}

// The read the proof is handed for a line: the link records what came before it and the blocks asked then.
ProvenRead::Read ModelReadOf(const ModelLine &line, int blocks)
{
    ProvenRead::Read read;
    read.requests = line.requests;
    std::vector<int> image(size_t(blocks), 0);
    for (qsizetype p = 0; p < line.requests.size(); ++p) {
        read.answers.append(ModelContent(line.came[size_t(p)]));
        image[size_t(line.requests[p])] = line.came[size_t(p)];
    }
    read.image = ModelImage(image);
    for (int k = 0; k < 2; ++k) {
        if (line.before.came[size_t(k)] != NotKnown)
            read.before.append(ModelContent(line.before.came[size_t(k)]));
        if (line.before.blocks[size_t(k)] != NotKnown)
            read.beforeBlocks.append(qint16(line.before.blocks[size_t(k)]));
    }
    return read;
}

std::vector<int> ImageValues(const ModelLine &line, int blocks)
{
    std::vector<int> image(size_t(blocks), 0);
    for (qsizetype p = 0; p < line.requests.size(); ++p)
        image[size_t(line.requests[p])] = line.came[size_t(p)];
    return image;
}

QList<qint16> ModelOrder(int blocks, bool reversed)
{
    QList<qint16> order;
    for (qint16 b = 0; b < blocks; ++b)
        order.append(b);
    if (reversed)
        std::reverse(order.begin(), order.end());
    return order;
}

// Every way the passes a proof asks may go: the proof run again with each line its next pass may carry, the lines
// of the passes asked so far kept. `run` runs the proof with `askAlone` and says whether it asked for a pass more.
void EveryPassRoad(const std::vector<int> &memory, const Tail &afterReads, int faults,
                   const std::function<void(const ProvenRead::AskAlone &)> &run)
{
    std::vector<ModelLine> script;
    const std::function<void()> explore = [&]() {
        std::optional<std::pair<QList<qint16>, Tail>> asked;
        size_t next = 0;
        const ProvenRead::AskAlone askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
            const Tail before = next == 0 ? afterReads : TailOf(script[next - 1]);
            if (next < script.size())
                return ModelReadOf(script[next++], int(memory.size()));
            asked = {requests, before};
            return std::nullopt;
        };
        run(askAlone);
        if (!asked)
            return;
        for (const ModelLine &line : EveryModelLine(memory, asked->first, asked->second, faults)) {
            script.push_back(line);
            explore();
            script.pop_back();
        }
    };
    explore();
}

struct FlowSize {
    const char *name;
    int blocks;
    int readFaults;
    int passFaults;
};

void PrintTo(const FlowSize &c, std::ostream *os)
{
    *os << c.name;
}

class ProofModelFlow : public testing::TestWithParam<FlowSize>
{
};

// A proven image where the memory holds other bytes: only at blocks nothing could tell (every block read alike).
void ExpectNotProvenWrongly(ProvenRead::Outcome outcome, const ProvenRead::Proof &proof, const QByteArray &truth,
                            int *wrongAgreements)
{
    if (outcome != ProvenRead::Outcome::Proven)
        return;
    for (qint16 b = 0; b * ModelBytes < truth.size(); ++b) {
        if (proof.agreed.mid(b * ModelBytes, ModelBytes) == truth.mid(b * ModelBytes, ModelBytes))
            continue;
        ++*wrongAgreements;
        ASSERT_TRUE(proof.untold.contains(b)) << "block " << b << " proven wrongly";
    }
}
} // namespace

// The automatic mode's road: the first read, the pass during the pause, the read the other way round and the
// passes after the reads. Where the two reads agree on an image that is not the memory, no pass and no fault of
// the model proves it.
TEST_P(ProofModelFlow, TheAutomaticRoadProvesNoImageThatIsNotTheMemory)
{
    const FlowSize &c = GetParam();
    const QList<qint16> asFirst = ModelOrder(c.blocks, false);
    const QList<qint16> reversed = ModelOrder(c.blocks, true);
    int weighed = 0;
    int untoldWrong = 0;
    std::map<std::pair<std::vector<int>, Tail>, std::vector<ModelLine>> reversedLines;
    for (const std::vector<int> &memory : ModelMemories(c.blocks)) {
        reversedLines.clear();
        const QByteArray truth = ModelImage(memory);
        for (const ModelLine &firstLine : EveryModelLine(memory, asFirst, Tail{}, c.readFaults)) {
            const std::vector<int> image = ImageValues(firstLine, c.blocks);
            if (image == memory)
                continue;
            const ProvenRead::Read first = ModelReadOf(firstLine, c.blocks);
            const ProvenRead::EarlyPass early = ProvenRead::EarlyPassOf(first);
            std::vector<std::optional<ModelLine>> earlyLines;
            if (early.requests.isEmpty())
                earlyLines.push_back(std::nullopt);
            for (const ModelLine &line :
                 early.requests.isEmpty() ? std::vector<ModelLine>{}
                                          : EveryModelLine(memory, early.requests, TailOf(firstLine), c.passFaults))
                earlyLines.push_back(line);
            for (const std::optional<ModelLine> &earlyLine : earlyLines) {
                const Tail beforeSecond = TailOf(earlyLine ? *earlyLine : firstLine);
                auto &seconds = reversedLines[{memory, beforeSecond}];
                if (seconds.empty())
                    seconds = EveryModelLine(memory, reversed, beforeSecond, c.readFaults);
                for (const ModelLine &secondLine : seconds) {
                    if (ImageValues(secondLine, c.blocks) != image)
                        continue;
                    const ProvenRead::Read second = ModelReadOf(secondLine, c.blocks);
                    const std::optional<ProvenRead::Read> earlyRead =
                        earlyLine ? std::optional(ModelReadOf(*earlyLine, c.blocks)) : std::nullopt;
                    EveryPassRoad(memory, TailOf(secondLine), c.passFaults, [&](const ProvenRead::AskAlone &askAlone) {
                        ProvenRead::Proof proof;
                        const ProvenRead::Outcome outcome = ProvenRead::Prove(
                            first,
                            [&](ProvenRead::Order order) -> std::optional<ProvenRead::Read> {
                                if (order != ProvenRead::Order::Reversed)
                                    return std::nullopt; // the reads agree: no third read is asked
                                return second;
                            },
                            askAlone, &proof, earlyRead);
                        ++weighed;
                        ExpectNotProvenWrongly(outcome, proof, truth, &untoldWrong);
                    });
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    }
    // Reads do agree on images that are not the memory in this model: the rule is tried, not passed over.
    EXPECT_GT(weighed, 0);
}

// A clear's check: the memory read the other way round brings the stored image, which is not the memory (a log
// written since, hidden by faults); no pass of the blocks it leaves open finds that image the memory's.
TEST_P(ProofModelFlow, NoCheckFindsAnImageThatIsNotTheMemory)
{
    const FlowSize &c = GetParam();
    const QList<qint16> order = ModelOrder(c.blocks, true);
    int weighed = 0;
    for (const std::vector<int> &memory : ModelMemories(c.blocks)) {
        for (const ModelLine &checkLine : EveryModelLine(memory, order, Tail{}, c.readFaults)) {
            const std::vector<int> image = ImageValues(checkLine, c.blocks);
            if (image == memory)
                continue;
            const ProvenRead::Read check = ModelReadOf(checkLine, c.blocks);
            const QByteArray stored = ModelImage(image);
            const QList<qint16> unchecked = ProvenRead::UncheckedBlocks(check);
            if (!ProvenRead::UntoldBlocks(stored, unchecked, order).isEmpty())
                continue; // nothing is erased there
            EveryPassRoad(memory, TailOf(checkLine), c.passFaults, [&](const ProvenRead::AskAlone &askAlone) {
                QList<ProofExplain::Line> lines{ProvenRead::LineOf(check)};
                const ProvenRead::AloneOutcome checked =
                    ProvenRead::AskOpenAlone(stored, lines, unchecked, order, askAlone);
                ++weighed;
                EXPECT_NE(checked.outcome, ProvenRead::Outcome::Proven) << "a check agreed with an image that is not "
                                                                           "the memory";
            });
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(weighed, 0);
}

INSTANTIATE_TEST_SUITE_P(Memories, ProofModelFlow,
                         testing::Values(FlowSize{"FourBlocksThreeFaultsAReadOneAPass", 4, 3, 1},
                                         FlowSize{"FiveBlocksThreeFaultsAReadPassesAsAsked", 5, 3, 0}),
                         [](const testing::TestParamInfo<FlowSize> &info) { return std::string(info.param.name); });
