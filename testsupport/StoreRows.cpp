/*
 * Helpers that write straight into the program's default store through Db, each opening its own
 * connection. AddRow inserts a row, Count counts rows and WriteTrendFile writes a binary trend
 * file. SeedEveryKind combines them into one log head of each seeded type, with its detail rows
 * and, for the first instrument, trend files in the data folder.
 */
#include "testsupport/StoreRows.h"

#include "core/Db.h"
#include "core/Globals.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreRows
{

qint32 AddRow(const QString &table, const QVariantMap &columns)
{
    Db db;
    if (!db.Open())
        return 0;
    // A missing SeqNo comes from NextSeqNo, and a caller's is used as given; that value as int is
    // returned on success, 0 when the open or insert fails.
    QVariantMap row = columns;
    if (!row.contains(QStringLiteral("SeqNo")))
        row.insert(QStringLiteral("SeqNo"), db.NextSeqNo(table));
    QStringList marks;
    QVariantList values;
    // A QVariantMap iterates in key order, the order keys() also gives, so each column name lines
    // up with its placeholder and value.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        marks << QStringLiteral("?");
        values << it.value();
    }
    const QString sql = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(table, row.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return db.Execute(sql, values) ? row.value(QStringLiteral("SeqNo")).toInt() : 0;
}

qint32 AddLog(const QVariantMap &columns)
{
    return AddRow(QStringLiteral("Log_head"), columns);
}

int Count(const QString &table, qint64 relNo)
{
    Db db;
    if (!db.Open())
        return -1;
    // A negative relNo counts the whole table, any other only that log's rows; -1 when the store
    // cannot be opened or the query fails.
    const DbRecordSet rs =
        relNo < 0 ? db.OpenRecordset(QStringLiteral("Select Count(*) As N From %1").arg(table))
                  : db.OpenRecordset(QStringLiteral("Select Count(*) As N From %1 Where RelNo = ?").arg(table), {relNo});
    return rs.IsOpen() ? int(rs.IntField(QStringLiteral("N"))) : -1;
}

bool WriteTrendFile(const QString &path, int records, const QVector<float> &values)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // Each record is a little-endian double (40000 plus the record number) and five floats, the
    // first from values or 0: 28 bytes, so 48 records make 1,344.
    for (int n = 0; n < records; ++n) {
        // The precision setting governs both double and float, so it is switched per field; left
        // at single, the double would take 4 bytes.
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << double(40000 + n);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << (n < values.size() ? values.at(n) : 0.0f) << 0.0f << 0.0f << 0.0f << 0.0f;
    }
    return out.status() == QDataStream::Ok;
}

namespace
{
double Day(int y, int m, int d, int h = 0, int mi = 0)
{
    return DateValue::fromParts(y, m, d, h, mi)->value();
}

// dcount: the samples the log counts (a trend's file holds as many records; its events are none here).
QVariantMap Head(int types, const QString &name, bool first, const QString &month, int dcount = 720)
{
    // Month "05/10" gives month 5 from its first two digits: Dates 2010-05-03 09:30, Last 17:45.
    // The second instrument gets a station of 16 dashes and no user.
    QVariantMap row{{"Types", types},
                    {"Names", name},
                    {"SerialNo", first ? "VQ-0001" : "VQ-0002"},
                    {"StationID", first ? "ROOM 1" : QString(16, u'-')},
                    {"UserID", first ? "ALICE" : ""},
                    {"FolderID", month},
                    {"Dates", Day(2010, month.left(2).toInt(), 3, 9, 30)},
                    {"Last", Day(2010, month.left(2).toInt(), 3, 17, 45)},
                    {"Dcount", dcount},
                    {"Interval", 10},
                    {"Sampling", 0}};
    // Per gas, in order: Name, Full, Point, Unit, Avr, Max, Warning and Alarm, mapped below by
    // index; MaxDate and MinDate stay on 2010-05-03 whatever the month.
    const QList<QVariantList> gases{{"CO", 500, 0, "ppm", 12, 35, 200, 400},
                                    {"H2S", 30, 1, "ppm", 0.8, 2.4, 5, 10},
                                    {"O2", 25, 1, "%", 20.9, 20.9, 19.5, 18}};
    for (int g = 0; g < gases.size(); ++g) {
        const QVariantList &v = gases.at(g);
        const QString p = QStringLiteral("Gas%1").arg(g + 1);
        row.insert({{p + "Name", v[0]}, {p + "Full", v[1]}, {p + "Point", v[2]}, {p + "Unit", v[3]},
                    {p + "Enable", 1}, {p + "Avr", v[4]}, {p + "Max", v[5]}, {p + "Min", 0},
                    {p + "MaxDate", Day(2010, 5, 3, 12, 0)}, {p + "MinDate", Day(2010, 5, 3, 10, 0)},
                    {p + "Warning", v[6]}, {p + "Alarm", v[7]}});
    }
    return row;
}
} // namespace

