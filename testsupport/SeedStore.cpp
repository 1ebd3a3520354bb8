/*
 * Builds logger memory images, writes them to a scratch folder and runs each one through the
 * program's seven log collections, so that their own decoders and Update() fill the database and
 * trend files. A FolderScope points the global paths at the target folder for a whole Build or
 * ImportImage call, and every import must happen while it lives. ImportInto tallies each record in
 * an Outcome. It tells new rows from records already stored by counting the rows of all tables
 * before and after each Update().
 */
#include "testsupport/SeedStore.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "records/clsAlarmEvents.h"
#include "records/clsAlarms.h"
#include "records/clsHistorys.h"
#include "records/clsIntervals.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"
#include "records/clsTroubleEvents.h"
#include "testsupport/TrendImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
using Header = LogImageBuilder::Header;
using Writer = TrendImageBuilder::IntervalWriter;

// The program's paths pointed at the folder for the life of the object.
class FolderScope
{
  public:
    // The initializers save the three global paths before the body overwrites them, so the
    // destructor can put them back. Ok() holds only when both the data folder and the database
    // file were made, and the database is not attempted once mkpath fails.
    explicit FolderScope(const QString &folder)
        : m_work(Globals::WorkFolder), m_database(Globals::DatabasePath), m_data(Globals::DataFolder)
    {
        const QDir dir(folder);
        Globals::WorkFolder = dir.absolutePath();
        Globals::DatabasePath = dir.absoluteFilePath(QStringLiteral("VQ3500.mdb"));
        Globals::DataFolder = dir.absoluteFilePath(QStringLiteral("Data"));
        m_ok =
            QDir().mkpath(Globals::DataFolder) && modMain::CreateDatabaseFile(Globals::DatabasePath, &m_why);
    }
    // Restores the paths even when creation failed, so a failed seeding leaves later code on its
    // own folders.
    ~FolderScope()
    {
        Globals::WorkFolder = m_work;
        Globals::DatabasePath = m_database;
        Globals::DataFolder = m_data;
    }
    bool Ok() const { return m_ok; }
    QString Why() const { return m_why; }

  private:
    QString m_work, m_database, m_data, m_why;
    bool m_ok = false;
};

// The header carries the identity, the date and the interval (10 unless given), plus an end code
// and ranges shared by every block built here.
Header IdentityHeader(const SeedStore::Identity &who, const QByteArray &date, quint16 interval = 10)
{
    Header h;
    h.userID = who.user;
    h.stationID = who.station;
    h.serialNo = who.serial.toLatin1();
    h.interval = interval;
    h.date = date;
    h.endCode = 0x08;
    h.range = {0, 100, 0, 1000, 0, 100};
    return h;
}

// How many rows the store holds in all its tables, through one connection kept for the seeding: a record
// whose store added none was there already.
class StoreRowCount
{
  public:
    // Sums the row counts of only those schema tables the store has. For tables A and B the query
    // is Select (Select Count(*) From A) + (Select Count(*) From B) As N;
    StoreRowCount()
    {
        m_db.Open(Globals::DatabasePath);
        QStringList counts;
        for (const QString &table : DatabaseSchema::TableNames()) {
            if (m_db.HasTable(table))
                counts << QStringLiteral("(Select Count(*) From %1)").arg(table);
        }
        m_query = QStringLiteral("Select %1 As N;").arg(counts.join(QStringLiteral(" + ")));
    }
    // -1 when the store cannot be read.
    qint64 Now()
    {
        const DbRecordSet rows = m_db.OpenRecordset(m_query);
        return rows.IsOpen() && !rows.Eof() ? rows.IntField(QStringLiteral("N"), -1) : -1;
    }

  private:
    Db m_db;
    QString m_query;
};

// Decodes the collection's area and stores every record, counted as new or stored already; notes the
// first failure.
void ImportInto(clsLogRecords &logs, const QString &image, clsInstrument &instrument, SeedStore::Outcome &out)
{
    logs.setInstruments(&instrument);
    logs.ReadBinaryLog(ImageSource::File(image));
    // A failure is kept only when none was noted before, so Outcome.why holds the first one across
    // all collections and images.
    if (!logs.FailLine().isEmpty() && out.why.isEmpty())
        out.why = logs.FailLine();
    StoreRowCount rows;
    qint64 before = rows.Now();
    for (qint32 i = 1; i <= logs.Count(); ++i) {
        const auto record = logs.Record(i);
        record->setInstrument(&instrument);
        ++out.records;
        const bool stored = record->Update();
        // The count is taken after every Update(), stored or not, and becomes the next record's
        // baseline, so each record is judged only by the rows it alone added.
        const qint64 after = rows.Now();
        if (!stored && out.why.isEmpty())
            out.why = record->LastFailure();
        // A stored, error-free record counts as added if the total grew and as present if it did
        // not, so a second import of an image puts every record in present. A record that was not
        // stored, or is in error, goes in neither, and Said() reports it as not stored. Nothing is
        // tallied while the earlier count is -1.
        if (stored && !record->Error() && before >= 0)
            ++(after > before ? out.added : out.present);
        before = after;
    }
}

