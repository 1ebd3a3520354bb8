#include "widgets/UserPrompts.h"

bool UserPrompts::AskYesNo(QWidget *parent, const QString &title, const QString &text)
{
    const Box box{title.isEmpty() ? AppTitle() : title, text, QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No};
    return ShowBox(parent, box) == QMessageBox::Yes;
}

void UserPrompts::Tell(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    ShowBox(parent, {title.isEmpty() ? AppTitle() : title, text, icon, QMessageBox::Ok});
}
