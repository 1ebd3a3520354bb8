// Implementation of the test support (compiled into the test program only).
#include "mainwindow/MainWindowTestSupport.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/clsInstrument.h"

#include <QDir>
#include <QFile>

namespace MainWindowTestSupport
{

// Puts the program globals listed here back to their defaults, so settings, instrument defaults or
// busy state from one test do not carry into the next. Only WorkFolder is given a value.
void ResetProgramValues(const QString &workFolder)
{
    Globals::Settings = SettingsRecord{};
    Globals::ChgGasTable = ChgGasTableType{};
    InstrumentDefaults() = clsInstrument{};
    Globals::DeletionPassword.Clear();
    Globals::WorkFolder = workFolder;
    Globals::DatabasePath.clear();
    Globals::DataFolder.clear();
    Globals::SqlDateFormat.clear();
    Globals::DbDateFormat.clear();
    Globals::BusyState = 0;
    Globals::DebugMode = false;
    Globals::ModelSwitch = false;
}

void WriteSettingsFile(const QString &folder, const QStringList &lines)
{
    // Each line gets CRLF, including the last, so {"A=1","B=2"} becomes "A=1\r\nB=2\r\n". If the
    // file cannot be opened, nothing is written and no error is given.
    QFile file(QDir(folder).filePath(QStringLiteral("VQ3500.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// Each box request is recorded in m_asked and answered with the next scripted button. Once the
// script runs out, a box offering Ok gets Ok and any other gets No.
ScriptedBoxes::ScriptedBoxes(std::deque<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers)), m_override([this](const MessageBoxes::Request &r) {
          m_asked.append(r);
          if (m_answers.empty())
              return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
          const QMessageBox::StandardButton answer = m_answers.front();
          m_answers.pop_front();
          return answer;
      })
{
}

} // namespace MainWindowTestSupport
