// The Data page's deletions on stores of 1,000, 10,000 and 50,000 logs (a third of them trends with a
// file under Data/): one interval trend, and everything. Each is set beside the same deletion without
// the journal's work, in the same process: the same rows deleted in one transaction and the same files
// removed one by one after the commit (the rows alone, then the files, as the deletion did before it
// kept a journal). The journal's share is what the deletion costs beyond that reference.
//
//   vq3500-deletebench [--runs N] [--folder DIR] [--logs N]
//
// One deletion is timed N times each way (9 at first), everything N / 3 times, in turns; the medians
// and the first runs are printed, with the flushes (fsync and fdatasync, SQLite's and the program's)
// each made. One deletion is also timed through the Data page itself, as a user makes it: from the
// answer Yes to the confirmation to the end of the command (the list brought up to date), the page
// opening its own connection to the store.
//
// --logs times one store size of its own instead of the three; run once per size for the first runs
// of a fresh process.
// The goals (exit status 2 when one is missed): one deletion within 2 times the reference, everything
// within 1.5 times (on the medians); through the page within 2 times the reference plus 10 ms (the
// click's trip and the box's closing), the first run included. The stores are made as the program
// makes them, with the index on Names a deletion looks names up on.

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/LogKindRegistry.h"
#include "core/DeletionPassword.h"
#include "core/Messages.h"
#include "navigator/DataPage.h"
#include "navigator/LogDeletion.h"
#include "navigator/frmPassword.h"
#include "records/LogNames.h"
#include "testsupport/FakeDataPageHost.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/StoreRows.h"
#include "testsupport/bench/BenchPlatform.h"
#include "testsupport/bench/BenchProbes.h"
#include "testsupport/bench/FlushCount.h"
#include "widgets/LastExportPath.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include <unistd.h>

namespace
{
constexpr double OneLogGoal = 2.0;
constexpr double EverythingGoal = 1.5;
constexpr int LogsPerInstrument = 50;
constexpr int TrendsPerInstrument = 17; // 17,000 trend files at 50,000 logs
const int Sizes[] = {1000, 10000, 50000};

struct Kind {
    int types;
    const char *prefix;
    const char *detail; // one detail row per log
};
const Kind TrendKinds[] = {{1, "iv", "Interval_Data"}, {2, "al", "Alarm_Data"}, {9, "bh", "Interval_Data"}};
const Kind OtherKinds[] = {{3, "ch", "cHistory"},       {5, "ae", "Alarm_Event"}, {6, "te", "Trouble_Event"},
                           {7, "pe", "Power_Event"},    {10, "bt", "Bump"},       {11, "ss", "SnapShot"}};

// A store of `logs` logs in `folder` (VQ3500.mdb and Data/), made as the program makes a store. False
// when it could not be made.
bool MakeStore(const QString &folder, int logs)
{
    const QString path = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
    if (!modMain::CreateDatabaseFile(path))
        return false;
    Db db;
    if (!db.Open(path) || !db.BeginTrans())
        return false;
    for (int seq = 1; seq <= logs; ++seq) {
        const int n = (seq - 1) % LogsPerInstrument;
        const bool trend = n < TrendsPerInstrument;
        const Kind &kind = trend ? TrendKinds[n % 3] : OtherKinds[n % 6];
        const QString month = QStringLiteral("%1/10").arg(1 + seq % 12, 2, 10, QLatin1Char('0'));
        const QString names = QStringLiteral("%1%2_VQ-%3")
                                  .arg(QLatin1String(kind.prefix))
                                  .arg(seq, 8, 10, QLatin1Char('0'))
                                  .arg((seq - 1) / LogsPerInstrument, 4, 10, QLatin1Char('0'));
        if (!db.Execute(QStringLiteral("Insert Into Log_head (SeqNo, Names, SerialNo, StationID, UserID, Types, FolderID, "
                                       "Sampling) Values (?,?,?,?,?,?,?,?)"),
                        {seq, names, QStringLiteral("VQ-%1").arg((seq - 1) / LogsPerInstrument), QStringLiteral("ST"),
                         QStringLiteral("USER"), kind.types, month, trend ? QVariant(60) : QVariant()}) ||
            !db.Execute(QStringLiteral("Insert Into %1 (RelNo) Values (?)").arg(QLatin1String(kind.detail)), {seq}))
            return false;
    }
    return db.CommitTrans();
}

// The program's paths pointed at the folder's store.
void UseStore(const QString &folder)
{
    Globals::WorkFolder = folder;
    Globals::DatabasePath = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = QDir(folder).filePath(QStringLiteral("Data"));
}

// The trend files of the store in `folder`, written (small, as the deletion does not read them).
bool WriteTrendFiles(const QString &folder)
{
    UseStore(folder);
    Db db;
    if (!db.Open())
        return false;
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head Where Types In (1, 2, 9)"));
    QSet<QString> months;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString path = LogNames::TrendFilePath(rows);
        const QString month = QFileInfo(path).path();
        if (!months.contains(month)) {
            months.insert(month);
            QDir().mkpath(month);
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(28, '\0')) != 28)
            return false;
    }
    return true;
}

