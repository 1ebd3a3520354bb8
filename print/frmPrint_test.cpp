/*
 * Tests the print engine against recording surfaces and scripted answers. They cover where
 * PrintRow puts and sizes each text, how WidenColumnsToTexts moves column edges, and the page
 * header. They also cover the printer choice dialog and whole jobs that are cancelled, sent to
 * another printer, stopped by the printer or meet a deleted log. Printers::Override fixes the
 * printer list wherever a printer is chosen, and PinLocale fixes the texts the tests compare.
 */
#include "print/frmPrint.h"

#include "core/Messages.h"
#include "testsupport/PrintFixtures_test.h"
#include "print/Printers.h"
#include "print/frmSetPrinter.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/CaseNames.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PrintFixtures;
using Kind = RecordingSurface::Kind;

namespace
{
// One placement: the alignment code given to column 0, the cell's text, and the x where that text
// must start.
struct AlignCase {
    int code;
    QString text;
    double x;
};

class PrintRowPlacement : public ::testing::TestWithParam<AlignCase>
{
};
} // namespace

// Column 1000 to 3000 twips; 120 twips a character at 9 points.
TEST_P(PrintRowPlacement, CellStandsWhereItsCodeSays)
{
    // At 9 points a row is 1.1 x 240 = 264 high, so the position moves from 500 to 764. The text
    // itself starts on the row's top line, y 500.
    const AlignCase c = GetParam();
    RecordingSurface surface(10000, 15000);
    surface.setFontSize(9);
    surface.setCurrentY(500);
    AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    engine.ColumnEdges()[0] = 1000;
    engine.ColumnEdges()[1] = 3000;
    engine.ColumnAlign()[0] = c.code;
    engine.PrintRow(surface, {c.text});
    const auto texts = surface.OpsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_DOUBLE_EQ(texts[0].x1, c.x);
    EXPECT_DOUBLE_EQ(texts[0].y1, 500);
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 764); // 1.1 x 240
}

// Each character is 120 wide, so "12.5" is 480 wide. Code 0 starts it at the left edge; code 1
// centres it at 1000 + (2000 - 480) / 2 = 1760. Twenty letters (2400) centred start at 1000 - 200
// = 800. Codes 3 and 4 centre "OFF" and "---" the same way (2000 - 180). An empty code 3 cell sits
// at the middle, 2000, and code 4 puts "ON" at the left edge.
INSTANTIATE_TEST_SUITE_P(
    Codes, PrintRowPlacement,
    ::testing::Values(AlignCase{0, QStringLiteral("12.5"), 1000}, AlignCase{1, QStringLiteral("12.5"), 1760},
                      AlignCase{2, QStringLiteral("12.5"), 2120}, AlignCase{3, QStringLiteral("12.5"), 2120},
                      AlignCase{3, QStringLiteral("OFF"), 1820}, AlignCase{3, QString(), 2000},
                      AlignCase{4, QStringLiteral("---"), 1820}, AlignCase{4, QStringLiteral("-3"), 1880},
                      AlignCase{4, QStringLiteral("ON"), 1000},
                      // Wider than its column: starts left of it, nothing clipped.
                      AlignCase{1, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 800}),
    [](const ::testing::TestParamInfo<AlignCase> &info) {
        // The empty text and the dashes get words of their own in the case names.
        return CaseNames::Of(QStringLiteral("code %1 %2").arg(info.param.code).arg(info.param.text.isEmpty() ? QStringLiteral("empty") : info.param.text == QLatin1String("---") ? QStringLiteral("dashes") : info.param.text));
    });

TEST(PrintRow, EmptyRowAdvancesOneRowAndCellsRunOnInTheirColumns)
{
    RecordingSurface surface(10000, 15000);
    surface.setFontSize(12);
    AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    // A row holding only an empty text still moves the print position down a full row.
    engine.PrintRow(surface, {QString()});
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 352); // 1.1 x 320 at 12 points

    surface.setFontSize(9);
    engine.ColumnEdges() = {100, 400, 700, 1000, 1300, 1600, 1900, 2200, 2500, 2800, 3100};
    engine.ColumnAlign().fill(0);
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << QString::number(i);
    engine.PrintRow(surface, eleven);
    const auto texts = surface.OpsOf(Kind::Text);
    // There are twelve texts: the first row's empty cell is drawn too, then the eleven numbers.
    // The last number starts at the eleventh edge, 3100, on the line where the first row ended.
    ASSERT_EQ(texts.size(), 12);
    EXPECT_DOUBLE_EQ(texts[11].x1, 3100);
    EXPECT_DOUBLE_EQ(texts[11].y1, 352);
}

