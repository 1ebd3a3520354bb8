#pragma once

#include "navigator/DataPageHost.h"
#include "widgets/UserPrompts.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The modal window that guards the deletion of stored data: Continue accepts when the box holds the
// deletion password (in any letter case); the second button walks through the change of the
// password (current, new, confirmation). A changed password is stored, hashed, in the settings file
// at once.
class frmPassword : public QDialog
{
    Q_OBJECT
  public:
    // Its boxes go through `prompts`; the host stores a changed password.
    frmPassword(UserPrompts &prompts, DataPageHost &host, QWidget *parent = nullptr);

    // Runs the window through the prompts; true when the password was accepted (PasswordAccepted -1).
    static bool Ask(UserPrompts &prompts, DataPageHost &host, QWidget *parent);

    bool PasswordAccepted() const { return m_accepted; }

    void cmdPass_Click(int index);

    QLabel *lblPass = nullptr;
    QLineEdit *txtPass = nullptr;
    std::array<QPushButton *, 2> cmdPass{};

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void FormLoad();
    void Continue();
    void ChangeStep();
    void Box(int textId, int titleId, QMessageBox::Icon icon);
    void SetStep(int promptId, int captionId);

    UserPrompts &m_prompts;
    DataPageHost &m_host;
    QString m_pending; // PendingPassword
    bool m_accepted = false;
};
