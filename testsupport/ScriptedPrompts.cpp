/*
 * Answers each prompt from the script's queues and records what was asked. A box goes to onBox
 * first, then to the real prompts if they are set, else to the next queued answer or the default.
 * File, font and window answers come from the front of their own queues, and an empty queue
 * answers with nothing chosen, Cancel or Rejected.
 */
#include "testsupport/ScriptedPrompts.h"

#include <QDialog>

QMessageBox::StandardButton ScriptedPrompts::ShowBox(QWidget *parent, const Box &box)
{
    boxes << box;
    if (onBox)
        onBox(box);
    // A box shown by the real prompts is still recorded and still passed to onBox, but it uses up
    // no queued answer.
    if (boxesShownBy)
        return boxesShownBy->ShowBox(parent, box);
    if (!boxAnswers.isEmpty())
        return boxAnswers.takeFirst();
    if (defaultAnswer == QMessageBox::NoButton) {
        m_unexpected << box.text;
        // The box's own first button keeps the caller on a path it knows (OK, or No of a question).
        if (box.buttons & QMessageBox::No)
            return QMessageBox::No;
        if (box.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        return QMessageBox::Ok;
    }
    return defaultAnswer;
}

UserPrompts::FileChoice ScriptedPrompts::SaveFile(QWidget *, const FileDialog &dialog)
{
    saveDialogs << dialog;
    return saveAnswers.isEmpty() ? FileChoice{} : saveAnswers.takeFirst();
}

UserPrompts::FileChoice ScriptedPrompts::OpenFile(QWidget *, const FileDialog &dialog)
{
    openDialogs << dialog;
    return openAnswers.isEmpty() ? FileChoice{} : openAnswers.takeFirst();
}

bool ScriptedPrompts::ChooseFont(QWidget *, QFont *font)
{
    fontsOffered << *font;
    if (fontAnswers.isEmpty())
        return false;
    *font = fontAnswers.takeFirst();
    return true;
}

QStringList ScriptedPrompts::BoxTexts() const
{
    QStringList texts;
    for (const Box &box : boxes)
        texts << box.text;
    return texts;
}

int ScriptedPrompts::RunDialog(QDialog &dialog)
{
    dialogsRun << dialog.objectName();
    if (dialogSteps.isEmpty())
        return QDialog::Rejected;
    return dialogSteps.takeFirst()(dialog);
}
