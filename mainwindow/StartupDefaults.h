#pragma once

#include "core/Settings.h"

#include <QString>

class clsInstrument;
class DeletionPasswordHash;

// The default values of the program-wide settings that the start-up (and the reset after a power
// off) gives before the settings file is read. Some are set on every run and restored from the file
// afterwards; others only fill a value that is still 0 or empty, so a value read earlier survives.
namespace StartupDefaults
{

// The date pattern of database statements: month, day and four-digit year with "/", then hours,
// minutes and seconds with ":", whatever the regional settings (a QDateTime::toString pattern).
inline const QString SqlDatePattern = QStringLiteral("MM/dd/yyyy HH:mm:ss");

// Deletion password of each edition, until the user or the settings file sets one.
inline const QString EnglishPassword = QStringLiteral("wod");
inline const QString JapanesePassword = QStringLiteral("Tamul");

// The settings' part of the defaults, in the order the program has always set them.
void ApplySettings(SettingsRecord &settings, clsInstrument &defaults, DeletionPasswordHash &password,
                   const QString &workFolder, bool englishEdition);

// The font a new common font starts with: the platform's default face.
QString DefaultFontName();

} // namespace StartupDefaults