void ImportAll(const QString &image, const SeedStore::Identity &who, SeedStore::Outcome &out)
{
    // One instrument, given the identity and ROM number 1, is shared by all seven collections.
    clsInstrument instrument;
    instrument.setSerialNo(who.serial);
    instrument.setStationID(who.station);
    instrument.setUserID(who.user);
    instrument.setRomNumber(1);
    clsSnapShots shots;
    clsPowerEvents power;
    clsTroubleEvents trouble;
    clsAlarmEvents alarmEvents;
    clsIntervals intervals;
    clsAlarms alarms;
    clsHistorys history;
    // Each collection decodes the same image file. All seven run even after a failure, and the
    // image is counted as imported either way.
    for (clsLogRecords *logs : std::initializer_list<clsLogRecords *>{&shots, &power, &trouble, &alarmEvents,
                                                                      &intervals, &alarms, &history})
        ImportInto(*logs, image, instrument, out);
    ++out.images;
}

LogImageBuilder::SnapShot Shot(const SeedStore::Identity &who, const QByteArray &date, float value)
{
    LogImageBuilder::SnapShot s;
    s.userID = who.user;
    s.stationID = who.station;
    s.serialNo = who.serial.toLatin1();
    s.date = date;
    s.value = LogImageBuilder::Single(value);
    return s;
}

} // namespace

namespace SeedStore
{
QByteArray EveryKindImage(const Identity &who, int day)
{
    using B = TrendImageBuilder;
    // Times are built on the given day, so Build's three images, on days 10 to 12, do not share a
    // time.
    const auto date = [day](int hour, int minute) { return B::Date(2024, 5, day, hour, minute, 0); };
    B image;
    // Three snap shots a minute apart hold 12.5, 13.5 and 14.5. Three power events follow, an hour
    // apart, whose last field alternates 0, 1, 0.
    for (int i = 0; i < 3; ++i)
        image.PutSnapShot(i, Shot(who, date(9, i), 12.5f + float(i)));
    for (int i = 0; i < 3; ++i)
        image.PutPowerEvent(i, quint16(i + 1), date(7 + i, 0), quint8(i % 2));
    image.PutBlock(B::AlarmEventArea, 0, IdentityHeader(who, date(10, 0)),
                   B::EventEntry(0x70, 1) + B::EventEntry(0x70, 2) + B::EventEntry(0x70, 0));
    image.PutBlock(B::TroubleEventArea, 0, IdentityHeader(who, date(11, 0)),
                   B::EventEntry(0x70, 20) + B::EventEntry(0x70, 21));
    image.PutBlock(B::HistoryArea, 0, IdentityHeader(who, date(6, 0)), B::CalibrationEntry(0x60, 480, 500));
    image.PutBlock(B::HistoryArea, 1, IdentityHeader(who, date(6, 30)), B::BumpEntry(0x70, 490, 495, 0));

    // The writer lays out the area log by log: each log is Header, Data, Trailer, and NextPage
    // starts the next log on a fresh page.
    Writer w = image.Intervals(B::IntervalArea);
    // An interval trend with events of both gases.
    Header twoGases = IdentityHeader(who, date(8, 0));
    LogImageBuilder::GasBlock oxygen;
    oxygen.code = 0x03;
    oxygen.name = QStringLiteral("O2");
    oxygen.pointAndUnit = 0x01;
    twoGases.gases.push_back(oxygen);
    w.Header(twoGases);
    std::vector<QByteArray> records;
    // Each value steps by 37 modulo 300 within 100..399; for i = 10 it is 100 + 370 % 300 = 170.
    // Forty runs of 3 samples plus the run of 5 below give 125 samples, the most of any log here,
    // and three event records.
    for (int i = 0; i < 40; ++i)
        records.push_back(B::RunRecord(0, quint16(100 + (i * 37) % 300), 3));
    records.push_back(B::EventRecord(0, 5, 1));
    records.push_back(B::EventRecord(1, 5, 2));
    records.push_back(B::RunRecord(0, 0x01F4, 5));
    records.push_back(B::EventRecord(0, 2, 2));
    w.Data(records);
    // One statistics block per gas: the header's own gas and the oxygen block added above.
    B::Stats gas0{0x20, 200, 500, date(8, 20), 100, date(8, 1)};
    B::Stats gas1{0x61, 209, 209, date(8, 1), 209, date(8, 1)};
    w.Trailer({gas0, gas1}, date(8, 22));
    // One without events.
    w.NextPage();
    w.Header(IdentityHeader(who, date(12, 0), 60));
    w.Data({B::RunRecord(0, 50, 30), B::RunRecord(0, 60, 30)});
    w.Trailer({B::Stats{0x20, 55, 60, date(12, 31), 50, date(12, 1)}}, date(13, 0));
    // A bar-hole reading.
    w.NextPage();
    Header barHole = IdentityHeader(who, date(14, 0), 1);
    // The bar-hole log differs from the others only in its first gas's code and an interval of 1.
    barHole.gases[0].code = 0x42;
    w.Header(barHole);
    w.Data({B::RunRecord(0, 250, 20)});
    w.Trailer({B::Stats{0x20, 250, 250, date(14, 0), 250, date(14, 0)}}, date(14, 1));
    // A short trend whose alarm event (15:29:35) lies 25 s before the 15:30 alarm trend below: a
    // click on that event cell finds the alarm trend.
    w.NextPage();
    w.Header(IdentityHeader(who, date(15, 29)));
    w.Data({B::RunRecord(0, 300, 3), B::EventRecord(0, 5, 2)});
    w.Trailer({B::Stats{0x20, 300, 300, date(15, 29), 300, date(15, 29)}}, date(15, 30));

    // Alarm trends in blocks 0 and 1; a block's log number names the block of its samples.
    for (quint16 block = 0; block < 2; ++block) {
        // Block 0's alarm trend starts with the alarm-event block; block 1's starts where the
        // trailer of the short trend above ends.
        Header alarm = IdentityHeader(who, block == 0 ? date(10, 0) : date(15, 30), 2);
        alarm.logNo = block;
        image.PutAlarmTrend(block, alarm, block == 0 ? B::AlarmRamp(100, 1) : B::AlarmRamp(700, 0));
    }
    return image.Bytes();
}
} // namespace SeedStore

