#pragma once

#include <QString>

class LogList;

// The Data page's list as a comma-separated file ("DataList.csv"): the column captions, then one line
// per entry in the order shown, every line as many fields as the header, lines ended by CR LF.
namespace ListExport
{
// The name the save dialog proposes: DataList.csv in the work folder at first, then the last
// exported path with its extension made "csv".
QString ProposedPath(const QString &lastExportPath, const QString &workFolder);

// The file's text. A field holding a comma, a double quote or a line break is quoted (RFC 4180);
// every other field is written as it stands.
QString Text(const LogList &list);

// Writes the file whole through a temporary file beside it, so a failure leaves an older file as it
// was. False with the reason in *error.
bool Write(const QString &path, const LogList &list, QString *error = nullptr);
} // namespace ListExport
