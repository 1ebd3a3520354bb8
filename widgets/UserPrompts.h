#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>

class QDialog;
class QMenu;
class QPoint;
class QWidget;

// Every question the program puts to the user goes through one of these: message boxes, yes/no
// questions, the save and open dialogs with their file types, the font dialog, the beep of a refused
// key, the progress window of a long job, and the program's own modal windows and popup menus. The main window owns the one that shows real dialogs and
// hands it to every page and window; tests hand in a script (testsupport/ScriptedPrompts.h).
class UserPrompts
{
  public:
    // A message box: title, text (catalogue line breaks "\r\n" allowed), icon and buttons.
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // The button Return presses; NoButton leaves the choice to the box (its first accepting one).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };
    // A save or open dialog: the proposed path, the file types in Qt's filter form
    // ("Comma separated (*.csv);;All files (*.*)"), the type chosen at first (1-based) and whether the
    // dialog itself asks before a file is replaced.
    struct FileDialog {
        QString title;
        QString proposed;
        QString filter;
        int fileType = 1;
        bool confirmOverwrite = true;
    };
    // The dialog's answer: the chosen path ("" when cancelled) and the 1-based type chosen.
    struct FileChoice {
        QString path;
        int fileType = 0;
        bool Chosen() const { return !path.isEmpty(); }
    };

    virtual ~UserPrompts() = default;

    // A modal box; the button pressed.
    virtual QMessageBox::StandardButton ShowBox(QWidget *parent, const Box &box) = 0;
    // A box that waits for no answer: it stays up until the user closes it, and the caller goes on at
    // once (a download sequence running under it is not held up). A newer notice takes its place.
    virtual void Notify(QWidget *parent, const Box &box) = 0;
    virtual FileChoice SaveFile(QWidget *parent, const FileDialog &dialog) = 0;
    virtual FileChoice OpenFile(QWidget *parent, const FileDialog &dialog) = 0;
    // True with *font changed when the user chose one; Cancel leaves it alone.
    virtual bool ChooseFont(QWidget *parent, QFont *font) = 0;
    virtual void Beep() = 0;
    // The progress window and the hourglass while a file is written or a long job runs; calls nest
    // in pairs.
    virtual void BeginProgress(QWidget *parent) = 0;
    virtual void EndProgress() = 0;
    // How far the job under the progress window has come (done of total). The window shows it at once,
    // without running the event loop; prompts without such a window let it pass.
    virtual void ShowProgress(qint64 done, qint64 total);
    // One of the program's own modal windows (the password window, the station list): runs it and
    // answers its result (QDialog::Accepted or Rejected).
    virtual int RunDialog(QDialog &dialog) = 0;
    // A popup menu at a screen position; its actions do the work.
    virtual void PopUpMenu(QMenu &menu, const QPoint &at) = 0;

    // A question with Yes and No (title "VQ-3500" when empty); true on Yes. Return answers
    // `defaultButton`: No for a question whose Yes lets the only copy of logs go.
    bool AskYesNo(QWidget *parent, const QString &title, const QString &text,
                  QMessageBox::StandardButton defaultButton = QMessageBox::Yes);
    // The save dialog of an export, which asks nothing itself, then the program's own question before
    // a file that exists is replaced. Nothing chosen when the dialog was cancelled or the answer is No.
    FileChoice AskExportFile(QWidget *parent, FileDialog dialog);
    // An information or failure box with OK alone.
    void Tell(QWidget *parent, const QString &title, const QString &text,
              QMessageBox::Icon icon = QMessageBox::Information);

    // The application title of boxes without a title of their own.
    static QString AppTitle() { return QStringLiteral("VQ-3500"); }
};

// Keeps the progress window up for a scope.
class ProgressScope
{
  public:
    ProgressScope(UserPrompts &prompts, QWidget *parent) : m_prompts(prompts) { m_prompts.BeginProgress(parent); }
    ~ProgressScope() { m_prompts.EndProgress(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

  private:
    UserPrompts &m_prompts;
};
