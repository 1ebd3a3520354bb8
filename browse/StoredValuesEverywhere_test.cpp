// One stored value that is NULL or out of range, in a column of each kind an event log holds (text,
// event code, power flag, date), read through every view of the log: the Log Browse table, the Data
// page's preview, the export text and the printed report. Each shows the newest row the same way.
#include "core/Db.h"
#include "core/Globals.h"
#include "core/LogKindRegistry.h"
#include "grid/TableData.h"
#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "logview/LogTables.h"
#include "navigator/LogPreview.h"
#include "print/frmPrint.h"
#include "testsupport/PrintFixtures_test.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/StoreRows.h"
#include "testsupport/TempDatabase.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{
// One case: a literal written into one column of a log's newest row, with the row as every view
// should then show it. date is the screen and paper form, exportDate is the export form, and an
// empty string is a blank cell.
struct StoredValue {
    const char *name;
    int kind;
    const char *table;
    const char *column;
    const char *stored; // SQL literal written into the newest row of the log
    // The newest row as every view shows it: its date (screen and paper, export) and the cells after it.
    const char *date;
    const char *exportDate;
    std::vector<const char *> cells;
};

// Google Test prints a failing parameter through this function, so a failure names its case
// instead of dumping the struct.
void PrintTo(const StoredValue &c, std::ostream *os)
{
    *os << c.name;
}

class StoredValuesEverywhere : public ::testing::TestWithParam<StoredValue>
{
  protected:
    void SetUp() override
    {
        // The locale is pinned before anything is formatted, because the screen dates such as
        // "6/10/2010 10:00:00 AM" depend on it.
        PrintFixtures::PinLocale();
        ASSERT_TRUE(db.IsValid());
        // The seeded trend files go beside the store, not into the folder the tests run in.
        Globals::DataFolder = QDir(db.Folder()).filePath(QStringLiteral("Data"));
        // DataFolder must point at the temporary folder before seeding, since seeding writes the
        // trend files there.
        seq = StoreRows::SeedEveryKind();
        const StoredValue &c = GetParam();
        // Without this check, seq[c.kind] would insert 0 and the update would match no row,
        // letting the case pass against the seeded values.
        ASSERT_TRUE(seq.contains(c.kind));
        // The names come from the case table above, never from outside.
        ASSERT_TRUE(db.Execute(QStringLiteral("Update %1 Set %2 = %3 Where SeqNo = (Select SeqNo From %1 "
                                              "Where RelNo = ? Order By Dates Desc Limit 1);")
                                   .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.stored)),
                               {seq[c.kind]}));
    }

    QStringList Expected(bool exported) const
    {
        const StoredValue &c = GetParam();
        // For example, PowerFlagOn gives {"6/10/2010 10:00:00 AM", "ON"} on screen and
        // {"2010/06/10 10:00:00", "ON"} for the export.
        QStringList row{QString::fromUtf8(exported ? c.exportDate : c.date)};
        for (const char *cell : c.cells)
            row << QString::fromUtf8(cell);
        return row;
    }

    LogSources Sources() const
    {
        const int kind = GetParam().kind;
        // No loaded record is passed, so the event rows are read from the store alone.
        return LogKindViews::SourcesOf(kind, seq[kind], Globals::DatabasePath, nullptr);
    }

    // DataFolder is process-wide, so it is restored for the tests that run after this one.
    void TearDown() override { Globals::DataFolder = previousDataFolder; }

    // Member initialisers run before SetUp, so this captures the folder as it was before the
    // fixture changed it.
    const QString previousDataFolder = Globals::DataFolder;
    TempDatabase db;
    QHash<int, qint32> seq;
};

