/*
 * Sends every message box to one process-wide handler when one is set, which answers without
 * showing anything; otherwise Show builds a modal QMessageBox.
 */
#include "widgets/MessageBoxes.h"

#include <utility>

namespace MessageBoxes
{
namespace
{
Handler &Current()
{
    static Handler handler;
    return handler;
}
} // namespace

QMessageBox::StandardButton Show(QWidget *parent, const Request &request)
{
    if (Current())
        return Current()(request);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")); // catalogue line breaks
    QMessageBox box(request.icon, request.title, text, request.buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

Request YesNoQuestion(const QString &title, const QString &text)
{
    return {title, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No};
}

bool AskYesNo(QWidget *parent, const QString &title, const QString &text)
{
    return Show(parent, YesNoQuestion(title, text)) == QMessageBox::Yes;
}

// The previous handler is saved here and restored by the destructor, so overrides nest and come
// undone in reverse order of creation.
Override::Override(Handler handler) : m_previous(std::exchange(Current(), std::move(handler))) {}

Override::~Override()
{
    Current() = std::move(m_previous);
}

} // namespace MessageBoxes
