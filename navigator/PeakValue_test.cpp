/*
 * Checks LoadLogPeakFlags against trend files written where an alarm log's FolderID and Names
 * point. For example, "05/07" and "al07123015_A*1" lead to Data/07/05/al07123015_A_1.Dat, with "*"
 * becoming "_". The cases cover stored values that are mapped and unmapped, files too short for
 * record 361, partial records, missing rows and stored texts that point outside the data folder.
 */
#include "navigator/PeakValue.h"

#include "core/Db.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/CaseNames.h"

#include <QFile>

namespace
{

class PeakValueTest : public StoreFixture
{
  protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        seq = Log(2, "A", "S", "U", "05/07", "al07123015_A*1");
        path = Globals::DataFolder + "/07/05/al07123015_A_1.Dat";
    }
    float Peak(qint32 seqNo)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        return PeakValue::LoadLogPeakFlags(db, seqNo);
    }
    qint32 seq = 0;
    QString path;
};

struct PeakCase {
    int records;
    float stored361;
    float expected;
};

void PrintTo(const PeakCase &c, std::ostream *out)
{
    *out << c.records << " records, " << c.stored361 << " stored";
}

class PeakValueRecords : public PeakValueTest, public ::testing::WithParamInterface<PeakCase>
{
};

TEST_P(PeakValueRecords, RecordThreeHundredSixtyOneOfTheTrendFile)
{
    const PeakCase &c = GetParam();
    // Every record holds 9 except record 361, at index 360, which holds the case's stored value.
    QVector<float> values(c.records, 9.0f);
    if (c.records >= 361)
        values[360] = c.stored361;
    ASSERT_TRUE(StoreRows::WriteTrendFile(path, c.records, values));
    EXPECT_FLOAT_EQ(Peak(seq), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, PeakValueRecords,
                         ::testing::Values(PeakCase{720, 42.5f, 42.5f}, PeakCase{720, -100.0f, 0.0f},
                                           PeakCase{720, 0.0f, -101.0f}, PeakCase{361, 3.0f, 3.0f},
                                           PeakCase{360, 0.0f, -101.0f}, PeakCase{720, -170.0f, -170.0f}),
    [](const ::testing::TestParamInfo<PeakCase> &info) {
        return CaseNames::Of(QStringLiteral("%1 records %2 stored").arg(info.param.records).arg(info.param.stored361));
    });

TEST_F(PeakValueTest, OnlyWholeRecordsCount)
{
    // 10,080 bytes are 360 records; 27 bytes more are no record 361.
    ASSERT_TRUE(StoreRows::WriteTrendFile(path, 361, QVector<float>(361, 5.0f)));
    QFile file(path);
    ASSERT_TRUE(file.resize(360 * 28 + 27));
    EXPECT_FLOAT_EQ(Peak(seq), -101.0f);
    ASSERT_TRUE(file.resize(361 * 28));
    // 361 records of 28 bytes make 10,108 bytes.
    EXPECT_EQ(file.size(), 10108);
    EXPECT_FLOAT_EQ(Peak(seq), 5.0f);
}

TEST_F(PeakValueTest, MissingLogOrFileIsNoValueAndNoFileIsMade)
{
    // SetUp writes no file, so this call must return no value and must not create the file.
    EXPECT_FLOAT_EQ(Peak(seq), -101.0f);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FLOAT_EQ(Peak(seq + 100), -101.0f);
    EXPECT_FLOAT_EQ(Peak(70000), -101.0f); // keys beyond 16 bits
}

TEST_F(PeakValueTest, StoredTextsCannotLeadOutOfTheDataFolder)
{
    // A FolderID of "../.." or a Names with ".." parts would lead outside Data. Both give no value
    // even though that file exists.
    const qint32 evil = Log(2, "A", "S", "U", "../..", "secret");
    ASSERT_TRUE(StoreRows::WriteTrendFile(store.Folder() + "/secret.Dat", 720, QVector<float>(720, 1.0f)));
    EXPECT_FLOAT_EQ(Peak(evil), -101.0f);
    const qint32 dotted = Log(2, "A", "S", "U", "05/07", "../../../secret");
    EXPECT_FLOAT_EQ(Peak(dotted), -101.0f);
}

} // namespace
