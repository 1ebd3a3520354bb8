#pragma once

#include "core/Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class clsInstrument;
class DeletionPasswordHash;

// The values the settings file fills and stores.
struct SettingsTargets {
    SettingsRecord &settings;
    clsInstrument &defaults; // the instrument defaults (gas 0), set through the record's setters
    ChgGasTableType &chgGas;
    DeletionPasswordHash &password;

    // The program-wide values: Globals::Settings, InstrumentDefaults(), Globals::ChgGasTable and
    // Globals::DeletionPassword.
    static SettingsTargets Program();
};

struct SettingsReadResult {
    bool FileRead = false;  // the file existed and could be opened
    QList<int> FailedLines; // lines (from 1) that could not be applied whole; the rest were read
};

namespace SettingsFile
{
inline const QString FileName = QStringLiteral("VQ3500.ini");

// The settings file in `folder`.
QString Path(const QString &folder);

// Reads the file into the targets. Only what the file names changes. A line that cannot be applied
// whole (a number too large for its field, an unknown gas or entry number, a password that decodes to
// nothing, too many values, unreadable text) keeps the values it stored before its bad value and
// the reading goes on with the next line. A missing file changes nothing.
SettingsReadResult Read(const QString &path, const SettingsTargets &targets);
SettingsReadResult ReadBytes(const QByteArray &content, const SettingsTargets &targets);

// The whole file as written, lines ended by CR LF; `now` goes into the "Last update" line.
QByteArray Compose(const SettingsTargets &targets, const QDateTime &now);
// Replaces the file whole through a temporary file beside it, so a failure keeps the old file.
// False with the reason in *error when it could not be written.
bool Write(const QString &path, const SettingsTargets &targets, const QDateTime &now,
           QString *error = nullptr);
} // namespace SettingsFile

namespace modMain
{
// The program-wide values from and to VQ3500.ini in Globals::WorkFolder. Reading never fails to its
// caller; writing returns false (old file kept) when the file could not be written.
SettingsReadResult ReadSettingsFile();
bool WriteSettingsFile(QString *error = nullptr);
} // namespace modMain