// Texts that would run into each other: a row number wider than its column stops short of the date,
// a date or a label too long for its column is printed a step smaller, and nothing touches.
TEST(PrintRow, NoTextRunsIntoItsNeighbour)
{
    RecordingSurface surface(10000, 15000);
    surface.setFontSize(9);
    AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    engine.ColumnEdges() = {200, 500, 2500, 3800, 5200};
    engine.ColumnAlign().fill(1);
    // Shrunk a step, the date is 2040 x 8 / 9 = 1813.33 at 8 points. At 8 points "Concentration"
    // is 1386.67, more than its 1273.33 of room, so it goes down to 7 points.
    engine.PrintRow(surface, {"361", "5/31/2024 1:05 PM", "Concentration", "90 %LEL"});
    const auto texts = surface.OpsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 4);
    // "361" (360 wide) centred in 300 would run from 170 to 530, into the date; it ends 60 short of
    // the date's column instead (440 - 360).
    EXPECT_DOUBLE_EQ(texts[0].x1, 80);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 9);
    // The date (2040 at 9 points) has 500 to 2440: at 8 points (1813.33) it fits, centred in 2000.
    EXPECT_DOUBLE_EQ(texts[1].fontSize, 8);
    EXPECT_NEAR(texts[1].x1, 593.33, 0.01);
    // "Concentration" (1560 at 9 points) has 2466.67 to 3740: at 7 points (1213.33) it fits, as far
    // right as its room lets it; the value stays centred at its size.
    EXPECT_DOUBLE_EQ(texts[2].fontSize, 7);
    // The label's room starts at the smaller date's end (593.33 + 1813.33 = 2406.67) plus the 60
    // gap, and ends 60 short of 3800; 3740 - 1213.33 = 2526.67. The 840-wide value is centred in
    // 3800 to 5200: 3800 + 280 = 4080.
    EXPECT_NEAR(texts[2].x1, 2526.67, 0.01);
    EXPECT_DOUBLE_EQ(texts[3].fontSize, 9);
    EXPECT_DOUBLE_EQ(texts[3].x1, 4080);
    EXPECT_TRUE(RecordingSurface::OverlappingTexts(surface.Ops()).isEmpty());
    EXPECT_DOUBLE_EQ(surface.Font().pointSizeF(), 9); // the row gives the size back
}

// A column too narrow for its widest text widens while the page has room, the columns to its right
// moving over; where the page has no room left the columns stay and the row prints a step smaller.
TEST(ColumnWidening, NumbersAndDatesTakeThePagesRoomBeforeAnyTextShrinks)
{
    RecordingSurface surface(10000, 15000);
    surface.setFontSize(9);
    AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    engine.ColumnEdges() = {200, 500, 2500, 4000, 5500};
    // "361" needs 360 + 2 x 60 = 480 of its 300, the date 2040 + 120 = 2160 of its 2000, the caption
    // 1680 + 120 = 1800 of its 1500; "----(---)" (1200) fits.
    engine.WidenColumnsToTexts(surface, {"361", "5/31/2024 1:05 PM", "CH4(100.0%LEL)", "----(---)"});
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[1], 680);
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[2], 2840);
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[3], 4640);
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[4], 6140);
    engine.ColumnAlign().fill(1);
    engine.PrintRow(surface, {"361", "5/31/2024 1:05 PM", "46.0 %LEL", "-----"});
    for (const auto &text : surface.OpsOf(Kind::Text))
        EXPECT_DOUBLE_EQ(text.fontSize, 9) << text.text.toStdString();
    EXPECT_TRUE(RecordingSurface::OverlappingTexts(surface.Ops()).isEmpty());

    // A page 5700 wide leaves 200 right of the last column: the number column takes 180, the date the
    // last 20, and the date prints a step smaller.
    RecordingSurface narrow(5700, 15000);
    narrow.setFontSize(9);
    engine.ColumnEdges() = {200, 500, 2500, 4000, 5500};
    engine.WidenColumnsToTexts(narrow, {"361", "5/31/2024 1:05 PM", "CH4(100.0%LEL)", "----(---)"});
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[1], 680);
    // The date column now runs from 680 to 2700, 2020 wide, which is short of its 2160. The
    // caption gets nothing, and the last edge stops at the page's 5700.
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[2], 2700);
    EXPECT_DOUBLE_EQ(engine.ColumnEdges()[4], 5700);
    engine.PrintRow(narrow, {"361", "5/31/2024 1:05 PM", "46.0 %LEL", "-----"});
    const auto texts = narrow.OpsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 4);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 9);
    // At 8 points the date's 1813.33 fits the 2020 it was given.
    EXPECT_DOUBLE_EQ(texts[1].fontSize, 8);
    EXPECT_TRUE(RecordingSurface::OverlappingTexts(narrow.Ops()).isEmpty());
}

