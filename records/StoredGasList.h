#pragma once
// The gas list of a stored log's Log_Head row read the way the log records read it (the same columns,
// NULL defaults and served gases), for views that show a log from its row without loading it.

#include "core/GasListInfoSource.h"
#include "records/LogFields.h"

class DbRecordSet;

class StoredGasList : public GasListInfoSource
{
  public:
    explicit StoredGasList(const DbRecordSet &row);
    QVariant GasListInfo(qint16 gas, int field) const override;

  private:
    GasListEntry m_gas;
};
