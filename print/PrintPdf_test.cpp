/*
 * Prints whole reports through frmPrint::GoPrinter into a PDF file in a temporary folder, then
 * reads the pages back with pdftotext -layout and checks their text and order. AnsweredEngine
 * supplies the PDF path as the chosen target and collects the failure messages the job reports.
 * The tests also inject write, sync, close and size failures. In each case an older file of the
 * same name must stay byte for byte, no other file may be left in the folder, and exactly one
 * failure must name the cause.
 */
#include "core/modGasCommon.h"
#include "grid/Grid.h"
#include "testsupport/PrintFixtures_test.h"
#include "records/clsIntervals.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"
#include "print/PrintTargets.h"
#include "print/Printers.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace PrintFixtures;

namespace
{
// Whole reports printed to a PDF file through the job, read back as text.
class PdfReport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PinLocale();
        // Asserting here stops the test before any print if the temporary folder could not be
        // made.
        ASSERT_TRUE(folder.isValid());
    }

    // Runs the job of the request with a PDF file as the chosen printer; the pages' text, pages
    // separated by form feeds.
    QString PrintToPdf(qint32 dataType, qint64 seqNo, const std::function<void(frmPrint &)> &request = {})
    {
        // The file is named by data type, so a second print of the same type overwrites it. The
        // tests that plant an older file rely on this name.
        pdf = folder.filePath(QStringLiteral("report-%1.pdf").arg(dataType));
        AnsweredEngine answers;
        answers.pdfPath = pdf;
        frmPrint engine(answers.prompts, answers);
        engine.setDataType(dataType);
        engine.setSeqNo(static_cast<qint32>(seqNo));
        if (request)
            request(engine);
        engine.GoPrinter();
        // Copied after the job so the test can check every message the job reported.
        failures = answers.failures;
        // PRINT_TEST_KEEP=<folder> keeps the files, to look at the pages.
        const QString keep = qEnvironmentVariable("PRINT_TEST_KEEP");
        if (!keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Waits up to 30 seconds. On a timeout, or when the process cannot start, the text is
        // empty and the page and text checks fail.
        if (!text.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // pdftotext ends each page with a form feed, so the count of form feeds is the page count.
    static int Pages(const QString &text) { return static_cast<int>(text.count(u'\f')); }
    // Whether the texts occur in this order.
    static bool InOrder(const QString &text, const QStringList &parts)
    {
        // Each search starts just past the previous match, so parts must appear without
        // overlapping. For example, with "No" found at 0, the search for "Date/Time" starts at 2.
        qsizetype at = 0;
        for (const QString &part : parts) {
            at = text.indexOf(part, at);
            if (at < 0)
                return false;
            at += part.size();
        }
        return true;
    }

    TrendFolders db;
    // Kept as a member so the override, built from an empty list and an empty name, lasts for the
    // whole test.
    Printers::Override noPrinter{{}, QString()};
    QTemporaryDir folder;
    QString pdf;
    QStringList failures;
};
} // namespace

TEST_F(PdfReport, AlarmEventsOverSeveralPages)
{
    // With 120 stored events, the alarm event report needs three pages.
    const qint64 seqNo = StoreEvents(120);
    const QString text = PrintToPdf(5, seqNo);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(Pages(text), 3) << text.toStdString();
    for (const QString &page : pages) {
        // Either spacing is accepted, because the layout mode may widen the gap before the
        // parenthesis.
        EXPECT_TRUE(page.contains(QStringLiteral("VQ-3500 Data Logger (Alarm Event)")) ||
                    page.contains(QStringLiteral("VQ-3500 Data Logger  (Alarm Event)")));
        // The page header repeats on every page, including this date line.
        EXPECT_TRUE(page.contains(QStringLiteral("12/14/2026 10:00:00 AM")));
        EXPECT_TRUE(InOrder(page, {QStringLiteral("No"), QStringLiteral("Date/Time"), QStringLiteral("Gas"),
                                   QStringLiteral("Event")}));
    }
    // The property block, with serial number, identities, last download and gas, appears only on
    // the first page.
    EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Serial No."),
                                   QStringLiteral("SN0001"), QStringLiteral("Station ID"), QStringLiteral("User ID"),
                                   QStringLiteral("Last Download"), QStringLiteral("1"),
                                   QStringLiteral("3/1/2024 9:59:00 AM"), QStringLiteral("CH4")}));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Property")));
    // Rows are newest first, so the last page ends with entry 120 and the oldest date.
    EXPECT_TRUE(InOrder(pages[2], {QStringLiteral("120"), QStringLiteral("3/1/2024 8:00:00 AM")}));
}