TEST(PageHeader, TitleAtTheLeftAndDateEndingThreeHundredTwipsFromTheRightEdge)
{
    PinLocale();
    AnsweredEngine answers;
    RecordingSurface surface(10000, 15000);
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(5);
    engine.PrintPageHeader(surface);
    const auto texts = surface.OpsOf(Kind::Text);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].text, QStringLiteral("VQ-3500 Data Logger  (Alarm Event)"));
    EXPECT_DOUBLE_EQ(texts[0].x1, 210);
    EXPECT_DOUBLE_EQ(texts[0].y1, 10);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 12);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_EQ(texts[1].text, QStringLiteral("12/14/2026 10:00:00 AM"));
    EXPECT_DOUBLE_EQ(texts[1].fontSize, 9);
    // The time text has 22 characters, 2640 wide at 9 points, so it runs from 7060 to 9700, 300
    // short of the 10000 page width.
    EXPECT_DOUBLE_EQ(texts[1].x1 + 22 * 120, 9700);
    EXPECT_DOUBLE_EQ(texts[1].y1, 10);
    // After the header the print position is 250, and the font is back to 9 points and not bold
    // for the body.
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 250);
    EXPECT_FALSE(surface.Font().bold());
    EXPECT_DOUBLE_EQ(surface.Font().pointSizeF(), 9);
    EXPECT_EQ(texts[0].fontName, engine.font().family());
}

TEST(PageHeader, TitleNamesTheKind)
{
    const std::pair<qint32, const char *> kinds[] = {
        {1, "  (Interval Trend)"}, {3, "  (Calibration History)"}, {6, "  (Trouble Event)"},
        {7, "  (Power Event)"},    {8, "  (Sensor History)"},      {9, "  (Bar Hole)"},
        {10, "  (Bump Test)"},     {11, "  (Snap Shot)"},          {4, ""}};
    AnsweredEngine answers;
    frmPrint engine(answers.prompts, answers);
    for (const auto &[type, suffix] : kinds) {
        engine.setDataType(type);
        EXPECT_EQ(engine.ReportTitleSuffix(), QString::fromLatin1(suffix)) << type;
    }
}

class PrinterChoice : public ::testing::Test
{
  protected:
    // Two entries share a name and that name is current, so a name alone cannot tell which entry
    // is meant.
    Printers::Override printers{{QStringLiteral("Same"), QStringLiteral("Other"), QStringLiteral("Same")},
                                QStringLiteral("Same")};
};

TEST_F(PrinterChoice, LaterOfEqualNamesIsPreselectedAndOkTakesTheSelection)
{
    frmSetPrinter choice;
    EXPECT_EQ(choice.windowTitle(), QStringLiteral("Printer List"));
    ASSERT_EQ(choice.cmbList->count(), 3);
    // The dialog preselects the later of the two equal names, index 2, just as FindDefaultPrinter
    // picks it.
    EXPECT_EQ(choice.cmbList->currentIndex(), 2);
    choice.cmbList->setCurrentIndex(1);
    choice.cmdOk->click();
    EXPECT_EQ(frmSetPrinter::SelNo(), 1);
}

