// Graph reports and data tables of trend logs: alarm trends stored by the import and reloaded, and
// table grids as the pages fill them.
#include "core/Settings.h"
#include "core/modGasCommon.h"
#include "graph/GraphData.h"
#include "grid/Grid.h"
#include "core/GasStates.h"
#include "testsupport/PrintFixtures_test.h"
#include "print/PrintTargets.h"
#include "print/Printers.h"
#include "records/clsAlarm.h"
#include "records/clsAlarms.h"
#include "records/clsInterval.h"
#include "testsupport/AlarmInMemory.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"
#include "testsupport/CaseNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PrintFixtures;
using Kind = RecordingSurface::Kind;

namespace
{
// An alarm trend of 720 samples stored by the import: gas 0 "CH4", full scale 100.0 %LEL, one
// decimal place; sample i reads (i + 1) / 10 but for the samples changed by `edit`.
template <typename Edit> qint32 StoreAlarmTrend(Edit edit, quint8 interval = 2)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header;
    header.logNo = 0; // the block of the samples
    header.serialNo = "ABC123";
    header.interval = interval;
    header.date = LogImageBuilder::Date(2024, 5, 31, 13, 5, 9);
    auto samples = TrendImageBuilder::AlarmRamp(1, 1);
    edit(samples);
    image.PutAlarmTrend(0, header, samples);
    ImageFolder folder;
    clsInstrument instrument;
    instrument.setRomNumber(5);
    clsAlarms logs;
    logs.setInstruments(&instrument);
    if (!logs.ReadBinaryLog(ImageSource::File(folder.Save(image.Bytes()))) || logs.Count() != 1 || !logs.Item(1)->Update())
        return -1;
    Db db;
    db.Open();
    return static_cast<qint32>(
        db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2;")).IntField(QStringLiteral("SeqNo")));
}

class TrendReports : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PinLocale();
        Globals::Settings.PrtWidth = {2.0f, 1.0f};
    }
    void TearDown() override { Globals::Settings.PrtWidth = {0.0f, 0.0f}; }

    // The alarm trend stored with `edit` and reloaded into `trend`; call in ASSERT_NO_FATAL_FAILURE.
    template <typename Edit> static void ReloadAlarmTrend(clsAlarm &trend, Edit edit)
    {
        const qint32 seqNo = StoreAlarmTrend(edit);
        ASSERT_GT(seqNo, 0);
        trend.setSeqNo(seqNo);
        ASSERT_TRUE(trend.ReLoad()) << trend.LastFailure().toStdString();
    }
    // The engine set for the graph report of the alarm trend.
    static void ForGraphReport(frmPrint &engine, clsAlarm &trend)
    {
        engine.setDataType(2);
        engine.setPrintType(-1);
        engine.setRecord(&trend);
    }

    TrendFolders folders;
    AnsweredEngine answers;
    Printers::Override printers{{QStringLiteral("P")}, QStringLiteral("P")};
};

} // namespace

TEST_F(TrendReports, GraphPlotsReadingsWithTheGasDecimalsFullScaleAndGaps)
{
    clsAlarm trend;
    ASSERT_NO_FATAL_FAILURE(ReloadAlarmTrend(trend, [](auto &samples) {
        samples[5].values[0] = 1500;   // 150.0 above the full scale of 100.0
        samples[6].values[0] = 0xFFFF; // no reading
    }));
    frmPrint engine(answers.prompts, answers);
    ForGraphReport(engine, trend);
    ASSERT_TRUE(engine.BuildTrendGraph()) << engine.LastFailure().toStdString();
    const Graph::Model &graph = engine.PrintedGraph();
    EXPECT_EQ(graph.SampleCount, 720);
    ASSERT_EQ(graph.SampleDataCount(), 4);
    const Graph::Series &gas0 = graph.series[0];
    EXPECT_FLOAT_EQ(gas0.Values[0], 0.1f);
    EXPECT_FLOAT_EQ(gas0.Values[5], 100.0f);
    EXPECT_FLOAT_EQ(gas0.Values[6], -0.01f);
    EXPECT_FLOAT_EQ(gas0.Values[719], 72.0f);
    EXPECT_TRUE(gas0.Visible);
    EXPECT_FALSE(graph.series[1].Visible);
    EXPECT_EQ(gas0.Name, QStringLiteral("CH4"));
    EXPECT_EQ(gas0.FormatY, QStringLiteral("##0.0"));
    EXPECT_EQ(graph.flags.Texts[360], QStringLiteral("Alarm"));
    EXPECT_TRUE(graph.flags.Visible);
    EXPECT_FALSE(graph.events[0].MarksVisible);
    EXPECT_DOUBLE_EQ(graph.DrawLineWidth, 2.0);
    EXPECT_DOUBLE_EQ(graph.ScaleLineWidth, 1.0);
    EXPECT_EQ(graph.TitleTop, QStringLiteral("Data Browse (al31130509_ABC123) - Alarm Trend"));
    EXPECT_EQ(graph.TitleBottom, QStringLiteral("Sampling Date/Time: 31-May-24 12:53:09 to 31-May-24 13:17:07"));
}

