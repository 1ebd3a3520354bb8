#include "link/ProvenRead.h"

#include <QHash>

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

Outcome Prove(const Read &first, const std::function<std::optional<Read>(Order)> &readAgain, int *readsMade,
              QByteArray *agreed)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    std::vector<std::pair<Order, Read>> seen{{Order::AsFirst, first}};
    while (reads < MostReads) {
        ++reads;
        const Order order = seen.back().first == Order::AsFirst ? Order::Reversed : Order::AsFirst;
        std::optional<Read> again = readAgain(order);
        if (!again)
            return made(Outcome::ReadFailed);
        // Reads of one order may be shifted alike: they do not count for each other, nor do reads whose
        // blocks asked again left a block after the same block in both.
        for (const auto &[earlierOrder, earlier] : seen)
            if (earlierOrder != order && earlier.image == again->image &&
                MadeInOppositeOrders(earlier.requests, again->requests)) {
                if (agreed)
                    *agreed = std::move(again->image);
                return made(Outcome::Proven);
            }
        seen.emplace_back(order, std::move(*again));
    }
    return made(Outcome::Disagree);
}
} // namespace ProvenRead
