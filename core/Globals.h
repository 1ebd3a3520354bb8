#pragma once

#include <QString>
#include <QtGlobal>

// Program-wide values shared by the subsystems. Each one is written by the part of the program that
// owns it (noted beside it) and read by the others.
namespace Globals {
inline QString WorkFolder;        // current folder at start-up; settings file, image, serial log live here
inline QString DatabasePath;      // full path of VQ3500.mdb (settings key DATALOCATION)
inline QString DataFolder;        // the trend data folder "Data" beside the database
inline QString SqlDateFormat;     // date pattern of database texts, set by the start-up defaults
inline QString DbDateFormat;      // date pattern of stored date texts
} // namespace Globals
