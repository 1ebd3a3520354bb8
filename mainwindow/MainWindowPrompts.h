#pragma once

#include "widgets/ScreenPrompts.h"

#include <functional>

class frmUpload;

// The main window's prompts: Qt's dialogs, and while a file is written the program's progress window
// (the one the download sequences show, saying "Now Writing") with the hourglass. The main window
// makes one and hands it to every page and window it makes.
class MainWindowPrompts : public ScreenPrompts
{
  public:
    // `progressWindow` gives the progress window, made on first use.
    explicit MainWindowPrompts(std::function<frmUpload &()> progressWindow);

    void BeginProgress(QWidget *parent) override;
    void EndProgress() override;
    void ShowProgress(qint64 done, qint64 total) override;

  private:
    std::function<frmUpload &()> m_progressWindow;
    int m_depth = 0;
};
