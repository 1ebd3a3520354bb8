#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the main window goes through here, so that tests can answer them.
namespace MessageBoxes
{

struct Request {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Shows the box modally and returns the button pressed.
QMessageBox::StandardButton Show(QWidget *parent, const Request &request);

// A question box with Yes and No.
Request YesNoQuestion(const QString &title, const QString &text);
// Shows YesNoQuestion; true when Yes is pressed.
bool AskYesNo(QWidget *parent, const QString &title, const QString &text);

// The application title of boxes without a title of their own.
inline const QString AppTitle = QStringLiteral("VQ-3500");

using Handler = std::function<QMessageBox::StandardButton(const Request &)>;

// Replaces the boxes while it lives: each box goes to the handler instead of the screen.
class Override
{
  public:
    explicit Override(Handler handler);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

  private:
    Handler m_previous;
};

} // namespace MessageBoxes