TEST_P(StoredValuesEverywhere, ReadsTheSameOnTheTableThePreviewTheExportAndThePaper)
{
    const StoredValue &c = GetParam();
    // The number of cells after the date. It sizes both the preview read and the paper slice.
    const int columns = int(c.cells.size());

    const LogTable built = LogTables::Build(Sources(), true, false);
    ASSERT_TRUE(built.read) << built.failure.toStdString();
    ASSERT_TRUE(built.table);
    // The table adds a number column, "1", ahead of the date; the preview has none.
    EXPECT_EQ(built.table->RowTexts(1), QStringList{"1"} + Expected(false)) << "Log Browse table";

    Db store;
    ASSERT_TRUE(store.Open(Globals::DatabasePath));
    const QChar letter = LogKindRegistry::Find(c.kind)->itemLetter;
    // The Data page names an item by its sequence number, a space and the kind's item letter.
    const LogPreview::Result preview = LogPreview::Show(store, QString::number(seq[c.kind]) + u' ' + letter);
    ASSERT_TRUE(preview.failure.isEmpty()) << preview.failure.toStdString();
    QStringList previewRow;
    // The preview's column 0 is the date and columns 1 through columns are the cells, so the bound
    // is inclusive.
    for (int col = 0; col <= columns; ++col)
        previewRow << preview.table.Text(1, col);
    EXPECT_EQ(previewRow, Expected(false)) << "Data page preview";

    QString text, failure;
    ASSERT_TRUE(ExportText::MakeExportText(Sources(), ExportText::OptionsOf(1), nullptr, &text, &failure))
        << failure.toStdString();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^No,Date/Time,.*")));
    // Without this check, a missing heading would make heading + 1 equal 0, and the first line of
    // the file would be compared instead.
    ASSERT_GE(heading, 0) << text.toStdString();
    // For example, PowerFlagNull expects "1,2010/06/10 10:00:00," with an empty last field.
    EXPECT_EQ(lines.value(heading + 1), (QStringList{"1"} + Expected(true)).join(u',')) << "export";

    PrintFixtures::AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(c.kind);
    engine.setSeqNo(seq[c.kind]);
    RecordingSurface paper(10000, 6000);
    ASSERT_TRUE(engine.PrintEventReport(paper)) << engine.LastFailure().toStdString();
    const QStringList printed = paper.Texts();
    const qsizetype no = printed.indexOf(QStringLiteral("No"));
    ASSERT_GE(no, 0);
    // After "No" come the date caption and one caption per cell, which is 2 + columns texts. The
    // row follows: number, date and cells. For one cell the slice is mid(no + 3, 3), giving "1",
    // the date and the cell.
    EXPECT_EQ(printed.mid(no + 2 + columns, 2 + columns), QStringList{"1"} + Expected(false)) << "paper";
}

// The seeded logs' newest rows: power OFF at 6/10/2010 10:00, alarm event "CO" "ALARM" at 6/8/2010
// 8:11, the one trouble event "Body" "Fail(ALK.)" at midnight of 6/9/2010.
INSTANTIATE_TEST_SUITE_P(
    EventColumns, StoredValuesEverywhere,
    ::testing::Values(
        StoredValue{"PowerFlagNull", 7, "Power_Event", "Power_Type", "NULL", "6/10/2010 10:00:00 AM",
                    "2010/06/10 10:00:00", {""}},
        StoredValue{"PowerFlagOutOfRange", 7, "Power_Event", "Power_Type", "1e300", "6/10/2010 10:00:00 AM",
                    "2010/06/10 10:00:00", {""}},
        StoredValue{"PowerFlagOn", 7, "Power_Event", "Power_Type", "1", "6/10/2010 10:00:00 AM",
                    "2010/06/10 10:00:00", {"ON"}},
        StoredValue{"EventCodeNull", 5, "Alarm_Event", "Alarm_Type", "NULL", "6/8/2010 8:11:00 AM",
                    "2010/06/08 08:11:00", {"CO", ""}},
        StoredValue{"EventCodeOutOfRange", 5, "Alarm_Event", "Alarm_Type", "1e30", "6/8/2010 8:11:00 AM",
                    "2010/06/08 08:11:00", {"CO", ""}},
        StoredValue{"EventCodeInfinite", 6, "Trouble_Event", "Alarm_Type", "-9e999", "6/9/2010",
                    "2010/06/09 00:00:00", {"Body", ""}},
        StoredValue{"GasNameNull", 5, "Alarm_Event", "GasName", "NULL", "6/8/2010 8:11:00 AM",
                    "2010/06/08 08:11:00", {"", "ALARM"}},
        StoredValue{"GasNameNumber", 5, "Alarm_Event", "GasName", "12.5", "6/8/2010 8:11:00 AM",
                    "2010/06/08 08:11:00", {"12.5", "ALARM"}},
        StoredValue{"DateNull", 6, "Trouble_Event", "Dates", "NULL", "", "", {"Body", "Fail(ALK.)"}},
        StoredValue{"DateOutOfRange", 6, "Trouble_Event", "Dates", "1e300", "", "", {"Body", "Fail(ALK.)"}}),
    [](const ::testing::TestParamInfo<StoredValue> &info) { return std::string(info.param.name); });
} // namespace

