/*
 * Runs the given check one event-loop turn later on the active modal window, and a scope guard
 * closes that window whenever the check returns.
 */
#include "testsupport/ModalCheck.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

namespace ModalCheck
{
void OnNextModal(std::function<void(QWidget *modal)> check)
{
    QTimer::singleShot(0, [check = std::move(check)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        // The QPointer becomes null if the window is destroyed during the check, so the guard then
        // closes nothing.
        const auto close = qScopeGuard([modal] {
            if (modal)
                modal->close();
        });
        check(modal.data());
    });
}
} // namespace ModalCheck
