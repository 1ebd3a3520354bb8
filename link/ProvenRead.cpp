#include "link/ProvenRead.h"

#include "link/MemoryDump.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace ProvenRead
{
namespace
{
constexpr qint16 NoBlock = -1;

// For every block, the block asked right before its last request (NoBlock: none, the read's first). A block
// asked again at once (not had in step) is passed over: whatever that request brought more than once is the
// block's own.
QHash<qint16, qint16> AskedBeforeLast(const QList<qint16> &requests)
{
    QHash<qint16, qint16> before;
    qint16 other = NoBlock;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (i > 0 && requests[i - 1] != requests[i])
            other = requests[i - 1];
        before.insert(requests[i], other);
    }
    return before;
}

// The blocks in the order the requests first asked them: a read's order.
QList<qint16> ReadOrder(const QList<qint16> &requests)
{
    QList<qint16> order;
    for (const qint16 block : requests)
        if (!order.contains(block))
            order.append(block);
    return order;
}

QByteArray BlockOf(const QByteArray &image, qint16 block)
{
    return image.mid(qsizetype(block) * MemoryDump::BlockSize, MemoryDump::BlockSize);
}

// Whether `block`'s bytes may be a copy of those of `before` (a read's first block follows no block).
bool SameAsBefore(const QByteArray &image, qint16 block, qint16 before)
{
    return before != NoBlock && BlockOf(image, block) == BlockOf(image, before);
}

// A read that asked a block again met a lapse the link mended: its bytes are the suspect ones.
bool AskedAgain(const Read &read)
{
    return ReadOrder(read.requests).size() != read.requests.size();
}

Order OtherThan(Order order)
{
    return order == Order::AsFirst ? Order::Reversed : Order::AsFirst;
}

// The order of the next read: that of a read that asked blocks again where a read of the other order asked none
// (so that it can count with that one), else the order other than the last read's.
Order NextOrder(const std::vector<std::pair<Order, Read>> &seen)
{
    for (const auto &[order, read] : seen)
        if (AskedAgain(read) && std::any_of(seen.cbegin(), seen.cend(), [order = order](const auto &other) {
                return other.first != order && !AskedAgain(other.second);
            }))
            return order;
    return OtherThan(seen.back().first);
}
} // namespace

QList<qint16> UnprovenBlocks(const Read &a, const Read &b)
{
    const QHash<qint16, qint16> beforeInA = AskedBeforeLast(a.requests);
    const QHash<qint16, qint16> beforeInB = AskedBeforeLast(b.requests);
    QList<qint16> blocks = ReadOrder(a.requests);
    for (const qint16 block : ReadOrder(b.requests))
        if (!beforeInA.contains(block))
            blocks.append(block);
    QList<qint16> unproven;
    // A block only one read asked is erased in the other's image: one read of it proves nothing.
    for (const qint16 block : blocks)
        if (!beforeInA.contains(block) || !beforeInB.contains(block) ||
            (SameAsBefore(a.image, block, beforeInA.value(block)) && SameAsBefore(b.image, block, beforeInB.value(block))))
            unproven.append(block);
    return unproven;
}

QList<qint16> UncheckedBlocks(const Read &check)
{
    return UnprovenBlocks(check, check);
}

bool ConfirmedAlone(const Read &alone, qint16 block, const QByteArray &agreed)
{
    return !alone.requests.isEmpty() && ReadOrder(alone.requests) == QList<qint16>{block} &&
           BlockOf(alone.image, block) == BlockOf(agreed, block);
}

QList<qint16> RetakePass(const QList<qint16> &order, qsizetype at)
{
    if (at < 2 || at >= order.size())
        return {};
    return order.mid(at - 2, 3);
}

QList<qint16> RetakeRequests(const QList<qint16> &pass, qint16 lastAsked)
{
    QList<qint16> asked = pass;
    if (pass.size() > 1 && lastAsked != pass.back() && lastAsked != pass.front())
        asked.prepend(pass.back());
    return asked;
}

Outcome Prove(const Read &first, const ReadAgain &readAgain, const AskAlone &askAlone, int *readsMade,
              QByteArray *agreed, QList<qint16> *askedAlone)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    std::vector<std::pair<Order, Read>> seen{{Order::AsFirst, first}};
    for (Order order = Order::Reversed; reads < MostReads; order = NextOrder(seen)) {
        ++reads;
        std::optional<Read> again = readAgain(order);
        if (!again)
            return made(Outcome::ReadFailed);
        // Reads of one order may be shifted alike: they do not count for each other.
        const auto match = std::find_if(seen.cbegin(), seen.cend(), [&](const auto &earlier) {
            return earlier.first != order && earlier.second.image == again->image;
        });
        if (match == seen.cend()) {
            seen.emplace_back(order, std::move(*again));
            continue;
        }
        for (const qint16 block : UnprovenBlocks(match->second, *again)) {
            if (askedAlone)
                askedAlone->append(block);
            const std::optional<Read> alone = askAlone(block);
            if (!alone)
                return made(Outcome::ReadFailed);
            if (!ConfirmedAlone(*alone, block, again->image))
                return made(Outcome::Contradicted);
        }
        if (agreed)
            *agreed = std::move(again->image);
        return made(Outcome::Proven);
    }
    return made(Outcome::Disagree);
}
} // namespace ProvenRead
