#pragma once

#include <QIcon>
#include <QString>

// The small pictures of the Data page's tree and list, drawn for this program and kept by image key:
// "VQ3500", "CloseFolder", "OpenFolder", and one per log kind ("Interval0".."Interval2", "Alarm0",
// "History", "AEvent", "TEvent", "PEvent", "Change", "Barhole", "BumpTest", "SnapShot").
namespace KindIcons
{
QIcon Icon(const QString &key);
} // namespace KindIcons
