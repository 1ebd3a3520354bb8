#pragma once

#include "core/Db.h"

#include <QString>

// Reading a stored row of Log_Head (or a detail table) where any column may be NULL: numbers read
// NULL as no value (-101), dates as NoDate, texts as "".
class StoredLogRow
{
  public:
    explicit StoredLogRow(const DbRecordSet &rs) : m_rs(rs) {}

    QString Text(const QString &column) const { return m_rs.TextField(column, QString()); }
    double Value(const QString &column) const;
    DateValue Date(const QString &column) const { return m_rs.DateField(column, NoDate); }
    // "General Date" of a date column; "" for NULL.
    QString GeneralDate(const QString &column) const;
    // A whole-number column as text; "" for NULL.
    QString Number(const QString &column) const;
    bool IsNull(const QString &column) const { return m_rs.IsNull(column); }

    // Gas n's column X (n = 1 to 5): "Gas<n><X>".
    static QString GasColumn(int gas, const char *field);
    QString GasName(int gas) const { return Text(GasColumn(gas, "Name")); }
    QString GasUnit(int gas) const { return Text(GasColumn(gas, "Unit")); }
    double GasFull(int gas) const { return Value(GasColumn(gas, "Full")); }
    qint16 GasPoint(int gas) const { return qint16(m_rs.IntField(GasColumn(gas, "Point"), 0)); }
    double GasValue(int gas, const char *field) const { return Value(GasColumn(gas, field)); }
    // name(full scale unit), or "----(---)" for a blank name.
    QString GasCaption(int gas) const;

  private:
    const DbRecordSet &m_rs;
};