namespace
{
// Snap shots of many instruments: `count` shots from `first` on, 250 per image.
void ImportSnapShots(int first, int count, SeedStore::Outcome &out, const QString &scratch)
{
    LogImageBuilder image;
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        // The identity cycles through 100 serials, 7 stations and 5 users; for n = 1234 that is
        // serial suffix 0034, ST-2 and USER-4.
        const SeedStore::Identity who{QStringLiteral("VQ35-%1").arg(n % 100, 4, 10, QLatin1Char('0')),
                                      QStringLiteral("ST-%1").arg(n % 7),
                                      QStringLiteral("USER-%1").arg(n % 5)};
        // n is read as a minute count: n = 1500 gives day 2, hour 1, minute 0 and second 0. The
        // value n % 1000 / 10 stays within 0.0..99.9.
        const int minutes = n;
        image.PutSnapShot(
            i, Shot(who,
                    LogImageBuilder::Date(2023, 1 + (minutes / 40000) % 12, 1 + (minutes / 1440) % 28,
                                          (minutes / 60) % 24, minutes % 60, n % 60),
                    float(n % 1000) / 10.0f));
    }
    const QString path = QDir(scratch).filePath(QStringLiteral("shots.DAT"));
    if (!image.SaveTo(path)) {
        out.why = QStringLiteral("cannot write %1").arg(path);
        return;
    }
    clsInstrument instrument;
    clsSnapShots shots;
    ImportInto(shots, path, instrument, out);
}
} // namespace

