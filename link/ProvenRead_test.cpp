#include "link/ProvenRead.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{
void WriteImage(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadImage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Order = ProvenRead::Order;

struct ProofCase {
    const char *name;
    std::vector<QByteArray> reads; // the first read, then each read again in turn
    ProvenRead::Outcome outcome;
    int readsMade;
    QByteArray imageAfter;
    std::vector<Order> ordersAsked; // of the reads again
};

class ProvenReadTable : public testing::TestWithParam<ProofCase>
{
};

TEST_P(ProvenReadTable, CountsOnlyTwoReadsThatAgree)
{
    const ProofCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.DAT"));
    WriteImage(path, c.reads.front());
    size_t next = 1;
    std::vector<Order> asked;
    const auto readAgain = [&](Order order) {
        asked.push_back(order);
        if (next >= c.reads.size())
            return false;
        WriteImage(path, c.reads[next++]);
        return true;
    };
    int made = 0;
    QByteArray agreed;
    EXPECT_EQ(ProvenRead::Prove(path, readAgain, &made, &agreed), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(ReadImage(path), c.imageAfter);
    // Handed out only when proven: the bytes the file holds.
    EXPECT_EQ(agreed, c.outcome == ProvenRead::Outcome::Proven ? c.imageAfter : QByteArray());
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
                  3, "AAAA", {Order::Reversed, Order::AsFirst}},
        ProofCase{"ThirdAgreesWithSecond", {"AAAB", "AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 3, "AAAA",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"NoTwoAgree", {"AAAA", "AAAB", "AABA"}, ProvenRead::Outcome::Disagree, 3, "AABA",
                  {Order::Reversed, Order::AsFirst}},
        ProofCase{"OneByteShortIsNotAgreement", {"AAAA", "AAA", "AAAAA"}, ProvenRead::Outcome::Disagree, 3,
                  "AAAAA", {Order::Reversed, Order::AsFirst}},
        ProofCase{"ReadAgainFails", {"AAAA"}, ProvenRead::Outcome::ReadFailed, 2, "AAAA", {Order::Reversed}}),
    [](const testing::TestParamInfo<ProofCase> &info) { return std::string(info.param.name); });

TEST(ProvenRead, AnImageThatCannotBeReadBackIsNotProven)
{
    QTemporaryDir dir;
    int calls = 0;
    EXPECT_EQ(ProvenRead::Prove(dir.filePath(QStringLiteral("missing.DAT")),
                                [&calls](ProvenRead::Order) {
                                    ++calls;
                                    return true;
                                }),
              ProvenRead::Outcome::ReadFailed);
    EXPECT_EQ(calls, 0);
}
} // namespace
