/*
 * Puts log record values into the forms that are bound as database parameters, and builds the
 * INSERT text for a Row whose columns and values were added in step.
 */
#include "records/StoreValues.h"

#include "core/Db.h"

#include <QDateTime>
#include <QTime>

namespace StoreValues
{

QVariant Single(float value)
{
    return QString::number(static_cast<double>(value), 'g', 7).toDouble();
}

QVariant Text(const QString &text)
{
    // The test is isNull, not isEmpty: a null QString becomes a non-null empty string, so it binds
    // as '' rather than as NULL.
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant BlankWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QVariant From(const DateValue &date)
{
    return Db::DateParam(date.addSeconds(-0.5));
}

QVariant To(const DateValue &date)
{
    return Db::DateParam(date.addSeconds(0.5));
}

QString Row::InsertInto(const QString &table) const
{
    QStringList marks;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    // One ? per column, so for columns A,B it gives "Insert Into T (A,B) Values (?,?);".
    return QStringLiteral("Insert Into %1 (%2) Values (%3);")
        .arg(table, m_columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace StoreValues
