#pragma once

#include "widgets/UserPrompts.h"

#include <QList>
#include <QStringList>

#include <functional>

// Prompts that answer from a script and record what was asked, for tests. Boxes take the queued
// answers in turn and, once the queue is empty, the default answer; a box asked for with no answer left
// and no default records itself as unexpected (the test checks `Unexpected()`), never blocks. The
// program's own windows are played by scripted steps (type into the window, press its buttons) and
// never shown; one with no step left is rejected.
class ScriptedPrompts : public UserPrompts
{
  public:
    // What was asked, in order.
    QList<Box> boxes;
    QList<Box> notices; // boxes that waited for no answer
    QList<FileDialog> saveDialogs;
    QList<FileDialog> openDialogs;
    QList<QFont> fontsOffered;
    QStringList dialogsRun; // object names of the windows run
    int menusShown = 0;
    int beeps = 0;
    int progressBegun = 0;
    int progressDepth = 0;
    QList<std::pair<qint64, qint64>> progressSteps; // (done, total) as reported

    // Answers, taken from the front.
    QList<QMessageBox::StandardButton> boxAnswers;
    QList<FileChoice> saveAnswers;
    QList<FileChoice> openAnswers;
    QList<QFont> fontAnswers; // an empty list answers Cancel
    QList<std::function<int(QDialog &)>> dialogSteps;
    // The answer once boxAnswers is empty; NoButton means "not expected".
    QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton;
    // Called as each box is asked, before it is answered: a test's look at the moment of a question.
    std::function<void(const Box &)> onBox;
    // When set, the boxes are recorded, then shown by these prompts (the real box, which the test
    // drives as a user would) and answered as the user answered there.
    UserPrompts *boxesShownBy = nullptr;

    QMessageBox::StandardButton ShowBox(QWidget *parent, const Box &box) override;
    void Notify(QWidget *, const Box &box) override { notices << box; }
    FileChoice SaveFile(QWidget *parent, const FileDialog &dialog) override;
    FileChoice OpenFile(QWidget *parent, const FileDialog &dialog) override;
    bool ChooseFont(QWidget *parent, QFont *font) override;
    void Beep() override { ++beeps; }
    void BeginProgress(QWidget *) override
    {
        ++progressBegun;
        ++progressDepth;
    }
    void EndProgress() override { --progressDepth; }
    void ShowProgress(qint64 done, qint64 total) override { progressSteps.append({done, total}); }
    int RunDialog(QDialog &dialog) override;
    void PopUpMenu(QMenu &, const QPoint &) override { ++menusShown; }

    // Texts of the boxes asked so far, and those asked with no answer scripted.
    QStringList BoxTexts() const;
    QStringList Unexpected() const { return m_unexpected; }

  private:
    QStringList m_unexpected;
};
