#include "link/ProofExplain.h"

#include "link/MemoryDump.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ProofExplain
{
namespace
{
// Bytes nothing records (before the port opened): any bytes may have come or been sent.
constexpr int Unknown = -2;
// Bytes no line carried: a memory may hold them, and then explains nothing with them.
constexpr int Fresh = -1;
// A memory that differs from the image at more blocks than this is taken to explain the lines unsearched: the blocks
// stay open. Each block a memory holds otherwise costs a fault in every line that weighs it, so on lines like a
// download's the search ends far sooner.
constexpr int MostBlocksSearched = 6;

struct At {
    int line;
    int p;
    bool operator<(const At &other) const { return std::pair(line, p) < std::pair(other.line, other.p); }
    bool operator==(const At &other) const { return line == other.line && p == other.p; }
};

struct LineIds {
    std::vector<qint16> requests;
    std::vector<int> came;
    std::vector<int> held; // the image's bytes of each request's block
    std::vector<bool> weighed;
    int cameBefore[2] = {Unknown, Unknown}; // [0] two before the first request, [1] right before it
    qint16 blockBefore[2] = {-1, -1};       // -1: not known
    int heldBefore[2] = {Unknown, Unknown}; // the image's bytes of those blocks
};

// A memory other than the image at a few blocks: the image's bytes elsewhere.
using Others = std::vector<std::pair<qint16, int>>;

enum class Found { None, Explained, Unsearched };

// The lines as content ids, with where each block is asked and where it is one of the two asked before a request.
class Weighing
{
  public:
    Weighing(const QByteArray &image, const QList<Line> &lines, const QList<qint16> &blocks)
        : m_image(image)
    {
        for (const Line &line : lines)
            AddLine(line);
        for (const qint16 block : blocks)
            Image(block);
        Base();
    }

    bool ImageExplains() const { return m_imageUnexplained.empty() && m_imageOverBudget.empty(); }
    // The block of the first request the image does not explain, or of the first fault of a line with too many.
    qint16 WhereImageFails() const
    {
        if (!m_imageUnexplained.empty())
            return m_lines[size_t(m_imageUnexplained.front().line)].requests[size_t(m_imageUnexplained.front().p)];
        const int l = m_imageOverBudget.front();
        for (int p = 0;; ++p)
            if (Fault({l, p}, {}))
                return m_lines[size_t(l)].requests[size_t(p)];
    }

    // Whether a memory that holds other bytes than the image at `block` explains every line; `alike` gets the other
    // blocks such a memory holds otherwise (where it was found whole).
    bool Open(qint16 block, std::vector<qint16> *alike)
    {
        for (const int value : ValuesFor(block)) {
            Others others{{block, value}};
            const Found found = Search(others);
            if (found == Found::None)
                continue;
            if (found == Found::Explained)
                for (const auto &[other, otherValue] : m_found)
                    alike->push_back(other);
            return true;
        }
        return false;
    }

  private:
    int Id(QByteArrayView bytes)
    {
        const QByteArray key = bytes.toByteArray();
        const auto known = m_ids.constFind(key);
        if (known != m_ids.cend())
            return *known;
        const int id = int(m_ids.size());
        m_ids.insert(key, id);
        return id;
    }

    int Image(qint16 block)
    {
        const auto known = m_imageIds.constFind(block);
        if (known != m_imageIds.cend())
            return *known;
        const qsizetype from = std::min(qsizetype(block) * MemoryDump::BlockSize, m_image.size());
        const int id = Id(QByteArrayView(m_image).sliced(
            from, std::min<qsizetype>(MemoryDump::BlockSize, m_image.size() - from)));
        m_imageIds.insert(block, id);
        return id;
    }

    void AddLine(const Line &line)
    {
        LineIds ids;
        const int l = int(m_lines.size());
        for (qsizetype p = 0; p < line.requests.size(); ++p) {
            const qint16 block = line.requests[p];
            ids.requests.push_back(block);
            ids.came.push_back(Id(p < line.came.size() ? line.came[p] : QByteArray()));
            ids.weighed.push_back(line.weighed.isEmpty() || (p < line.weighed.size() && line.weighed[p]));
            ids.held.push_back(Image(block));
            m_asked[block].push_back({l, int(p)});
        }
        for (int back = 1; back <= 2; ++back) {
            if (line.beforeCame.size() >= back)
                ids.cameBefore[2 - back] = Id(line.beforeCame[line.beforeCame.size() - back]);
            if (line.beforeBlocks.size() >= back) {
                ids.blockBefore[2 - back] = line.beforeBlocks[line.beforeBlocks.size() - back];
                ids.heldBefore[2 - back] = Image(ids.blockBefore[2 - back]);
            }
        }
        m_lines.push_back(std::move(ids));
        for (int p = 0; p < int(m_lines.back().requests.size()); ++p)
            for (int back = 1; back <= 2; ++back)
                if (const qint16 block = BlockAt(l, p - back); block >= 0)
                    m_before[block].push_back({l, p});
    }

    qint16 BlockAt(int l, int k) const
    {
        const LineIds &line = m_lines[size_t(l)];
        return k >= 0 ? line.requests[size_t(k)] : line.blockBefore[2 + k];
    }

    int CameAt(int l, int k) const
    {
        const LineIds &line = m_lines[size_t(l)];
        return k >= 0 ? line.came[size_t(k)] : line.cameBefore[2 + k];
    }

    // What the memory holds at the block asked at `k` of line `l` (before its first request: the blocks asked then).
    int HeldAt(int l, int k, const Others &others) const
    {
        const LineIds &line = m_lines[size_t(l)];
        const qint16 block = k >= 0 ? line.requests[size_t(k)] : line.blockBefore[2 + k];
        if (block < 0)
            return Unknown;
        for (const auto &[other, value] : others)
            if (other == block)
                return value;
        return k >= 0 ? line.held[size_t(k)] : line.heldBefore[2 + k];
    }

    bool Fault(const At &at, const Others &others) const
    {
        const LineIds &line = m_lines[size_t(at.line)];
        return line.weighed[size_t(at.p)] && line.came[size_t(at.p)] != HeldAt(at.line, at.p, others);
    }

    // What came at `at` is what the line carried for one of the two requests before it, as it came or as sent.
    bool Explained(const At &at, const Others &others) const
    {
        const int came = m_lines[size_t(at.line)].came[size_t(at.p)];
        for (int k = at.p - 1; k >= at.p - 2; --k) {
            const int carried = CameAt(at.line, k);
            if (carried == Unknown || carried == came)
                return true;
            const int sent = HeldAt(at.line, k, others);
            if (sent == Unknown || sent == came)
                return true;
        }
        return false;
    }

    // The image's faults: a count for each line, those it cannot explain, the lines over the model's count.
    void Base()
    {
        for (int l = 0; l < int(m_lines.size()); ++l) {
            int faults = 0;
            for (int p = 0; p < int(m_lines[size_t(l)].requests.size()); ++p) {
                if (!Fault({l, p}, {}))
                    continue;
                ++faults;
                if (!Explained({l, p}, {}))
                    m_imageUnexplained.push_back({l, p});
            }
            m_imageFaults.push_back(faults);
            if (faults > MostFaultsALine)
                m_imageOverBudget.push_back(l);
        }
    }

    // The bytes a memory other than the image at `block` may hold there to explain more than other bytes would:
    // what came where it was asked, and where it stood before a request; or bytes no line carried.
    std::vector<int> ValuesFor(qint16 block) const
    {
        std::vector<int> values;
        const auto add = [&](const std::vector<At> &where) {
            for (const At &at : where)
                values.push_back(m_lines[size_t(at.line)].came[size_t(at.p)]);
        };
        add(Where(m_asked, block));
        add(Where(m_before, block));
        values.push_back(Fresh);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        values.erase(std::remove(values.begin(), values.end(), m_imageIds.value(block)), values.end());
        return values;
    }

    // Where the memory `others` fails to explain the lines: a fault it cannot explain, or a line over the model's
    // count. None: it explains them.
    struct Failure {
        std::optional<At> unexplained;
        std::optional<int> overBudget;
    };
    std::optional<Failure> FailureOf(const Others &others) const
    {
        std::vector<At> &touched = m_touched;
        touched.clear();
        for (const auto &[block, value] : others) {
            const std::vector<At> &asked = Where(m_asked, block);
            const std::vector<At> &before = Where(m_before, block);
            touched.insert(touched.end(), asked.begin(), asked.end());
            touched.insert(touched.end(), before.begin(), before.end());
        }
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        std::vector<int> &faults = m_faults;
        faults = m_imageFaults;
        for (const At &at : touched)
            faults[size_t(at.line)] += int(Fault(at, others)) - int(Fault(at, {}));
        for (const At &at : touched)
            if (faults[size_t(at.line)] > MostFaultsALine)
                return Failure{std::nullopt, at.line};
        for (const At &at : touched)
            if (Fault(at, others) && !Explained(at, others))
                return Failure{at, std::nullopt};
        for (const At &at : m_imageUnexplained)
            if (!std::binary_search(touched.begin(), touched.end(), at))
                return Failure{at, std::nullopt};
        return std::nullopt;
    }

    // The memories `others` may grow into that mend `failure`: each holds at one block more what came at a request,
    // where that request asked it (no fault there), or where it stood before that request (a fault explained).
    std::vector<std::pair<qint16, int>> Mends(const Failure &failure, const Others &others) const
    {
        std::vector<std::pair<qint16, int>> mends;
        const auto add = [&](qint16 block, int value) {
            if (block < 0 || value == m_imageIds.value(block))
                return;
            for (const auto &[other, otherValue] : others)
                if (other == block)
                    return;
            mends.emplace_back(block, value);
        };
        if (failure.unexplained) {
            const At &at = *failure.unexplained;
            const int came = m_lines[size_t(at.line)].came[size_t(at.p)];
            add(BlockAt(at.line, at.p), came);
            add(BlockAt(at.line, at.p - 1), came);
            add(BlockAt(at.line, at.p - 2), came);
        } else {
            const int l = *failure.overBudget;
            for (int p = 0; p < int(m_lines[size_t(l)].requests.size()); ++p)
                if (Fault({l, p}, others))
                    add(BlockAt(l, p), m_lines[size_t(l)].came[size_t(p)]);
        }
        std::sort(mends.begin(), mends.end());
        mends.erase(std::unique(mends.begin(), mends.end()), mends.end());
        return mends;
    }

    // Whether `others`, or a memory grown from it block by block where the lines call for one, explains every line.
    // Every memory that does holds, at each step, what one of the mends of the step's failure gives: the search
    // misses none.
    Found Search(Others &others)
    {
        const std::optional<Failure> failure = FailureOf(others);
        if (!failure) {
            m_found = others;
            return Found::Explained;
        }
        if (int(others.size()) >= MostBlocksSearched)
            return Found::Unsearched;
        for (const auto &mend : Mends(*failure, others)) {
            others.push_back(mend);
            const Found found = Search(others);
            others.pop_back();
            if (found != Found::None)
                return found;
        }
        return Found::None;
    }

    static const std::vector<At> &Where(const QHash<qint16, std::vector<At>> &where, qint16 block)
    {
        static const std::vector<At> nowhere;
        const auto found = where.constFind(block);
        return found == where.cend() ? nowhere : *found;
    }

    const QByteArray &m_image;
    // Scratch of FailureOf, kept to spare an allocation a memory weighed.
    mutable std::vector<At> m_touched;
    mutable std::vector<int> m_faults;
    QHash<QByteArray, int> m_ids;
    QHash<qint16, int> m_imageIds;
    std::vector<LineIds> m_lines;
    QHash<qint16, std::vector<At>> m_asked;
    QHash<qint16, std::vector<At>> m_before;
    std::vector<int> m_imageFaults;
    std::vector<At> m_imageUnexplained;
    std::vector<int> m_imageOverBudget;
    Others m_found;
};
} // namespace

bool Explains(const QByteArray &image, const QList<Line> &lines, qint16 *where)
{
    const Weighing weighing(image, lines, {});
    if (weighing.ImageExplains())
        return true;
    if (where)
        *where = weighing.WhereImageFails();
    return false;
}

QList<qint16> OpenBlocks(const QByteArray &image, const QList<Line> &lines, const QList<qint16> &blocks)
{
    Weighing weighing(image, lines, blocks);
    if (!weighing.ImageExplains())
        return blocks;
    QList<qint16> open;
    std::vector<qint16> alike;
    for (const qint16 block : blocks) {
        if (std::find(alike.begin(), alike.end(), block) != alike.end() || weighing.Open(block, &alike))
            open.append(block);
    }
    return open;
}
} // namespace ProofExplain
