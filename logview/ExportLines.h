#pragma once
// Lines of an export file: fields joined by the separator, lines ended by CR LF. A field that holds
// the separator, a double quote or a line break is quoted (RFC 4180); every other field is written
// as it is.

#include <QString>
#include <QStringList>

class ExportLines
{
  public:
    explicit ExportLines(const QString &separator) : m_separator(separator) {}

    QString Separator() const { return m_separator; }
    // The field as it goes into a line.
    QString Field(const QString &text) const;
    // Appends one line of fields.
    void Add(const QStringList &fields);
    void AddEmpty() { m_text += QStringLiteral("\r\n"); }
    const QString &Text() const { return m_text; }
    // Hands out what was collected and starts anew (for writing group by group).
    QString Take();

  private:
    QString m_separator;
    QString m_text;
};
