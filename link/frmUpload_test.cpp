/*
 * Google Test checks of the busy window against a real link, with the work folder pointed at a
 * temporary directory so the serial log the tests read belongs to each test alone. They cover
 * texts and Cancel button by busy state, Esc and cancel, hidden loading by a progress text, the
 * text wait and its dropping, window size, the common font, and that two-line progress messages
 * fit the label in both editions. Timing tests set the text interval themselves: an hour to keep a
 * text waiting, 20 ms to see one drawn.
 */
#include "link/frmUpload.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "link/uclTnif.h"
#include "core/Messages.h"
#include "testsupport/EditionScope.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class UploadWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The work folder is saved here and restored in TearDown so later tests see the folder
        // they had.
        savedFolder = Globals::WorkFolder;
        Globals::WorkFolder = dir.path();
    }
    void TearDown() override
    {
        Globals::WorkFolder = savedFolder;
    }
    QString serialLog() const
    {
        // A missing log reads as an empty string, which the no-Cancel test relies on.
        QFile f(dir.filePath(QStringLiteral("SerialLog.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static void pressEsc(QWidget &w)
    {
        // sendEvent delivers the key at once, and QDialog's key handling turns Esc into reject().
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
    }

    QTemporaryDir dir;
    QString savedFolder;
    uclTnif link;
};

} // namespace

TEST_F(UploadWindow, TextsAndCancelButtonFollowBusyStateAtLoad)
{
    struct Case {
        int busy;
        const char *text;
        bool cancel;
    } cases[] = {
        {0, "Now Downloading", false},
        {1, "Now Uploading", true},
        {2, "Now Uploading", false},
        {3, "Adjusting Zero", false},
        {4, "Adjusting Span Settings.", false},
        {5, "Now Downloading", true},
        {6, "Now Downloading", true},
        {7, "Now Downloading", true},
        {8, "Now Writing", false},
    };
    for (const auto &c : cases) {
        // Each case builds a fresh window, since the busy state is read only on the first load.
        frmUpload window(&link);
        window.setBusyState(c.busy);
        window.ShowModeless();
        EXPECT_EQ(window.caption(), QString::fromUtf8(c.text)) << c.busy;
        EXPECT_EQ(window.labelText(), QString::fromUtf8(c.text)) << c.busy;
        EXPECT_EQ(window.cmdUpload->isVisible(), c.cancel) << c.busy;
        if (c.cancel) {
            EXPECT_EQ(window.cmdUpload->text(), QStringLiteral("Cancel"));
        }
        EXPECT_EQ(window.amnUpload->maximum(), 0) << "the busy bar runs while loaded";
        // The busy state is read once, at load.
        window.setBusyState(8);
        window.ShowModeless();
        EXPECT_EQ(window.caption(), QString::fromUtf8(c.text));
        window.Unload();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(UploadWindow, EscPressesCancelOnceAndStopsTheLink)
{
    frmUpload window(&link);
    window.setBusyState(5);
    window.ShowModeless();
    pressEsc(window);
    EXPECT_TRUE(link.Cancel());
    EXPECT_TRUE(window.Canceled());
    EXPECT_EQ(window.labelText(), QStringLiteral("Now Cancel Processing"));
    EXPECT_FALSE(window.cmdUpload->isEnabled());
    EXPECT_TRUE(window.isVisible()) << "Esc never closes the window";

    // Clearing the link's flag makes a second, ignored press visible.
    link.setCancel(false);
    pressEsc(window);
    EXPECT_FALSE(link.Cancel()) << "the disabled button does nothing";
    // A single log line shows the disabled button was not clicked again.
    EXPECT_EQ(serialLog().count(QStringLiteral("= User Cancel =")), 1);

    // The flag outlives the window until it is loaded again.
    window.Unload();
    EXPECT_TRUE(window.Canceled());
    // Loading again clears the flag and re-enables the button for the next sequence.
    window.Load();
    EXPECT_FALSE(window.Canceled());
    EXPECT_TRUE(window.cmdUpload->isEnabled());
}

TEST_F(UploadWindow, EscWithoutCancelButtonDoesNothing)
{
    frmUpload window(&link);
    window.setBusyState(8);
    window.ShowModeless();
    pressEsc(window);
    EXPECT_FALSE(link.Cancel());
    EXPECT_FALSE(window.Canceled());
    EXPECT_TRUE(window.isVisible());
    // An empty log means AddLog was never reached.
    EXPECT_TRUE(serialLog().isEmpty());
}

TEST_F(UploadWindow, ProgressTextLoadsTheWindowHidden)
{
    frmUpload window(&link);
    window.setBusyState(1);
    // No ShowModeless: the text alone loads the window, taking the caption from busy state 1, yet
    // leaves it hidden.
    window.setLabelText(QStringLiteral("Get FLASH Image 0040"));
    EXPECT_TRUE(window.IsLoaded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.caption(), QStringLiteral("Now Uploading"));
    EXPECT_EQ(window.labelText(), QStringLiteral("Get FLASH Image 0040"));
}

namespace
{
// Shown, busy, texts drawn at most once an hour: "Get FLASH Image 0000" drawn, "0001" waiting.
void ShownWithATextWaiting(frmUpload &window)
{
    // The interval is set after the show; the first text still draws at once because none has been
    // drawn since load.
    window.setBusyState(1);
    window.ShowModeless();
    window.setTextInterval(3600 * 1000);
    window.setLabelText(QStringLiteral("Get FLASH Image 0000"));
    window.setLabelText(QStringLiteral("Get FLASH Image 0001"));
}
} // namespace

// A read says every block: a text that follows one drawn within the interval waits, a later one takes its
// place, and the last given is drawn once the interval is out.
TEST_F(UploadWindow, TextsWithinTheIntervalWaitAndTheLastIsDrawn)
{
    frmUpload window(&link);
    ShownWithATextWaiting(window);
    // The third text replaces the waiting second one; the hour-long wait keeps it off screen.
    window.setLabelText(QStringLiteral("Get FLASH Image 0002"));
    EXPECT_EQ(window.lblUpload->text(), QStringLiteral("Get FLASH Image 0000")) << "the first is drawn at once";
    EXPECT_EQ(window.labelText(), QStringLiteral("Get FLASH Image 0002")) << "the last given";

    // Unload clears the drawn-text clock, so the next text skips the wait.
    window.Unload();
    window.ShowModeless();
    window.setTextInterval(20);
    window.setLabelText(QStringLiteral("Get FLASH Image 0003"));
    EXPECT_EQ(window.lblUpload->text(), QStringLiteral("Get FLASH Image 0003")) << "the first after a load at once";
    window.setLabelText(QStringLiteral("Get FLASH Image 0004"));
    // Events are pumped for up to five seconds so the 20 ms single-shot timer can fire and draw
    // the waiting text.
    const QDeadlineTimer deadline(5000);
    while (window.lblUpload->text() != QStringLiteral("Get FLASH Image 0004") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(window.lblUpload->text(), QStringLiteral("Get FLASH Image 0004"));
}

// A text still waiting when the read is cancelled or the window unloaded is never drawn after it.
TEST_F(UploadWindow, AWaitingTextIsDroppedByCancelAndByUnload)
{
    frmUpload window(&link);
    ShownWithATextWaiting(window);
    // Clicking Cancel drops the waiting text and writes the cancel message straight to the label.
    window.cmdUpload->click();
    EXPECT_EQ(window.labelText(), QStringLiteral("Now Cancel Processing"));
    EXPECT_EQ(window.lblUpload->text(), QStringLiteral("Now Cancel Processing"));

    // The Cancel text did not restart the drawn-text clock, so this text waits behind the
    // hour-long interval until Unload drops it and Load restores the busy text.
    window.setLabelText(QStringLiteral("Get FLASH Image 0002"));
    window.Unload();
    window.Load();
    EXPECT_EQ(window.labelText(), QStringLiteral("Now Uploading"));
}

TEST_F(UploadWindow, WidthIsFixedHeightFollowsTheCancelButton)
{
    frmUpload withCancel(&link);
    withCancel.setBusyState(1);
    withCancel.ShowModeless();
    frmUpload without(&link);
    without.setBusyState(0);
    without.ShowModeless();

    // 240 twips converted at the logical DPI: 16 px at 96 dpi, giving 304.
    const int expectedWidth = 288 + qRound(240 * withCancel.logicalDpiX() / 1440.0);
    const int label = withCancel.lblUpload->height();
    EXPECT_EQ(withCancel.width(), expectedWidth);
    EXPECT_EQ(without.width(), expectedWidth);
    // These equalities hold while the short busy text keeps the label at its drawn height, so no
    // extra rows enter the height.
    EXPECT_EQ(withCancel.height(), 64 + qRound(2.6 * label));
    EXPECT_EQ(without.height(), 64 + qRound(2.0 * label));
    // Bar, label and button stack inside the window.
    EXPECT_LT(withCancel.amnUpload->geometry().bottom(), withCancel.lblUpload->geometry().top());
    EXPECT_LT(withCancel.lblUpload->geometry().bottom(), withCancel.cmdUpload->geometry().top());
    // The button's bottom sits one margin inside the window's height.
    EXPECT_LE(withCancel.cmdUpload->geometry().bottom(), withCancel.height());
    EXPECT_GT(withCancel.cmdUpload->height(), 0);
}

TEST_F(UploadWindow, ControlsTakeTheCommonFontAtLoad)
{
    const SettingsFont saved = Globals::Settings.Font;
    Globals::Settings.Font = SettingsFont{QStringLiteral("Serif"), 14.0f, true, false, true};
    frmUpload window(&link);
    window.setBusyState(1);
    window.Load();
    // The font is copied into the widgets during Load, so restoring the settings right after
    // leaves them unchanged.
    Globals::Settings.Font = saved;
    for (const QWidget *w :
         {static_cast<QWidget *>(window.lblUpload), static_cast<QWidget *>(window.cmdUpload)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Serif"));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 14.0);
        EXPECT_TRUE(w->font().bold());
        EXPECT_TRUE(w->font().underline());
    }
}

// The progress lines of a read again and of an erase are broken where their text says, never inside a word:
// each line fits the label as it stands, in both editions (Japanese breaks between any two letters).
struct FittingLine {
    const char *name;
    QLocale locale;
    int message;
};

// Lets Google Test show a failing parameter by its name instead of its raw bytes.
void PrintTo(const FittingLine &c, std::ostream *out)
{
    *out << c.name;
}

class ProgressLineFits : public ::testing::TestWithParam<FittingLine>
{
};

TEST_P(ProgressLineFits, EachLineOnOneRow)
{
    const FittingLine &c = GetParam();
    // The message below is loaded under the edition this scope sets from the case's locale.
    EditionScope edition(c.locale);
    uclTnif link;
    frmUpload window(&link);
    window.setBusyState(1);
    window.ShowModeless();
    window.setLabelText(modMain::LoadMessage(c.message, QStringLiteral("03C2")));
    const QFontMetrics metrics(window.lblUpload->font());
    // The message carries its own CRLF break, so exactly two lines are expected; each must fit
    // within the label's width in its current font.
    const QStringList lines = window.labelText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << "the text says where it breaks";
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), window.lblUpload->width()) << line.toStdString();
}

// Four cases, two messages in each edition; the last argument names each instance after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressLineFits,
    ::testing::Values(FittingLine{"ReadAgainEnglish", QLocale(QLocale::English, QLocale::UnitedStates), 9941},
                      FittingLine{"ReadAgainJapanese", QLocale(QLocale::Japanese, QLocale::Japan), 9941},
                      FittingLine{"EraseEnglish", QLocale(QLocale::English, QLocale::UnitedStates), 9250},
                      FittingLine{"EraseJapanese", QLocale(QLocale::Japanese, QLocale::Japan), 9250}),
    [](const auto &info) { return std::string(info.param.name); });
