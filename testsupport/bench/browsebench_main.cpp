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
#include "testsupport/bench/BenchProbes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

const SeedStore::Identity Whole{QStringLiteral("BENCH-WHOLE"), QStringLiteral("BENCH"), QStringLiteral("BENCH")};

// The SeqNo of the interval trend with the most records (of the serial number, when given); 0 when none.
qint32 LargestIntervalTrend(const QString &serial = QString())
{
    Db db;
    if (!db.Open(Globals::DatabasePath))
        return 0;
    const DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select SeqNo From Log_Head Where Types = 1 And (? = '' Or SerialNo = ?) "
                       "Order By Dcount Desc Limit 1"),
        {serial, serial});
    return rs.IsOpen() && !rs.Eof() ? qint32(rs.IntField(QStringLiteral("SeqNo"))) : 0;
}

struct Figures {
    double bestOpen = 1e9, worstOpen = 0, bestScroll = 1e9, worstScroll = 0;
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
        Globals::CondensedView = false;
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
        f.bestOpen = qMin(f.bestOpen, open);
        f.worstOpen = qMax(f.worstOpen, open);
        f.bestScroll = qMin(f.bestScroll, scroll);
        f.worstScroll = qMax(f.worstScroll, scroll);
    }
    return f;
}

void Print(const char *what, qint32 seqNo, const Figures &f, int runs)
{
    std::printf("%s (SeqNo %d, %d table rows, condensed %s):\n", what, int(seqNo), f.rows - 1,
                Globals::CondensedView ? "yes" : "no");
    std::printf("  open: best %.1f ms, worst %.1f ms over %d runs (goal 500 ms)\n", f.bestOpen, f.worstOpen, runs);
    std::printf("  scroll to its last row: best %.1f ms, worst %.1f ms\n", f.bestScroll, f.worstScroll);
    std::printf("  memory added (peak resident minus resident before the first open): %.1f MB (goal 100 MB)\n",
                double(f.addedKb) / 1024.0);
    if (!f.ok)
        std::printf("  FAILED: no such trend, it could not be read, or the scroll did not reach the last row\n");
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("opens to time"), QStringLiteral("N"),
                                  QStringLiteral("5"));
    const QCommandLineOption reuse(QStringLiteral("folder"), QStringLiteral("a seeded --large store to use"),
                                   QStringLiteral("FOLDER"));
    parser.addOptions({runs, reuse});
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir temp;
    const QString folder = parser.isSet(reuse) ? parser.value(reuse) : temp.path();
    if (!parser.isSet(reuse)) {
        QElapsedTimer seeding;
        seeding.start();
        const SeedStore::Outcome out = SeedStore::Build(folder, /*large*/ true);
        QFile image(QDir(temp.path()).filePath(QStringLiteral("whole.DAT")));
        const bool saved = image.open(QIODevice::WriteOnly) &&
                           image.write(SeedStore::LargeIntervalImage(Whole, /*withEvents*/ false)) > 0;
        image.close();
        const SeedStore::Outcome whole =
            saved ? SeedStore::ImportImage(folder, image.fileName(), Whole) : SeedStore::Outcome{};
        std::printf("seeded the large store in %.1f s%s\n", Bench::Ms(seeding) / 1000.0,
                    out.ok && whole.ok ? "" : " (FAILED)");
        if (!out.ok || !whole.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(out.ok ? whole.why : out.why));
            return 1;
        }
    }
    Globals::WorkFolder = QDir(folder).absolutePath();
    Globals::DatabasePath = QDir(folder).absoluteFilePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = QDir(folder).absoluteFilePath(QStringLiteral("Data"));
    LogBrowsePage page;
    page.resize(800, 600);
    page.vfgBrowse->setGeometry(8, 40, 780, 520);
    page.show();
    LogBrowse browse(page);
    app.processEvents();

    const int n = qMax(1, parser.value(runs).toInt());
    std::printf("load before: %s\n", Bench::LoadAverage().constData());
    const long before = Bench::StatusKb("VmRSS:");
    const qint32 wholeSeqNo = LargestIntervalTrend(Whole.serial);
    const Figures full = TimeOpens(app, page, browse, wholeSeqNo, n, before);
    Print("the 54,000-sample interval trend without events", wholeSeqNo, full, n);
    const qint32 seeded = LargestIntervalTrend();
    const Figures condensed = TimeOpens(app, page, browse, seeded, n, before);
    Print("the store's largest interval trend, with events", seeded, condensed, n);
    std::printf("load after: %s\n", Bench::LoadAverage().constData());
    return condensed.ok && full.ok ? 0 : 1;
}
