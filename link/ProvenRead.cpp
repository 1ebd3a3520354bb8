#include "link/ProvenRead.h"

#include "core/modBinaryDump.h"

#include <optional>
#include <utility>
#include <vector>

namespace ProvenRead
{
Outcome Prove(const QString &path, const std::function<bool(Order)> &readAgain, int *readsMade, QByteArray *agreed)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    std::optional<QByteArray> first = modBinaryDump::ReadWholeImage(path);
    if (!first)
        return made(Outcome::ReadFailed);
    std::vector<std::pair<Order, QByteArray>> seen{{Order::AsFirst, std::move(*first)}};
    while (reads < MostReads) {
        ++reads;
        const Order order = seen.back().first == Order::AsFirst ? Order::Reversed : Order::AsFirst;
        if (!readAgain(order))
            return made(Outcome::ReadFailed);
        std::optional<QByteArray> again = modBinaryDump::ReadWholeImage(path);
        if (!again)
            return made(Outcome::ReadFailed);
        // The file holds the latest read, so an agreement with an earlier one leaves it holding the agreed
        // content. Reads of one order may be shifted alike: they do not count for each other.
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
