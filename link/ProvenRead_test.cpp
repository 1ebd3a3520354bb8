#include "link/ProvenRead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Order = ProvenRead::Order;

struct ProofCase {
    const char *name;
    std::vector<QByteArray> reads; // the first read, then each read again in turn; past them a read fails
    ProvenRead::Outcome outcome;
    int readsMade;
    QByteArray agreed; // handed out only when proven
    std::vector<Order> ordersAsked; // of the reads again
};

class ProvenReadTable : public testing::TestWithParam<ProofCase>
{
};

TEST_P(ProvenReadTable, CountsOnlyTwoReadsThatAgree)
{
    const ProofCase &c = GetParam();
    size_t next = 1;
    std::vector<Order> asked;
    const auto readAgain = [&](Order order) -> std::optional<QByteArray> {
        asked.push_back(order);
        if (next >= c.reads.size())
            return std::nullopt;
        return c.reads[next++];
    };
    int made = 0;
    QByteArray agreed;
    EXPECT_EQ(ProvenRead::Prove(c.reads.front(), readAgain, &made, &agreed), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(agreed, c.agreed);
    EXPECT_EQ(asked, c.ordersAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ProvenReadTable,
    testing::Values(
        ProofCase{"SecondAgreesWithFirst", {"AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 2, "AAAA",
                  {Order::Reversed}},
        // The first and the third read are made in the same order: a fault repeated on every read shifts
        // them alike, so their agreement proves nothing.
        ProofCase{"ThirdAgreesOnlyWithTheReadOfItsOrder", {"AAAA", "BBBB", "AAAA"}, ProvenRead::Outcome::Disagree,
                  3, "", {Order::Reversed, Order::AsFirst}},
        ProofCase{"ThirdAgreesWithSecond", {"AAAB", "AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 3, "AAAA",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"NoTwoAgree", {"AAAA", "AAAB", "AABA"}, ProvenRead::Outcome::Disagree, 3, "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"OneByteShortIsNotAgreement", {"AAAA", "AAA", "AAAAA"}, ProvenRead::Outcome::Disagree, 3, "",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"ReversedReadFails", {"AAAA"}, ProvenRead::Outcome::ReadFailed, 2, "", {Order::Reversed}},
        ProofCase{"ThirdReadFails", {"AAAA", "AAAB"}, ProvenRead::Outcome::ReadFailed, 3, "",
                  {Order::Reversed, Order::AsFirst}}),
    [](const testing::TestParamInfo<ProofCase> &info) { return std::string(info.param.name); });
} // namespace
