// One stored value of a trend's gas statistics or of a calibration-history or bump-test result, read
// through every view of the log: the Log Browse summary or table, the export text, the printed report
// and the Data page's preview. Each shows the cell the same way: the stored value where one is stored,
// "-----" where the store holds none, a date only beside a value that is shown.
#include "core/Db.h"
#include "core/Globals.h"
#include "core/LogKindRegistry.h"
#include "grid/TableData.h"
#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "logview/LogTables.h"
#include "navigator/LogPreview.h"
#include "print/frmPrint.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "testsupport/PrintFixtures_test.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/StoreRows.h"
#include "testsupport/TempDatabase.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{
struct StoredCell {
    const char *name;
    int kind;
    const char *table;       // Log_Head: the log's own row; a detail table: the log's newest row
    const char *assignments; // SQL "Column = literal, ..." written into that row
    // The cells every view shows: a trend's first gas (Avg, Max, Max Date/Time, Min, Min Date/Time,
    // Warning, Alarm); a history's newest date, line by line, gas slots 0 and 1 of each line.
    std::vector<const char *> cells;
};

void PrintTo(const StoredCell &c, std::ostream *os)
{
    *os << c.name;
}

const QStringList TrendCaptions{"Avg", "Max", "Max Date/Time", "Min", "Min Date/Time", "Warning", "Alarm"};

class StoredSummariesEverywhere : public ::testing::TestWithParam<StoredCell>
{
  protected:
    void SetUp() override
    {
        PrintFixtures::PinLocale();
        ASSERT_TRUE(db.IsValid());
        // The trend files beside the database, where the program looks for them.
        Globals::DataFolder = QDir(db.Folder()).filePath(QStringLiteral("Data"));
        seq = StoreRows::SeedEveryKind();
        const StoredCell &c = GetParam();
        ASSERT_TRUE(seq.contains(c.kind));
        const QString table = QLatin1String(c.table);
        // The names come from the case table below, never from outside.
        const QString where = table == QLatin1String("Log_Head")
                                  ? QStringLiteral("SeqNo = ?")
                                  : QStringLiteral("SeqNo = (Select SeqNo From %1 Where RelNo = ? "
                                                   "Order By Dates Desc Limit 1)")
                                        .arg(table);
        ASSERT_TRUE(db.Execute(QStringLiteral("Update %1 Set %2 Where %3;").arg(table, QLatin1String(c.assignments), where),
                               {seq[c.kind]}));
    }

    QStringList Expected() const
    {
        QStringList cells;
        for (const char *cell : GetParam().cells)
            cells << QString::fromUtf8(cell);
        return cells;
    }

    LogSources Sources() const
    {
        const int kind = GetParam().kind;
        clsLogRecord *record = interval ? static_cast<clsLogRecord *>(interval.get()) : history.get();
        return LogKindViews::SourcesOf(kind, seq[kind], Globals::DatabasePath, record);
    }

    bool IsTrend() const { return GetParam().kind == IntervalTrend; }
    int Lines() const { return GetParam().kind == BumpTest ? 3 : 2; }

    // The record the Log Browse page and the print engine read.
    void Load()
    {
        const qint32 key = seq[GetParam().kind];
        if (IsTrend()) {
            interval = std::make_unique<clsInterval>();
            interval->setSeqNo(key);
            ASSERT_TRUE(interval->ReLoad()) << interval->LastFailure().toStdString();
        } else {
            history = std::make_unique<clsHistory>();
            history->setSeqNo(key);
            ASSERT_TRUE(history->ReLoad()) << history->LastFailure().toStdString();
        }
    }

    QStringList BrowseCells() const
    {
        const LogTable built = LogTables::Build(Sources(), !IsTrend(), false);
        QStringList cells;
        if (IsTrend()) {
            for (int r = 9; r <= 15; ++r)
                cells << (built.summary ? built.summary->TextMatrix(r, 1) : QStringLiteral("(none)"));
            return cells;
        }
        for (int line = 1; line <= Lines(); ++line)
            for (int c = 3; c <= 4; ++c)
                cells << (built.table ? built.table->Text(line, c) : QStringLiteral("(none)"));
        return cells;
    }

