/*
 * Prints single report bodies after the page header onto a RecordingSurface of 10000 by 6000
 * twips, which records each text and line with its page, position and width. The tests then check
 * coordinates, page breaks, row order, rules and failure messages. Print sets the type and
 * sequence number, prints the page header and calls the chosen body, leaving the result in ok.
 * OtherKinds points the database path at a folder, so only a report that opens the database can
 * fail.
 */
#include "core/Globals.h"
#include "core/Messages.h"
#include "grid/Grid.h"
#include "testsupport/PrintFixtures_test.h"
#include "records/clsSnapShot.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>

using namespace PrintFixtures;
using Kind = RecordingSurface::Kind;

namespace
{
// A report body after the page header, on a 10000 x 6000 twip page.
class ReportLayout : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PinLocale();
    }
    // The page header is printed first so the body starts below it, as in a whole job.
    void Print(qint32 dataType, qint64 seqNo, bool (frmPrint::*body)(PrintSurface &))
    {
        engine.setDataType(dataType);
        engine.setSeqNo(static_cast<qint32>(seqNo));
        engine.PrintPageHeader(surface);
        ok = (engine.*body)(surface);
    }
    // Text operations of one page, without its page header.
    QList<RecordingSurface::Op> BodyTexts(int page) const
    {
        // Ops at y 10 or less are the page header's, so only the body's texts remain.
        QList<RecordingSurface::Op> texts;
        for (const auto &op : surface.OpsOf(Kind::Text))
            if (op.page == page && op.y1 > 10)
                texts << op;
        return texts;
    }
    QList<RecordingSurface::Op> Lines() const { return surface.OpsOf(Kind::Line); }

    TempDatabase db;
    AnsweredEngine answers;
    RecordingSurface surface{10000, 6000};
    frmPrint engine{answers.prompts, answers};
    bool ok = false;
};

// Returns the first op with exactly this text, or nullptr. Tests assert before dereferencing where
// a missing op would crash.
const RecordingSurface::Op *Find(const QList<RecordingSurface::Op> &ops, const QString &text)
{
    for (const auto &op : ops)
        if (op.text == text)
            return &op;
    return nullptr;
}
} // namespace

// With 28 events, rows 1 to 10 fit page 1, rows 11 to 27 fit page 2, and row 28 opens page 3.
TEST_F(ReportLayout, AlarmEventsRunOnAcrossPagesUnderRepeatedHeadings)
{
    const qint64 seqNo = StoreEvents(28);
    Print(5, seqNo, &frmPrint::PrintEventReport);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();

    const auto first = BodyTexts(1);
    const auto property = Find(first, QStringLiteral("Property"));
    ASSERT_TRUE(property);
    EXPECT_DOUBLE_EQ(property->x1, 120); // centred in 200..1000
    // The property heading sits at 778. Its rows are 264 apart: Serial No. at 1336 plus three rows
    // gives Last Download at 2128.
    EXPECT_DOUBLE_EQ(property->y1, 778); // two blank rows under the header
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Value"))->x1, 4450);
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Serial No."))->x1, 200);
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Serial No."))->y1, 1336);
    EXPECT_EQ(Find(first, QStringLiteral("SN0001"))->x1, 4000);
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Last Download"))->y1, 2128);
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("No"))->y1, 2920);
    EXPECT_NE(Find(first, QStringLiteral("Gas")), nullptr);
    EXPECT_EQ(Find(first, QStringLiteral("Gas/Body")), nullptr);

    // Ten rows on the first page, newest first; the 11th row opens the second page.
    const auto one = Find(first, QStringLiteral("1"));
    ASSERT_TRUE(one);
    // The first row is 294 below the heading at 2920: one 264 row plus 30 for the rule.
    EXPECT_DOUBLE_EQ(one->y1, 3214);
    EXPECT_NE(Find(first, QStringLiteral("3/1/2024 8:27:00 AM")), nullptr);
    EXPECT_NE(Find(first, QStringLiteral("10")), nullptr);
    EXPECT_EQ(Find(first, QStringLiteral("11")), nullptr);

    const auto second = BodyTexts(2);
    EXPECT_EQ(Find(second, QStringLiteral("Property")), nullptr); // the header block is not repeated
    ASSERT_TRUE(Find(second, QStringLiteral("No")));
    // Continued pages start the heading at 1000 with no property block, and row 11 lands 294 below
    // it at 1294.
    EXPECT_DOUBLE_EQ(Find(second, QStringLiteral("No"))->y1, 1000);
    EXPECT_DOUBLE_EQ(Find(second, QStringLiteral("11"))->y1, 1294);
    EXPECT_NE(Find(second, QStringLiteral("27")), nullptr);
    EXPECT_EQ(Find(second, QStringLiteral("28")), nullptr);
    const auto third = BodyTexts(3);
    ASSERT_TRUE(Find(third, QStringLiteral("28")));
    EXPECT_NE(Find(third, QStringLiteral("3/1/2024 8:00:00 AM")), nullptr);
    EXPECT_EQ(surface.Pages(), 3);
}

