/*
 * Tests the trend file against a QBuffer over a QByteArray, so each write can be compared byte for
 * byte with the expected layout, plus one real file on disk. Later tests cover name cleaning
 * against path tricks and folder deletion, including that an empty path leaves the current folder
 * alone.
 */
#include "core/modTrendFile.h"

#include "core/HexBytes_test.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modTrendFile;

namespace
{
const DateValue Noon{45358.5};     // little-endian: 00 00 00 00 D0 25 E6 40
const DateValue Evening{45358.75}; // little-endian: 00 00 00 00 D8 25 E6 40

class TrendFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(buffer.open(QIODevice::ReadWrite)); }

    float Get(qint32 record, qint16 slot)
    {
        // The odd start value shows up if a read that reports success leaves value untouched.
        float value = 12345.0f;
        EXPECT_TRUE(GetTrendValue(record, buffer, slot, value));
        return value;
    }

    QByteArray data;
    // data is declared first, so it exists before buffer is built around it, and every write lands
    // in data.
    QBuffer buffer{&data};
};

TEST_F(TrendFileTest, ZeroReadingIsStoredAsMinus100)
{
    ASSERT_TRUE(PutTrendValue(1, buffer, 1, 0.0f, Noon));
    // Eight time bytes come first, then slot 1 at offset 8 holding -100.0f in little-endian order;
    // slots 2 to 5 lie past the end and read back -101.
    EXPECT_EQ(data, Hex("00 00 00 00 D0 25 E6 40  00 00 C8 C2"));
    EXPECT_EQ(Get(1, 1), 0.0f);
    for (qint16 slot = 2; slot <= 5; ++slot)
        EXPECT_EQ(Get(1, slot), -101.0f) << slot;
}

TEST_F(TrendFileTest, WritingPastTheEndZeroFillsEarlierRecords)
{
    ASSERT_TRUE(PutTrendValue(3, buffer, 5, 12.5f, Noon));
    // Three records of 28 bytes: records 1 and 2, and slots 1 to 4 of record 3, are the zero fill.
    ASSERT_EQ(data.size(), 84);
    EXPECT_EQ(data.left(56), QByteArray(56, '\0'));
    EXPECT_EQ(data.mid(56), Hex("00 00 00 00 D0 25 E6 40") + QByteArray(16, '\0') + Hex("00 00 48 41"));
    for (qint32 record = 1; record <= 3; ++record)
        for (qint16 slot = 1; slot <= (record == 3 ? 4 : 5); ++slot)
            EXPECT_EQ(Get(record, slot), -101.0f) << record << "/" << slot;
    EXPECT_EQ(Get(3, 5), 12.5f);
    // Record 9 would start at byte 224, well past the 84-byte end.
    EXPECT_EQ(Get(9, 1), -101.0f); // beyond the end
}

TEST_F(TrendFileTest, LaterWriteSetsTheTimeAndKeepsOtherSlots)
{
    ASSERT_TRUE(PutTrendValue(1, buffer, 2, -121.0f, Noon));
    ASSERT_TRUE(PutTrendValue(1, buffer, 3, 7.0f, Evening));
    // The second write replaced the time with Evening, while slot 2 at bytes 12 to 15 kept its
    // earlier value.
    EXPECT_EQ(data.left(8), Hex("00 00 00 00 D8 25 E6 40"));
    EXPECT_EQ(data.mid(12, 4), Hex("00 00 F2 C2"));
    EXPECT_EQ(Get(1, 2), -121.0f); // codes are stored as they are
    EXPECT_EQ(Get(1, 3), 7.0f);
    // The file ends with slot 3 at bytes 16 to 19.
    EXPECT_EQ(data.size(), 20);
}

TEST_F(TrendFileTest, BadPositionsAndClosedFilesAreRefused)
{
    ASSERT_TRUE(PutTrendValue(1, buffer, 1, 1.0f, Noon));
    const QByteArray before = data;
    // Two bad record numbers, and slots just below and just above the 1 to 5 range.
    for (auto [record, slot] : {std::pair<qint32, qint16>{0, 1}, {-1, 1}, {1, 0}, {1, 6}}) {
        EXPECT_FALSE(PutTrendValue(record, buffer, slot, 2.0f, Evening));
        float value = 3.0f;
        EXPECT_FALSE(GetTrendValue(record, buffer, slot, value));
        EXPECT_EQ(value, 3.0f);
    }
    EXPECT_EQ(data, before);
    QBuffer closed;
    float value = 0;
    EXPECT_FALSE(PutTrendValue(1, closed, 1, 1.0f, Noon));
    EXPECT_FALSE(GetTrendValue(1, closed, 1, value));
}

