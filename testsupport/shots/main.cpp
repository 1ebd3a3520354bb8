// vq3500-shots: the program started as the user starts it (the splash, then the main window on the
// work folder's store, with the same command-line switches), every page toured and saved as PNG
// pictures into the folder VQ3500_SCREENSHOTS names; it ends when the tour is done.

#include "app/CommandLineSwitches.h"
#include "app/QtTranslation.h"
#include "app/RunningCopy.h"
#include "app/frmOpen.h"
#include "mainwindow/frmMain.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace
{
// Saves the splash each time its notice comes up (a store given its indexes at this start): the load
// runs without the event loop, so the picture is taken as the notice is shown.
class SplashNoticeShots : public QObject
{
  public:
    explicit SplashNoticeShots(frmOpen &splash) : m_splash(splash) { splash.lblNotice->installEventFilter(this); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_splash.lblNotice && event->type() == QEvent::Show)
            ScreenshotTour::Grab(&m_splash, QStringLiteral("splash-notice"));
        return false;
    }

  private:
    frmOpen &m_splash;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VQ-3500"));
    if (ScreenshotTour::Folder().isEmpty()) {
        std::fputs("usage: VQ3500_SCREENSHOTS=FOLDER vq3500-shots [-3500] [-DEBUG]\n", stderr);
        return 2;
    }
    const QtTranslation qtTexts;

    RunningCopy copy;
    std::unique_ptr<frmMain> mainWindow;
    {
        frmOpen splash;
        if (!splash.FormLoad(copy, CommandLineText(QApplication::arguments())))
            return 1;
        ScreenshotTour::Grab(&splash, QStringLiteral("splash"));
        const SplashNoticeShots notices(splash);
        mainWindow = splash.FormActivate();
    }
    if (!mainWindow)
        return 1;
    QTimer::singleShot(300, mainWindow.get(), [&mainWindow] {
        ScreenshotTour::Tour(*mainWindow);
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
