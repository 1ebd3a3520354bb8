#pragma once

#include "widgets/UserPrompts.h"

#include <QPointer>

// The prompts on the screen: Qt's message box, file and font dialogs and the system beep. The
// progress window here is the hourglass alone; the main window's prompts add its progress window.
class ScreenPrompts : public UserPrompts
{
  public:
    QMessageBox::StandardButton ShowBox(QWidget *parent, const Box &box) override;
    void Notify(QWidget *parent, const Box &box) override;
    FileChoice SaveFile(QWidget *parent, const FileDialog &dialog) override;
    FileChoice OpenFile(QWidget *parent, const FileDialog &dialog) override;
    bool ChooseFont(QWidget *parent, QFont *font) override;
    void Beep() override;
    void BeginProgress(QWidget *parent) override;
    void EndProgress() override;
    int RunDialog(QDialog &dialog) override;
    void PopUpMenu(QMenu &menu, const QPoint &at) override;

  private:
    QPointer<QMessageBox> m_notice; // the notice on show, if any
};
