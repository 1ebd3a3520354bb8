#include "settings/SettingsPrompts.h"

#include "grid/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>

namespace
{
const QString FileFilter = QStringLiteral("All files (*.*);;Comma separated (*.csv)");
const QString CsvFilter = QStringLiteral("Comma separated (*.csv)");
} // namespace

QMessageBox::StandardButton SettingsPrompts::Show(QWidget *parent, const Box &box)
{
    // The program's one way to show a box, which tests of the whole window answer.
    MessageBoxes::Request r;
    r.title = box.title;
    r.text = box.text;
    r.icon = box.icon;
    r.buttons = box.buttons;
    return MessageBoxes::Show(parent, r);
}

QString SettingsPrompts::SaveFileName(QWidget *parent, const FileChoice &choice)
{
    QString selected = CsvFilter;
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
    Box box;
    box.title = title;
    box.text = text;
    box.icon = QMessageBox::Question;
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    return Show(parent, box) == QMessageBox::Yes;
}

SettingsPrompts &SettingsPrompts::Default()
{
    static SettingsPrompts prompts;
    return prompts;
}
