// Prints a 54,000-row interval-trend data table to a PDF file and reports the time taken and the
// peak memory of the process. Usage: vq3500-printbench [rows] [output.pdf]
#include "grid/TableData.h"
#include "graph/PrintSurface.h"
#include "print/PrintDevices.h"
#include "print/PrintTargets.h"
#include "print/frmPrint.h"
#include "records/clsInterval.h"
#include "testsupport/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

namespace
{
long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The interval-trend table as the Log Browse page fills it: number, time, two gas columns and the
// two hidden ones; every 50th row an event row with a coloured state cell.
void FillTable(TextTable &grid, int rows)
{
    grid.setRows(rows + 1);
    grid.setCols(6);
    for (int r = 1; r <= rows; ++r) {
        const int seconds = r * 10;
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, QStringLiteral("2024/03/%1 %2:%3:%4")
                                     .arg(1 + seconds / 86400, 2, 10, QLatin1Char('0'))
                                     .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0')));
        if (r % 50 == 0) {
            grid.setTextMatrix(r, 2, QStringLiteral("ALARM"));
            grid.setCellBackColorAt(r, 2, QColor(255, 0, 0));
        } else {
            grid.setTextMatrix(r, 2, QStringLiteral("%1 ppm").arg((r % 500) / 10.0, 0, 'f', 1));
        }
        grid.setTextMatrix(r, 3, QStringLiteral("-----"));
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 54000;
    const QString pdf = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("printbench.pdf"));

    auto grid = std::make_shared<TextTable>();
    FillTable(*grid, rows);
    clsInterval trend;
    trend.ClearDatas();
    trend.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CO"));
    trend.setGasListInfo(0, GasInfoField::Full, 500.0f);
    trend.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("ppm"));
    const long before = PeakMegabytes();

    // The bench's PDF file stands for the chosen printer; a failure box is printed after the job.
    struct BenchDevices : PrintDevices {
        QString path;
        qint16 ChoosePrinter(QWidget *) override { return 0; }
        std::unique_ptr<PrintSurface> Open(int, UserPrompts &, QWidget *, QString *failure) override
        {
            return PrintTargets::OpenPdfFile(path, failure);
        }
        DateValue Now() const override { return DateValue::now(); }
    } devices;
    devices.path = pdf;
    ScriptedPrompts prompts;
    prompts.defaultAnswer = QMessageBox::Ok;
    QElapsedTimer timer;
    timer.start();
    {
        frmPrint engine(prompts, devices);
        engine.setDataType(1);
        engine.setRecord(&trend);
        engine.setTable(grid);
        engine.GoPrinter();
    }
    const qint64 ms = timer.elapsed();
    for (const QString &text : prompts.BoxTexts())
        std::fprintf(stderr, "failed: %s\n", qPrintable(text));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished();
    const QString pages = QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Pages:"), 1, 1).section(u'\n', 0, 0).trimmed();
    std::printf("rows %d, pages %s, %.2f s, peak memory %ld MB (%ld MB before printing), file %lld KB\n", rows,
                qPrintable(pages), ms / 1000.0, PeakMegabytes(), before, QFileInfo(pdf).size() / 1024);
    return 0;
}
