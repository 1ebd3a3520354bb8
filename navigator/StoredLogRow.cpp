/*
 * Reads columns from a borrowed record set, which must outlive the row, falling back on NULL:
 * numbers become modGasCommon::NoValue and texts blank. Gas columns are named like Gas2Full and
 * feed the shared caption text.
 */
#include "navigator/StoredLogRow.h"

#include "core/LogKindRegistry.h"

#include "core/GasCaption.h"
#include "core/modGasCommon.h"

double StoredLogRow::Value(const QString &column) const
{
    return m_rs.RealField(column, modGasCommon::NoValue);
}

QString StoredLogRow::GeneralDate(const QString &column) const
{
    return LogKindRegistry::StoredDateText(m_rs, column.toLatin1().constData());
}

QString StoredLogRow::Number(const QString &column) const
{
    return m_rs.IsNull(column) ? QString() : QString::number(m_rs.IntField(column));
}

QString StoredLogRow::GasColumn(int gas, const char *field)
{
    return QStringLiteral("Gas%1%2").arg(gas).arg(QLatin1String(field));
}

QString StoredLogRow::GasCaption(int gas) const
{
    return modGasCommon::GasCaptionText(GasName(gas), GasUnit(gas), GasFull(gas), GasPoint(gas));
}
