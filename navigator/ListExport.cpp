/*
 * Turns a LogList into comma-separated text and saves it. Text builds a caption header and one
 * line per entry, each made as long as the header. Write encodes that text in the local 8-bit
 * encoding and hands it to FileSave.
 */
#include "navigator/ListExport.h"

#include "core/FileSave.h"
#include "logview/ExportLines.h"
#include "navigator/LogList.h"

namespace ListExport
{
namespace
{
// Gives exactly fields values: first, then rest in order, padded with empty strings or cut off.
// For example, fields 4 with rest {a} gives first, a, "", "".
void Line(ExportLines &out, const QString &first, const QStringList &rest, int fields)
{
    QStringList line{first};
    for (int i = 1; i < fields; ++i)
        line << (i - 1 < rest.size() ? rest.at(i - 1) : QString());
    out.Add(line);
}
} // namespace

QString ProposedPath(const QString &lastExportPath, const QString &workFolder)
{
    return FileSave::ProposedPath(lastExportPath, workFolder, QStringLiteral("DataList.csv"));
}

QString Text(const LogList &list)
{
    const QStringList &captions = list.Captions();
    const int fields = captions.size();
    ExportLines out(QStringLiteral(","));
    Line(out, captions.value(0), captions.mid(1), fields);
    for (int i = 0; i < list.Count(); ++i)
        Line(out, list.At(i).text, list.At(i).cells, fields);
    return out.Take();
}

bool Write(const QString &path, const LogList &list, QString *error)
{
    return FileSave::Save(path, Text(list).toLocal8Bit(), error);
}
} // namespace ListExport