TEST_F(PdfReport, CalibrationHistoryAndBumpTests)
{
    // Type 3 prints three calibration entries. Each entry has a Before and an After row in the
    // gas's unit.
    const qint64 calibration = StoreHistory(3, false);
    const QString history = PrintToPdf(3, calibration);
    EXPECT_EQ(Pages(history), 1);
    EXPECT_TRUE(InOrder(history, {QStringLiteral("(Calibration History)"), QStringLiteral("Property"),
                                  QStringLiteral("Serial No."), QStringLiteral("CH4(100.0%LEL)"),
                                  QStringLiteral("1"), QStringLiteral("Before"), QStringLiteral("0.2 %LEL"),
                                  QStringLiteral("After"), QStringLiteral("10.2 %LEL"), QStringLiteral("3"),
                                  QStringLiteral("Before"), QStringLiteral("0.0 %LEL")}))
        << history.toStdString();

    const qint64 bump = StoreHistory(2, true);
    // Type 10 prints bump tests, with a result, a concentration and a PASS or FAIL judgement.
    const QString tests = PrintToPdf(10, bump);
    EXPECT_EQ(Pages(tests), 1);
    EXPECT_TRUE(InOrder(tests, {QStringLiteral("(Bump Test)"), QStringLiteral("Test Result"),
                                QStringLiteral("Concentration"), QStringLiteral("Judge"), QStringLiteral("PASS"),
                                QStringLiteral("FAIL")}))
        << tests.toStdString();
}

TEST_F(PdfReport, FailedJobLeavesNoFile)
{
    // Sequence number 4242 was never stored, so the job fails before writing. No PDF appears and
    // exactly one failure is recorded.
    const QString text = PrintToPdf(7, 4242);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("The log is no longer in the database.")));
}

// The new report replaces an older file of that name only once it is whole.
TEST_F(PdfReport, AFullDiskKeepsTheOlderFileAndSaysWhy)
{
    const qint64 seqNo = StoreEvents(120);
    const QString path = folder.filePath(QStringLiteral("report-5.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF of yesterday");
    }
    {
        // The size limit applies only inside this block, so the file read afterwards is opened
        // without it.
        FileSizeLimit full(4000); // three pages are far larger
        PrintToPdf(5, seqNo);
    }
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("%PDF of yesterday"));
    // Only the older file is in the folder, so no partial or temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report-5.pdf")});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0], QStringLiteral("The report was not printed.\r\n") + path +
                               QStringLiteral(" could not be written: File too large\r\n"
                                              "A file of that name that was there before is unchanged."));
}

// Each way the report can fail to reach the disk whole: a write cut short, a failed sync, a failed close.
TEST_F(PdfReport, AReportThatDidNotReachTheDiskKeepsTheOlderFile)
{
    const qint64 seqNo = StoreEvents(120);
    const QString path = folder.filePath(QStringLiteral("report-5.pdf"));
    // Each fault names the system call to fail, the errno it sets, and how many bytes pass before
    // a write fails. The reason is the text that errno gives in the message.
    struct Fault {
        FailingFileCalls::Call call;
        int error;
        qint64 bytesBeforeFailure;
        const char *reason;
    };
    const Fault faults[] = {{FailingFileCalls::Call::Write, ENOSPC, 100, "No space left on device"},
                            {FailingFileCalls::Call::Fdatasync, EIO, 0, "Input/output error"},
                            {FailingFileCalls::Call::Close, EIO, 0, "Input/output error"}};
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.reason);
        // failures is a fixture member, so it is cleared on each pass to keep one fault's message
        // out of the next.
        failures.clear();
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("%PDF of yesterday");
        }
        {
            FailingFileCalls fault(f.call, f.error, f.bytesBeforeFailure);
            // Limits the injected fault to files in the test folder, so nothing outside it is
            // affected.
            fault.OnlyIn(folder.path());
            PrintToPdf(5, seqNo);
            // At least one use proves the faulted call was really reached by this print.
            EXPECT_GE(fault.Uses(), 1);
        }
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), QByteArray("%PDF of yesterday"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report-5.pdf")});
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures[0], QStringLiteral("The report was not printed.\r\n") + path + " could not be written: " +
                                   f.reason + "\r\nA file of that name that was there before is unchanged.");
    }
}

TEST_F(PdfReport, AFailedJobKeepsAnOlderFile)
{
    const QString path = folder.filePath(QStringLiteral("report-7.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("%PDF of yesterday");
    }
    // The failing job of type 7 for an unknown log must also leave the planted file as it was.
    PrintToPdf(7, 4242);
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("%PDF of yesterday"));
    ASSERT_EQ(failures.size(), 1);
}