// A fresh copy of the store made at `from`, with its files; the copy's folder.
bool CopyStore(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    return QFile::copy(QDir(from).filePath(QStringLiteral("VQ3500.mdb")), QDir(to).filePath(QStringLiteral("VQ3500.mdb"))) &&
           WriteTrendFiles(to);
}

QStringList DetailTables(const LogKindRegistry::LogKind &kind)
{
    QStringList tables;
    for (const char *table : kind.detailTables)
        if (table)
            tables << QLatin1String(table);
    return tables;
}

// The reference: the deletion's rows in one transaction, then its files removed one by one (and, for
// everything, the month and year folders left empty), with no journal, no lookup and no sync.
using Statements = QList<std::pair<QString, QVariantList>>;
bool DeleteWithoutJournal(Db &db, const QString &select, const QVariantList &keys, const Statements &statements,
                          bool folders)
{
    if (!db.BeginTrans())
        return false;
    DbRecordSet rows = db.OpenRecordset(select, keys);
    QStringList files;
    QSet<QString> seen;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(qint32(rows.IntField(QStringLiteral("Types"))));
        const QString path = kind && kind->trendFile ? LogNames::TrendFilePath(rows) : QString();
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            files << path;
        }
    }
    for (const auto &[statement, values] : statements)
        if (!db.Execute(statement, values))
            return false;
    if (!db.CommitTrans())
        return false;
    QSet<QString> months;
    for (const QString &file : files)
        if (::unlink(QFile::encodeName(file).constData()) == 0 && folders)
            months.insert(QFileInfo(file).path());
    for (const QString &month : months)
        if (QDir().rmdir(month))
            QDir().rmdir(QFileInfo(month).path());
    return true;
}

bool DeleteOneWithoutJournal(Db &db, qint32 type, qint32 seqNo)
{
    Statements statements{{QStringLiteral("Delete From Log_head Where Types = ? And SeqNo = ?"), {type, seqNo}}};
    for (const QString &table : DetailTables(*LogKindRegistry::Find(type)))
        statements.append({QStringLiteral("Delete From %1 Where RelNo = ?").arg(table), {seqNo}});
    return DeleteWithoutJournal(db, QStringLiteral("Select Types, FolderID, Names From Log_Head Where Types = ? And SeqNo = ?"),
                                {type, seqNo}, statements, false);
}

