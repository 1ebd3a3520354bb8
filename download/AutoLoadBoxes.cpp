/*
 * Keeps the three automatic-mode boxes and the settings array they show in step, asking before any
 * user change takes effect. Every toggled signal comes back through Click, whether from the user
 * or from the program's own setChecked. ProgramChange clears the guard around the program's own
 * changes, so those calls return at once.
 */
#include "download/AutoLoadBoxes.h"

#include "core/Messages.h"
#include "widgets/UserPrompts.h"

#include <QCheckBox>

AutoLoadBoxes::AutoLoadBoxes(const std::array<QCheckBox *, 3> &boxes, std::array<bool, 3> &mode,
                             UserPrompts &prompts, QWidget *dialogParent)
    : QObject(dialogParent), m_boxes(boxes), m_mode(mode), m_prompts(prompts), m_dialogParent(dialogParent)
{
    for (int i = 0; i < 3; ++i)
        connect(m_boxes[i], &QCheckBox::toggled, this, [this, i] { Click(i); });
}

template <typename F> void AutoLoadBoxes::ProgramChange(F change)
{
    // Restoring the earlier value instead of true keeps an outer cleared guard in place when these
    // calls nest.
    const bool before = m_guard;
    m_guard = false;
    change();
    m_guard = before;
}

void AutoLoadBoxes::SetBox(int index, bool checked)
{
    m_boxes[index]->setChecked(checked);
}

void AutoLoadBoxes::SetFromSettings()
{
    ProgramChange([this] {
        for (int i = 0; i < 3; ++i)
            SetBox(i, m_mode[i]);
        // This only disables: with box 0 on, boxes 1 and 2 keep their current enabled state.
        if (!m_mode[0])
            EnableOptions(false);
    });
}

bool AutoLoadBoxes::Confirm(int textId, int titleId)
{
    return m_prompts.AskYesNo(m_dialogParent, modMain::LoadMessage(titleId), modMain::LoadMessage(textId));
}

void AutoLoadBoxes::Click(int index)
{
    if (!m_guard || index < 0 || index > 2)
        return;
    ProgramChange([this, index] {
        const bool checked = m_boxes[index]->isChecked();
        if (index == 0)
            ClickAutomaticMode(checked);
        else
            ClickOption(index, checked);
    });
}

void AutoLoadBoxes::EnableOptions(bool enabled)
{
    m_boxes[1]->setEnabled(enabled);
    m_boxes[2]->setEnabled(enabled);
}

void AutoLoadBoxes::ClickAutomaticMode(bool checked)
{
    if (checked) {
        const bool yes = Confirm(5303, 5304);
        m_mode[0] = yes;
        EnableOptions(yes);
        // A No puts box 0 back unchecked; the toggled signal this raises is ignored because the
        // guard is cleared.
        if (!yes)
            SetBox(0, false);
    } else if (Confirm(5305, 5306)) {
        m_mode = {false, false, false};
        SetBox(1, false);
        SetBox(2, false);
        EnableOptions(false);
    } else {
        // Declined: the mode stays on and box 0 is checked again.
        m_mode[0] = true;
        EnableOptions(true);
        SetBox(0, true);
    }
}

void AutoLoadBoxes::ClickOption(int index, bool checked)
{
    const int textId = index == 1 ? 5333 : 5062;
    const int titleId = index == 1 ? 5334 : 5063;
    // Unchecking asks nothing, because && skips Confirm when checked is false.
    const bool on = checked && Confirm(textId, titleId);
    m_mode[index] = on;
    if (checked && !on)
        SetBox(index, false);
}

void AutoLoadBoxes::DisableAll()
{
    for (QCheckBox *box : m_boxes)
        box->setEnabled(false);
}

void AutoLoadBoxes::EnableAfterSequence()
{
    m_boxes[0]->setEnabled(true);
    m_boxes[1]->setEnabled(m_boxes[0]->isChecked());
}
