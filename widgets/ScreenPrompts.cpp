/*
 * Shows the prompts on screen: modal message boxes, one non-modal notice, file and font dialogs, a
 * beep, a wait cursor, dialogs and pop-up menus. File dialogs take the type to preselect as a
 * 1-based index into the ";;"-separated filter and report the index of the type the user ended on.
 */
#include "widgets/ScreenPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QFileDialog>
#include <QFontDialog>

namespace
{
// The 1-based index of `selected` among the filter's types (1 when not found).
int TypeIndex(const QString &filter, const QString &selected)
{
    // Example: filter "Text (*.txt);;All (*.*)" with selected "All (*.*)" gives 2.
    const QStringList types = filter.split(QStringLiteral(";;"));
    const int i = types.indexOf(selected);
    return i < 0 ? 1 : i + 1;
}

// The catalogue's line breaks ("\r\n") as a message box shows them.
QString BoxText(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString TypeAt(const QString &filter, int fileType)
{
    const QStringList types = filter.split(QStringLiteral(";;"));
    // An index outside 1 to the number of types gives an empty selection.
    return fileType >= 1 && fileType <= types.size() ? types.at(fileType - 1) : QString();
}
} // namespace

QMessageBox::StandardButton ScreenPrompts::ShowBox(QWidget *parent, const Box &box)
{
    QMessageBox dialog(box.icon, box.title, BoxText(box.text), box.buttons, parent);
    if (box.defaultButton != QMessageBox::NoButton)
        dialog.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(dialog.exec());
}

void ScreenPrompts::Notify(QWidget *parent, const Box &box)
{
    // Only one notice is kept: the previous one is closed before the new one is shown, and
    // WA_DeleteOnClose frees each box when it closes.
    if (m_notice)
        m_notice->close();
    m_notice = new QMessageBox(box.icon, box.title, BoxText(box.text), box.buttons, parent);
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    m_notice->setWindowModality(Qt::NonModal);
    m_notice->show();
}

UserPrompts::FileChoice ScreenPrompts::SaveFile(QWidget *parent, const FileDialog &dialog)
{
    QString selected = TypeAt(dialog.filter, dialog.fileType);
    // Without confirmOverwrite, the dialog accepts an existing file without asking.
    const QFileDialog::Options options =
        dialog.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    const QString path =
        QFileDialog::getSaveFileName(parent, dialog.title, dialog.proposed, dialog.filter, &selected, options);
    return {path, TypeIndex(dialog.filter, selected)};
}

UserPrompts::FileChoice ScreenPrompts::OpenFile(QWidget *parent, const FileDialog &dialog)
{
    QString selected = TypeAt(dialog.filter, dialog.fileType);
    const QString path = QFileDialog::getOpenFileName(parent, dialog.title, dialog.proposed, dialog.filter, &selected);
    return {path, TypeIndex(dialog.filter, selected)};
}

bool ScreenPrompts::ChooseFont(QWidget *parent, QFont *font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, parent);
    // The font changes only when the user accepts the dialog.
    if (ok)
        *font = chosen;
    return ok;
}

void ScreenPrompts::Beep()
{
    QApplication::beep();
}

void ScreenPrompts::BeginProgress(QWidget *)
{
    // Qt stacks override cursors, so each BeginProgress needs one EndProgress.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ScreenPrompts::EndProgress()
{
    QApplication::restoreOverrideCursor();
}

int ScreenPrompts::RunDialog(QDialog &dialog)
{
    return dialog.exec();
}

void ScreenPrompts::PopUpMenu(QMenu &menu, const QPoint &at)
{
    // popup returns at once, and the menu's actions run later.
    menu.popup(at);
}