TEST_F(TrendFileTest, WholeFileReadsWithTheReadBackRules)
{
    ASSERT_TRUE(PutTrendValue(1, buffer, 1, 0.0f, Noon));
    ASSERT_TRUE(PutTrendValue(1, buffer, 2, 4.5f, Noon));
    ASSERT_TRUE(PutTrendValue(2, buffer, 5, -118.0f, Evening));
    // 56 + 3 = 59 bytes, and 59 / 28 = 2 whole records.
    data.append("xyz"); // a torn record at the end is not a record
    bool ok = false;
    const QVector<TrendRecord> records = ReadTrendFile(buffer, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].time, Noon);
    // Slot 1 was stored as -100 and reads 0; slots never written are zero bytes and read -101.
    EXPECT_EQ(records[0].values, (std::array<float, 5>{0.0f, 4.5f, -101.0f, -101.0f, -101.0f}));
    EXPECT_EQ(records[1].time, Evening);
    EXPECT_EQ(records[1].values, (std::array<float, 5>{-101.0f, -101.0f, -101.0f, -101.0f, -118.0f}));
}

TEST(TrendFileOnDisk, RealFileIsExtendedWithZeros)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("al07120000_SN.Dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Record 2 slot 1 puts the time at byte 28 and the single at bytes 36 to 39, so record 1 must
    // come from the zero fill.
    ASSERT_TRUE(PutTrendValue(2, file, 1, 1.0f, Noon));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 28 + 12);
    EXPECT_EQ(bytes.left(28), QByteArray(28, '\0'));
}

TEST(SafeName, OrdinaryNamesKeepTheirStoredForm)
{
    const struct {
        const char *name;
        const char *safe;
    } cases[] = {
        {"al07120000_SERIAL-01", "al07120000_SERIAL-01"},
        {"te25143005", "te25143005"},
        {"al07120000_*_A*", "al07120000___A_"},
        {"v1.5 unit", "v1.5 unit"},
        {"", ""},
    };
    // Only "*" changes here; the single dot inside "v1.5 unit" is neither at an end nor beside
    // another dot.
    for (const auto &c : cases)
        EXPECT_EQ(SafeName(QString::fromLatin1(c.name)), QString::fromLatin1(c.safe)) << c.name;
}

TEST(SafeName, HostileNamesStayInTheirFolder)
{
    const QStringList hostile = {QStringLiteral(".."),
                                 QStringLiteral("../../etc/passwd"),
                                 QStringLiteral("..\\..\\boot.ini"),
                                 QStringLiteral("/abs/path"),
                                 QStringLiteral("a/../b"),
                                 QStringLiteral("."),
                                 QStringLiteral("x."),
                                 QStringLiteral("a\nb\tc\x01"),
                                 QString(QChar(0)) + QStringLiteral("z"),
                                 QStringLiteral("...."),
                                 QStringLiteral("al_...")};
    const QDir folder(QStringLiteral("/tmp/trend/24/03"));
    for (const QString &name : hostile) {
        const QString safe = SafeName(name);
        SCOPED_TRACE(name.toStdString());
        // Characters are replaced one for one, never removed.
        EXPECT_EQ(safe.size(), name.size());
        EXPECT_FALSE(safe.contains(u'/') || safe.contains(u'\\'));
        // A trailing dot is replaced, so "x." cannot meet the extension's dot and form "..".
        EXPECT_FALSE((safe + QStringLiteral(".Dat")).contains(QStringLiteral("..")));
        for (QChar c : safe)
            EXPECT_GE(c.unicode(), 0x20);
        const QFileInfo info(folder.filePath(safe + QStringLiteral(".Dat")));
        EXPECT_EQ(info.absolutePath(), folder.path());
        // cleanPath leaves the path as it is, which shows that no "." or ".." segment survived.
        EXPECT_EQ(QDir::cleanPath(info.absoluteFilePath()), info.absoluteFilePath());
    }
}

TEST(DeleteDataFolder, RemovesEverythingAndNeverFails)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/24/03")));
    QFile file(data + QStringLiteral("/24/03/al.Dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A read-only file inside must not stop the removal.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner));
    DeleteDataFolder(data);
    EXPECT_FALSE(QFileInfo::exists(data));
    DeleteDataFolder(data); // missing: nothing happens

    // An empty path would be the current folder, which must survive.
    const QString keep = dir.filePath(QStringLiteral("keep.txt"));
    QFile kept(keep);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString previous = QDir::currentPath();
    // The temporary folder becomes the current one, so an empty path would point at keep.txt's
    // folder; the old folder is restored before the check.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    DeleteDataFolder(QString());
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFileInfo::exists(keep));
}

} // namespace