TEST_F(PdfReport, PowerAndTroubleEvents)
{
    EventImageBuilder image;
    for (int i = 0; i < 3; ++i)
        image.PutPowerEvent(i, quint16(i + 1), LogImageBuilder::Date(2024, 6, 1, 9, i, 0), quint8(i % 2 == 0));
    const qint64 power = Store<clsPowerEvents>(image, 7);
    const QString text = PrintToPdf(7, power);
    EXPECT_EQ(Pages(text), 1);
    EXPECT_TRUE(InOrder(text, {QStringLiteral("(Power Event)"), QStringLiteral("Power"), QStringLiteral("1"),
                               QStringLiteral("6/1/2024 9:02:00 AM"), QStringLiteral("ON"), QStringLiteral("2"),
                               QStringLiteral("OFF"), QStringLiteral("3"), QStringLiteral("ON")}))
        << text.toStdString();

    // Type 6 prints trouble events, whose gas column is headed "Gas/Body".
    const QString trouble = PrintToPdf(6, StoreEvents(2, /*trouble*/ true));
    EXPECT_EQ(Pages(trouble), 1);
    EXPECT_TRUE(InOrder(trouble, {QStringLiteral("(Trouble Event)"), QStringLiteral("Gas/Body"),
                                  QStringLiteral("Event"), QStringLiteral("1"), QStringLiteral("2")}))
        << trouble.toStdString();
}

// Builds an interval log image, reads it into the database through clsIntervals, then reloads it
// as sequence number 1. Its summary and table are printed as interval trend (type 1) and bar hole
// (type 9).
TEST_F(PdfReport, IntervalTrendTableAndBarHoleSummary)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header;
    header.interval = 10;
    header.date = LogImageBuilder::Date(2024, 5, 6, 8, 0, 0);
    auto w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(header);
    w.Data({TrendImageBuilder::RunRecord(0, 0x01F4, 3), TrendImageBuilder::EventRecord(0, 5, 2)});
    TrendImageBuilder::Stats stats;
    stats.max = 0x01F4;
    // The trailer date gives the end of the span: 8:00:00 from the header to 8:00:30.
    w.Trailer({stats}, LogImageBuilder::Date(2024, 5, 6, 8, 0, 30));
    clsInstrument instrument;
    clsIntervals logs;
    logs.setInstruments(&instrument);
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(db.Save(image.Bytes()))));
    ASSERT_TRUE(logs.Item(1)->Update()) << logs.Item(1)->LastFailure().toStdString();
    clsInterval trend;
    trend.ClearDatas();
    trend.setSeqNo(1);
    ASSERT_TRUE(trend.ReLoad()) << trend.LastFailure().toStdString();

    // The table as the page shows it: the samples, then the event row with its coloured state cell.
    auto table = std::make_unique<PrintedCells>(trend.DataCount() + 2, 6);
    for (int i = 0; i < trend.DataCount(); ++i) {
        table->setText(i + 1, 0, QString::number(i + 1));
        table->setText(i + 1, 1, trend.DateTimes(i).toYmdHms());
        table->setText(i + 1, 2, modGasCommon::FormatGasValue(trend.GasValue(0, i).toFloat(), 1));
        table->setText(i + 1, 3, QStringLiteral("-----"));
    }
    const int event = trend.DataCount() + 1;
    table->setText(event, 0, QString::number(event));
    table->setText(event, 1, trend.EventDateTimes(0).toYmdHms());
    table->setText(event, 2, QStringLiteral("ALARM"));
    table->setColoured(event, 2);
    // Captures by reference and moves the table into the engine.
    const auto request = [&](frmPrint &engine) {
        engine.setRecord(&trend);
        engine.setTable(std::move(table));
    };
    const QString text = PrintToPdf(1, 1, request);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    EXPECT_EQ(Pages(text), 1);
    // The expected Data Count is IntervalCount, which adds the event rows to the data rows.
    EXPECT_TRUE(InOrder(text, {QStringLiteral("(Interval Trend)"), QStringLiteral("Sampling Date/Time"),
                               QStringLiteral("5/6/2024 8:00:00 AM to 5/6/2024 8:00:30 AM"), QStringLiteral("Data Count"),
                               QStringLiteral("4"), QStringLiteral("Max"), QStringLiteral("No"),
                               QStringLiteral("Date/Time"), QStringLiteral("----(---)"), QStringLiteral("1"),
                               QStringLiteral("2024/05/06 08:00:10"), QStringLiteral("4"), QStringLiteral("ALARM")}))
        << text.toStdString();

    const QString barHole = PrintToPdf(9, 1, request);
    EXPECT_EQ(Pages(barHole), 1);
    EXPECT_TRUE(InOrder(barHole, {QStringLiteral("(Bar Hole)"), QStringLiteral("User ID"), QStringLiteral("-----"),
                                  QStringLiteral("Interval Time (sec)"), QStringLiteral("Alarm")}))
        << barHole.toStdString();
    // The bar hole body is the summary alone, so the gas caption appears once and no table repeats
    // it.
    EXPECT_EQ(barHole.count(QStringLiteral("CH4(100.0%LEL)")), 1); // no table under the summary
}
