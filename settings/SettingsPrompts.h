#pragma once

#include <QFont>
#include "widgets/MessageBoxes.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// How the settings windows ask the user: message boxes (through the program's MessageBoxes), file
// dialogs, the font dialog and the beep of a refused key. Tests put in a script.
class SettingsPrompts
{
  public:
    // A message box: title, text, icon and buttons.
    using Box = MessageBoxes::Request;
    // A file dialog's setup: "All files (*.*)" and "Comma separated (*.csv)", the second chosen.
    struct FileChoice {
        QString startName; // preset file name (may be empty)
        bool confirmOverwrite = true;
    };

    virtual ~SettingsPrompts() = default;

    virtual QMessageBox::StandardButton Show(QWidget *parent, const Box &box);
    // The chosen path; empty on Cancel.
    virtual QString SaveFileName(QWidget *parent, const FileChoice &choice);
    virtual QString OpenFileName(QWidget *parent, const FileChoice &choice);
    // True with *font changed when the user chose one; Cancel leaves it alone.
    virtual bool ChooseFont(QWidget *parent, QFont *font);
    virtual void Beep();

    bool AskYesNo(QWidget *parent, const QString &title, const QString &text);

    // The prompts every settings window uses unless given others.
    static SettingsPrompts &Default();
};
