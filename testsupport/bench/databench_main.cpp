// The Data page's work on a large store: building the tree, set against one GROUP BY over the same
// store, and listing the largest folder.
//
//   vq3500-databench [STORE.mdb]
//
// Without a store it makes one of 50,000 logs across 1,000 instruments in a temporary folder, or at
// STORE.mdb when that does not exist yet (kept for the next run). The goal:
// the tree grouped by serial number, station and user is built within 1.5 times the time of one GROUP BY
// of those columns, the month and the kind (the best of five runs each).

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "navigator/DataPage.h"
#include "testsupport/FakeDataPageHost.h"
#include "navigator/LogList.h"
#include "navigator/LogPreview.h"
#include "navigator/LogTree.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/bench/BenchProbes.h"
#include "widgets/LastExportPath.h"
#include "testsupport/bench/BenchPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

constexpr int Instruments = 1000;
constexpr int LogsPerInstrument = 50;
constexpr double Goal = 1.5;
constexpr int Runs = 5;

bool MakeLargeStore(const QString &path)
{
    if (!modMain::CreateDatabaseFile(path))
        return false;
    Db db;
    if (!db.Open(path) || !db.BeginTrans())
        return false;
    const int kinds[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 11};
    qint32 seq = 0;
    for (int instrument = 0; instrument < Instruments; ++instrument) {
        const QString serial = QStringLiteral("VQ-%1").arg(instrument, 4, 10, QLatin1Char('0'));
        for (int n = 0; n < LogsPerInstrument; ++n) {
            ++seq;
            const int types = kinds[(n / 3) % 10];
            const int month = 1 + n % 3;
            const double date = DateValue::fromParts(2010, month, 1 + n % 28, n % 24)->value();
            db.Execute(QStringLiteral("Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, Types, "
                                      "FolderID, Dates, Sampling, Gas1Name, Gas1Enable) Values (?,?,?,?,?,?,?,?,?,?,?)"),
                       {seq, QStringLiteral("log%1").arg(seq), serial, QStringLiteral("ST%1").arg(instrument % 20),
                        QStringLiteral("USER%1").arg(instrument % 7), types,
                        QStringLiteral("%1/10").arg(month, 2, 10, QLatin1Char('0')), date, 0, "CO", 1});
            if (types == 11)
                db.Execute(QStringLiteral("Insert Into SnapShot (SeqNo, RelNo, Dates, Gas1Name, Gas1val, Range, Unit1) "
                                          "Values (?,?,?,?,?,?,?)"),
                           {seq, seq, date, "CO", 12.5, 0, "ppm"});
        }
    }
    return db.CommitTrans();
}

