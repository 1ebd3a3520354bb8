// The stored folder of a log names a trend folder only as "mm/yy": two two-digit parts, nothing before,
// between or after them.

#include "records/LogNames.h"

#include "core/Globals.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// trendFolder is the expected path as yy/mm under the data folder. Empty means the folder id must
// be refused.
struct FolderIdCase {
    const char *name;
    QString folderId;
    QString trendFolder; // under the data folder; "" when the folder id is refused
};

class StoredFolderIdForm : public ::testing::TestWithParam<FolderIdCase>
{
  protected:
    // Points Globals::DataFolder at a "Data" folder that does not exist yet, inside a fresh
    // temporary folder. TearDown restores the previous value so that other tests are unaffected.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        previous = Globals::DataFolder;
        Globals::DataFolder = data.filePath(QStringLiteral("Data"));
    }
    void TearDown() override { Globals::DataFolder = previous; }

    QTemporaryDir data;
    QString previous;
};

// For "05/24", the expected folder is DataFolder/24/05 and the file is
// DataFolder/24/05/iv01010000_SN1.Dat.
TEST_P(StoredFolderIdForm, NamesATrendFolderOnlyAsTwoTwoDigitParts)
{
    const FolderIdCase &c = GetParam();
    const bool valid = !c.trendFolder.isEmpty();
    EXPECT_EQ(LogNames::ValidFolderId(c.folderId), valid);
    EXPECT_EQ(LogNames::TrendFolder(c.folderId),
              valid ? Globals::DataFolder + u'/' + c.trendFolder : QString());
    EXPECT_EQ(LogNames::TrendFilePath(c.folderId, QStringLiteral("iv01010000_SN1")),
              valid ? Globals::DataFolder + u'/' + c.trendFolder + QStringLiteral("/iv01010000_SN1.Dat")
                    : QString());
    // Because Data did not exist before, its existence afterwards shows whether EnsureTrendFolder
    // created anything at all.
    EXPECT_EQ(LogNames::EnsureTrendFolder(c.folderId), valid);
    // A refused folder id makes no folder at all.
    EXPECT_EQ(QDir(Globals::DataFolder).exists(), valid);
}

// "00/00", which is the value a NULL FolderID reads as, is accepted. Full-width and Arabic-Indic
// digits are refused, since only the characters '0' to '9' count as digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredFolderIdForm,
    ::testing::Values(FolderIdCase{"MonthAndYear", "05/24", "24/05"},
                      FolderIdCase{"NoMonthYet", "00/00", "00/00"},
                      // Written by a store edited elsewhere.
                      FolderIdCase{"EndingInALineBreak", "05/24\n", ""},
                      FolderIdCase{"EndingInACarriageReturn", "05/24\r", ""},
                      FolderIdCase{"BeginningWithALineBreak", "\n05/24", ""},
                      FolderIdCase{"EndingInABlank", "05/24 ", ""}, FolderIdCase{"OneDigitMonth", "5/24", ""},
                      FolderIdCase{"FourDigitYear", "05/2024", ""}, FolderIdCase{"Dash", "05-24", ""},
                      FolderIdCase{"SignedYear", "05/-4", ""}, FolderIdCase{"Letters", "0a/24", ""},
                      FolderIdCase{"FullWidthDigits", QString::fromUtf8("０５/２４"), ""},
                      FolderIdCase{"ArabicIndicDigits", QString::fromUtf8("٠٥/٢٤"), ""},
                      FolderIdCase{"ClimbingOut", "../05/24", ""}, FolderIdCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<FolderIdCase> &info) { return std::string(info.param.name); });

} // namespace
