#pragma once

#include <QObject>

#include <array>

class QCheckBox;
class QWidget;
class UserPrompts;

// The three automatic-mode boxes of the Download page: 0 Automatic Download, 1 Automatic Data
// Removal, 2 Automatic Termination. Each change by the user is confirmed and kept in the settings'
// AutoLoadMode; boxes 1 and 2 are usable only while box 0 is checked.
//
// A guard lets the handler ignore the check changes the program makes itself. It is cleared only for
// the span of such a change and always set again afterwards, so the boxes keep working whatever
// happens to the link.
class AutoLoadBoxes : public QObject
{
    Q_OBJECT
  public:
    // The confirmations are asked through `prompts`, over `dialogParent`.
    AutoLoadBoxes(const std::array<QCheckBox *, 3> &boxes, std::array<bool, 3> &mode, UserPrompts &prompts,
                  QWidget *dialogParent);

    // Shows the settings in the boxes without asking anything (start-up and power-off reset).
    void SetFromSettings();

    // The click handler of box `index`: the platform raises it for every check change.
    void Click(int index);

    // While a sequence runs: all three disabled.
    void DisableAll();
    // After a sequence or a power off: box 0 usable again, box 1 follows box 0, box 2 keeps its state.
    void EnableAfterSequence();

    bool GuardSet() const { return m_guard; }

  private:
    // Runs `change` with the guard cleared and sets it again afterwards.
    template <typename F> void ProgramChange(F change);
    bool Confirm(int textId, int titleId);
    void SetBox(int index, bool checked);
    // Boxes 1 and 2 usable or not.
    void EnableOptions(bool enabled);
    // The answers to a click on box 0 (the automatic mode) and on box 1 or 2 (its options).
    void ClickAutomaticMode(bool checked);
    void ClickOption(int index, bool checked);

    std::array<QCheckBox *, 3> m_boxes;
    std::array<bool, 3> &m_mode;
    UserPrompts &m_prompts;
    QWidget *m_dialogParent;
    bool m_guard = true;
};
