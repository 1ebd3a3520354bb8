#include "link/ProvenRead.h"

#include <QFile>

#include <optional>
#include <vector>

namespace
{
std::optional<QByteArray> ReadWholeImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
} // namespace

namespace ProvenRead
{
Outcome Prove(const QString &path, const std::function<bool()> &readAgain, int *readsMade)
{
    int reads = 1;
    const auto made = [&reads, readsMade](Outcome outcome) {
        if (readsMade)
            *readsMade = reads;
        return outcome;
    };
    std::optional<QByteArray> first = ReadWholeImage(path);
    if (!first)
        return made(Outcome::ReadFailed);
    std::vector<QByteArray> seen{std::move(*first)};
    while (reads < MostReads) {
        ++reads;
        if (!readAgain())
            return made(Outcome::ReadFailed);
        std::optional<QByteArray> again = ReadWholeImage(path);
        if (!again)
            return made(Outcome::ReadFailed);
        // The file holds the latest read, so an agreement with any earlier one leaves it holding the
        // agreed content.
        for (const QByteArray &earlier : seen)
            if (earlier == *again)
                return made(Outcome::Proven);
        seen.push_back(std::move(*again));
    }
    return made(Outcome::Disagree);
}
} // namespace ProvenRead
