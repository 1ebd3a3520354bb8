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
inline bool ReplyReceived = false;   // link: a reply came since the last frame was sent
inline QString ConnectReplyText;  // link: data of the last "RC,R" reply
inline bool DebugMode = false;    // command-line switch -DEBUG
inline bool ModelSwitch = false;  // command-line switch -3500
inline bool NewDataNotice = false;
} // namespace Globals
