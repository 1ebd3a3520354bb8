#include "app/CommandLineSwitches.h"
#include "app/QtTranslation.h"
#include "app/RunningCopy.h"
#include "app/StandardStreams.h"
#include "mainwindow/frmMain.h"
#include "app/frmOpen.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before any file is opened: a closed standard stream would become the first file's descriptor.
    KeepStandardStreamsOpen();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VQ-3500"));
    const QtTranslation qtTexts; // standard buttons in the edition's language

    RunningCopy copy;
    std::unique_ptr<frmMain> mainWindow;
    {
        frmOpen splash;
        if (!splash.FormLoad(copy, CommandLineText(QApplication::arguments())))
            return 0;
        mainWindow = splash.FormActivate();
    }
    // Another copy holds the database: end at once, without the shut-down.
    if (!mainWindow)
        return 0;
    return QApplication::exec();
}
