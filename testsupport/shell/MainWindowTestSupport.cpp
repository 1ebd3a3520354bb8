// Implementation of the test support (compiled into the test program only).
#include "testsupport/shell/MainWindowTestSupport.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/ProgramSwitches.h"
#include "core/Settings.h"
#include "core/clsInstrument.h"
#include "core/DatabaseSchema.h"
#include "mainwindow/frmMain.h"
#include "testsupport/StoreRows.h"

#include <QLocale>
#include <ctime>

#include <QDir>
#include <QFile>

namespace MainWindowTestSupport
{

void ResetProgramValues(const QString &workFolder)
{
    Globals::Settings = SettingsRecord{};
    Globals::ChgGasTable = ChgGasTableType{};
    InstrumentDefaults() = clsInstrument{};
    Globals::DeletionPassword.Clear();
    Globals::WorkFolder = workFolder;
    // The user's application data folder of this run lies in the work folder: no test reads or writes
    // the real one, and a new start on the folder finds what the last run left there.
    if (!workFolder.isEmpty())
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(workFolder).filePath(QStringLiteral(".user-data"))));
    Globals::DatabasePath.clear();
    Globals::DataFolder.clear();
    Globals::SqlDateFormat.clear();
    Globals::DbDateFormat.clear();
    ProgramSwitches::SetAtStart({});
}

void PrepareProgramRun(const QString &workFolder)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("TZ", "UTC");
    tzset();
    qputenv("VQ3500_PORTS", "");
    ResetProgramValues(workFolder);
}

QHash<int, qint32> CreateStoreOfEveryKind(const QString &workFolder)
{
    ResetProgramValues(workFolder);
    Globals::DatabasePath = QDir(workFolder).filePath(QStringLiteral("VQ3500.mdb"));
    Globals::DataFolder = QDir(workFolder).filePath(QStringLiteral("Data"));
    QHash<int, qint32> seqNos;
    if (modMain::CreateDatabaseFile(Globals::DatabasePath))
        seqNos = StoreRows::SeedEveryKind();
    ResetProgramValues(workFolder);
    return seqNos;
}

std::unique_ptr<frmMain> StartMainWindow(UserPrompts &prompts)
{
    auto w = std::make_unique<frmMain>(&prompts);
    w->FormInitialize();
    if (!w->FormLoad())
        return nullptr;
    w->ShowWindow();
    w->FormActivate();
    return w;
}

void WriteSettingsFile(const QString &folder, const QStringList &lines)
{
    QFile file(QDir(folder).filePath(QStringLiteral("VQ3500.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

WindowPrompts::WindowPrompts(QList<QMessageBox::StandardButton> answers)
{
    boxAnswers = std::move(answers);
}

} // namespace MainWindowTestSupport
