#include "print/PrintFixtures_test.h"
#include "print/PrintTargets.h"
#include "print/Printers.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        ASSERT_TRUE(folder.isValid());
    }

    // Runs the job of the request with a PDF file as the chosen printer; the pages' text, pages
    // separated by form feeds.
    QString PrintToPdf(qint32 dataType, qint64 seqNo)
    {
        pdf = folder.filePath(QStringLiteral("report-%1.pdf").arg(dataType));
        frmPrint::Hooks hooks;
        hooks.ChoosePrinter = [] { return qint16(0); };
        hooks.MakeSurface = [this](int printerIndex, QString *failure) {
            EXPECT_TRUE(Printers::IsPdfFile(printerIndex));
            return PrintTargets::OpenPdfFile(pdf, failure);
        };
        hooks.Now = [] { return *DateValue::fromParts(2026, 12, 14, 10, 0, 0); };
        hooks.ShowFailure = [this](const QString &text) { failures << text; };
        frmPrint::Override answered(std::move(hooks));
        frmPrint engine;
        engine.setDataType(dataType);
        engine.setSeqNo(static_cast<qint32>(seqNo));
        engine.GoPrinter();
        // PRINT_TEST_KEEP=<folder> keeps the files, to look at the pages.
        const QString keep = qEnvironmentVariable("PRINT_TEST_KEEP");
        if (!keep.isEmpty())
            QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!text.waitForFinished(30000))
            return QString();
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    static int Pages(const QString &text) { return static_cast<int>(text.count(u'\f')); }
    // Whether the texts occur in this order.
    static bool InOrder(const QString &text, const QStringList &parts)
    {
        qsizetype at = 0;
        for (const QString &part : parts) {
            at = text.indexOf(part, at);
            if (at < 0)
                return false;
            at += part.size();
        }
        return true;
    }

    TempDatabase db;
    Printers::Override noPrinter{{}, QString()};
    QTemporaryDir folder;
    QString pdf;
    QStringList failures;
};
} // namespace

TEST_F(PdfReport, AlarmEventsOverSeveralPages)
{
    const qint64 seqNo = StoreEvents(120);
    const QString text = PrintToPdf(5, seqNo);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(Pages(text), 3) << text.toStdString();
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("VQ-3500 Data Logger (Alarm Event)")) ||
                    page.contains(QStringLiteral("VQ-3500 Data Logger  (Alarm Event)")));
        EXPECT_TRUE(page.contains(QStringLiteral("12/14/2026 10:00:00 AM")));
        EXPECT_TRUE(InOrder(page, {QStringLiteral("No"), QStringLiteral("Date/Time"), QStringLiteral("Gas"),
                                   QStringLiteral("Event")}));
    }
    EXPECT_TRUE(InOrder(pages[0], {QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Serial No."),
                                   QStringLiteral("SN0001"), QStringLiteral("Station ID"), QStringLiteral("User ID"),
                                   QStringLiteral("Last Download"), QStringLiteral("1"),
                                   QStringLiteral("3/1/2024 9:59:00 AM"), QStringLiteral("CH4")}));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Property")));
    EXPECT_TRUE(InOrder(pages[2], {QStringLiteral("120"), QStringLiteral("3/1/2024 8:00:00 AM")}));
}

TEST_F(PdfReport, CalibrationHistoryAndBumpTests)
{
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
    const QString tests = PrintToPdf(10, bump);
    EXPECT_EQ(Pages(tests), 1);
    EXPECT_TRUE(InOrder(tests, {QStringLiteral("(Bump Test)"), QStringLiteral("Test Result"),
                                QStringLiteral("Concentration"), QStringLiteral("Judge"), QStringLiteral("PASS"),
                                QStringLiteral("FAIL")}))
        << tests.toStdString();
}

TEST_F(PdfReport, FailedJobLeavesNoFile)
{
    const QString text = PrintToPdf(7, 4242);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("The log is no longer in the database.")));
}
