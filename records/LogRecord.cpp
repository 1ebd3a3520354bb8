#include "records/LogRecord.h"

#include "core/Globals.h"

QVariant clsLogRecord::GasBaseInfo(int index) const
{
    if ((index == BaseInfoField::Last && !HoldsLast()) ||
        (index == BaseInfoField::Dcount && !HoldsDcount()) || index < 0 || index >= BaseInfoField::Count)
        return GasListNull();
    return m_header.Get(index);
}

void clsLogRecord::setGasBaseInfo(int index, const QVariant &value)
{
    if (index == BaseInfoField::Last || (index == BaseInfoField::Dcount && !HoldsDcount()))
        return;
    m_header.Set(index, value);
}

QVariant clsLogRecord::GasListInfo(qint16 gas, int field) const
{
    if (!ServesGas(gas))
        return {};
    return m_gas[static_cast<size_t>(gas)].Get(field);
}

void clsLogRecord::setGasListInfo(qint16 gas, int field, const QVariant &value)
{
    if (ServesGas(gas))
        m_gas[static_cast<size_t>(gas)].Set(field, value);
}

void clsLogRecord::ClearCommon()
{
    m_seqNo = 0;
    m_header.Clear();
    m_gas[0].Clear();
    m_databasePath = Globals::DatabasePath;
}
