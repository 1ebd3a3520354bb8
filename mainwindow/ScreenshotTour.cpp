#include "mainwindow/ScreenshotTour.h"

#include "core/Messages.h"
#include "grid/MessageBoxes.h"
#include "mainwindow/frmMain.h"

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

void Tour(frmMain &window)
{
    if (Folder().isEmpty())
        return;
    const struct {
        int page;
        const char *name;
    } pages[] = {{0, "page0-download"}, {2, "page2-data"}, {3, "page3-logbrowse"}, {5, "page5-option"}};
    for (const auto &p : pages) {
        window.ShowPage(p.page);
        Grab(&window, QString::fromLatin1(p.name));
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
