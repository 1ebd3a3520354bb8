/*
 * A modal dialog that admits the deletion of stored data only when the deletion password is typed,
 * and lets the user change that password. The constructor builds the widgets and sends both
 * buttons to cmdPass_Click by index; FormLoad then sets the captions, fonts and layout. The second
 * button's caption holds the state of the change sequence: 7002 leads to 7007 (current password),
 * then 7003 (new), then 7004 (confirm), then back to 7002. m_pending carries the new password from
 * the 7003 step to the confirmation. Ask runs the dialog through the prompts and reports
 * m_accepted.
 */
#include "navigator/frmPassword.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SettingsFile.h"
#include "core/SharedHelpers.h"
#include "core/Twips.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace
{
using modMain::LoadMessage;
} // namespace

frmPassword::frmPassword(UserPrompts &prompts, DataPageHost &host, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_host(host)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    // i is captured by value, so each button's handler reports its own index to cmdPass_Click.
    for (int i = 0; i < 2; ++i) {
        cmdPass[i] = new QPushButton(this);
        cmdPass[i]->setObjectName(QStringLiteral("cmdPass(%1)").arg(i));
        // With auto-default off on both buttons, only cmdPass[0] becomes the default set below, so
        // Enter always means Continue.
        cmdPass[i]->setAutoDefault(false);
        connect(cmdPass[i], &QPushButton::clicked, this, [this, i] { cmdPass_Click(i); });
    }
    cmdPass[0]->setDefault(true);
    FormLoad();
}

bool frmPassword::Ask(UserPrompts &prompts, DataPageHost &host, QWidget *parent)
{
    // The window lives on the stack, so RunDialog must return before its result is read.
    frmPassword window(prompts, host, parent);
    prompts.RunDialog(window);
    return window.PasswordAccepted();
}

void frmPassword::FormLoad()
{
    setWindowTitle(QStringLiteral("Password"));
    cmdPass[0]->setText(LoadMessage(7001));
    cmdPass[1]->setText(LoadMessage(7002));
    lblPass->setText(LoadMessage(7005));
    txtPass->clear();
    const QFont common = modMain::CommonFont();
    // The dialog and each of its four controls take the common font's face and style while keeping
    // their own font objects.
    for (QWidget *w : std::initializer_list<QWidget *>{this, lblPass, txtPass, cmdPass[0], cmdPass[1]}) {
        QFont f = w->font();
        modMain::CopyFont(f, common);
        w->setFont(f);
    }
    // Designed places in twips, from the window's left edge: the prompt line, the box below it, the two
    // buttons side by side 60 twips below the box (Continue W/2 - 60 wide, the change button from W/2), the
    // window 1.4 times as high as the buttons reach. The width grows where a caption needs more.
    const int gap = Twips::toScreenPixelsY(60);
    // Worked numbers at 96 dpi: 4332 twips give 289 pixels and 60 twips give 4, so Continue is 289
    // / 2 - 4 = 140 wide and the change button starts at 144.
    const int apart = Twips::toScreenPixelsX(60);
    const int w = std::max({Twips::toScreenPixelsX(4332), lblPass->sizeHint().width(),
                        2 * (cmdPass[0]->sizeHint().width() + apart), 2 * cmdPass[1]->sizeHint().width()});
    const int labelH = qMax(Twips::toScreenPixelsY(252), lblPass->sizeHint().height());
    const int boxH = qMax(Twips::toScreenPixelsY(372), txtPass->sizeHint().height());
    const int buttonH = qMax(Twips::toScreenPixelsY(372), cmdPass[0]->sizeHint().height());
    lblPass->setGeometry(0, 0, w, labelH);
    txtPass->setGeometry(0, labelH, w, boxH);
    const int top = labelH + boxH + gap;
    cmdPass[0]->setGeometry(0, top, w / 2 - apart, buttonH);
    // w - w / 2 gives the odd pixel to the change button, so with w = 289 it is 145 wide and
    // reaches the right edge.
    cmdPass[1]->setGeometry(w / 2, top, w - w / 2, buttonH);
    setFixedSize(w, qRound((top + buttonH) * 1.4));
    // When there is no screen the window is not centred.
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void frmPassword::keyPressEvent(QKeyEvent *event)
{
    // Escape does nothing: no button of the window is its cancel button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPassword::cmdPass_Click(int index)
{
    if (index == 0)
        Continue();
    else
        ChangeStep();
}

void frmPassword::Continue()
{
    const QString typed = txtPass->text();
    // An empty box closes the dialog with no message, and m_accepted stays false.
    if (typed.isEmpty()) {
        reject();
        return;
    }
    // The password is matched in any letter case, so WOD is accepted for wod.
    if (Globals::DeletionPassword.Verify(typed)) {
        m_accepted = true;
        accept();
        return;
    }
    // A wrong entry shows a box but keeps the window open with the typed text still in it.
    Box(7101, 7102, QMessageBox::Critical);
}

void frmPassword::SetStep(int promptId, int captionId)
{
    lblPass->setText(LoadMessage(promptId));
    cmdPass[1]->setText(LoadMessage(captionId));
    txtPass->setFocus();
}

void frmPassword::ChangeStep()
{
    const QString step = cmdPass[1]->text();
    const QString typed = txtPass->text();
    // The step is read back from the caption, so the four captions must differ from one another.
    if (step == LoadMessage(7002)) {
        txtPass->clear();
        SetStep(7006, 7007);
    } else if (step == LoadMessage(7007)) {
        // A wrong or empty current password leaves the step unchanged and shows no message.
        if (!typed.isEmpty() && Globals::DeletionPassword.Verify(typed)) {
            txtPass->clear();
            SetStep(7008, 7003);
        }
    } else if (step == LoadMessage(7003)) {
        if (!typed.isEmpty()) {
            m_pending = typed;
            txtPass->clear();
            SetStep(7009, 7004);
        }
    } else if (step == LoadMessage(7004)) {
        // The confirmation is matched without regard to case, and only when a new password is
        // pending.
        if (!m_pending.isEmpty() && m_pending.compare(typed, Qt::CaseInsensitive) == 0) {
            Box(7103, 7104, QMessageBox::Information);
            Globals::DeletionPassword.SetText(typed);
            // Stored at once, so neither a crash nor an ending without the usual save loses it.
            QString error;
            // The in-memory password is already changed, so a failed save is reported with the
            // settings file path and its error text.
            if (!m_host.SaveSettings(&error)) {
                m_prompts.Tell(this, LoadMessage(7104), LoadMessage(9355, QDir::toNativeSeparators(SettingsFile::Path(Globals::WorkFolder)), error), QMessageBox::Critical);
            }
        } else {
            // A mismatch clears the box and leaves the old password in force.
            Box(7105, 7104, QMessageBox::Critical);
            txtPass->clear();
        }
        // Both outcomes return to the first step; after a success the confirmation stays in the
        // box, so Continue accepts it at once.
        SetStep(7005, 7002);
    }
}

void frmPassword::Box(int textId, int titleId, QMessageBox::Icon icon)
{
    // Tell takes the title before the text, the reverse of Box's own argument order.
    m_prompts.Tell(this, LoadMessage(titleId), LoadMessage(textId), icon);
}
