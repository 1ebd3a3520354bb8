#include "mainwindow/MainWindowPrompts.h"

#include "link/frmUpload.h"

#include <QProgressBar>

#include <utility>

MainWindowPrompts::MainWindowPrompts(std::function<frmUpload &()> progressWindow)
    : m_progressWindow(std::move(progressWindow))
{
}

void MainWindowPrompts::BeginProgress(QWidget *parent)
{
    ScreenPrompts::BeginProgress(parent);
    if (m_depth++ > 0)
        return;
    frmUpload &window = m_progressWindow();
    window.setBusyState(8); // "Now Writing", no Cancel
    window.ShowModeless();
}

void MainWindowPrompts::EndProgress()
{
    if (m_depth > 0 && --m_depth == 0) {
        frmUpload &window = m_progressWindow();
        window.Unload();
        window.setBusyState(0);
    }
    ScreenPrompts::EndProgress();
}

void MainWindowPrompts::ShowProgress(qint64 done, qint64 total)
{
    if (m_depth == 0 || total <= 0)
        return;
    // The bar counts in thousandths, so any total fits its int range; it repaints itself at once.
    constexpr int Steps = 1000;
    QProgressBar *bar = m_progressWindow().amnUpload;
    bar->setRange(0, Steps);
    bar->setValue(int(qBound<qint64>(0, done, total) * Steps / total));
}
