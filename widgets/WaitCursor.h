#pragma once
// The hourglass pointer for the length of a scope; the pointer comes back however the scope ends.

#include <QApplication>

class WaitCursor
{
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
