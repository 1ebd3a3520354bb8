#pragma once

#include "core/DateValue.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The forms in which the log records hand their values to the database.
namespace StoreValues
{
// A single-precision value as the double of its 7-digit decimal form, so 0.1f is stored as 0.1.
QVariant Single(float value);
// A text as it stands; an empty text is stored as '' (not as NULL).
QVariant Text(const QString &text);
// One blank in place of an empty text, for the columns that were always written so.
QVariant BlankWhenEmpty(const QString &text);
// Bound values for "Dates within half a second of date": stored dates are whole seconds, so this is
// equality to the second without comparing doubles exactly.
QVariant From(const DateValue &date);
QVariant To(const DateValue &date);

// The columns and values of one row to insert, kept in step.
class Row
{
  public:
    Row &Add(const QString &column, const QVariant &value)
    {
        m_columns << column;
        m_values << value;
        return *this;
    }
    // "Insert Into table (columns) Values (?, ...)" with one placeholder per column.
    QString InsertInto(const QString &table) const;
    const QVariantList &Values() const { return m_values; }

  private:
    QStringList m_columns;
    QVariantList m_values;
};
} // namespace StoreValues