TEST_F(TrendReports, GraphReportDrawsBelowTheSummaryInTheLowerHalf)
{
    clsAlarm trend;
    ASSERT_NO_FATAL_FAILURE(ReloadAlarmTrend(trend, [](auto &) {}));
    frmPrint engine(answers.prompts, answers);
    ForGraphReport(engine, trend);
    engine.GoPrinter();
    ASSERT_TRUE(answers.failures.isEmpty()) << answers.failures.join(u'|').toStdString();
    const Recorded &r = answers.recorded;
    EXPECT_EQ(r.pages, 1);
    EXPECT_TRUE(r.Texts().contains(QStringLiteral("Alarm Date/Time")));
    // The flag of the alarm moment: sample 360 of 720 stands near the middle of the graph's band, far
    // right of the summary's "Alarm" caption at the left edge.
    int flags = 0;
    for (const auto &op : r.ops)
        if (op.kind == Kind::Text && op.text == QStringLiteral("Alarm") && op.x1 > 1000) {
            EXPECT_GT(op.x1, 4000);
            EXPECT_LT(op.x1, 5500);
            EXPECT_GE(op.y1, 2400);
            EXPECT_LE(op.y1, 5100);
            ++flags;
        }
    EXPECT_EQ(flags, 1);
    // Series lines lie inside the band from 40% to 85% of the height, 2% to 97% of the width.
    int drawn = 0;
    for (const auto &op : r.ops)
        if (op.kind == Kind::Polyline || (op.kind == Kind::Line && op.drawWidth == 2)) {
            ++drawn;
            for (const QPointF &p : op.points) {
                EXPECT_GE(p.y(), 2400);
                EXPECT_LE(p.y(), 5100);
                EXPECT_GE(p.x(), 200);
                EXPECT_LE(p.x(), 9700);
            }
        }
    EXPECT_GT(drawn, 0);
}

class PrintedAlarmFlag : public TrendReports, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

// The printed graph flags the alarm moment only when the trend reaches past it: 362 samples or more.
TEST_P(PrintedAlarmFlag, NeedsMoreThan361Samples)
{
    const auto [samples, flags] = GetParam();
    clsAlarm trend;
    SetUpAlarm(trend, Ramp(samples));
    frmPrint engine(answers.prompts, answers);
    ForGraphReport(engine, trend);
    ASSERT_TRUE(engine.BuildTrendGraph());
    RecordingSurface surface(10000, 6000);
    ASSERT_TRUE(engine.PrintTrendGraph(surface));
    EXPECT_EQ(surface.Texts().count(QStringLiteral("Alarm")), flags);
}

INSTANTIATE_TEST_SUITE_P(SampleCounts, PrintedAlarmFlag,
                         ::testing::Values(std::pair{361, 0}, std::pair{362, 1}),
    [](const ::testing::TestParamInfo<std::pair<int, int>> &info) {
        return CaseNames::Of(QStringLiteral("%1 samples").arg(info.param.first));
    });

TEST_F(TrendReports, GraphReportWithoutItsTrendSaysSoBeforeTheChoice)
{
    answers.choice = 0;
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(2);
    engine.setPrintType(-1);
    engine.GoPrinter();
    EXPECT_EQ(answers.recorded.surfacesMade, 0);
    ASSERT_EQ(answers.failures.size(), 1);
    EXPECT_TRUE(answers.failures[0].endsWith(QStringLiteral("There is no log to print.")));
}

