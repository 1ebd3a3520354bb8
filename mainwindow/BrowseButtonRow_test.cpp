// The Log Browse page's command row at the window's designed size with the program's own font: one row
// at the top right beside the view boxes - print, export and Summary touching each other, 240 twips of
// space, then Return, whose right edge is the table's - and the table right below that row. Both
// editions at 96 and 144 dpi (another resolution runs in a child process, testsupport/ScreenDpi.h).
// With VQ3500_SCREENSHOTS set, the page is saved as a picture.
#include "mainwindow/frmMain.h"

#include "browse/LogBrowsePage.h"
#include "grid/Grid.h"
#include "testsupport/ButtonMeasure.h"
#include "testsupport/ScreenDpi.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{
using RowCase = std::tuple<QLocale::Language, int>;

// Pixels of a length in twips at the window's resolution, and how far a placed edge may stand from it
// (each edge is rounded to a whole pixel once).
double RowPixelsOf(const QWidget *w, double twips)
{
    return twips * w->logicalDpiX() / 1440.0;
}
constexpr double RowEdgeSlack = 1.0;

class BrowseButtonRow : public ::testing::TestWithParam<RowCase>
{
  protected:
    QLocale::Language edition() const { return std::get<0>(GetParam()); }
    int dpi() const { return std::get<1>(GetParam()); }

    void TearDown() override
    {
        w.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetProgramValues(QString());
        qunsetenv("VQ3500_PORTS");
    }

    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
};

TEST_P(BrowseButtonRow, StandsInOneRowAtTheTopRightWithTheTableBelowIt)
{
    if (!ScreenDpi::DrawsAt(dpi()))
        return;
    PrepareProgramRun(dir.path());
    QLocale::setDefault(QLocale(edition()));
    const QHash<int, qint32> seqNos = CreateStoreOfEveryKind(dir.path());
    w = StartMainWindow(prompts);
    ASSERT_TRUE(w);
    w->resize(100, 100); // the layout raises it to its designed size, its smallest
    w->OpenLogDetail(1, seqNos.value(1)); // an interval trend, with its boxes
    const LogBrowsePage &page = *w->logBrowsePage();
    const QString edition = this->edition() == QLocale::Japanese ? QStringLiteral("ja") : QStringLiteral("en");
    ScreenshotTour::Grab(w.get(), QStringLiteral("buttonrow-LogBrowse-%1-%2dpi").arg(edition).arg(dpi()));

    const QPushButton *print = page.cmdBrowse[0];
    const QPushButton *save = page.cmdBrowse[2];
    const QPushButton *summary = page.cmdBrowse[3];
    const QPushButton *ret = page.cmdBrowse[4];
    const QRect box = page.chkOutline->geometry();
    const QRect table = page.vfgBrowse->geometry();
    const QRect first = page.chkOutline->isVisible() ? box : page.chkEvent->geometry();

    for (const QPushButton *b : {print, save, summary, ret}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->y(), ret->y()) << "one row";
        EXPECT_EQ(b->height(), ret->height());
        EXPECT_LE(ButtonMeasure::LabelWidth(b), ButtonMeasure::ContentsWidth(b)) << "the caption is cut";
    }
    // The row stands at the top, on the line of the view boxes (which a taller frame caption moves down
    // as a whole), and right of them.
    EXPECT_EQ(ret->y(), first.y());
    EXPECT_LT(ret->y(), RowPixelsOf(w.get(), 240 + 252));
    EXPECT_GT(print->x(), box.x() + page.chkOutline->sizeHint().width()) << "the row stands on the boxes";
    // Print, export and Summary touch each other; Return stands 240 twips apart, its right edge the table's.
    EXPECT_EQ(save->x(), print->geometry().right() + 1);
    EXPECT_EQ(summary->x(), save->geometry().right() + 1);
    EXPECT_NEAR(ret->x() - (summary->geometry().right() + 1), RowPixelsOf(w.get(), 240), RowEdgeSlack);
    EXPECT_EQ(ret->geometry().right(), table.right());
    // The table starts 120 twips below the row of boxes and buttons.
    EXPECT_NEAR(table.y() - (qMax(first.bottom(), ret->geometry().bottom()) + 1), RowPixelsOf(w.get(), 120), RowEdgeSlack);
}

INSTANTIATE_TEST_SUITE_P(DesignedSize, BrowseButtonRow,
                         ::testing::Combine(::testing::Values(QLocale::English, QLocale::Japanese),
                                            ::testing::Values(96, 144)),
                         [](const ::testing::TestParamInfo<RowCase> &info) {
                             return std::string(std::get<0>(info.param) == QLocale::Japanese ? "Japanese_"
                                                                                               : "English_") +
                                    std::to_string(std::get<1>(info.param)) + "dpi";
                         });
} // namespace