TEST_F(ReportLayout, TableEndingWhenThePageIsFullEjectsNoEmptyPage)
{
    // Twenty-seven trouble rows end exactly as page 2 fills. The body must not eject a third,
    // empty page.
    const qint64 seqNo = StoreEvents(27, /*trouble*/ true);
    Print(6, seqNo, &frmPrint::PrintEventReport);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    EXPECT_EQ(surface.Pages(), 2);
    EXPECT_NE(Find(BodyTexts(2), QStringLiteral("27")), nullptr);
    EXPECT_NE(Find(BodyTexts(1), QStringLiteral("Gas/Body")), nullptr);
}

TEST_F(ReportLayout, LogWithoutEntriesPrintsItsHeaderBlockOnly)
{
    const qint64 seqNo = StoreEvents(1);
    // Emptying the event table leaves the log head, so the header block prints without a table
    // heading.
    ASSERT_TRUE(db.Execute(QStringLiteral("Delete From Alarm_Event;")));
    Print(5, seqNo, &frmPrint::PrintEventReport);
    ASSERT_TRUE(ok);
    EXPECT_NE(Find(BodyTexts(1), QStringLiteral("Last Download")), nullptr);
    EXPECT_EQ(Find(BodyTexts(1), QStringLiteral("No")), nullptr);
    EXPECT_EQ(Lines().size(), 1); // the rule under "Property" only
}

TEST_F(ReportLayout, SensorHistoryPrintsWhereTheTableExistsAndNoSectionWhereItDoesNot)
{
    const qint64 seqNo = StoreEvents(1);
    // Types 8 makes the log a sensor change history. Without a SensorHistory table, the body
    // prints the header block and no section.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Types = 8 Where SeqNo = ?;"), {seqNo}));
    Print(8, seqNo, &frmPrint::PrintEventReport);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    EXPECT_NE(Find(BodyTexts(1), QStringLiteral("Serial No.")), nullptr);
    EXPECT_EQ(Find(BodyTexts(1), QStringLiteral("SensorNO")), nullptr);

    // A database written elsewhere may hold the table.
    ASSERT_TRUE(db.Execute(QStringLiteral("Create Table SensorHistory (RelNo INTEGER, Dates REAL, SensorNo INTEGER, "
                                          "GasName TEXT, FullScale REAL);")));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into SensorHistory Values (?, ?, 3, 'CO', 500);"),
                           {seqNo, DateValue::fromParts(2024, 1, 2, 3, 4, 5)->value()}));
    // A fresh surface under the same engine shows the section once the table exists.
    RecordingSurface again(10000, 6000);
    engine.PrintPageHeader(again);
    ASSERT_TRUE(engine.PrintEventReport(again));
    const QStringList texts = again.Texts();
    const qsizetype heading = texts.indexOf(QStringLiteral("SensorNO"));
    ASSERT_GE(heading, 0);
    // Two texts before the "SensorNO" heading come "No" and "Date/Time". The one stored row
    // follows, with its date in the pinned locale's format.
    EXPECT_EQ(texts.mid(heading - 2, 10),
              (QStringList{QStringLiteral("No"), QStringLiteral("Date/Time"), QStringLiteral("SensorNO"),
                           QStringLiteral("Gas"), QStringLiteral("FullScale"), QStringLiteral("1"),
                           QStringLiteral("1/2/2024 3:04:05 AM"), QStringLiteral("3"), QStringLiteral("CO"),
                           QStringLiteral("500")}));
}

