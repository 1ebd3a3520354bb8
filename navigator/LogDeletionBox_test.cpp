// The box that names the files a deletion could not remove: how many, the first with the system's
// reason, the rest counted, in a box that fits the screen however many are left.

#include "navigator/LogDeletion.h"

#include "testsupport/ModalCheck.h"
#include "widgets/ScreenPrompts.h"

#include <QDir>
#include <QPixmap>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace
{

// 318 files of a folder the user may not write, as a read-only data folder leaves them.
QList<DeletionJournal::FileLeft> ManyFilesLeft()
{
    QList<DeletionJournal::FileLeft> left;
    // 318 is well past the five files the box names, so the expected text ends with 318 - 5 = 313
    // more.
    for (int i = 1; i <= 318; ++i)
        left << DeletionJournal::FileLeft{
            QStringLiteral("/home/operator/VQ-3500 Data Logger/Data/24/05/iv05%1_3500-000417.Dat").arg(i, 6, 10, QChar('0')),
            QStringLiteral("Permission denied")};
    return left;
}

// Seven files an earlier deletion left in a month folder the user may not read.
QList<DeletionJournal::FileLeft> EarlierFilesLeft()
{
    QList<DeletionJournal::FileLeft> left;
    // Seven is also more than five, so this part ends with 7 - 5 = 2 more.
    for (int i = 1; i <= 7; ++i)
        left << DeletionJournal::FileLeft{
            QStringLiteral("/home/operator/VQ-3500 Data Logger/Data/24/04/al04%1_3500-000417.Dat")
                .arg(i, 6, 10, QChar('0')),
            QStringLiteral("Permission denied")};
    return left;
}

// One edition of the box: the locale it runs under, the box title, and the texts expected in that
// language.
struct EditionCase {
    const char *name;
    QLocale::Language language;
    QString title;
    QString text;
    QString earlierText; // the part for EarlierFilesLeft(), after the deletion's own
};

// gtest finds this by argument lookup and prints the case's name on a failure, instead of dumping
// its bytes.
void PrintTo(const EditionCase &c, std::ostream *out)
{
    *out << c.name;
}

class FilesLeftBox : public ::testing::TestWithParam<EditionCase>
{
  protected:
    // Each case runs under its own default locale, which is what that edition's expected texts
    // assume.
    void SetUp() override { QLocale::setDefault(QLocale(GetParam().language)); }
    // Put back to US English so that later tests in the same process do not inherit the edition's
    // locale.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The box of `text`, shown as the page shows it, lies on the screen with its OK button.
    void CheckFitsTheScreen(const QString &text, const char *shotSuffix);
};

void FilesLeftBox::CheckFitsTheScreen(const QString &text, const char *shotSuffix)
{
    ScreenPrompts prompts;
    bool checked = false;
    // The check is registered before Tell so that it is in place when the box appears. Afterwards,
    // checked tells whether it ran at all.
    ModalCheck::OnNextModal([&checked, shotSuffix](QWidget *modal) {
        // An ASSERT inside the lambda returns from the lambda only. checked then stays false, and
        // the check after Tell fails as well.
        ASSERT_NE(modal, nullptr);
        // Seen as the user sees it when VQ3500_SCREENSHOTS names a folder.
        if (const QString shots = qEnvironmentVariable("VQ3500_SCREENSHOTS"); !shots.isEmpty())
            modal->grab().save(QDir(shots).filePath(
                QStringLiteral("deletion-files-left-%1%2.png").arg(GetParam().name, shotSuffix)));
        const QRect screen = modal->screen()->availableGeometry();
        // frameGeometry includes the window frame, so the whole window, title bar included, must
        // lie inside the screen's available area.
        EXPECT_TRUE(screen.contains(modal->frameGeometry()))
            << modal->frameGeometry().width() << "x" << modal->frameGeometry().height() << " on " << screen.width()
            << "x" << screen.height();
        const QList<QPushButton *> buttons = modal->findChildren<QPushButton *>();
        // The box offers OK alone; a second button would mean some other kind of box.
        ASSERT_EQ(buttons.size(), 1);
        // The button's top-left corner mapped to global coordinates, plus its size, gives its
        // rectangle in the same coordinates as the screen's.
        const QRect ok(buttons[0]->mapToGlobal(QPoint(0, 0)), buttons[0]->size());
        EXPECT_TRUE(buttons[0]->isVisible());
        EXPECT_TRUE(screen.contains(ok));
        // Set last, so it is true only when every ASSERT above has passed.
        checked = true;
    });
    prompts.Tell(nullptr, GetParam().title, text, QMessageBox::Critical);
    EXPECT_TRUE(checked);
}

TEST_P(FilesLeftBox, NamesTheCountTheFirstFilesAndTheirReason)
{
    // The strings are compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(LogDeletion::FilesLeftText(ManyFilesLeft()).toStdString(), GetParam().text.toStdString());
}

// Files an earlier deletion left are named apart, after the deletion's own; alone when it left none.
TEST_P(FilesLeftBox, NamesTheFilesAnEarlierDeletionLeftApart)
{
    // The deletion's own part comes first, then an empty line (CR LF twice), then the earlier
    // deletion's part.
    EXPECT_EQ(LogDeletion::FilesLeftText(ManyFilesLeft(), EarlierFilesLeft()).toStdString(),
              (GetParam().text + "\r\n\r\n" + GetParam().earlierText).toStdString());
    // With none of its own files left, the text is the earlier part alone, with no empty line
    // before it.
    EXPECT_EQ(LogDeletion::FilesLeftText({}, EarlierFilesLeft()).toStdString(),
              GetParam().earlierText.toStdString());
}

TEST_P(FilesLeftBox, FitsTheScreenWithItsOkButton)
{
    CheckFitsTheScreen(LogDeletion::FilesLeftText(ManyFilesLeft()), "");
}

TEST_P(FilesLeftBox, FitsTheScreenWithTheFilesAnEarlierDeletionLeft)
{
    CheckFitsTheScreen(LogDeletion::FilesLeftText(ManyFilesLeft(), EarlierFilesLeft()), "-earlier");
}

// Runs every test once per edition. The generator names them, for example
// BothEditions/FilesLeftBox.FitsTheScreenWithItsOkButton/Japanese.
INSTANTIATE_TEST_SUITE_P(
    BothEditions, FilesLeftBox,
    ::testing::Values(
        EditionCase{"English", QLocale::English, "Delete",
                    "The data were deleted, but 318 of their files could not be removed:\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000001_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000002_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000003_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000004_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000005_3500-000417.Dat (Permission denied)\r\n"
                    "... and 313 more.",
                    "7 of the files an earlier deletion left could still not be removed:\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000001_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000002_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000003_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000004_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000005_3500-000417.Dat (Permission denied)\r\n"
                    "... and 2 more."},
        EditionCase{"Japanese", QLocale::Japanese, "削除",
                    "データは削除しましたが、318 個のファイルを削除できませんでした:\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000001_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000002_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000003_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000004_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/05/iv05000005_3500-000417.Dat (Permission denied)\r\n"
                    "…ほか 313 個",
                    "以前の削除で残った 7 個のファイルは今回も削除できませんでした:\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000001_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000002_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000003_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000004_3500-000417.Dat (Permission denied)\r\n"
                    "/home/operator/VQ-3500 Data Logger/Data/24/04/al04000005_3500-000417.Dat (Permission denied)\r\n"
                    "…ほか 2 個"}),
    [](const ::testing::TestParamInfo<EditionCase> &info) { return std::string(info.param.name); });

} // namespace