TEST_F(PrinterChoice, CancelAndTheCloseBoxBothChooseNothing)
{
    {
        frmSetPrinter choice;
        choice.cmdOk->click();
        // SelNo outlives each dialog: OK first sets it to 2, so the -1 after closing shows the
        // close box cleared it.
        ASSERT_EQ(frmSetPrinter::SelNo(), 2);
    }
    {
        frmSetPrinter choice;
        choice.show();
        choice.close(); // the close box
        EXPECT_EQ(frmSetPrinter::SelNo(), -1);
    }
    // A second OK gives SelNo a chosen value again before Cancel is tried.
    frmSetPrinter{}.cmdOk->click();
    {
        frmSetPrinter choice;
        choice.cmdCan->click();
        EXPECT_EQ(frmSetPrinter::SelNo(), -1);
    }
}

TEST(PrinterChoiceWithoutPrinters, PdfFileStandsIn)
{
    PinLocale();
    Printers::Override none({}, QString());
    frmSetPrinter choice;
    ASSERT_EQ(choice.cmbList->count(), 1);
    // With no printers, the collection's one entry is the PDF file, shown with its pinned-locale
    // text.
    EXPECT_EQ(choice.cmbList->itemText(0), QStringLiteral("PDF file"));
    EXPECT_EQ(choice.cmbList->currentIndex(), 0);
    EXPECT_TRUE(Printers::IsPdfFile(0));
    choice.cmdOk->click();
    EXPECT_EQ(frmSetPrinter::SelNo(), 0);
}

TEST_F(PrinterChoice, CancelledJobPrintsNothingAndKeepsTheCurrentPrinter)
{
    TempDatabase db;
    AnsweredEngine answers;
    // A negative choice is a cancel: no surface is made, no box is shown, and Unload restores Same
    // at index 2.
    answers.choice = -1;
    frmPrint engine(answers.prompts, answers);
    EXPECT_EQ(engine.SavedPrinterIndex(), 2);
    engine.setDataType(5);
    engine.GoPrinter();
    EXPECT_EQ(answers.recorded.surfacesMade, 0);
    EXPECT_TRUE(answers.failures.isEmpty());
    EXPECT_FALSE(engine.IsLoaded());
    EXPECT_EQ(Printers::CurrentDeviceName(), QStringLiteral("Same"));
}

TEST_F(PrinterChoice, JobOnAnotherPrinterGivesTheEarlierPrinterBack)
{
    PinLocale();
    TempDatabase db;
    const qint64 seqNo = StoreEvents(1);
    AnsweredEngine answers;
    answers.choice = 1;
    // Setting the current printer before each engine is made fixes what each remembers: Other at
    // 1, then Same, found at its later index, 2.
    Printers::SetCurrent(1);
    frmPrint engine(answers.prompts, answers); // current "Other", index 1
    Printers::SetCurrent(0);
    frmPrint second(answers.prompts, answers); // current "Same": the later of the two
    EXPECT_EQ(engine.SavedPrinterIndex(), 1);
    EXPECT_EQ(second.SavedPrinterIndex(), 2);
    second.setDataType(5);
    second.setSeqNo(static_cast<qint32>(seqNo));
    second.GoPrinter();
    EXPECT_TRUE(answers.failures.isEmpty()) << answers.failures.join(u'|').toStdString();
    EXPECT_TRUE(answers.recorded.Has(Kind::EndDoc));
    // The job ran on Other (choice 1); Unload then made index 2 current again, and that entry is
    // named Same.
    EXPECT_EQ(Printers::CurrentDeviceName(), QStringLiteral("Same"));
}

TEST_F(PrinterChoice, PrinterGoneSinceTheChoiceIsSaid)
{
    PinLocale();
    AnsweredEngine answers;
    // Only three printers exist, so number 7 fails SetCurrent before any surface is opened.
    answers.choice = 7;
    frmPrint engine(answers.prompts, answers);
    engine.GoPrinter();
    EXPECT_EQ(answers.recorded.surfacesMade, 0);
    ASSERT_EQ(answers.failures.size(), 1);
    EXPECT_TRUE(answers.failures[0].contains(QStringLiteral("Printer number 7 is no longer installed.")));
    EXPECT_FALSE(engine.IsLoaded());
}

