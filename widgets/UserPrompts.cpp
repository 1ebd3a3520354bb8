/*
 * Prompts built on the subclass's ShowBox and SaveFile: a yes/no question and an OK box that fall
 * back to AppTitle when the title is empty, a ShowProgress that ignores its counts, and an export
 * dialog that asks its own replace question.
 */
#include "widgets/UserPrompts.h"

#include "core/Messages.h"

#include <QFileInfo>

bool UserPrompts::AskYesNo(QWidget *parent, const QString &title, const QString &text,
                           QMessageBox::StandardButton defaultButton)
{
    const Box box{title.isEmpty() ? AppTitle() : title, text, QMessageBox::Question,
                  QMessageBox::Yes | QMessageBox::No, defaultButton};
    return ShowBox(parent, box) == QMessageBox::Yes;
}

void UserPrompts::Tell(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    ShowBox(parent, {title.isEmpty() ? AppTitle() : title, text, icon, QMessageBox::Ok});
}

void UserPrompts::ShowProgress(qint64, qint64)
{
}

UserPrompts::FileChoice UserPrompts::AskExportFile(QWidget *parent, FileDialog dialog)
{
    // Turned off so the replace question comes once, from the box below, and only for a file that
    // exists.
    dialog.confirmOverwrite = false;
    const FileChoice choice = SaveFile(parent, dialog);
    if (!choice.Chosen() || !QFileInfo::exists(choice.path))
        return choice;
    const Box replace{modMain::LoadMessage(5308), modMain::LoadMessage(5307), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No};
    // Any answer but Yes gives an empty FileChoice, so Chosen() is false for the caller.
    return ShowBox(parent, replace) == QMessageBox::Yes ? choice : FileChoice{};
}
