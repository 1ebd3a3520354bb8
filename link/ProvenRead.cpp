#include "link/ProvenRead.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace ProvenRead
{
namespace
{
// For every block, the block asked right before its last request (-1: none). A block asked again at once
// (not had in step) is passed over: whatever that request brought more than once is the block's own.
QHash<qint16, qint16> AskedBeforeLast(const QList<qint16> &requests)
{
    QHash<qint16, qint16> before;
    qint16 other = -1;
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
} // namespace

bool MadeInOppositeOrders(const QList<qint16> &a, const QList<qint16> &b)
{
    const QHash<qint16, qint16> beforeInA = AskedBeforeLast(a);
    const QHash<qint16, qint16> beforeInB = AskedBeforeLast(b);
    if (beforeInA.isEmpty() || beforeInA.size() != beforeInB.size())
        return false;
    for (auto it = beforeInA.cbegin(); it != beforeInA.cend(); ++it) {
        const auto other = beforeInB.constFind(it.key());
        if (other == beforeInB.cend() || other.value() == it.value())
            return false;
    }
    return true;
}

bool CanPair(const QList<qint16> &requests)
{
    QList<qint16> otherOrder = ReadOrder(requests);
    std::reverse(otherOrder.begin(), otherOrder.end());
    return MadeInOppositeOrders(requests, otherOrder);
}

Outcome Prove(const Read &first, const std::function<std::optional<Read>(Order)> &readAgain, int *readsMade,
              QByteArray *agreed)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    const auto otherThan = [](Order order) { return order == Order::AsFirst ? Order::Reversed : Order::AsFirst; };
    std::vector<std::pair<Order, Read>> seen{{Order::AsFirst, first}};
    // A read of `order` may count with an earlier read of the other order that a read made without a lapse
    // would count with.
    const auto canCount = [&seen](Order order) {
        return std::any_of(seen.cbegin(), seen.cend(), [order](const auto &earlier) {
            return earlier.first != order && CanPair(earlier.second.requests);
        });
    };
    // The order other than the last read's where either may count; where none may, only two reads more could
    // count with each other.
    const auto nextOrder = [&]() -> std::optional<Order> {
        const Order alternate = otherThan(seen.back().first);
        if (canCount(alternate))
            return alternate;
        if (canCount(otherThan(alternate)))
            return otherThan(alternate);
        if (MostReads - reads >= 2 && CanPair(ReadOrder(first.requests)))
            return alternate;
        return std::nullopt;
    };
    for (std::optional<Order> order = nextOrder(); order && reads < MostReads; order = nextOrder()) {
        ++reads;
        std::optional<Read> again = readAgain(*order);
        if (!again)
            return made(Outcome::ReadFailed);
        // Reads of one order may be shifted alike: they do not count for each other, nor do reads whose
        // blocks asked again left a block after the same block in both.
        for (const auto &[earlierOrder, earlier] : seen)
            if (earlierOrder != *order && earlier.image == again->image &&
                MadeInOppositeOrders(earlier.requests, again->requests)) {
                if (agreed)
                    *agreed = std::move(again->image);
                return made(Outcome::Proven);
            }
        seen.emplace_back(*order, std::move(*again));
    }
    const bool sameBytes = std::any_of(seen.cbegin(), seen.cend(), [&seen](const auto &a) {
        return std::any_of(seen.cbegin(), seen.cend(),
                           [&a](const auto &b) { return a.first != b.first && a.second.image == b.second.image; });
    });
    return made(sameBytes || seen.size() < 2 ? Outcome::Unpaired : Outcome::Disagree);
}
} // namespace ProvenRead
