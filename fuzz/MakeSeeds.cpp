// Writes small well-formed inputs for every fuzz target into <folder>/<target>/, so a run starts past
// the first checks of each decoder. Usage: vq_fuzz_seeds FOLDER
#include "core/DeletionPassword.h"
#include "core/SettingsFile.h"
#include "settings/StationListFile.h"
#include "core/clsInstrument.h"
#include "link/uclTnif.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/TrendImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace
{
QString Folder;

void Seed(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir(Folder).mkpath(target);
    QFile file(QDir(Folder).filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a seed");
}

QByteArray Frame(const QByteArray &text, char terminator = uclTnif::EOT)
{
    return uclTnif::BuildFrame(text, terminator);
}

const QList<QByteArray> Replies{
    "RC,R,VQ-3500",
    "IN,R,SN0001",
    "XS,R,****,STATION",
    "XS,R,0010, NORTH ",
    "HC,R,240229235959",
    "SO,R,240115103005 20.5-----",
    "DN,R,1.5,2,*****,4,5",
    "HA,R,0001,0002,0003,0004,0005,0006,0007,0008,41200000",
    "GJ,R,0201CH4      1000000111,0201CH4      1000000111,0201CH4      1000000111,"
    "0201CH4      1000000111,0201CH4      1000000111",
    "EF,R,00,3,00,41424300FFFFFFFFFFFFFFFFFFFFFFFF41424300FFFFFFFFFFFFFFFF",
    "BU,R,1,2,0,1",
    "SC,R,1E",
};

void ReplySeeds()
{
    QByteArray all;
    for (int i = 0; i < Replies.size(); ++i) {
        Seed(QStringLiteral("fuzz_reply_parser"), QStringLiteral("reply%1").arg(i), Frame(Replies[i]));
        all += Frame(Replies[i]);
    }
    Seed(QStringLiteral("fuzz_reply_parser"), QStringLiteral("all"), all);
}

void SettingsSeeds()
{
    SettingsRecord settings;
    clsInstrument defaults;
    ChgGasTableType chgGas{};
    DeletionPasswordHash password;
    password.SetText(QStringLiteral("wod"));
    const SettingsTargets targets{settings, defaults, chgGas, password};
    const QByteArray written = SettingsFile::Compose(targets, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
    Seed(QStringLiteral("fuzz_settings_file"), QStringLiteral("written"), written);
    const QString scrambled =
        *modMain::EncodeSettingText(*modMain::EncodeSettingText(QStringLiteral("Tamul")));
    Seed(QStringLiteral("fuzz_settings_file"), QStringLiteral("scrambled"),
         "VQ-3500\t" + scrambled.toLatin1() +
             "\r\nGas Inst\t1\t'CH4'\tTrue\tFalse\t1\t'%LEL'\t10\t50\t-1\t-1\r\n");
}

void StationSeeds()
{
    QStringList names;
    for (int i = 0; i < 128; ++i)
        names << (i % 5 == 0 ? QString() : QStringLiteral("ST %1/a_b-").arg(i));
    Seed(QStringLiteral("fuzz_station_file"), QStringLiteral("written"), StationListFile::Text(names));
    Seed(QStringLiteral("fuzz_station_file"), QStringLiteral("tabs"), "1\tA,B\r\n\r\nNAME ONLY\n9,,X\t\r\n");
}

void TrendSeeds()
{
    QByteArray file;
    for (int n = 0; n < 3; ++n) {
        const double time = 45000.5 + n / 1440.0;
        file.append(reinterpret_cast<const char *>(&time), 8);
        for (int slot = 0; slot < 5; ++slot) {
            const float value = n == 1 && slot == 0 ? -100.0f : float(slot * 1.5 + n);
            file.append(reinterpret_cast<const char *>(&value), 4);
        }
    }
    Seed(QStringLiteral("fuzz_trend_file"), QStringLiteral("three"), file);
}

// One stored log of each kind: the kind's byte, the trend file's place, every column a value of its own type (selector 4), the
// log's trend file where it can be found, then 400 trend records - past the alarm moment.
void StoredLogSeeds()
{
    for (int kind = 0; kind < 10; ++kind) {
        QByteArray input;
        input += char(kind);
        input += char(1); // the trend file where the log names it
        for (int i = 0; i < 400; ++i)
            input += QByteArray("\x04\x30\x01", 3);
        for (int n = 0; n < 400; ++n) {
            const double time = 45000.5 + n / 43200.0;
            input.append(reinterpret_cast<const char *>(&time), 8);
            for (int slot = 0; slot < 5; ++slot) {
                const float value = float(n % 50) + slot;
                input.append(reinterpret_cast<const char *>(&value), 4);
            }
        }
        Seed(QStringLiteral("fuzz_stored_logs"), QStringLiteral("kind%1").arg(kind), input);
    }
}

// The first blocks of an area as the walker's input: a flag byte, then the bytes.
void AreaSeed(const QString &target, const QString &name, const ImageBuilder &image, qint32 area, int blocks)
{
    Seed(target, name, QByteArray(1, '\0') + image.Slice(area, blocks * LogImageBuilder::PageSize));
    Seed(target, name + QStringLiteral("-short"),
         QByteArray(1, '\1') + image.Slice(area, blocks * LogImageBuilder::PageSize - 20));
}

void WalkerSeeds()
{
    LogImageBuilder shots;
    LogImageBuilder::SnapShot shot;
    shots.PutSnapShot(0, shot);
    shot.gasCode = 0x08;
    shots.PutSnapShot(1, shot);
    AreaSeed(QStringLiteral("fuzz_snapshots"), QStringLiteral("two"), shots, LogImageBuilder::SnapShotArea,
             2);

    LogImageBuilder power;
    power.PutPowerEvent(0, 1, LogImageBuilder::Date(2024, 1, 2, 3, 4, 5), 1);
    power.PutPowerEvent(1, 2, LogImageBuilder::Date(2024, 1, 2, 4, 4, 5), 2);
    AreaSeed(QStringLiteral("fuzz_power_events"), QStringLiteral("two"), power, 0, 2);

    using H = LogImageBuilder::Header;
    const auto events = [](qint32 area, const QByteArray &entries) {
        EventImageBuilder image;
        H second;
        second.logNo = 2;
        second.endCode = 0x08;
        image.PutBlock(area, 0, H{}, entries);
        image.PutBlock(area, 1, second, entries + entries, false);
        return image;
    };
    const QByteArray eventEntries =
        EventImageBuilder::EventEntry(0x70, 2) + EventImageBuilder::EventEntry(0x71, 5);
    AreaSeed(QStringLiteral("fuzz_alarm_events"), QStringLiteral("two"),
             events(EventImageBuilder::AlarmEventArea, eventEntries), EventImageBuilder::AlarmEventArea, 2);
    AreaSeed(QStringLiteral("fuzz_trouble_events"), QStringLiteral("two"),
             events(EventImageBuilder::TroubleEventArea, eventEntries), EventImageBuilder::TroubleEventArea,
             2);
    const QByteArray historyEntries =
        EventImageBuilder::CalibrationEntry(0x60, 0, 1000) + EventImageBuilder::BumpEntry(0x70, 10, 990, 1);
    AreaSeed(QStringLiteral("fuzz_history"), QStringLiteral("two"),
             events(EventImageBuilder::HistoryArea, historyEntries), EventImageBuilder::HistoryArea, 2);
}
// Interval trends: two logs in the first pages, the second running into the next page; alarm trends:
// one block's header and its first samples.
void TrendWalkerSeeds()
{
    using B = TrendImageBuilder;
    B intervals;
    B::IntervalWriter w = intervals.Intervals(B::IntervalArea);
    LogImageBuilder::Header header;
    header.gases.push_back(LogImageBuilder::GasBlock{});
    header.gases[1].code = 0x03;
    w.Header(header);
    w.Data({B::RunRecord(0, 0x01F4, 3), B::EventRecord(0, 5, 2), B::RunRecord(1, 0xFFFF, 2),
            B::EventRecord(1, 1000, 3)});
    w.Trailer(
        {B::Stats{}, B::Stats{0x61, 1, 2, B::Date(2024, 1, 1, 0, 0, 1), 0, B::Date(2024, 1, 1, 0, 0, 2)}},
        B::Date(2024, 1, 1, 1, 0, 0));
    LogImageBuilder::Header barHole;
    barHole.gases[0].code = 0x42;
    barHole.endCode = 0x08;
    w.Header(barHole);
    w.Data(std::vector<QByteArray>(70, B::RunRecord(0, 7, 2)));
    w.Trailer({B::Stats{}}, QByteArray::fromHex("DDDD00000000"));
    Seed(QStringLiteral("fuzz_interval_trends"), QStringLiteral("two"),
         QByteArray(1, '\0') + intervals.Slice(B::IntervalArea, 3 * B::PageSize));
    Seed(QStringLiteral("fuzz_interval_trends"), QStringLiteral("two-wrapped"),
         QByteArray(1, '\xFE') + intervals.Slice(B::IntervalArea, 3 * B::PageSize));

    B alarms;
    LogImageBuilder::Header alarm;
    alarm.logNo = 0;
    alarm.endCode = 0x08;
    alarms.PutAlarmTrend(0, alarm, B::AlarmRamp(1, 3));
    Seed(QStringLiteral("fuzz_alarm_trends"), QStringLiteral("one"),
         QByteArray(1, '\0') + alarms.Slice(B::AlarmArea, 384 + 16 * 40));
}
} // namespace

// An interval trend and an alarm trend as text lines: identity, start, a gas event and samples.
void TrendLineSeeds()
{
    Seed(QStringLiteral("fuzz_trend_lines"), QStringLiteral("interval"),
         "/01AAUSER-A    STATION-A    \n/01ABSN-TEXT-0001      0     \n/01AD1003151230450060        \n"
         "/01A102                     0007\nC01?4''\"\"00\n0000\n");
    Seed(QStringLiteral("fuzz_trend_lines"), QStringLiteral("alarm"),
         "/03BBABC123       0001 0     \n/03BD2405311305090002       \n/03B1\nKP0005\n");
}

// The deletion journal's input (fuzz/DeletionJournal_fuzz.cpp): the store's byte (Names' declared type,
// 0x80 for the index), the rows, each as its FolderID, Names and Types, then the journal's form and
// entries (1 + 32 k: the file row k reads; 0x10 more: in the other letter case).
QByteArray JournalRow(quint8 folderId, const QByteArray &bytesAsText, quint8 types)
{
    return QByteArray(1, char(folderId)) + char(2) + char(bytesAsText.size()) + bytesAsText + char(types);
}

void DeletionJournalSeeds()
{
    const QString t = QStringLiteral("fuzz_deletion_journal");
    // Two rows in 00/00 (a NULL FolderID) whose names another tool stored as bytes, then a journal
    // listing what they read, once in the other letter case; deleted as the deletion does, and at a start.
    const QByteArray rows = QByteArray(1, '\x02') + JournalRow(0, "iv01_SN1", 1) + JournalRow(0, "al02_SN2", 2);
    const QByteArray entries("\x01\x21\x31\x02");
    Seed(t, QStringLiteral("bytes-indexed"), QByteArray(1, '\x80') + rows + '\x04' + entries);
    Seed(t, QStringLiteral("bytes-at-start"), QByteArray(1, '\x81') + rows + '\x07' + entries);
    // Names declared NUMERIC, and with no type.
    Seed(t, QStringLiteral("numeric"), QByteArray(1, '\x82') + rows + '\x04' + entries);
    Seed(t, QStringLiteral("untyped"), QByteArray(1, '\x86') + rows + '\x04' + entries);
}

// Byte 0 the places of the records and their locks, byte 1 the step before which each record can be
// written again, byte 2 the records whose saves fail; then the record beside the store and, after a NUL,
// the user's record.
QByteArray UnstoredInput(quint8 places, quint8 writableFrom, quint8 failingSaves, const QByteArray &store,
                         const QByteArray &user)
{
    QByteArray input;
    input.append(char(places)).append(char(writableFrom)).append(char(failingSaves));
    return input + store + '\0' + user;
}

void UnstoredSeeds()
{
    const QString t = QStringLiteral("fuzz_unstored_downloads");
    const QByteArray listing("VQ3500 downloads not stored\nserial 3500-0001\nserial 3500-0099\n");
    const QByteArray copied("VQ3500 downloads not stored\r\nserial 3500-0098\r\nunidentified 0123456789abcdef\r\n");
    const QByteArray older("VQ3500 downloads not stored\nserial 3500-0098\nunidentified 0123456789abcdef\n");
    // Both records written; the instrument answers Update with the new number.
    Seed(t, QStringLiteral("written"), UnstoredInput(0x80, 0, 0, listing, older));
    // A folder in both places: the user's gone before the clear's questions after the first downloads,
    // the store's before the end.
    Seed(t, QStringLiteral("folders"), UnstoredInput(0x03, 0x3f, 0, QByteArray(), QByteArray()));
    // The store's lock a folder, the user's held by another copy; both go during the read of two numbers.
    Seed(t, QStringLiteral("locks"), UnstoredInput(0xc4, 0x56, 0, listing, listing));
    // The saves of the store's record fail until the clear, those of the user's until Update's write.
    Seed(t, QStringLiteral("failing"),
         UnstoredInput(0x00, 0xca, 0x03, listing, QByteArrayLiteral("VQ3500 downloads not stored\n")));
    // A link and a second name in the locks' places, gone right before the end.
    Seed(t, QStringLiteral("links"), UnstoredInput(0xb8, 0xff, 0, copied, listing));
}

// Byte 0 what stands at the store's path, bytes 1 and 2 its mode, then what the kind reads, the byte of
// the descriptor held on it, and files beside it (a name's form and letters, a count and the bytes).
void EmptyStoreSeeds()
{
    const QString t = QStringLiteral("fuzz_empty_store");
    Seed(t, QStringLiteral("empty-0660"), QByteArray("\x01\x01\xb0\x00", 4));
    Seed(t, QStringLiteral("empty-held-for-writing"), QByteArray("\x01\x01\xa4\x05", 4));
    Seed(t, QStringLiteral("second-name-held"), QByteArray("\x02\x01\x80\x03", 4));
    Seed(t, QStringLiteral("store"), QByteArray("\x05\x01\xa4\x00", 4));
    Seed(t, QStringLiteral("link-to-empty"), QByteArray("\x06\x01\xa4\x00", 4));
    Seed(t, QStringLiteral("header"), QByteArray("\x04\x01\xa4\x04" "abcd\x00", 9));
    // An empty file beside a file named as the build names its own, and a journal of the store's name.
    Seed(t, QStringLiteral("beside-build-name"),
         QByteArray("\x01\x01\xa4\x00\x43\x01\x02\x03\x04\x05\x06\x07\x08\x02hi\x00\x01j", 19));
    // The made store with its page size written over, cut to SQLite's name alone, and cut in a page, each
    // with a journal beside it.
    Seed(t, QStringLiteral("store-page-size-overwritten"),
         QByteArray("\x11\x01\xa4\x10\x04ZZZZ\x00\x00\x00\x08journal!", 19));
    Seed(t, QStringLiteral("store-cut-to-its-name"), QByteArray("\x11\x01\xa4\x00\x00\x80\x00\x00\x08journal!", 15));
    Seed(t, QStringLiteral("store-cut-in-a-page"), QByteArray("\x11\x01\xa4\x00\x00\xbf\x00\x00\x08journal!", 15));
}

// Lock files as UUCP and QSerialPort write them, the old binary form, a number without its newline, another
// program's lock under a running number, a name with control characters, a byte too large.
void PortLockSeeds()
{
    const QString t = QStringLiteral("fuzz_port_lock");
    Seed(t, QStringLiteral("uucp"), "      4242\n");
    Seed(t, QStringLiteral("qserialport"), "4243\nvq3500\nbench\n3d1219c7\n");
    Seed(t, QStringLiteral("binary"), QByteArray("\x92\x10\x00\x00", 4));
    Seed(t, QStringLiteral("no-newline"), "4244");
    Seed(t, QStringLiteral("another-program"), "4244\nvq3500\nbench\n");
    Seed(t, QStringLiteral("name-with-controls"), "4244\nvq\x1b[2J\r\n");
    Seed(t, QStringLiteral("too-large"), QByteArray("4244\n") + QByteArray(4092, ' '));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        qFatal("usage: vq_fuzz_seeds FOLDER");
    Folder = QString::fromLocal8Bit(argv[1]);
    DeletionPasswordHash::SetNewPasswordIterations(1);
    ReplySeeds();
    SettingsSeeds();
    StationSeeds();
    TrendSeeds();
    WalkerSeeds();
    TrendWalkerSeeds();
    TrendLineSeeds();
    StoredLogSeeds();
    DeletionJournalSeeds();
    UnstoredSeeds();
    EmptyStoreSeeds();
    PortLockSeeds();
    return 0;
}