namespace
{
// Rows of one moment are listed in the order they were stored, by every view alike.
TEST(StoredOrderEverywhere, RowsOfOneMomentKeepTheirStoredOrderOnEveryView)
{
    PrintFixtures::PinLocale();
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    // There is no TearDown here, so the folder is swapped only around seeding and put back at
    // once. A failing ASSERT further on then cannot leave it changed.
    const QString previousDataFolder = Globals::DataFolder;
    Globals::DataFolder = QDir(db.Folder()).filePath(QStringLiteral("Data"));
    const QHash<int, qint32> seq = StoreRows::SeedEveryKind();
    Globals::DataFolder = previousDataFolder;
    const qint32 log = seq.value(TroubleEvents);
    // Removing the seeded trouble rows leaves only the three inserted below.
    ASSERT_TRUE(db.Execute(QStringLiteral("Delete From Trouble_Event Where RelNo = ?;"), {log}));
    const double at = DateValue::fromParts(2010, 6, 9, 12, 0, 0)->value();
    // All three rows share one moment and are stored out of alphabetical order. A view ordering by
    // name would show Alpha, Mid, Zeta and fail.
    for (const char *gas : {"Zeta", "Alpha", "Mid"})
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Trouble_Event (RelNo, Dates, GasName, Alarm_Type) "
                                              "Values (?, ?, ?, -150);"),
                               {log, at, QString::fromLatin1(gas)}));
    const QStringList stored{"Zeta", "Alpha", "Mid"};

    const LogSources sources = LogKindViews::SourcesOf(TroubleEvents, log, Globals::DatabasePath, nullptr);
    const LogTable built = LogTables::Build(sources, true, false);
    ASSERT_TRUE(built.table);
    QStringList table;
    // The gas name is in column 2, after the number and date columns.
    for (int r = 1; r <= 3; ++r)
        table << built.table->Text(r, 2);
    EXPECT_EQ(table, stored) << "Log Browse table";

    Db store;
    ASSERT_TRUE(store.Open(Globals::DatabasePath));
    const LogPreview::Result preview = LogPreview::Show(store, QString::number(log) + QStringLiteral(" W"));
    QStringList previewed;
    for (int r = 1; r <= 3; ++r)
        previewed << preview.table.Text(r, 1);
    EXPECT_EQ(previewed, stored) << "Data page preview";

    QString text, failure;
    ASSERT_TRUE(ExportText::MakeExportText(sources, ExportText::OptionsOf(1), nullptr, &text, &failure));
    // Identical timestamps must still be numbered 1 to 3 in stored order, and -150 reads as
    // "Fail(ALK.)".
    EXPECT_TRUE(text.contains(QStringLiteral("1,2010/06/09 12:00:00,Zeta,Fail(ALK.)\r\n"
                                             "2,2010/06/09 12:00:00,Alpha,Fail(ALK.)\r\n"
                                             "3,2010/06/09 12:00:00,Mid,Fail(ALK.)\r\n")))
        << text.toStdString();

    PrintFixtures::AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(TroubleEvents);
    engine.setSeqNo(log);
    RecordingSurface paper(10000, 6000);
    ASSERT_TRUE(engine.PrintEventReport(paper)) << engine.LastFailure().toStdString();
    QStringList printed;
    // Only the three names are kept, so their order among all the printed texts is the printed row
    // order.
    for (const QString &t : paper.Texts())
        if (stored.contains(t))
            printed << t;
    EXPECT_EQ(printed, stored) << "paper";
}
} // namespace