bool DeleteEverythingWithoutJournal(Db &db)
{
    QStringList tables{QStringLiteral("Log_head")};
    for (const LogKindRegistry::LogKind &kind : LogKindRegistry::All())
        if (kind.type != SensorChangeHistory)
            for (const QString &table : DetailTables(kind))
                if (!tables.contains(table))
                    tables << table;
    Statements statements;
    for (const QString &table : tables)
        statements.append({QStringLiteral("Delete From %1").arg(table), {}});
    return DeleteWithoutJournal(db, QStringLiteral("Select Types, FolderID, Names From Log_Head"), {}, statements, true);
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

struct Timings {
    QList<double> deletion;  // ms, in run order
    QList<double> reference; // ms
    long deletionFlushes = 0; // of the first run
    long referenceFlushes = 0;
};

// The flushes `work` makes; its result in *ok.
long FlushesOf(const std::function<bool()> &work, bool *ok)
{
    const long before = Bench::Flushes();
    *ok = work();
    return Bench::Flushes() - before;
}

// Prints one line of figures; whether the goal was met (on the medians).
bool Report(const char *what, int logs, const Timings &t, double goal)
{
    const double deletion = Median(t.deletion);
    const double reference = Median(t.reference);
    const double ratio = reference > 0 ? deletion / reference : 0;
    const double first = t.reference.value(0) > 0 ? t.deletion.value(0) / t.reference.value(0) : 0;
    const bool met = ratio <= goal;
    std::printf("%6d logs, %s: deletion %.2f ms (first %.2f), without the journal's work %.2f ms (first %.2f); "
                "journal's share %.0f %%; ratio %.2f (first %.2f), goal <= %.1f: %s; flushes %ld (without the "
                "journal's work %ld)\n",
                logs, what, deletion, t.deletion.value(0), reference, t.reference.value(0),
                deletion > 0 ? 100.0 * (deletion - reference) / deletion : 0.0, ratio, first, goal, met ? "met" : "NOT MET",
                t.deletionFlushes, t.referenceFlushes);
    return met;
}

// The reference of one run: the log `seqNo` deleted without the journal's work, timed into `t`; the
// first run's flushes of both ways kept (`deletionFlushes` >= 0). False when the deletion failed.
bool TimeReference(Db &db, qint32 seqNo, long deletionFlushes, Timings &t)
{
    QElapsedTimer timer;
    bool ok = false;
    const long referenceFlushes = FlushesOf([&] {
        timer.start();
        const bool done = DeleteOneWithoutJournal(db, 1, seqNo);
        t.reference << Bench::Ms(timer);
        return done;
    }, &ok);
    if (ok && deletionFlushes >= 0) {
        t.deletionFlushes = deletionFlushes;
        t.referenceFlushes = referenceFlushes;
    }
    return ok;
}

// One interval trend deleted, `runs` times each way, in turns, on one store of `logs` logs; false when
// a deletion failed, *met whether the goal was met.
bool TimeOneLog(const QString &store, int logs, int runs, bool *met)
{
    UseStore(store);
    Db db;
    if (!db.Open())
        return false;
    const DbRecordSet trends =
        db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 1 Order By SeqNo Desc Limit ?"), {2 * runs});
    QList<qint32> seqNos;
    for (DbRecordSet rs = trends; !rs.Eof(); rs.MoveNext())
        seqNos << qint32(rs.IntField(QStringLiteral("SeqNo")));
    if (seqNos.size() < 2 * runs)
        return false;
    Timings t;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        LogDeletion::Outcome out;
        bool ok = false;
        const long flushes = FlushesOf([&] {
            timer.start();
            out = LogDeletion::DeleteLog(db, 1, seqNos[2 * run]);
            t.deletion << Bench::Ms(timer);
            return out.stored && out.filesRemoved.size() == 1 && out.filesLeft.isEmpty();
        }, &ok);
        if (!ok) {
            std::fprintf(stderr, "the deletion failed: %s\n", qPrintable(out.error));
            return false;
        }
        if (!TimeReference(db, seqNos[2 * run + 1], run == 0 ? flushes : -1, t))
            return false;
    }
    *met = Report("one interval trend", logs, t, OneLogGoal) && *met;
    return true;
}

