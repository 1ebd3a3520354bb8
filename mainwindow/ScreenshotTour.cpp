#include "mainwindow/ScreenshotTour.h"

#include "core/Messages.h"
#include "grid/MessageBoxes.h"
#include "mainwindow/frmMain.h"
#include "navigator/DataPage.h"
#include "navigator/LogKinds.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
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

// Each type folder of the Data page clicked in turn: its list and the preview of its first log.
void TourDataPage(frmMain &window)
{
    DataPage *page = window.dataPage();
    for (int i = 0; i < page->Tree().Count(); ++i) {
        const LogTree::Node node = page->Tree().At(i);
        if (!LogKinds::IsTypeLetter(node.letter) || !page->SelectNode(node.key))
            continue;
        page->tvwLog_NodeClick(node.key);
        Grab(&window, QStringLiteral("page2-data-%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(node.type));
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
    QMessageBox box(QMessageBox::Question, MessageBoxes::AppTitle, modMain::LoadMessage(5373),
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.show();
    Grab(&box, QStringLiteral("messagebox-question"));
    box.hide();
}

} // namespace ScreenshotTour
