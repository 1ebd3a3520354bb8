#pragma once
// An alarm trend made in memory for the viewers' builders and windows: gas slot 0 "CH4" with full scale
// 100, one decimal place, unit "ppm", ratio 1 (readings carry %LEL), warning 10 and alarm 20; samples
// two seconds apart from 2024-05-31 13:00:00.

#include "core/DateValue.h"
#include "records/clsAlarm.h"

#include <QDateTime>
#include <QVector>

inline void SetUpAlarm(clsAlarm &record, const QVector<float> &values, const QString &name = QStringLiteral("AL31130000_SN1"))
{
    record.ClearDatas();
    record.setGasBaseInfo(0, name);
    record.setGasBaseInfo(2, QVariant::fromValue(*DateValue::fromParts(2024, 5, 31, 13, 12, 0)));
    record.setGasBaseInfo(4, QStringLiteral("USER1"));
    record.setGasBaseInfo(5, QStringLiteral("ST-7"));
    record.setGasBaseInfo(6, QStringLiteral("SN1"));
    record.setGasBaseInfo(8, 2);
    record.setGasListInfo(0, 0, QStringLiteral("CH4"));
    record.setGasListInfo(0, 1, 100.0f);
    record.setGasListInfo(0, 3, 1);
    record.setGasListInfo(0, 4, QStringLiteral("ppm"));
    record.setGasListInfo(0, 10, true);
    record.setGasListInfo(0, 11, 10.0f);
    record.setGasListInfo(0, 12, 20.0f);
    record.setGasListInfo(0, 15, 1.0f);
    record.setDataCount(values.size());
    const QDateTime start(QDate(2024, 5, 31), QTime(13, 0, 0));
    for (int i = 0; i < values.size(); ++i) {
        record.setDateTimes(i, DateValue::fromDateTime(start.addSecs(2 * i)));
        record.setvalue(0, i, values[i]);
    }
}

inline QVector<float> Ramp(int count)
{
    QVector<float> v;
    for (int i = 0; i < count; ++i)
        v << float(i % 100);
    return v;
}
