#pragma once

// Support for the main window's tests: fresh program values in a temporary work folder, and the
// window's prompts answered from a script and recorded.

#include "testsupport/ScriptedPrompts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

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
// The main window started as the program starts it on the work folder's store, shown and activated,
// asking through `prompts`; nullptr when it would not load.
std::unique_ptr<frmMain> StartMainWindow(UserPrompts &prompts);

// Writes lines into VQ3500.ini of the folder (CR LF ends each line).
void WriteSettingsFile(const QString &folder, const QStringList &lines);

// The prompts of a whole-window test: the script of testsupport/ScriptedPrompts.h with the answers
// of its boxes given at once.
class WindowPrompts : public ScriptedPrompts
{
  public:
    explicit WindowPrompts(QList<QMessageBox::StandardButton> answers = {});
};

} // namespace MainWindowTestSupport
