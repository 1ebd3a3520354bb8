// A store as a user may copy it in from elsewhere: one log of the kind the input chooses, every
// column of its Log_Head row and of its detail rows taken from the input (NULL, any double - infinity,
// NaN, 1e300 -, small numbers, texts), and the rest of the input as its trend data file. Every builder
// of the viewers runs over it: the Data page's preview, the Log Browse tables and summaries, the
// export texts, the detail window's table, summary and export, the graph set up and drawn, and the
// printed reports.
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/LogKindRegistry.h"
#include "fuzz/FuzzSupport.h"
#include "graph/GraphSetup.h"
#include "grid/TableData.h"
#include "logview/AlarmTrendGraph.h"
#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "logview/LogTables.h"
#include "logview/TrendExport.h"
#include "navigator/LogPreview.h"
#include "print/PrintDevices.h"
#include "print/PrintKinds.h"
#include "print/frmPrint.h"
#include "records/LogNames.h"
#include "records/clsAlarm.h"
#include "records/clsAlarmEvent.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsPowerEvent.h"
#include "records/clsSnapShot.h"
#include "records/clsTroubleEvent.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/StoreRows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstring>
#include <memory>

namespace
{
const int Kinds[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
const QString FolderId = QStringLiteral("05/24");
const QString LogName = QStringLiteral("al31130000_SN1");

// The input, with the values a column takes.
class Input : public FuzzSupport::InputBytes
{
  public:
    using InputBytes::InputBytes;
    double Double()
    {
        char raw[8] = {};
        for (char &c : raw)
            c = char(Byte());
        double d;
        std::memcpy(&d, raw, sizeof d);
        return d;
    }
    QString Text()
    {
        const int length = Byte() % 12;
        QByteArray t;
        for (int i = 0; i < length; ++i)
            t += char(Byte());
        return QString::fromLatin1(t);
    }
};

struct Column {
    QString name;
    QString type;
};

// Every table's columns as the schema made them.
QHash<QString, QList<Column>> Columns()
{
    QHash<QString, QList<Column>> columns;
    Db db;
    db.Open();
    for (const QString &table : DatabaseSchema::TableNames()) {
        DbRecordSet rs = db.OpenRecordset(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            columns[table] << Column{rs.TextField(QStringLiteral("name")), rs.TextField(QStringLiteral("type")).toUpper()};
    }
    return columns;
}

// A column's value: NULL, any double, a small number, a text, or a value of the column's own type.
QVariant ValueOf(const Column &column, Input &in)
{
    switch (in.Byte() % 8) {
    case 0: return QVariant();
    case 1: return in.Double();
    case 2: return int(qint8(in.Byte()));
    case 3: return in.Text();
    default: break;
    }
    if (column.type.startsWith(QLatin1String("INT")))
        return int(qint16(in.Byte() | in.Byte() << 8));
    if (column.type.startsWith(QLatin1String("REAL")))
        return 45000.0 + in.Byte() + in.Byte() / 256.0; // a date of 2023
    return in.Text();
}

QVariantMap RowOf(const QList<Column> &columns, Input &in)
{
    QVariantMap row;
    for (const Column &c : columns)
        if (c.name != QLatin1String("SeqNo"))
            row.insert(c.name, ValueOf(c, in));
    return row;
}

void ResetStore(const QHash<QString, QList<Column>> &columns)
{
    Db db;
    db.Open();
    for (const QString &table : columns.keys())
        db.Execute(QStringLiteral("Delete From %1").arg(table));
    QDir(Globals::DataFolder).removeRecursively();
}

// One log of `kind` with SeqNo 1, its detail rows pointing to it and its trend file.
void Store(int kind, Input &in, const QHash<QString, QList<Column>> &columns)
{
    const bool placed = in.Byte() % 4 != 0; // mostly a log whose trend file can be found
    QVariantMap head = RowOf(columns.value(QStringLiteral("Log_Head")), in);
    head.insert(QStringLiteral("SeqNo"), 1);
    head.insert(QStringLiteral("Types"), kind);
    if (placed) {
        head.insert(QStringLiteral("FolderID"), FolderId);
        head.insert(QStringLiteral("Names"), LogName);
    }
    StoreRows::AddLog(head);
    for (const QString &table : columns.keys()) {
        if (table == QLatin1String("Log_Head"))
            continue;
        const int rows = in.Byte() % 4;
        for (int r = 0; r < rows; ++r) {
            QVariantMap row = RowOf(columns.value(table), in);
            if (in.Byte() % 8 != 0)
                row.insert(QStringLiteral("RelNo"), 1);
            StoreRows::AddRow(table, row);
        }
    }
    if (LogNames::EnsureTrendFolder(FolderId)) {
        QFile file(LogNames::TrendFilePath(FolderId, LogName));
        if (file.open(QIODevice::WriteOnly))
            file.write(in.Rest());
    }
}

void Export(const LogSources &sources)
{
    // Comma separated with the unit in the value's field, tab separated with a unit field of its own.
    for (int type : {1, 5}) {
        QByteArray bytes;
        QBuffer file(&bytes);
        file.open(QIODevice::WriteOnly);
        QString text, failure;
        ExportText::MakeExportText(sources, ExportText::OptionsOf(type), &file, &text, &failure);
    }
}

// Devices of report bodies printed straight onto a surface: no job is started.
struct NoDevices : PrintDevices {
    qint16 ChoosePrinter(QWidget *) override { return -1; }
    std::unique_ptr<PrintSurface> Open(int, UserPrompts &, QWidget *, QString *) override { return nullptr; }
    DateValue Now() const override { return DateValue(45000.5); }
};

// The print engine's report bodies on a recording surface; the data table prints the built table.
void Print(const LogSources &sources, std::shared_ptr<const TableData> table)
{
    ScriptedPrompts prompts;
    prompts.defaultAnswer = QMessageBox::Ok;
    NoDevices devices;
    frmPrint engine(prompts, devices);
    engine.setDataType(sources.Kind());
    engine.setSeqNo(1);
    engine.setTable(table ? table : std::make_shared<TextTable>());
    engine.setRecord(sources.record);
    RecordingSurface surface(10000, 14000);
    engine.PrintPageHeader(surface);
    if (const PrintKinds::Row *row = PrintKinds::Find(sources.Kind()))
        (engine.*row->body)(surface);
    if (sources.Kind() == AlarmTrend && engine.BuildTrendGraph())
        engine.PrintTrendGraph(surface);
}

// The alarm trend's graph, set up and drawn, and its export text as the detail window writes it.
void AlarmViews(const clsAlarm &alarm)
{
    for (int type : {1, 5})
        TrendExport::AlarmText(alarm, ExportText::OptionsOf(type));
    Graph::Model model;
    Graph::Load(model, AlarmTrendGraph::Build(alarm, {true, true}));
    model.SetDrawWidth = 9000;
    model.SetDrawHeight = 5000;
    RecordingSurface surface(10000, 6000);
    Graph::DrawOnSurface(model, surface, Graph::ScreenUnits{});
}


void RunViewers(int kind)
{
    Db db;
    if (!db.Open())
        return;
    if (const LogKindRegistry::LogKind *k = LogKindRegistry::Find(kind))
        LogPreview::Show(db, QStringLiteral("1 ") + k->itemLetter);

    // The kind's record reloaded as the Log Browse page reloads it.
    const LogKindViews::Row *view = LogKindViews::Find(kind);
    std::unique_ptr<clsLogRecord> record = view && view->newRecord ? view->newRecord() : nullptr;
    if (record)
        LogKindViews::Reload(*view, *record, 1, Globals::DatabasePath, {});
    const LogSources sources = LogKindViews::SourcesOf(kind, 1, Globals::DatabasePath, record.get());

    const LogTable built = LogTables::Build(sources, true, false);
    // Every cell of the table is made, as the grid and the paper make them.
    if (built.table)
        for (int r = 0; r < built.table->Rows(); ++r)
            built.table->RowTexts(r);
    if (const clsAlarm *alarm = LogKindViews::RecordAs<clsAlarm>(sources))
        AlarmViews(*alarm);
    Export(sources);
    Print(sources, built.table);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv, true);
    Globals::DatabasePath = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.mdb"));
    DatabaseSchema::BuildDatabaseFile(Globals::DatabasePath, DatabaseSchema::CreateStatements());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHash<QString, QList<Column>> columns = Columns();
    Input in(FuzzSupport::Bytes(data, size));
    const int kind = Kinds[in.Byte() % std::size(Kinds)];
    ResetStore(columns);
    Store(kind, in, columns);
    RunViewers(kind);
    return 0;
}
