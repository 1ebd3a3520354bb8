#pragma once

// Support for the main window's tests: fresh program values in a temporary work folder, and message
// boxes answered from a script and recorded.

#include "widgets/MessageBoxes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <memory>

class frmMain;

namespace MainWindowTestSupport
{

// Gives every program-wide value its state at program start, with `workFolder` as the work folder.
void ResetProgramValues(const QString &workFolder);

// The program's values at start in the work folder, with US English, UTC and no port to find.
void PrepareProgramRun(const QString &workFolder);
// Creates the database in the work folder and stores the rows of every log kind with known values;
// the values at start afterwards. The SeqNo of each kind's log.
QHash<int, qint32> CreateStoreOfEveryKind(const QString &workFolder);
// The main window started as the program starts it on the work folder's store, shown and activated;
// nullptr when it would not load.
std::unique_ptr<frmMain> StartMainWindow();

// Writes lines into VQ3500.ini of the folder (CR LF ends each line).
void WriteSettingsFile(const QString &folder, const QStringList &lines);

// Answers message boxes in the given order (Ok for a box with only Ok) and records each one.
class ScriptedBoxes
{
  public:
    explicit ScriptedBoxes(std::deque<QMessageBox::StandardButton> answers = {});

    const QList<MessageBoxes::Request> &Asked() const { return m_asked; }
    void Answer(QMessageBox::StandardButton button) { m_answers.push_back(button); }

  private:
    std::deque<QMessageBox::StandardButton> m_answers;
    QList<MessageBoxes::Request> m_asked;
    MessageBoxes::Override m_override;
};

} // namespace MainWindowTestSupport