TEST_F(TrendReports, IntervalTableStatesAtTheLeftReadingsCentredAcrossPages)
{
    clsInterval trend;
    trend.ClearDatas();
    trend.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CO"));
    trend.setGasListInfo(0, GasInfoField::Full, 500.0f);
    trend.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("ppm"));
    auto table = std::make_unique<PrintedCells>(41, 6);
    for (int r = 1; r <= 40; ++r) {
        table->setText(r, 0, QString::number(r));
        table->setText(r, 1, QStringLiteral("2024/03/01 08:%1:00").arg(r, 2, 10, QLatin1Char('0')));
        table->setText(r, 2, QStringLiteral("12.5"));
        table->setText(r, 3, QStringLiteral("-----"));
    }
    table->setText(3, 2, QStringLiteral("ALARM"));
    table->setColoured(3, 2);
    table->setText(40, 1, QString()); // a row the table left empty
    table->setText(40, 2, QString());
    table->setText(40, 0, QString());
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(1);
    engine.setRecord(&trend);
    engine.setTable(std::move(table));
    RecordingSurface surface(10000, 6000);
    engine.PrintPageHeader(surface);
    ASSERT_TRUE(engine.PrintDataTable(surface)) << engine.LastFailure().toStdString();

    const auto *heading = surface.FindText(QStringLiteral("CO(500ppm)"));
    ASSERT_TRUE(heading);
    EXPECT_DOUBLE_EQ(heading->y1, 778);
    EXPECT_NE(surface.FindText(QStringLiteral("----(---)")), nullptr);
    const auto *alarm = surface.FindText(QStringLiteral("ALARM"));
    ASSERT_TRUE(alarm);
    // The numbers ("No", 240 wide) and dates (2280) with 60 each side do not fit their 300 and 2000:
    // the number column widens by 60 and the date column by 400, so the gas columns start 460 later.
    EXPECT_DOUBLE_EQ(alarm->x1, 2960);
    EXPECT_DOUBLE_EQ(alarm->y1, 1072 + 2 * 264);
    EXPECT_EQ(alarm->colour, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(surface.FindText(QStringLiteral("12.5"))->x1, 3470);
    const auto *date = surface.FindText(QStringLiteral("2024/03/01 08:01:00"));
    ASSERT_TRUE(date);
    EXPECT_DOUBLE_EQ(date->x2 - date->x1, 2280); // printed in the table's own size
    // 18 rows on the first page; the 19th under the repeated heading of the second.
    const auto *row18 = surface.FindText(QStringLiteral("18"));
    const auto *row19 = surface.FindText(QStringLiteral("19"));
    ASSERT_TRUE(row18 && row19);
    EXPECT_EQ(row18->page, 1);
    EXPECT_EQ(row19->page, 2);
    EXPECT_DOUBLE_EQ(row19->y1, 1294);
    EXPECT_EQ(surface.Pages(), 3);
    EXPECT_EQ(surface.FindText(QStringLiteral("40")), nullptr); // the empty last row prints empty cells
    EXPECT_EQ(surface.Texts().count(QStringLiteral("CO(500ppm)")), 3);
}

TEST_F(TrendReports, AlarmTableMarksTheAlarmMomentUnderRow361)
{
    for (int rows : {721, 361}) {
        SCOPED_TRACE(rows);
        clsAlarm trend;
        trend.ClearDatas();
        auto table = std::make_unique<PrintedCells>(rows, 4);
        for (int r = 1; r < rows; ++r)
            table->setText(r, 0, QString::number(r));
        frmPrint engine(answers.prompts, answers);
        engine.setDataType(2);
        engine.setRecord(&trend);
        engine.setTable(std::move(table));
        RecordingSurface surface(10000, 200000); // one tall page
        engine.PrintPageHeader(surface);
        ASSERT_TRUE(engine.PrintDataTable(surface));
        const auto *row = surface.FindText(QStringLiteral("361"));
        int marks = 0;
        for (const auto &line : surface.OpsOf(Kind::Line))
            if (row && line.y1 == row->y1 + 264 && line.y2 == line.y1 && line.x1 == 0 && line.x2 == 10000)
                ++marks;
        EXPECT_EQ(marks, rows == 721 ? 1 : 0);
    }
}

TEST_F(TrendReports, GraphReportToPdf)
{
    clsAlarm trend;
    ASSERT_NO_FATAL_FAILURE(ReloadAlarmTrend(trend, [](auto &) {}));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    answers.pdfPath = pdf;
    frmPrint engine(answers.prompts, answers);
    ForGraphReport(engine, trend);
    engine.GoPrinter();
    ASSERT_TRUE(answers.failures.isEmpty()) << answers.failures.join(u'|').toStdString();
    const QString keep = qEnvironmentVariable("PRINT_TEST_KEEP");
    if (!keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("graph.pdf")));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(pages.count(u'\f'), 1);
    for (const char *part : {"(Alarm Trend)", "Alarm Date/Time", "ABC123", "CH4(100.0%LEL)", "Data Browse",
                             "Sampling Date/Time: 31-May-24 12:53:09"})
        EXPECT_TRUE(pages.contains(QString::fromLatin1(part))) << part << "\n" << pages.toStdString();
}