    QStringList PreviewCells() const
    {
        Db store;
        EXPECT_TRUE(store.Open(Globals::DatabasePath));
        const int kind = GetParam().kind;
        const QChar letter = LogKindRegistry::Find(kind)->itemLetter;
        const LogPreview::Result preview = LogPreview::Show(store, QString::number(seq[kind]) + u' ' + letter);
        EXPECT_TRUE(preview.failure.isEmpty()) << preview.failure.toStdString();
        QStringList cells;
        if (IsTrend()) {
            for (int r = 9; r <= 15; ++r)
                cells << preview.table.Text(r, 1);
            return cells;
        }
        // One row per gas: date, gas, then the lines' values.
        for (int line = 0; line < Lines(); ++line)
            for (int gas = 1; gas <= 2; ++gas)
                cells << preview.table.Text(gas, 2 + line);
        return cells;
    }

    QStringList ExportCells() const
    {
        QString text, failure;
        EXPECT_TRUE(ExportText::MakeExportText(Sources(), ExportText::OptionsOf(1), nullptr, &text, &failure))
            << failure.toStdString();
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        if (IsTrend()) {
            const qsizetype gas = lines.indexOf(QRegularExpression(QStringLiteral("^Gas,Avg,.*")));
            return lines.value(gas + 1).split(u',').mid(1);
        }
        const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^No,Date/Time,.*")));
        QStringList cells;
        for (int line = 1; line <= Lines(); ++line)
            cells << lines.value(heading + line).split(u',').mid(3, 2);
        return cells;
    }

    QStringList PaperCells()
    {
        PrintFixtures::AnsweredEngine answers;
        frmPrint engine(answers.prompts, answers);
        engine.setDataType(GetParam().kind);
        engine.setSeqNo(seq[GetParam().kind]);
        engine.setRecord(interval ? static_cast<const clsLogRecord *>(interval.get()) : history.get());
        RecordingSurface paper(10000, 6000);
        const bool printed = IsTrend() ? engine.PrintSummary(paper) : engine.PrintHistory(paper);
        EXPECT_TRUE(printed) << engine.LastFailure().toStdString();
        // However long a value's text, it stands clear of its neighbours.
        EXPECT_TRUE(RecordingSurface::OverlappingTexts(paper.OpsOf(RecordingSurface::Kind::Text)).isEmpty());
        const QStringList texts = paper.Texts();
        QStringList cells;
        // Each row: its caption, then one cell per gas column.
        const QStringList captions = IsTrend() ? TrendCaptions
                                     : GetParam().kind == BumpTest
                                         ? QStringList{"Test Result", "Concentration", "Judge"}
                                         : QStringList{"Before", "After"};
        for (const QString &caption : captions) {
            const qsizetype at = texts.indexOf(caption, texts.indexOf(IsTrend() ? "Gas" : "No"));
            cells << texts.mid(at + 1, IsTrend() ? 1 : 2);
        }
        return cells;
    }

    void TearDown() override { Globals::DataFolder = previousDataFolder; }

    const QString previousDataFolder = Globals::DataFolder;
    TempDatabase db;
    QHash<int, qint32> seq;
    std::unique_ptr<clsInterval> interval;
    std::unique_ptr<clsHistory> history;
};

TEST_P(StoredSummariesEverywhere, ReadsTheSameOnTheBrowsePageTheExportThePaperAndThePreview)
{
    Load();
    EXPECT_EQ(BrowseCells(), Expected()) << "Log Browse";
    EXPECT_EQ(ExportCells(), Expected()) << "export";
    EXPECT_EQ(PaperCells(), Expected()) << "paper";
    EXPECT_EQ(PreviewCells(), Expected()) << "Data page preview";
}