namespace SeedStore
{

QByteArray LargeIntervalImage(const Identity &who, bool withEvents)
{
    using B = TrendImageBuilder;
    B image;
    Writer w = image.Intervals(B::IntervalArea);
    w.Header(IdentityHeader(who, B::Date(2024, 3, 1, 0, 0, 0), 1));
    std::vector<QByteArray> records;
    // 13,500 runs of 4 samples make 54,000 samples with values 100..499. When asked, an event
    // follows each thousandth run (i = 999, 1999, ..., 12999), 13 in all, with its last field
    // alternating 1 and 2.
    for (int i = 0; i < 13500; ++i) {
        records.push_back(B::RunRecord(0, quint16(100 + (i * 7) % 400), 4));
        if (withEvents && i % 1000 == 999)
            records.push_back(B::EventRecord(0, 1, 1 + (i / 1000) % 2));
    }
    w.Data(records);
    w.Trailer({B::Stats{0x20, 300, 499, B::Date(2024, 3, 1, 1, 0, 0), 100, B::Date(2024, 3, 1, 0, 0, 4)}},
              B::Date(2024, 3, 1, 15, 0, 0));
    // A second log fills the rest of the area, so no page is left erased.
    w.NextPage();
    w.Header(IdentityHeader(who, B::Date(2024, 3, 2, 0, 0, 0), 10));
    std::vector<QByteArray> rest;
    // The second log's run count is sized from the whole pages left between the writer's offset
    // and the end of the area.
    const int pagesLeft = (B::IntervalAreaEnd - w.Offset()) / B::PageSize;
    for (int i = 0; i < 63 * pagesLeft - 10; ++i)
        rest.push_back(B::RunRecord(0, quint16(200 + i % 50), 2));
    w.Data(rest);
    w.Trailer({B::Stats{0x20, 220, 249, B::Date(2024, 3, 2, 1, 0, 0), 200, B::Date(2024, 3, 2, 0, 0, 20)}},
              B::Date(2024, 3, 2, 12, 0, 0));
    return image.Bytes();
}

Outcome ImportImage(const QString &folder, const QString &imagePath, const Identity &identity)
{
    Outcome out;
    const FolderScope scope(folder);
    if (!scope.Ok()) {
        out.why = scope.Why();
        return out;
    }
    // The check runs after FolderScope, so even a refused image leaves a created database in the
    // folder. Only a file of exactly the full image size is decoded.
    if (QFileInfo(imagePath).size() != TrendImageBuilder::FullSize) {
        out.why = QStringLiteral("%1 is not a 524,288-byte memory image").arg(imagePath);
        return out;
    }
    ImportAll(imagePath, identity, out);
    out.ok = out.why.isEmpty();
    return out;
}

// Records neither added nor present show as not stored, and only when there are any: 5 records, 3
// added and 1 present give "3 new record(s) stored, 1 already there, 1 not stored".
QString Outcome::Said() const
{
    QString said = QStringLiteral("%1 new record(s) stored, %2 already there").arg(added).arg(present);
    if (const int left = records - added - present; left > 0)
        said += QStringLiteral(", %1 not stored").arg(left);
    return said;
}

Outcome Build(const QString &folder, bool large)
{
    Outcome out;
    // The scratch images and the path scope last only for this call, but the database and trend
    // files stay in the folder.
    const FolderScope scope(folder);
    QTemporaryDir scratch;
    if (!scope.Ok() || !scratch.isValid()) {
        out.why = scope.Ok() ? QStringLiteral("no scratch folder") : scope.Why();
        return out;
    }
    // Three instruments are written as image10.DAT to image12.DAT; the third has an empty station
    // and user.
    const Identity people[] = {
        {QStringLiteral("VQ3500-0001"), QStringLiteral("NORTH GATE"), QStringLiteral("TANAKA")},
        {QStringLiteral("VQ3500-0002"), QStringLiteral("TANK 7"), QStringLiteral("SUZUKI")},
        {QStringLiteral("VQ3500-0003"), QString(), QString()}};
    int day = 10;
    for (const Identity &who : people) {
        const QString path = QDir(scratch.path()).filePath(QStringLiteral("image%1.DAT").arg(day));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(EveryKindImage(who, day)) != TrendImageBuilder::FullSize) {
            out.why = QStringLiteral("cannot write %1").arg(path);
            return out;
        }
        file.close();
        ImportAll(path, who, out);
        ++day;
    }
    if (large) {
        // The long trend with events, and the same trend without them (one table and export row per
        // sample) under an instrument of its own.
        const Identity who{QStringLiteral("VQ3500-LONG"), QStringLiteral("PLANT"), QStringLiteral("SATO")};
        // The same long trend is written twice: with events under the local identity and without
        // them under WholeTrend, each in a file named after its serial.
        for (const auto &[identity, events] : {std::pair{who, true}, std::pair{WholeTrend, false}}) {
            const QString path = QDir(scratch.path()).filePath(identity.serial + QStringLiteral(".DAT"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(LargeIntervalImage(identity, events)) != TrendImageBuilder::FullSize) {
                out.why = QStringLiteral("cannot write %1").arg(path);
                return out;
            }
            file.close();
            ImportAll(path, identity, out);
        }
        // Forty batches of 250 give 10,000 snap shots; the loop stops at the first failure noted
        // in why.
        for (int first = 0; first < 10000 && out.why.isEmpty(); first += 250)
            ImportSnapShots(first, 250, out, scratch.path());
    }
    out.ok = out.why.isEmpty();
    return out;
}

} // namespace SeedStore
