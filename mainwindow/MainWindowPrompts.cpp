#include "mainwindow/MainWindowPrompts.h"

#include "link/frmUpload.h"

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