TEST(PrintJob, FailureOfThePrinterDropsTheDocumentSaysSoAndRestoresThePointer)
{
    PinLocale();
    TempDatabase db;
    const qint64 seqNo = StoreEvents(40);
    Printers::Override printers({QStringLiteral("P")}, QStringLiteral("P"));
    AnsweredEngine answers;
    // The fixture makes the printer fail once the job reaches page 2.
    answers.failOnPage = 2;
    frmPrint engine(answers.prompts, answers);
    engine.setDataType(5);
    engine.setSeqNo(static_cast<qint32>(seqNo));
    engine.GoPrinter();
    EXPECT_TRUE(answers.recorded.Has(Kind::KillDoc));
    EXPECT_FALSE(answers.recorded.Has(Kind::EndDoc));
    ASSERT_EQ(answers.failures.size(), 1);
    EXPECT_EQ(answers.failures[0], QStringLiteral("The report was not printed.\r\n"
                                                  "The printer stopped while the pages were printed."));
    // The wait cursor is gone once the job returns, even after a failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(engine.IsLoaded());
}

TEST(PrintJob, LogDeletedSinceItWasShownPrintsNoPartialPage)
{
    PinLocale();
    TempDatabase db;
    Printers::Override printers({QStringLiteral("P")}, QStringLiteral("P"));
    // Sequence number 99 is not in the fresh database. For each kind the header is already printed
    // when the body fails, so the document is dropped and never ended.
    for (qint32 type : {5, 3, 10}) {
        SCOPED_TRACE(type);
        AnsweredEngine answers;
            frmPrint engine(answers.prompts, answers);
        engine.setDataType(type);
        engine.setSeqNo(99);
        engine.GoPrinter();
        EXPECT_TRUE(answers.recorded.Has(Kind::KillDoc));
        EXPECT_FALSE(answers.recorded.Has(Kind::EndDoc));
        ASSERT_EQ(answers.failures.size(), 1);
        EXPECT_TRUE(answers.failures[0].endsWith(QStringLiteral("The log is no longer in the database.")));
    }
}

TEST(PrintJob, FailureBoxIsTheSharedWarningBox)
{
    PinLocale();
    Printers::Override printers({QStringLiteral("P")}, QStringLiteral("P"));
    AnsweredEngine answers;
    // Choice 3 lies past the single printer, which yields exactly one failure box to inspect.
    answers.choice = 3;
    frmPrint engine(answers.prompts, answers);
    engine.GoPrinter();
    const QList<UserPrompts::Box> &boxes = answers.prompts.boxes;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Print"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    // Message 9421 puts its fixed first line and the reason on two lines joined by CR LF.
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The report was not printed.\r\nPrinter number 3 is no longer installed."));
}

// The PDF file entry asks for its file through the prompts: a dropped dialog opens nothing and says
// nothing; a chosen path gets the document.
TEST(PrintDevicesOfTheSystem, ThePdfFileEntryAsksForItsFileThroughThePrompts)
{
    PinLocale();
    Printers::Override none({}, QString());
    QTemporaryDir dir;
    SystemPrintDevices devices;
    ScriptedPrompts prompts;
    // Starting from a non-empty text shows that Open empties the failure when the dialog is
    // dropped.
    QString failure = QStringLiteral("stale");
    // No answer is scripted, so the save dialog is dropped and Open returns null.
    EXPECT_EQ(devices.Open(0, prompts, nullptr, &failure), nullptr);
    EXPECT_TRUE(failure.isEmpty());
    ASSERT_EQ(prompts.saveDialogs.size(), 1);
    EXPECT_EQ(prompts.saveDialogs[0].title, QStringLiteral("Print"));
    EXPECT_EQ(prompts.saveDialogs[0].filter, QStringLiteral("PDF files (*.pdf)"));
    EXPECT_TRUE(prompts.saveDialogs[0].proposed.endsWith(QStringLiteral("/Report.pdf")));

    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    // With a path chosen, ending the document writes a file that begins as a PDF does.
    prompts.saveAnswers << UserPrompts::FileChoice{path, 1};
    std::unique_ptr<PrintSurface> surface = devices.Open(0, prompts, nullptr, &failure);
    ASSERT_NE(surface, nullptr) << failure.toStdString();
    surface->DrawText(100, 100, QStringLiteral("page"));
    ASSERT_TRUE(surface->EndDoc());
    surface.reset();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(5), QByteArray("%PDF-"));
}
