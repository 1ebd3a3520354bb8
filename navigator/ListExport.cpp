#include "navigator/ListExport.h"

#include "core/FileSave.h"
#include "navigator/LogList.h"

namespace ListExport
{
namespace
{
QString Field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString Line(const QString &first, const QStringList &rest, int fields)
{
    QStringList out{Field(first)};
    for (int i = 1; i < fields; ++i)
        out << Field(i - 1 < rest.size() ? rest.at(i - 1) : QString());
    return out.join(u',') + QStringLiteral("\r\n");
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
    QString text = Line(captions.value(0), captions.mid(1), fields);
    for (int i = 0; i < list.Count(); ++i)
        text += Line(list.At(i).text, list.At(i).cells, fields);
    return text;
}

bool Write(const QString &path, const LogList &list, QString *error)
{
    return FileSave::Save(path, Text(list).toLocal8Bit(), error);
}
} // namespace ListExport