// Everything deleted, `runs` times each way, each on a fresh copy of the store; as TimeOneLog.
bool TimeEverything(const QString &made, const QString &work, int logs, int runs, int *files, bool *met)
{
    Timings t;
    for (int run = 0; run < runs; ++run) {
        for (const bool journal : {true, false}) {
            const QString folder = QDir(work).filePath(QStringLiteral("run%1%2").arg(run).arg(journal ? "j" : "r"));
            if (!CopyStore(made, folder))
                return false;
            UseStore(folder);
            ::sync(); // the copy's writes are not the deletion's
            Db db;
            if (!db.Open())
                return false;
            QElapsedTimer timer;
            bool ok = false;
            if (journal) {
                LogDeletion::Outcome out;
                const long flushes = FlushesOf([&] {
                    timer.start();
                    out = LogDeletion::DeleteAll(db);
                    t.deletion << Bench::Ms(timer);
                    return out.stored && out.filesLeft.isEmpty();
                }, &ok);
                *files = int(out.filesRemoved.size());
                if (!ok) {
                    std::fprintf(stderr, "the deletion failed: %s\n", qPrintable(out.error));
                    return false;
                }
                if (run == 0)
                    t.deletionFlushes = flushes;
            } else {
                const long flushes = FlushesOf([&] {
                    timer.start();
                    const bool done = DeleteEverythingWithoutJournal(db);
                    t.reference << Bench::Ms(timer);
                    return done;
                }, &ok);
                if (!ok)
                    return false;
                if (run == 0)
                    t.referenceFlushes = flushes;
            }
            db.Close();
            QDir(folder).removeRecursively();
        }
    }
    *met = Report("everything", logs, t, EverythingGoal) && *met;
    return true;
}
// Prompts that answer as the user does and start the clock when the confirmation is answered.
class TimedPrompts : public ScriptedPrompts
{
  public:
    QElapsedTimer sinceYes;
    QMessageBox::StandardButton ShowBox(QWidget *parent, const Box &box) override
    {
        const QMessageBox::StandardButton answer = ScriptedPrompts::ShowBox(parent, box);
        if (box.title == modMain::LoadMessage(5328))
            sinceYes.start();
        return answer;
    }
};