TEST_F(ReportLayout, KeysAbove32767Print)
{
    const qint64 seqNo = StoreEvents(2);
    // 40000 is above the signed 16-bit range, and the head and its events must still be found by
    // that key.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set SeqNo = 40000 Where SeqNo = ?;"), {seqNo}));
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Alarm_Event Set RelNo = 40000;")));
    Print(5, 40000, &frmPrint::PrintEventReport);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    EXPECT_NE(Find(BodyTexts(1), QStringLiteral("2")), nullptr);
}

// The database path names a folder: a report that opened it would fail.
class OtherKinds : public ReportLayout, public ::testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        ReportLayout::SetUp();
        // Set after the base SetUp. The saved path is taken when the fixture is constructed,
        // before this change, so TearDown restores the real path.
        Globals::DatabasePath = db.Folder();
    }
    void TearDown() override { Globals::DatabasePath = m_savedPath; }

    const QString m_savedPath = Globals::DatabasePath;
};

TEST_P(OtherKinds, PrintTwoBlankRowsAndOpenNoDatabase)
{
    // Each non-event type goes through the event body. It must succeed without a failure, print
    // only empty texts, and stop two blank rows down at 778.
    Print(GetParam(), 1, &frmPrint::PrintEventReport);
    EXPECT_TRUE(ok) << engine.LastFailure().toStdString();
    EXPECT_TRUE(engine.LastFailure().isEmpty());
    for (const auto &op : BodyTexts(1))
        EXPECT_EQ(op.text, QString());
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 778);
}

INSTANTIATE_TEST_SUITE_P(NotEventKinds, OtherKinds, ::testing::Values(0, 1, 2, 3, 4, 9, 10, 11, 12),
    [](const ::testing::TestParamInfo<int> &info) {
        return CaseNames::Of(QStringLiteral("type %1").arg(info.param));
    });

TEST_F(OtherKinds, AnEventKindDoesOpenTheDatabaseAndSaysItCannot)
{
    // Type 5 is an event kind, so the body opens the database at the folder path and fails with
    // the read message.
    Print(5, 1, &frmPrint::PrintEventReport);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(engine.LastFailure().startsWith("The database could not be read: ")) << engine.LastFailure().toStdString();
}

TEST_F(ReportLayout, CalibrationHistoryTwoRowsPerEntryBreaksBetweenEntries)
{
    const qint64 seqNo = StoreHistory(12, /*bump*/ false);
    Print(3, seqNo, &frmPrint::PrintHistory);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    const auto first = BodyTexts(1);
    // 300 is a twentieth of the 6000 page height.
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Property"))->y1, 300); // a twentieth of the height
    EXPECT_DOUBLE_EQ(Find(first, QStringLiteral("Property"))->x1, 200);
    const QStringList texts = surface.Texts();
    const qsizetype one = texts.indexOf(QStringLiteral("1"));
    ASSERT_GE(one, 0);
    // Newest first: entry 1 is the twelfth calibration (before 1.1, after 11.1 in the gas's unit).
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Before")) - 2, 12),
              (QStringList{QStringLiteral("1"), QStringLiteral("3/1/2024 8:11:00 AM"), QStringLiteral("Before"),
                           QStringLiteral("1.1 %LEL"), QStringLiteral("-----"), QStringLiteral("-----"), QString(),
                           QString(), QStringLiteral("After"), QStringLiteral("11.1 %LEL"), QStringLiteral("-----"),
                           QStringLiteral("-----")}));
    EXPECT_NE(texts.indexOf(QStringLiteral("CH4(100.0%LEL)")), -1);
    // The gas caption "----(---)" prints twice on every page, so its count tracks the page count.
    EXPECT_EQ(texts.count(QStringLiteral("----(---)")), 2 * surface.Pages());
    // Both rows of an entry stay on one page; the closing rule is 4 wide.
    for (const auto &op : surface.OpsOf(Kind::Text))
        if (op.text == QLatin1String("After")) {
            EXPECT_NE(Find(BodyTexts(op.page), QStringLiteral("Before")), nullptr);
        }
    ASSERT_FALSE(Lines().isEmpty());
    // The closing rule is drawn 4 wide. The surface's draw width must be back to 1 afterwards, so
    // later lines stay thin.
    EXPECT_EQ(Lines().back().drawWidth, 4);
    EXPECT_EQ(surface.DrawWidth(), 1);
    EXPECT_GE(surface.Pages(), 2);
}