double Seconds(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

// The best of Runs timings of run(); `first` (optional) gets the first of them.
double Best(const std::function<void()> &run, double *first = nullptr)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, Seconds(t));
        if (i == 0 && first)
            *first = best;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure shows as it is taken
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("VQ3500.mdb"));
    if ((argc <= 1 || !QFileInfo::exists(path)) && !MakeLargeStore(path)) {
        std::fprintf(stderr, "could not make the store\n");
        return 1;
    }
    Globals::DatabasePath = path;
    Db db;
    if (!db.Open(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    const DbRecordSet count = db.OpenRecordset(QStringLiteral("Select Count(*) As N From Log_Head"));
    std::printf("store: %lld logs\n", count.IntField(QStringLiteral("N")));

    // The goal: the grouped tree against one GROUP BY of what it is made of, read the same way.
    int groups = 0;
    double groupByFirst = 0;
    double treeFirst = 0;
    const double groupBy = Best([&] {
        const DbRecordSet rs = db.OpenRecordset(
            QStringLiteral("Select SerialNo, StationID, UserID, FolderID, Types, Count(*) As N From Log_Head "
                           "Group By SerialNo, StationID, UserID, FolderID, Types"));
        groups = rs.RecordCount();
    }, &groupByFirst);
    int folders = 0;
    const double treeTime = Best([&] {
        LogTree tree;
        tree.Build(db, LogTree::Grouping{true, true, true, true});
        folders = tree.Count();
    }, &treeFirst);
    const double ratio = treeTime / groupBy;
    // Exit status 2 when the goal is not met.
    std::printf("tree grouped by serial/station/user: %.3f s (%d folders); one GROUP BY: %.3f s (%d rows); "
                "ratio %.2f, goal <= %.1f: %s; load %s\n",
                treeTime, folders, groupBy, groups, ratio, Goal, ratio <= Goal ? "met" : "NOT MET",
                Bench::LoadAverage().constData());
    std::printf("first runs of this process: tree %.3f s, GROUP BY %.3f s, ratio %.2f\n", treeFirst, groupByFirst,
                treeFirst / groupByFirst);

    for (const LogTree::Grouping grouping : {LogTree::Grouping{}, LogTree::Grouping{true, true, true, true}}) {
        LogTree tree;
        QElapsedTimer t;
        t.start();
        tree.Build(db, grouping);
        const double built = Seconds(t);
        // The largest folder: the type folder or group folder with the most logs or children.
        int largest = 0;
        int largestSize = -1;
        for (int i = 0; i < tree.Count(); ++i) {
            const LogTree::Node &n = tree.At(i);
            int size = n.children.size();
            // Counting the logs of each of the grouped tree's tens of thousands of type folders would
            // take the store's scan as often: there the folder with the most children is taken.
            if (n.type != 0 && !grouping.serialNo) {
                const NodeCondition c = tree.Condition(i);
                size = int(db.OpenRecordset(QStringLiteral("Select Count(*) As N From Log_Head%1").arg(c.WhereClause()),
                                            c.values)
                               .IntField(QStringLiteral("N")));
            }
            if (size > largestSize) {
                largestSize = size;
                largest = i;
            }
        }
        LogList list;
        t.restart();
        list.Show(db, tree, tree.At(largest).key);
        const double listed = Seconds(t);
        t.restart();
        if (list.Count() > 0)
            LogPreview::Show(db, list.At(0).key);
        const double previewed = Seconds(t);
        std::printf("grouping %s: tree of %d folders %.3f s; largest folder \"%s\" (%d entries) listed in %.3f s; "
                    "first entry previewed in %.3f s\n",
                    grouping.serialNo ? "serial/station/user" : "none", tree.Count(), built,
                    qPrintable(tree.At(largest).key), list.Count(), listed, previewed);
    }
    // The same through the page's widgets: the Data button's rebuild, then a click on the largest
    // type folder (list, preview of its first entry).
    FakeHost host;
    ScriptedPrompts prompts;
    LastExportPath lastExport;
    DataPage page;
    page.Attach(host, prompts, lastExport);
    page.resize(800, 600);
    QElapsedTimer t;
    t.start();
    page.BuildLogTree();
    const double built = Seconds(t);
    int largest = 0;
    int largestSize = -1;
    for (int i = 0; i < page.Tree().Count(); ++i) {
        const LogTree::Node &n = page.Tree().At(i);
        if (n.type == 0)
            continue;
        const NodeCondition c = page.Tree().Condition(i);
        const int size = int(db.OpenRecordset(QStringLiteral("Select Count(*) As N From Log_Head%1").arg(c.WhereClause()),
                                              c.values)
                                 .IntField(QStringLiteral("N")));
        if (size > largestSize) {
            largestSize = size;
            largest = i;
        }
    }
    t.restart();
    page.tvwLog_NodeClick(page.Tree().At(largest).key);
    std::printf("page: tree built in %.3f s; click on \"%s\" listed %d entries and previewed the first in %.3f s\n",
                built, qPrintable(page.Tree().At(largest).key), page.List().Count(), Seconds(t));
    return ratio <= Goal ? 0 : 2;
}
