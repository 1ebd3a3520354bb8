#pragma once
// Checks on a modal window a test's action opens: the window runs its own event loop, so the checks run
// from a timer inside it. However the checks end (a failed ASSERT returns early), the window is closed
// after them, so the action returns and the test goes on.

#include <functional>

class QWidget;

namespace ModalCheck
{
// Once the next event loop runs (the modal window's), calls `check` with the active modal window
// (nullptr when none is up), then closes that window.
void OnNextModal(std::function<void(QWidget *modal)> check);
} // namespace ModalCheck
