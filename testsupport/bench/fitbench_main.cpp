// vq3500-fitbench: how long the heights of a window take to follow its font. The main window is
// started on a store of every log kind, each page is shown in turn and its places are measured and
// fitted; the detail window of an alarm trend is laid out whole. Both at the font the program starts
// with and at the 12-point common font. Each figure: the first run in this fresh process and the best
// of the repeats, beside the goal.

#include "core/SharedHelpers.h"
#include "detail/frmIntermittence.h"
#include "mainwindow/frmMain.h"
#include "settings/OptionPage.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "widgets/TwipsPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace MainWindowTestSupport;

namespace
{
// A window open or resize waits for one fit of the main window: a small part of one frame of a 60 Hz
// screen. The detail window is timed with the whole of its layout (columns and graph included),
// which should stay inside one frame.
constexpr double FitGoalMs = 2.0;
constexpr double LayoutGoalMs = 16.0;
constexpr int Repeats = 30;

void Report(const char *what, int controls, double goalMs, const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    const double first = Bench::Ms(t);
    double best = first;
    for (int i = 1; i < Repeats; ++i) {
        t.restart();
        run();
        best = std::min(best, Bench::Ms(t));
    }
    std::printf("  %-34s %4d controls  first %8.3f ms  best %8.3f ms  goal <= %.1f ms  %s\n", what, controls, first,
                best, goalMs, best <= goalMs ? "met" : "MISSED");
}

// One measure and fit of the main window's places as the page now shown has them.
void FitMainWindow(frmMain &w, const char *page)
{
    const QHash<QString, QWidget *> controls = TwipsPlacement::NamedControls(&w);
    const double tx = 1440.0 / w.logicalDpiX();
    const double ty = 1440.0 / w.logicalDpiY();
    Report(page, int(w.geometryTwips().size()), FitGoalMs,
           [&] { TwipsPlacement::Place(controls, w.geometryTwips(), tx, ty); });
    const HeightFit::Form form = TwipsPlacement::Measure(controls, w.geometryTwips(), ty);
    Report("  the fit alone", int(w.geometryTwips().size()), FitGoalMs, [&] { HeightFit::Fit(w.geometryTwips(), form); });
}

void FitEveryForm(frmMain &w, qint32 alarmTrend, qint32 intervalTrend)
{
    static const char *const pages[] = {"main window, Download page", "main window, Instruments page",
                                        "main window, Data page", "main window, Log Browse page",
                                        "main window, Cal History page", "main window, Option page"};
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            w.OpenLogDetail(1, intervalTrend);
        else
            w.ShowPage(i);
        QApplication::processEvents();
        FitMainWindow(w, pages[i]);
    }
    frmIntermittence &detail = w.detailWindow();
    detail.DetailDataType = AlarmTrend;
    detail.DetailSeqNo = alarmTrend;
    if (!detail.Form_Load(w.logBrowsePage(), w.size())) {
        std::puts("  the detail window did not load");
        return;
    }
    detail.show();
    QApplication::processEvents();
    Report("detail window, table (whole layout)", int(TwipsPlacement::NamedControls(&detail).size()), LayoutGoalMs,
           [&] { detail.LayOut(); });
    detail.optBrowse[1]->setChecked(true);
    Report("detail window, graph (whole layout)", int(TwipsPlacement::NamedControls(&detail).size()), LayoutGoalMs,
           [&] { detail.LayOut(); });
    detail.hide();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("load before: %s\n", Bench::LoadAverage().constData());
    QTemporaryDir dir;
    PrepareProgramRun(dir.path());
    const QHash<int, qint32> seqNos = CreateStoreOfEveryKind(dir.path());
    WriteSettingsFile(dir.path(), {});
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w = StartMainWindow(prompts);
    if (!w) {
        std::puts("the main window did not start");
        return 1;
    }
    std::printf("default font (%d pt), %d dpi:\n", w->fraMenu(0)->font().pointSize(), w->logicalDpiY());
    FitEveryForm(*w, seqNos.value(2), seqNos.value(1));

    // The user picks the 12-point common font on the Option page; the program's next start shows it.
    QFont twelve = modMain::CommonFont();
    twelve.setPointSize(12);
    prompts.fontAnswers << twelve;
    w->cmdInst_Click(4);
    w->optionPage()->cmdOptionDisp_Click(0);
    QString error;
    if (!w->SaveSettings(&error)) {
        std::printf("the settings were not saved: %s\n", qPrintable(error));
        return 1;
    }
    w.reset();
    ResetProgramValues(dir.path());
    w = StartMainWindow(prompts);
    if (!w) {
        std::puts("the main window did not start again");
        return 1;
    }
    QApplication::processEvents();
    std::printf("12-point font (%d pt):\n", w->fraMenu(0)->font().pointSize());
    FitEveryForm(*w, seqNos.value(2), seqNos.value(1));
    std::printf("load after: %s\n", Bench::LoadAverage().constData());
    return 0;
}