// The seeded interval trend's first gas: CO, full scale 500, no decimal places, unit ppm, enabled;
// average 12, maximum 35 at 5/3 12:00, minimum 0 at 5/3 10:00, warning 200, alarm 400.
INSTANTIATE_TEST_SUITE_P(
    TrendStatistics, StoredSummariesEverywhere,
    ::testing::Values(
        StoredCell{"AsSeeded", 1, "Log_Head", "Gas1Avr = 12",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "200 ppm", "400 ppm"}},
        StoredCell{"NegativeMinimum", 1, "Log_Head", "Gas1Min = -2",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "-2 ppm", "05/03 10:00:00", "200 ppm", "400 ppm"}},
        StoredCell{"MaximumOverTheFullScale", 1, "Log_Head", "Gas1Max = 600, Gas1Warning = 550",
                   {"12 ppm", "OVER", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "550 ppm", "400 ppm"}},
        StoredCell{"GasDisabled", 1, "Log_Head", "Gas1Enable = 0",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "-----", "-----"}},
        StoredCell{"NoStatistics", 1, "Log_Head", "Gas1Max = -101, Gas1Avr = -101",
                   {"-----", "-----", "-----", "-----", "-----", "200 ppm", "400 ppm"}},
        StoredCell{"AverageNull", 1, "Log_Head", "Gas1Avr = NULL",
                   {"-----", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "200 ppm", "400 ppm"}},
        StoredCell{"MaximumNull", 1, "Log_Head", "Gas1Max = NULL",
                   {"-----", "-----", "-----", "-----", "-----", "200 ppm", "400 ppm"}},
        StoredCell{"MaximumDateNull", 1, "Log_Head", "Gas1MaxDate = NULL",
                   {"12 ppm", "35 ppm", "-----", "0 ppm", "05/03 10:00:00", "200 ppm", "400 ppm"}},
        StoredCell{"MinimumNull", 1, "Log_Head", "Gas1Min = NULL",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "-----", "-----", "200 ppm", "400 ppm"}},
        StoredCell{"MinimumDateNull", 1, "Log_Head", "Gas1MinDate = NULL",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "-----", "200 ppm", "400 ppm"}},
        StoredCell{"WarningNull", 1, "Log_Head", "Gas1Warning = NULL",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "-----", "400 ppm"}},
        StoredCell{"AlarmNull", 1, "Log_Head", "Gas1Alarm = NULL",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "200 ppm", "-----"}},
        StoredCell{"GasNameBlank", 1, "Log_Head", "Gas1Name = ' '",
                   {"-----", "-----", "-----", "-----", "-----", "-----", "-----"}},
        StoredCell{"EnableNullReadsEnabled", 1, "Log_Head", "Gas1Enable = NULL",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "200 ppm", "400 ppm"}},
        // A store made elsewhere may hold values no single holds: each shows its number.
        StoredCell{"BeyondASinglesRange", 1, "Log_Head", "Gas1Min = -1e39, Gas1Warning = 1e39, Gas1Avr = 4e38",
                   {"OVER", "35 ppm", "05/03 12:00:00", "-1000000000000000000000000000000000000000 ppm",
                    "05/03 10:00:00", "1000000000000000000000000000000000000000 ppm", "400 ppm"}},
        StoredCell{"FinerThanASingle", 1, "Log_Head", "Gas1Avr = 12.4999999999, Gas1Alarm = 399.4999999999",
                   {"12 ppm", "35 ppm", "05/03 12:00:00", "0 ppm", "05/03 10:00:00", "200 ppm", "399 ppm"}}),
    [](const ::testing::TestParamInfo<StoredCell> &info) { return std::string(info.param.name); });

