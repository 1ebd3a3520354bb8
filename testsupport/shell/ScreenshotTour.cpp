#include "testsupport/shell/ScreenshotTour.h"

#include "browse/LogBrowsePage.h"
#include "core/Messages.h"
#include "detail/frmIntermittence.h"
#include "grid/Grid.h"
#include "widgets/UserPrompts.h"
#include "mainwindow/frmMain.h"
#include "navigator/DataPage.h"
#include "navigator/LogKinds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace ScreenshotTour
{

QString Folder()
{
    return qEnvironmentVariable("VQ3500_SCREENSHOTS");
}

void Grab(QWidget *window, const QString &name)
{
    const QString folder = Folder();
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    QApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QString GridRowText(const Grid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells.join(QLatin1Char('|'));
}

// What the Log Browse page shows, as text beside its picture: the caption, the buttons enabled, the
// summary grid's rows and the data grid's heading, first and last rows.
void SaveLogBrowseTexts(const LogBrowsePage &page, const QString &name)
{
    QStringList lines{QStringLiteral("caption\t") + page.title()};
    QStringList buttons;
    for (const QPushButton *b : page.cmdBrowse)
        if (b->isEnabled() && !b->isHidden())
            buttons << b->objectName();
    lines << QStringLiteral("buttons\t") + buttons.join(QLatin1Char(' '));
    const Grid &summary = *page.vfgSummary;
    for (int r = 0; r < summary.Rows(); ++r)
        lines << QStringLiteral("summary\t") + GridRowText(summary, r);
    const Grid &table = *page.vfgBrowse;
    lines << QStringLiteral("rows\t%1").arg(table.isHidden() ? 0 : table.Rows());
    if (!table.isHidden()) {
        for (int r : {0, 1, table.Rows() - 1})
            lines << QStringLiteral("table\t") + GridRowText(table, r);
    }
    QFile file(QDir(Folder()).filePath(name + QStringLiteral(".txt")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The alarm trend open on the Log Browse page in the detail window, as its table and as its graph.
void TourDetailWindow(frmMain &window, qint32 seqNo, const QString &name)
{
    frmIntermittence &detail = window.detailWindow();
    detail.DetailDataType = AlarmTrend;
    detail.DetailSeqNo = seqNo;
    if (!detail.Form_Load(window.logBrowsePage(), window.size()))
        return;
    detail.show();
    Grab(&detail, name + QStringLiteral("-table"));
    detail.optBrowse[1]->click();
    Grab(&detail, name + QStringLiteral("-graph"));
    detail.hide();
}

// Each type folder of the Data page clicked in turn: its list and the preview of its first log; the
// first log is then opened on the Log Browse page, saved with its texts, and the Data page shown again.
void TourDataPage(frmMain &window)
{
    DataPage *page = window.dataPage();
    for (int i = 0; i < page->Tree().Count(); ++i) {
        const LogTree::Node node = page->Tree().At(i);
        if (!LogKinds::IsTypeLetter(node.letter) || !page->SelectNode(node.key))
            continue;
        page->tvwLog_NodeClick(node.key);
        Grab(&window, QStringLiteral("page2-data-%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(node.type));
        if (page->SelectedDataType == 0)
            continue;
        page->cmdDetail_Click();
        if (window.VisiblePage() != 3)
            continue;
        const QString name = QStringLiteral("page3-log-%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(node.type);
        Grab(&window, name);
        SaveLogBrowseTexts(*window.logBrowsePage(), name);
        if (node.type == 2)
            TourDetailWindow(window, page->SelectedSeqNo, QStringLiteral("detail-%1").arg(i, 3, 10, QLatin1Char('0')));
        window.ShowPage(2);
    }
}

void Tour(frmMain &window)
{
    if (Folder().isEmpty())
        return;
    const struct {
        int page;
        const char *name;
    } pages[] = {{0, "page0-download"}, {2, "page2-data"}, {3, "page3-logbrowse"}, {5, "page5-option"}};
    for (const auto &p : pages) {
        if (p.page == 2)
            window.cmdInst_Click(2); // the Data tool button builds the tree
        else
            window.ShowPage(p.page);
        Grab(&window, QString::fromLatin1(p.name));
        if (p.page == 2)
            TourDataPage(window);
    }
    window.ShowPage(0);
    // A question box as the program asks it at exit: its standard buttons follow the edition.
    QMessageBox box(QMessageBox::Question, UserPrompts::AppTitle(), modMain::LoadMessage(5373),
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.show();
    Grab(&box, QStringLiteral("messagebox-question"));
    box.hide();
    QFile done(QDir(Folder()).filePath(QStringLiteral("tour-done.txt")));
    if (done.open(QIODevice::WriteOnly | QIODevice::Truncate))
        done.write("done\n");
}

} // namespace ScreenshotTour
