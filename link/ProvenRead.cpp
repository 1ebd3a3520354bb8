#include "link/ProvenRead.h"

#include <utility>
#include <vector>

namespace ProvenRead
{
Outcome Prove(const QByteArray &first, const std::function<std::optional<QByteArray>(Order)> &readAgain,
              int *readsMade, QByteArray *agreed)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    std::vector<std::pair<Order, QByteArray>> seen{{Order::AsFirst, first}};
    while (reads < MostReads) {
        ++reads;
        const Order order = seen.back().first == Order::AsFirst ? Order::Reversed : Order::AsFirst;
        std::optional<QByteArray> again = readAgain(order);
        if (!again)
            return made(Outcome::ReadFailed);
        // Reads of one order may be shifted alike: they do not count for each other.
        for (const auto &[earlierOrder, earlier] : seen)
            if (earlierOrder != order && earlier == *again) {
                if (agreed)
                    *agreed = std::move(*again);
                return made(Outcome::Proven);
            }
        seen.emplace_back(order, std::move(*again));
    }
    return made(Outcome::Disagree);
}
} // namespace ProvenRead
