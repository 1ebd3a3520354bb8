// Whether SQLite takes a store file for a database is told by its header as SQLite reads it, without SQLite:
// its name at the start is not enough, and the file's size is no part of it. Each row is what the SQLite
// this program links was seen to do with such a file.
#include "core/DatabaseHeader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <sys/stat.h>
#include <utility>

namespace
{

struct HeaderCase {
    const char *name;
    QByteArray bytes;
    DatabaseHeader::Kind kind;
};

// The first 101 bytes of a store SQLite made (a table in it): its name, page size 4096, versions 1 and 1,
// no reserved bytes, the fractions 64, 32 and 32, change counter 1, 2 pages, schema cookie 1, schema format
// 4, text in UTF-8, the counter's copy 1, the version of SQLite that wrote it; then page 1's kind, a table's
// leaf page.
const QByteArray FirstPageStart = QByteArray::fromHex("53514c69746520666f726d6174203300"
                                                      "1000010100402020000000010000000200000000000000000000000100000004"
                                                      "0000000000000000000000010000000000000000000000000000000000000000"
                                                      "00000000000000000000000000000001002e63010d");

// A file of `size` bytes that begins so, with the bytes at the offsets given changed.
QByteArray FirstPage(qsizetype size, std::initializer_list<std::pair<int, char>> changes = {})
{
    QByteArray bytes = FirstPageStart + QByteArray(size - FirstPageStart.size(), '\0');
    for (const auto &[at, value] : changes)
        bytes[at] = value;
    return bytes;
}

void PrintTo(const HeaderCase &c, std::ostream *out)
{
    *out << c.name;
}

class DatabaseHeaderOf : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(DatabaseHeaderOf, TellsTheFileAsSqliteDoes)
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
        // One byte, whatever it is, SQLite reads as a database without tables; two it does not.
        HeaderCase{"OneZeroByte", QByteArray(1, '\0'), DatabaseHeader::Kind::Database},
        HeaderCase{"OneLetter", QByteArray("a"), DatabaseHeader::Kind::Database},
        HeaderCase{"TwoZeroBytes", QByteArray(2, '\0'), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderWithoutItsZero", QByteArray("SQLite format 3"), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderEndingOtherwise", QByteArray("SQLite format 3!"), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderInSmallLetters", QByteArray("sqlite format 3\0", 16), DatabaseHeader::Kind::NoDatabase},
        // SQLite's name followed by nothing, or by a page of nothing: a copy stopped partway.
        HeaderCase{"TheHeaderAlone", QByteArray("SQLite format 3\0", 16), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderAndAPage", QByteArray("SQLite format 3\0\x10\x00\x01\x01", 20) + QByteArray(4076, '\0'),
                   DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeaderAndJunk", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'),
                   DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TextAfterTheHeadersPlace", QByteArray(16, ' ') + QByteArray("SQLite format 3\0", 16),
                   DatabaseHeader::Kind::NoDatabase},
        // Every field but the name as a store has them: the name alone decides.
        HeaderCase{"AStoreNamedFormat4", FirstPage(4096, {{14, '4'}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"AStoreWhoseNameEndsWithABlank", FirstPage(4096, {{15, ' '}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"AStoreWhoseNameBeginsInASmallLetter", FirstPage(4096, {{0, 's'}}),
                   DatabaseHeader::Kind::NoDatabase},
        // A store as SQLite writes one, and the same with one field as SQLite writes none.
        HeaderCase{"AStoreOfTwoPages", FirstPage(8192), DatabaseHeader::Kind::Database},
        HeaderCase{"AStoreOfOnePage", FirstPage(4096), DatabaseHeader::Kind::Database},
        HeaderCase{"AStoreWithAWriteAheadLog", FirstPage(4096, {{18, 2}, {19, 2}}), DatabaseHeader::Kind::Database},
        HeaderCase{"AStoreWithNoTableYet", FirstPage(4096, {{47, 0}, {59, 0}}), DatabaseHeader::Kind::Database},
        HeaderCase{"AStoreWhosePageOneIsAnInteriorPage", FirstPage(4096, {{100, 0x05}}),
                   DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf512Bytes", FirstPage(1024, {{16, 0x02}, {17, 0x00}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf65536Bytes", FirstPage(65536, {{16, 0x00}, {17, 0x01}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf32768BytesInAFileOf32768", FirstPage(32768, {{16, char(0x80)}, {17, 0x00}}),
                   DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf256Bytes", FirstPage(4096, {{16, 0x01}, {17, 0x00}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"PagesOfNoSize", FirstPage(4096, {{16, 0x00}, {17, 0x00}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"PagesOf768Bytes", FirstPage(3072, {{16, 0x03}, {17, 0x00}}), DatabaseHeader::Kind::NoDatabase},
        // The read version says whether SQLite may read the file at all; a write version it does not know
        // leaves the file to be read only, and 0 in either is read as a store.
        HeaderCase{"WriteVersion3", FirstPage(4096, {{18, 3}}), DatabaseHeader::Kind::Database},
        HeaderCase{"WriteVersion255", FirstPage(4096, {{18, char(255)}}), DatabaseHeader::Kind::Database},
        HeaderCase{"ReadVersion0", FirstPage(4096, {{19, 0}}), DatabaseHeader::Kind::Database},
        HeaderCase{"FileFormatVersions0", FirstPage(4096, {{18, 0}, {19, 0}}), DatabaseHeader::Kind::Database},
        HeaderCase{"ReadVersion3", FirstPage(4096, {{19, 3}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"WriteVersion0AndReadVersion3", FirstPage(4096, {{18, 0}, {19, 3}}),
                   DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"LargestPayloadFractionOf65", FirstPage(4096, {{21, 65}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"SmallestPayloadFractionOf33", FirstPage(4096, {{22, 33}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"LeafPayloadFractionOf0", FirstPage(4096, {{23, 0}}), DatabaseHeader::Kind::NoDatabase},
        // 512-byte pages keep at least 480 bytes usable: 32 reserved are the most.
        HeaderCase{"PagesOf512WithThe32BytesReservedAtMost", FirstPage(512, {{16, 0x02}, {17, 0x00}, {20, 32}}),
                   DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf512With33BytesReserved", FirstPage(1024, {{16, 0x02}, {17, 0x00}, {20, 33}}),
                   DatabaseHeader::Kind::NoDatabase},
        // The usable bytes are looked at only once the header's count of pages (2 here) is found no larger
        // than the file's: SQLite says a file of fewer pages malformed, one of more no database, and a count
        // whose change counter (byte 27) differs from its copy (byte 95) does not count.
        HeaderCase{"PagesOf512With33BytesReservedInAFileOfOnePage",
                   FirstPage(512, {{16, 0x02}, {17, 0x00}, {20, 33}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf512With33BytesReservedInAFileOfAPageAndAPiece",
                   FirstPage(513, {{16, 0x02}, {17, 0x00}, {20, 33}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"PagesOf512With33BytesReservedAndACountThatDoesNotCount",
                   FirstPage(512, {{16, 0x02}, {17, 0x00}, {20, 33}, {27, 2}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"PagesOf512With33BytesReservedAndACountOf0",
                   FirstPage(512, {{16, 0x02}, {17, 0x00}, {20, 33}, {31, 0}}), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"PagesOf4096With255BytesReserved", FirstPage(4096, {{20, char(255)}}),
                   DatabaseHeader::Kind::Database},
        // What SQLite opens and then finds it cannot use it says itself ("unsupported file format",
        // "database disk image is malformed"): no database it would refuse.
        HeaderCase{"SchemaFormat5", FirstPage(4096, {{47, 5}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PageOneAnIndexPage", FirstPage(4096, {{100, 0x0A}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PageOneOfZeros", FirstPage(4096, {{100, 0x00}}), DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf2048InAStoreOf4096", FirstPage(8192, {{16, 0x08}, {17, 0x00}}),
                   DatabaseHeader::Kind::Database},
        // Whole pages or not: a crash, a short write on a full disk or a copy leaves a piece of a page at the
        // end, which SQLite reads past (a hot journal beside it puts the file's size right).
        HeaderCase{"TheHeaderWithoutPageOne", FirstPageStart.left(100), DatabaseHeader::Kind::Database},
        HeaderCase{"ShorterThanAPage", FirstPage(2048), DatabaseHeader::Kind::Database},
        HeaderCase{"APageAnd100BytesMore", FirstPage(4196), DatabaseHeader::Kind::Database},
        HeaderCase{"TwoPagesAnd1000BytesMore", FirstPage(9192), DatabaseHeader::Kind::Database},
        HeaderCase{"TwoPagesLess1000Bytes", FirstPage(7192), DatabaseHeader::Kind::Database},
        HeaderCase{"PagesOf65536BytesInAFileOf32768", FirstPage(32768, {{16, 0x00}, {17, 0x01}}),
                   DatabaseHeader::Kind::Database},
        // A file that ends inside the header is read as if zeros followed: the payload fractions are then
        // 0 up to a file of 21 bytes, and the header whole from 24 on.
        HeaderCase{"TheHeadersFirst20Bytes", FirstPageStart.left(20), DatabaseHeader::Kind::NoDatabase},
        HeaderCase{"TheHeadersFirst24Bytes", FirstPageStart.left(24), DatabaseHeader::Kind::Database}),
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
