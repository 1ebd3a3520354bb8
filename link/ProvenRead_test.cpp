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

struct ProofCase {
    const char *name;
    std::vector<QByteArray> reads; // the first read, then each read again in turn
    ProvenRead::Outcome outcome;
    int readsMade;
    QByteArray imageAfter;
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
    const auto readAgain = [&] {
        if (next >= c.reads.size())
            return false;
        WriteImage(path, c.reads[next++]);
        return true;
    };
    int made = 0;
    EXPECT_EQ(ProvenRead::Prove(path, readAgain, &made), c.outcome);
    EXPECT_EQ(made, c.readsMade);
    EXPECT_EQ(ReadImage(path), c.imageAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ProvenReadTable,
    testing::Values(
        ProofCase{"SecondAgreesWithFirst", {"AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 2, "AAAA"},
        ProofCase{"ThirdAgreesWithFirst", {"AAAA", "BBBB", "AAAA"}, ProvenRead::Outcome::Proven, 3, "AAAA"},
        ProofCase{"ThirdAgreesWithSecond", {"AAAB", "AAAA", "AAAA"}, ProvenRead::Outcome::Proven, 3, "AAAA"},
        ProofCase{"NoTwoAgree", {"AAAA", "AAAB", "AABA"}, ProvenRead::Outcome::Disagree, 3, "AABA"},
        ProofCase{"OneByteShortIsNotAgreement", {"AAAA", "AAA", "AAAAA"}, ProvenRead::Outcome::Disagree, 3,
                  "AAAAA"},
        ProofCase{"ReadAgainFails", {"AAAA"}, ProvenRead::Outcome::ReadFailed, 2, "AAAA"}),
    [](const testing::TestParamInfo<ProofCase> &info) { return std::string(info.param.name); });

TEST(ProvenRead, AnImageThatCannotBeReadBackIsNotProven)
{
    QTemporaryDir dir;
    int calls = 0;
    EXPECT_EQ(ProvenRead::Prove(dir.filePath(QStringLiteral("missing.DAT")),
                                [&calls] {
                                    ++calls;
                                    return true;
                                }),
              ProvenRead::Outcome::ReadFailed);
    EXPECT_EQ(calls, 0);
}
} // namespace