// The seeded histories' newest dates: calibration 6/4/2010, gas 1 (CO, 500 ppm) 483 before and 500
// after, the second slot (a gas the log does not hold) 28.5 and 30; bump test 6/7/2010, gas 1 95 and
// 100 judged PASS, the second slot 3.1 and 10 judged FAIL.
INSTANTIATE_TEST_SUITE_P(
    HistoryResults, StoredSummariesEverywhere,
    ::testing::Values(
        StoredCell{"CalibrationAsSeeded", 3, "cHistory", "Gas2Before = 28.5",
                   {"483 ppm", "-----", "500 ppm", "-----"}},
        // A blank name is a gas the log does not have, whatever the other columns hold; the store's
        // own writer puts a single blank and -101 decimal places for a gas without a name.
        StoredCell{"CalibrationGasNameBlank", 3, "Log_Head", "Gas1Name = ''",
                   {"-----", "-----", "-----", "-----"}},
        StoredCell{"CalibrationGasNameBlankNoDecimalPlaces", 3, "Log_Head", "Gas1Name = ' ', Gas1Point = -101, Gas1Unit = ' '",
                   {"-----", "-----", "-----", "-----"}},
        StoredCell{"CalibrationBeforeNull", 3, "cHistory", "Gas1Before = NULL",
                   {"-----", "-----", "500 ppm", "-----"}},
        StoredCell{"CalibrationAfterNull", 3, "cHistory", "Gas1After = NULL",
                   {"483 ppm", "-----", "-----", "-----"}},
        StoredCell{"CalibrationNegativeAndOverTheFullScale", 3, "cHistory", "Gas1Before = -2, Gas1After = 600",
                   {"-2 ppm", "-----", "600 ppm", "-----"}},
        StoredCell{"CalibrationBeyondASinglesRange", 3, "cHistory", "Gas1Before = -1e39, Gas1After = 1e39",
                   {"-1000000000000000000000000000000000000000 ppm", "-----",
                    "1000000000000000000000000000000000000000 ppm", "-----"}},
        StoredCell{"BumpAsSeeded", 10, "Bump", "Gas2Judge = 1",
                   {"95 ppm", "-----", "100 ppm", "-----", "PASS", "-----"}},
        StoredCell{"BumpGasNameBlankNoDecimalPlaces", 10, "Log_Head", "Gas1Name = ' ', Gas1Point = -101, Gas1Unit = ' '",
                   {"-----", "-----", "-----", "-----", "-----", "-----"}},
        StoredCell{"BumpBeforeNull", 10, "Bump", "Gas1Before = NULL",
                   {"-----", "-----", "100 ppm", "-----", "PASS", "-----"}},
        StoredCell{"BumpAfterNull", 10, "Bump", "Gas1After = NULL",
                   {"95 ppm", "-----", "-----", "-----", "PASS", "-----"}},
        StoredCell{"BumpJudgeNull", 10, "Bump", "Gas1Judge = NULL",
                   {"95 ppm", "-----", "100 ppm", "-----", "-----", "-----"}},
        StoredCell{"BumpJudgedFail", 10, "Bump", "Gas1Judge = 1",
                   {"95 ppm", "-----", "100 ppm", "-----", "FAIL", "-----"}},
        // A judge stored with a fraction reads as the nearest whole number, a half as the even one.
        StoredCell{"BumpJudgeOnePointSeven", 10, "Bump", "Gas1Judge = 1.7",
                   {"95 ppm", "-----", "100 ppm", "-----", "PASS", "-----"}},
        StoredCell{"BumpJudgeOneAndAHalf", 10, "Bump", "Gas1Judge = 1.5",
                   {"95 ppm", "-----", "100 ppm", "-----", "PASS", "-----"}},
        StoredCell{"BumpJudgeTwoAndAHalf", 10, "Bump", "Gas1Judge = 2.5",
                   {"95 ppm", "-----", "100 ppm", "-----", "PASS", "-----"}},
        StoredCell{"BumpJudgeSevenTenths", 10, "Bump", "Gas1Judge = 0.7",
                   {"95 ppm", "-----", "100 ppm", "-----", "FAIL", "-----"}},
        StoredCell{"BumpJudgeAHalf", 10, "Bump", "Gas1Judge = 0.5",
                   {"95 ppm", "-----", "100 ppm", "-----", "-----", "-----"}},
        StoredCell{"BumpJudgeBeyondSixteenBits", 10, "Bump", "Gas1Judge = 65538",
                   {"95 ppm", "-----", "100 ppm", "-----", "-----", "-----"}},
        StoredCell{"BumpBeyondASinglesRange", 10, "Bump", "Gas1After = 1e39",
                   {"95 ppm", "-----", "1000000000000000000000000000000000000000 ppm", "-----", "PASS", "-----"}}),
    [](const ::testing::TestParamInfo<StoredCell> &info) { return std::string(info.param.name); });
} // namespace
