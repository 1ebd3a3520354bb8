#pragma once
// The store the Log Browse benchmarks run on: the seeded large store, which holds a 54,000-sample
// interval trend with events and the same trend without them (one table and export row per sample).

#include "core/Db.h"
#include "core/Globals.h"
#include "testsupport/SeedStore.h"
#include "testsupport/bench/BenchProbes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace Bench
{
inline const SeedStore::Identity &Whole = SeedStore::WholeTrend;

// Seeds `folder` as `vq3500-seed --large` does. False, said on stderr, when it failed.
inline bool SeedLargeStore(const QString &folder)
{
    QElapsedTimer seeding;
    seeding.start();
    const SeedStore::Outcome out = SeedStore::Build(folder, /*large*/ true);
    std::printf("seeded the large store in %.1f s%s\n", Ms(seeding) / 1000.0, out.ok ? "" : " (FAILED)");
    if (!out.ok)
        std::fprintf(stderr, "%s\n", qPrintable(out.why));
    return out.ok;
}

// The command line of a Log Browse benchmark: `--runs N` (timed runs, 5 at first) and `--folder F` (a
// seeded large store to reuse; without it one is seeded into `temp`). Points the program's paths at the
// store; false when the seeding failed.
inline bool OpenLargeStore(const QCoreApplication &app, const QString &runsHelp, const QTemporaryDir &temp,
                           int *runs)
{
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), runsHelp, QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption reuse(QStringLiteral("folder"), QStringLiteral("a seeded --large store to use"),
                                   QStringLiteral("FOLDER"));
    parser.addOptions({runsOption, reuse});
    parser.addHelpOption();
    parser.process(app);
    *runs = qMax(1, parser.value(runsOption).toInt());
    const QString folder = parser.isSet(reuse) ? parser.value(reuse) : temp.path();
    if (!parser.isSet(reuse) && !SeedLargeStore(folder))
        return false;
    Globals::WorkFolder = QDir(folder).absolutePath();
    Globals::DatabasePath = QDir(folder).absoluteFilePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = QDir(folder).absoluteFilePath(QStringLiteral("Data"));
    return true;
}

// The SeqNo of the interval trend with the most records (of the serial number, when given); 0 when none.
inline qint32 LargestIntervalTrend(const QString &serial = QString())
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
} // namespace Bench
