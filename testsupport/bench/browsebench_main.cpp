// Times the Log Browse page on the seeded large store: opening its 54,000-sample interval trend (reload,
// summary and table) and scrolling the table to its end, with the memory the open adds. The store's
// trend has events, so it holds more than 54,000 rows and the reload condenses it; the same trend
// without events is imported beside it and opened whole, one table row per sample.
//
//   vq3500-browsebench [--runs N] [--folder FOLDER]   (FOLDER: an existing --large store to reuse)

#include "browse/LogBrowse.h"
#include "browse/LogBrowsePage.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "grid/Grid.h"
#include "testsupport/SeedStore.h"
#include "testsupport/bench/BenchStore.h"
#include "widgets/ScreenPrompts.h"
#include "testsupport/bench/BenchPlatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

struct Figures {
    double firstOpen = 0, bestOpen = 1e9, worstOpen = 0, bestScroll = 1e9, worstScroll = 0;
    long firstAddedKb = 0;
    long addedKb = 0;
    int rows = 0;
    bool ok = true;
};

// Opens the log `runs` times as View Data does ("COMPLETELY VIEW" on) and scrolls to its last row.
// Memory is the peak resident size minus `before`, the resident size before the first open.
Figures TimeOpens(QApplication &app, LogBrowsePage &page, LogBrowse &browse, qint32 seqNo, int runs, long before)
{
    Figures f;
    f.ok = seqNo > 0;
    for (int run = 0; run < runs && f.ok; ++run) {
        browse.setCondensedView(false);
        QElapsedTimer t;
        t.start();
        browse.setTableView(true);
        browse.setSelected(1, seqNo);
        f.ok = browse.OpenLogDetail();
        app.processEvents(); // the table painted at its top
        const double open = Bench::Ms(t);
        t.restart();
        f.rows = page.vfgBrowse->Rows();
        page.vfgBrowse->setTopRow(f.rows - 1);
        app.processEvents();
        const double scroll = Bench::Ms(t);
        f.ok = f.ok && page.vfgBrowse->BottomRow() == f.rows - 1;
        f.addedKb = qMax(f.addedKb, Bench::StatusKb("VmHWM:") - before);
        if (run == 0) {
            f.firstOpen = open;
            f.firstAddedKb = f.addedKb;
        }
        f.bestOpen = qMin(f.bestOpen, open);
        f.worstOpen = qMax(f.worstOpen, open);
        f.bestScroll = qMin(f.bestScroll, scroll);
        f.worstScroll = qMax(f.worstScroll, scroll);
    }
    return f;
}

void Print(const char *what, qint32 seqNo, const Figures &f, int runs, bool condensed)
{
    std::printf("%s (SeqNo %d, %d table rows, condensed %s):\n", what, int(seqNo), f.rows - 1,
                condensed ? "yes" : "no");
    std::printf("  first open in this process: %.1f ms (goal 150 ms)\n", f.firstOpen);
    std::printf("  open: best %.1f ms, worst %.1f ms over %d runs (goal 150 ms)\n", f.bestOpen, f.worstOpen, runs);
    std::printf("  scroll to its last row: best %.1f ms, worst %.1f ms\n", f.bestScroll, f.worstScroll);
    std::printf("  memory added by the first open (peak resident minus resident before it): %.1f MB (goal 40 MB)\n",
                double(f.firstAddedKb) / 1024.0);
    std::printf("  memory added over all runs: %.1f MB\n", double(f.addedKb) / 1024.0);
    if (!f.ok)
        std::printf("  FAILED: no such trend, it could not be read, or the scroll did not reach the last row\n");
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QTemporaryDir temp;
    int n = 0;
    if (!Bench::OpenLargeStore(app, QStringLiteral("opens to time"), temp, &n))
        return 1;
    LogBrowsePage page;
    page.resize(800, 600);
    page.vfgBrowse->setGeometry(8, 40, 780, 520);
    page.show();
    ScreenPrompts prompts;
    LogBrowse browse(page, prompts);
    app.processEvents();

    std::printf("load before: %s\n", Bench::LoadAverage().constData());
    const long before = Bench::StatusKb("VmRSS:");
    const qint32 wholeSeqNo = Bench::LargestIntervalTrend(Bench::Whole.serial);
    const Figures full = TimeOpens(app, page, browse, wholeSeqNo, n, before);
    Print("the 54,000-sample interval trend without events", wholeSeqNo, full, n, browse.CondensedView());
    const qint32 seeded = Bench::LargestIntervalTrend();
    const Figures condensed = TimeOpens(app, page, browse, seeded, n, before);
    Print("the store's largest interval trend, with events", seeded, condensed, n, browse.CondensedView());
    std::printf("load after: %s\n", Bench::LoadAverage().constData());
    return condensed.ok && full.ok ? 0 : 1;
}