// One interval trend deleted through the Data page, `runs` times, in turns with the reference, on one
// store of `logs` logs: its month's interval-trend folder listed, the log right-clicked, "Delete"
// chosen, the password typed and the confirmation answered Yes; timed from that answer to the end of
// the command. The goal: within 2 times the reference plus 10 ms, the first run included.
bool TimeThroughThePage(const QString &store, int logs, int runs, bool *met)
{
    UseStore(store);
    Db db;
    if (!db.Open())
        return false;
    // The month with the most interval trends: on a small store it has fewer than 2 * runs.
    DbRecordSet largest = db.OpenRecordset(QStringLiteral(
        "Select FolderID From Log_Head Where Types = 1 Group By FolderID Order By Count(*) Desc Limit 1"));
    const QString month = largest.Eof() ? QString() : largest.TextField(QStringLiteral("FolderID"));
    DbRecordSet trends = db.OpenRecordset(
        QStringLiteral("Select SeqNo From Log_Head Where Types = 1 And FolderID = ? Order By SeqNo Desc Limit ?"),
        {month, 2 * runs});
    QList<qint32> seqNos;
    for (trends.MoveFirst(); !trends.Eof(); trends.MoveNext())
        seqNos << qint32(trends.IntField(QStringLiteral("SeqNo")));
    runs = qMin(runs, int(seqNos.size() / 2));
    if (runs < 1) {
        std::fprintf(stderr, "no interval trends to delete through the page\n");
        return false;
    }
    Globals::DeletionPassword.SetText(QStringLiteral("wod"));
    FakeHost host;
    TimedPrompts prompts;
    LastExportPath lastExport;
    DataPage page;
    page.Attach(host, prompts, lastExport);
    page.BuildLogTree();
    const QString folder = month + QStringLiteral(" I");
    if (page.Tree().Find(folder) < 0) {
        std::fprintf(stderr, "no folder %s in the tree\n", qPrintable(folder));
        return false;
    }
    page.tvwLog_NodeClick(folder);
    Timings t;
    for (int run = 0; run < runs; ++run) {
        const QString key = QString::number(seqNos[2 * run]) + QStringLiteral(" G");
        page.lvwLog_MouseDown(2, key);
        prompts.dialogSteps << [](QDialog &window) {
            auto &password = dynamic_cast<frmPassword &>(window);
            password.txtPass->setText(QStringLiteral("wod"));
            password.cmdPass_Click(0);
            return password.result();
        };
        prompts.boxAnswers = {QMessageBox::Yes};
        bool ok = false;
        const long flushes = FlushesOf([&] {
            page.mnuDelete_Click();
            t.deletion << Bench::Ms(prompts.sinceYes);
            return page.List().IndexOf(key) < 0 && prompts.Unexpected().isEmpty();
        }, &ok);
        if (!ok) {
            std::fprintf(stderr, "the deletion through the page failed: %s\n", qPrintable(prompts.BoxTexts().join(u'|')));
            return false;
        }
        if (!TimeReference(db, seqNos[2 * run + 1], run == 0 ? flushes : -1, t))
            return false;
    }
    const double deletion = Median(t.deletion);
    const double reference = Median(t.reference);
    const bool medianMet = deletion <= 2 * reference + 10;
    const bool firstMet = t.deletion.value(0) <= 2 * t.reference.value(0) + 10;
    std::printf("%6d logs, one interval trend through the Data page: %.2f ms (first %.2f), without the journal's work "
                "%.2f ms (first %.2f); ratio %.2f (first %.2f); goal <= 2 x reference + 10 ms: %s (first %s); flushes %ld "
                "(without the journal's work %ld)\n",
                logs, deletion, t.deletion.value(0), reference, t.reference.value(0), reference > 0 ? deletion / reference : 0,
                t.reference.value(0) > 0 ? t.deletion.value(0) / t.reference.value(0) : 0, medianMet ? "met" : "NOT MET",
                firstMet ? "met" : "NOT MET", t.deletionFlushes, t.referenceFlushes);
    *met = medianMet && firstMet && *met;
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    Bench::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("timed runs of one deletion (9 at first)"),
                                        QStringLiteral("N"), QStringLiteral("9"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("where the stores are made"),
                                          QStringLiteral("DIR"));
    const QCommandLineOption logsOption(QStringLiteral("logs"), QStringLiteral("one store size instead of the three"),
                                        QStringLiteral("N"));
    parser.addOptions({runsOption, folderOption, logsOption});
    parser.addHelpOption();
    parser.process(app);
    const int runs = qMax(1, parser.value(runsOption).toInt());
    QTemporaryDir temp(parser.isSet(folderOption) ? QDir(parser.value(folderOption)).filePath(QStringLiteral("deletebench-XXXXXX"))
                                                   : QDir::tempPath() + QStringLiteral("/vq3500-deletebench-XXXXXX"));
    if (!temp.isValid()) {
        std::fprintf(stderr, "no folder for the stores\n");
        return 1;
    }
    std::printf("stores in %s; load %s\n", qPrintable(temp.path()), Bench::LoadAverage().constData());
    bool met = true;
    QList<int> sizes(std::begin(Sizes), std::end(Sizes));
    if (parser.isSet(logsOption))
        sizes = {qMax(LogsPerInstrument, parser.value(logsOption).toInt())};
    for (const int logs : sizes) {
        const QString made = QDir(temp.path()).filePath(QStringLiteral("made%1").arg(logs));
        const QString single = QDir(temp.path()).filePath(QStringLiteral("single%1").arg(logs));
        const QString window = QDir(temp.path()).filePath(QStringLiteral("window%1").arg(logs));
        if (!QDir().mkpath(made) || !MakeStore(made, logs) || !CopyStore(made, single) || !CopyStore(made, window)) {
            std::fprintf(stderr, "could not make the store of %d logs\n", logs);
            return 1;
        }
        ::sync();
        int files = 0;
        if (!TimeOneLog(single, logs, runs, &met) || !TimeThroughThePage(window, logs, qMin(runs, 9), &met) ||
            !TimeEverything(made, temp.path(), logs, qMax(1, runs / 3), &files, &met))
            return 1;
        std::printf("%6d logs: %d trend files removed by \"everything\"; load %s\n", logs, files,
                    Bench::LoadAverage().constData());
    }
    return met ? 0 : 2;
}
