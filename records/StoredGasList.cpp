/*
 * Reads gas group 1 from a row that is open and not at its end. GasListInfo answers only for
 * served gases and gives an invalid QVariant for any other gas.
 */
#include "records/StoredGasList.h"

#include "core/Db.h"
#include "records/LogRecord.h"

StoredGasList::StoredGasList(const DbRecordSet &row)
{
    if (row.IsOpen() && !row.Eof())
        clsLogRecord::ReadGasGroup(row, 1, m_gas);
}

QVariant StoredGasList::GasListInfo(qint16 gas, int field) const
{
    return clsLogRecord::ServesGas(gas) ? m_gas.Get(field) : QVariant();
}
