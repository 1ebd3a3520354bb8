#include "navigator/ListExport.h"

#include "navigator/LogList.h"

#include <QDir>
#include <QSaveFile>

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
    if (lastExportPath.isEmpty())
        return QDir(workFolder).filePath(QStringLiteral("DataList.csv"));
    if (lastExportPath.right(3).toUpper() == QLatin1String("CSV"))
        return lastExportPath;
    return lastExportPath.left(lastExportPath.size() - 3) + QStringLiteral("csv");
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = Text(list).toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
} // namespace ListExport