TEST_F(ReportLayout, BumpTestsPrintResultConcentrationAndJudgement)
{
    const qint64 seqNo = StoreHistory(2, /*bump*/ true);
    Print(10, seqNo, &frmPrint::PrintHistory);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    const QStringList texts = surface.Texts();
    const qsizetype result = texts.indexOf(QStringLiteral("Test Result"));
    ASSERT_GE(result, 0);
    // Eighteen texts are three rows of six cells: Test Result, Concentration and Judge. The empty
    // strings fill the blank cells.
    EXPECT_EQ(texts.mid(result - 2, 18),
              (QStringList{QStringLiteral("1"), QStringLiteral("3/1/2024 8:01:00 AM"), QStringLiteral("Test Result"),
                           QStringLiteral("12.6 %LEL"), QStringLiteral("-----"), QStringLiteral("-----"), QString(),
                           QString(), QStringLiteral("Concentration"), QStringLiteral("50.0 %LEL"),
                           QStringLiteral("-----"), QStringLiteral("-----"), QString(), QString(),
                           QStringLiteral("Judge"), QStringLiteral("PASS"), QStringLiteral("-----"),
                           QStringLiteral("-----")}));
    EXPECT_NE(texts.indexOf(QStringLiteral("FAIL")), -1);
}

// The columns keep their places (0.02, 0.05, 0.2, 0.28, 0.42, 0.56 and 0.7 of the width) where every
// text fits them, and widen only where one would not.
TEST_F(ReportLayout, HistoryColumnsKeepTheirEdgesUnlessATextWouldNotFit)
{
    const qint64 seqNo = StoreHistory(2, /*bump*/ true);
    // 21000 wide: "Concentration" (1560 + 2 x 60) fits the label column's 1680.
    RecordingSurface wide(21000, 6000);
    engine.setDataType(10);
    engine.setSeqNo(static_cast<qint32>(seqNo));
    engine.PrintPageHeader(wide);
    ASSERT_TRUE(engine.PrintHistory(wide)) << engine.LastFailure().toStdString();
    const QList<RecordingSurface::Op> texts = wide.OpsOf(Kind::Text);
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("Serial No."))->x1, 420);
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("SN0001"))->x1, 4200);
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("1"))->x1, 675);                   // centred in 420..1050
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("3/1/2024 8:01:00 AM"))->x1, 1050); // at the left of 1050..4200
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("Concentration"))->x1, 4200);
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("12.6 %LEL"))->x1, 6810);          // centred in 5880..8820
    EXPECT_DOUBLE_EQ(Find(texts, QStringLiteral("CH4(100.0%LEL)"))->x1, 6510);

    // 10000 wide: the number, date and label columns are too narrow and widen, the gases move over;
    // nothing shrinks and nothing overlaps.
    Print(10, seqNo, &frmPrint::PrintHistory);
    ASSERT_TRUE(ok) << engine.LastFailure().toStdString();
    const QList<RecordingSurface::Op> narrow = surface.OpsOf(Kind::Text);
    // "No" (240 + 120) widens 200..500 to 200..560; the date (2280 + 120) then 560..2400 to 560..2960.
    EXPECT_DOUBLE_EQ(Find(narrow, QStringLiteral("3/1/2024 8:01:00 AM"))->x1, 560);
    // The label column follows the widened date column, so "Concentration" starts at 2960 instead
    // of its nominal edge.
    EXPECT_DOUBLE_EQ(Find(narrow, QStringLiteral("Concentration"))->x1, 2960);
    for (const auto &text : narrow) {
        if (text.y1 > 10) {
            // Every body text keeps size 9, so columns widen and the font never shrinks.
            EXPECT_DOUBLE_EQ(text.fontSize, 9) << text.text.toStdString();
        }
    }
    EXPECT_TRUE(RecordingSurface::OverlappingTexts(BodyTexts(1)).isEmpty());
}

