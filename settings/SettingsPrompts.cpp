#include "settings/SettingsPrompts.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>

namespace
{
// "All files" is listed first, but each dialog is given CsvFilter as the selected filter, so it
// opens with the CSV filter chosen. The filter the user picks is not returned.
const QString FileFilter = QStringLiteral("All files (*.*);;Comma separated (*.csv)");
const QString CsvFilter = QStringLiteral("Comma separated (*.csv)");
} // namespace

QMessageBox::StandardButton SettingsPrompts::Show(QWidget *parent, const Box &box)
{
    // The program's one way to show a box, which tests of the whole window answer.
    return MessageBoxes::Show(parent, box);
}

QString SettingsPrompts::SaveFileName(QWidget *parent, const FileChoice &choice)
{
    QString selected = CsvFilter;
    // When confirmOverwrite is true, no options are passed and Qt asks before overwriting. When it
    // is false, DontConfirmOverwrite skips that question.
    const QFileDialog::Options options =
        choice.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, QString(), choice.startName, FileFilter, &selected, options);
}

QString SettingsPrompts::OpenFileName(QWidget *parent, const FileChoice &choice)
{
    QString selected = CsvFilter;
    return QFileDialog::getOpenFileName(parent, QString(), choice.startName, FileFilter, &selected);
}

bool SettingsPrompts::ChooseFont(QWidget *parent, QFont *font)
{
    // On Cancel, getFont reports ok as false and chosen is dropped, so *font keeps its value. font
    // must not be null because it is dereferenced for the start value.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, parent);
    if (ok)
        *font = chosen;
    return ok;
}

void SettingsPrompts::Beep()
{
    QApplication::beep();
}

bool SettingsPrompts::AskYesNo(QWidget *parent, const QString &title, const QString &text)
{
    // Built on the virtual Show, so a subclass that answers Show also answers AskYesNo.
    return Show(parent, MessageBoxes::YesNoQuestion(title, text)) == QMessageBox::Yes;
}

// A function-local static, created on the first call and shared by every caller for the rest of
// the program.
SettingsPrompts &SettingsPrompts::Default()
{
    static SettingsPrompts prompts;
    return prompts;
}