QHash<int, qint32> SeedEveryKind()
{
    QHash<int, qint32> seq;
    // Values cycle 5 to 44 (5 + n % 40); a file of at least 361 records gets `alarm` at record
    // 360, so the alarm file peaks at 212 there.
    const auto trendFile = [](const QString &name, int records, float alarm) {
        QVector<float> values(records);
        for (int n = 0; n < records; ++n)
            values[n] = float(5 + n % 40);
        if (records >= 361)
            values[360] = alarm;
        WriteTrendFile(QDir(Globals::DataFolder).filePath(QStringLiteral("10/05/") + name + ".Dat"), records, values);
    };
    // The hash maps each type to its head's SeqNo: types 1, 9, 2 and 11 belong to VQ-0001 in 05/10
    // with trend files, the rest to VQ-0002 in 06/10.
    seq[1] = AddLog(Head(1, "iv03093000_VQ-0001", true, "05/10", 48));
    AddRow("Interval_Data", {{"RelNo", seq[1]}, {"Datetimes", Day(2010, 5, 3, 9, 30)}, {"Gas1Value", 12}});
    trendFile("iv03093000_VQ-0001", 48, 0);
    seq[9] = AddLog(Head(9, "bh03100000_VQ-0001", true, "05/10", 12));
    trendFile("bh03100000_VQ-0001", 12, 0);
    seq[2] = AddLog(Head(2, "al03113000_VQ-0001", true, "05/10"));
    AddRow("Alarm_Data", {{"RelNo", seq[2]}, {"Datetimes", Day(2010, 5, 3, 11, 30)}, {"Gas1Value", 210}});
    trendFile("al03113000_VQ-0001", 720, 212.0f);
    seq[11] = AddLog(Head(11, "ss03120000_VQ-0001", true, "05/10"));
    AddRow("SnapShot", {{"RelNo", seq[11]}, {"Dates", Day(2010, 5, 3, 12, 0)}, {"Gas1Name", "CH4"},
                        {"Gas1val", 12.5}, {"Range", 1}, {"Unit1", "%LEL"}, {"Unit2", "ppm"}});

    seq[3] = AddLog(Head(3, "ch_VQ-0002", false, "06/10"));
    for (int i = 0; i < 4; ++i)
        AddRow("cHistory", {{"RelNo", seq[3]}, {"Dates", Day(2010, 6, 1 + i)}, {"Gas1Before", 480 + i},
                            {"Gas1After", 500}, {"Gas2Before", 28.5}, {"Gas2After", 30}});
    seq[10] = AddLog(Head(10, "bt_VQ-0002", false, "06/10"));
    AddRow("Bump", {{"RelNo", seq[10]}, {"Dates", Day(2010, 6, 7)}, {"Gas1Before", 95}, {"Gas1After", 100},
                    {"Gas1Judge", 2}, {"Gas2Before", 3.1}, {"Gas2After", 10}, {"Gas2Judge", 1}});
    seq[5] = AddLog(Head(5, "ae_VQ-0002", false, "06/10"));
    // Twelve events a minute apart from 08:00, alternating -103 for even i and -104 for odd, six
    // of each.
    for (int i = 0; i < 12; ++i)
        AddRow("Alarm_Event", {{"RelNo", seq[5]}, {"Dates", Day(2010, 6, 8, 8, i)}, {"GasName", "CO"},
                               {"Alarm_Type", i % 2 ? -104 : -103}});
    seq[6] = AddLog(Head(6, "te_VQ-0002", false, "06/10"));
    AddRow("Trouble_Event", {{"RelNo", seq[6]}, {"Dates", Day(2010, 6, 9)}, {"GasName", "Body"}, {"Alarm_Type", -150}});
    seq[7] = AddLog(Head(7, "VQ-0002", false, "06/10"));
    for (int i = 0; i < 3; ++i)
        AddRow("Power_Event", {{"RelNo", seq[7]}, {"Dates", Day(2010, 6, 10, 8 + i)}, {"Power_Type", i % 2}});
    seq[8] = AddLog(Head(8, "sc_VQ-0002", false, "06/10"));
    AddRow("cLatestHist", {{"SerialNo", "VQ-0002"}});
    return seq;
}

} // namespace StoreRows
