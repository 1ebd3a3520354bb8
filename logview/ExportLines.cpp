/*
 * Builds export text line by line, quoting a field only when it needs it, and hands the text out
 * whole or group by group.
 */
#include "logview/ExportLines.h"

QString ExportLines::Field(const QString &text) const
{
    const bool needsQuotes = text.contains(m_separator) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the field is wrapped, so a"b is written as "a""b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void ExportLines::Add(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &f : fields)
        written << Field(f);
    m_text += written.join(m_separator) + QStringLiteral("\r\n");
}

QString ExportLines::Take()
{
    QString text;
    // The swap leaves the collector empty for the next group.
    text.swap(m_text);
    return text;
}