TEST_F(ReportLayout, HistoryWithoutDatesEndsWithTheClosingRuleAtOnce)
{
    const qint64 seqNo = StoreHistory(1, false);
    // With no history rows, only the heading's rules and the closing rule remain.
    ASSERT_TRUE(db.Execute(QStringLiteral("Delete From cHistory;")));
    Print(3, seqNo, &frmPrint::PrintHistory);
    ASSERT_TRUE(ok);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].drawWidth, 4);
    // The closing rule sits one blank 264 row plus the 30 rule gap below the heading's rule.
    EXPECT_DOUBLE_EQ(lines[2].y1, lines[1].y1 + 264 + 30); // the blank row under the heading's rule
}

TEST_F(ReportLayout, SnapShotSummaryAndTable)
{
    clsSnapShot shot;
    shot.ClearDatas();
    shot.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("Snap 1"));
    shot.setGasBaseInfo(BaseInfoField::Dates, QVariant::fromValue(*DateValue::fromParts(2024, 5, 6, 7, 8, 9)));
    shot.setGasListInfo(0, GasInfoField::Name, QStringLiteral("  CH4 "));
    auto table = std::make_unique<PrintedCells>(3, 3);
    // Nine cells fill three rows of three: i / 3 is the row and i % 3 the column. The heading cell
    // "Date" prints as "Date/Time".
    const QStringList cells{"No", "Date", "CH4", "1", "2024/05/06 07:08:09", "12.5 %LEL", "2", "", "NORMAL"};
    for (int i = 0; i < cells.size(); ++i)
        table->setText(i / 3, i % 3, cells[i]);
    engine.setRecord(&shot);
    engine.setTable(std::move(table));
    engine.setDataType(11);
    engine.PrintPageHeader(surface);
    ASSERT_TRUE(engine.PrintSummary(surface)) << engine.LastFailure().toStdString();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3);
    // The summary ends with a thin rule, then a 4 wide rule 30 below it.
    EXPECT_DOUBLE_EQ(lines[2].y1 - lines[1].y1, 30); // thin rule, thick rule
    EXPECT_EQ(lines[2].drawWidth, 4);
    ASSERT_TRUE(engine.PrintDataTable(surface)) << engine.LastFailure().toStdString();
    const QStringList texts = surface.Texts();
    const qsizetype heading = texts.lastIndexOf(QStringLiteral("No"));
    EXPECT_EQ(texts.mid(heading), (QStringList{"No", "Date/Time", "CH4", "1", "2024/05/06 07:08:09", "12.5 %LEL", "2",
                                               "", "NORMAL"}));
    // Date cells print from the column's left edge at 500 and are not centred.
    EXPECT_DOUBLE_EQ(Find(BodyTexts(1), QStringLiteral("2024/05/06 07:08:09"))->x1, 500); // date at the left
    EXPECT_DOUBLE_EQ(Find(BodyTexts(1), QStringLiteral("Property"))->y1, 300);
}

TEST_F(ReportLayout, DataTableWithoutATableIsRefused)
{
    clsSnapShot shot;
    shot.ClearDatas();
    engine.setRecord(&shot);
    engine.setDataType(11);
    // With no table set, PrintDataTable refuses and records the message.
    EXPECT_FALSE(engine.PrintDataTable(surface));
    EXPECT_EQ(engine.LastFailure(), QStringLiteral("The window has no table to print."));
}
