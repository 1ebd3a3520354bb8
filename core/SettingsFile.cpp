/*
 * Ties the settings file to the program: Program bundles references to the global settings,
 * instrument defaults, gas table and password, and the modMain pair reads or writes VQ3500.ini in
 * the work folder through them, a write stamped with the current time.
 */
#include "core/SettingsFile.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"

#include <QDir>

SettingsTargets SettingsTargets::Program()
{
    return {Globals::Settings, InstrumentDefaults(), Globals::ChgGasTable, Globals::DeletionPassword};
}

QString SettingsFile::Path(const QString &folder)
{
    return QDir(folder).filePath(FileName);
}

SettingsReadResult modMain::ReadSettingsFile()
{
    return SettingsFile::Read(SettingsFile::Path(Globals::WorkFolder), SettingsTargets::Program());
}

bool modMain::WriteSettingsFile(QString *error)
{
    return SettingsFile::Write(SettingsFile::Path(Globals::WorkFolder), SettingsTargets::Program(),
                               QDateTime::currentDateTime(), error);
}
