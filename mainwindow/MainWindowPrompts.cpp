#include "mainwindow/MainWindowPrompts.h"

#include "core/Globals.h"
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
    // The window takes its texts from the busy state when it loads.
    Globals::BusyState = 8;
    m_progressWindow().ShowModeless();
}

void MainWindowPrompts::EndProgress()
{
    if (m_depth > 0 && --m_depth == 0) {
        m_progressWindow().Unload();
        Globals::BusyState = 0;
    }
    ScreenPrompts::EndProgress();
}
