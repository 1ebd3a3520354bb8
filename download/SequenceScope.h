#pragma once

#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

// Marks one sequence as running for its lifetime. While it runs no second sequence can start, and
// the held controls (the Exit button, which the close request checks, and the local image import)
// stay disabled; they get their states back when the sequence ends.
class SequenceScope
{
  public:
    SequenceScope(bool &running, std::initializer_list<QWidget *> held)
        : m_running(running), m_entered(!running)
    {
        if (!m_entered)
            return;
        m_running = true;
        for (QWidget *w : held) {
            if (!w)
                continue;
            m_held.emplace_back(w, w->isEnabled());
            w->setEnabled(false);
        }
    }
    ~SequenceScope()
    {
        if (!m_entered)
            return;
        for (auto &[w, enabled] : m_held) {
            if (w)
                w->setEnabled(enabled);
        }
        m_running = false;
    }
    SequenceScope(const SequenceScope &) = delete;
    SequenceScope &operator=(const SequenceScope &) = delete;

    // False when another sequence was running: the caller must not go on.
    bool Entered() const { return m_entered; }

  private:
    bool &m_running;
    bool m_entered;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_held;
};

