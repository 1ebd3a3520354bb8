#pragma once
// The store the Log Browse benchmarks run on: the seeded large store, with the same 54,000-sample
// interval trend imported beside it without events (one table row and one export row per sample).

#include "core/Db.h"
#include "core/Globals.h"
#include "testsupport/SeedStore.h"
#include "testsupport/bench/BenchProbes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace Bench
{
inline const SeedStore::Identity Whole{QStringLiteral("BENCH-WHOLE"), QStringLiteral("BENCH"),
                                       QStringLiteral("BENCH")};

// Seeds `folder`, using `scratch` for the image of the trend without events. False, said on stderr,
// when either step failed.
inline bool SeedLargeStore(const QString &folder, const QString &scratch)
{
    QElapsedTimer seeding;
    seeding.start();
    const SeedStore::Outcome out = SeedStore::Build(folder, /*large*/ true);
    QFile image(QDir(scratch).filePath(QStringLiteral("whole.DAT")));
    const bool saved = image.open(QIODevice::WriteOnly) &&
                       image.write(SeedStore::LargeIntervalImage(Whole, /*withEvents*/ false)) > 0;
    image.close();
    const SeedStore::Outcome whole =
        saved ? SeedStore::ImportImage(folder, image.fileName(), Whole) : SeedStore::Outcome{};
    std::printf("seeded the large store in %.1f s%s\n", Ms(seeding) / 1000.0, out.ok && whole.ok ? "" : " (FAILED)");
    if (!out.ok || !whole.ok)
        std::fprintf(stderr, "%s\n", qPrintable(out.ok ? whole.why : out.why));
    return out.ok && whole.ok;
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
