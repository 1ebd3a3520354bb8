// Whether a store file holds a database is told by its first 16 bytes alone, read without SQLite.
#include "core/DatabaseHeader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

struct HeaderCase {
    const char *name;
    QByteArray bytes;
    DatabaseHeader::Kind kind;
};

void PrintTo(const HeaderCase &c, std::ostream *out)
{
    *out << c.name;
}

class DatabaseHeaderOf : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(DatabaseHeaderOf, TellsTheFileByItsFirstBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(GetParam().bytes), GetParam().bytes.size());
    file.close();
    EXPECT_EQ(DatabaseHeader::Of(path), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DatabaseHeaderOf,
    ::testing::Values(
        HeaderCase{"NoBytes", QByteArray(), DatabaseHeader::Kind::Empty},
        HeaderCase{"OneZeroByte", QByteArray(1, '\0'), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderWithoutItsZero", QByteArray("SQLite format 3"), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderEndingOtherwise", QByteArray("SQLite format 3!"), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderInSmallLetters", QByteArray("sqlite format 3\0", 16), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderAlone", QByteArray("SQLite format 3\0", 16), DatabaseHeader::Kind::Database},
        HeaderCase{"TheHeaderAndAPage", QByteArray("SQLite format 3\0\x10\x00\x01\x01", 20) + QByteArray(4076, '\0'),
                   DatabaseHeader::Kind::Database},
        HeaderCase{"TextAfterTheHeadersPlace", QByteArray(16, ' ') + QByteArray("SQLite format 3\0", 16),
                   DatabaseHeader::Kind::NoDatabase}),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

// A pipe in the store's place is no file to read: told so at once, not waited on for a writer.
TEST(DatabaseHeader, APipeIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(DatabaseHeader::Of(path), DatabaseHeader::Kind::NotRead);
}

TEST(DatabaseHeader, NothingThereIsNotRead)
{
    QTemporaryDir dir;
    EXPECT_EQ(DatabaseHeader::Of(dir.filePath(QStringLiteral("VQ3500.mdb"))), DatabaseHeader::Kind::NotRead);
}

} // namespace
