#pragma once

#include "core/DateValue.h"
#include "core/InstrumentGas.h"

#include <QString>
#include <QtGlobal>
#include <array>

class Db;

// Tables of the record's plain fields. Reset entries take the value given when the record is
// cleared; Keep entries survive ClearDatas.

// Instrument settings: X(type, name, change flag, Reset|Keep, value after ClearDatas). Each setter
// stores the value unchanged and raises the flag on every call, also when the value is the same, so
// that the link writes back every setting that was touched.
#define VQ_INSTRUMENT_SETTINGS(X)                                                                            \
    X(qint16, HcMode, Change_HCMode, Reset, 0)                                                               \
    X(qint16, AlarmMode, Change_AlarmMode, Reset, 0)                                                         \
    X(qint16, DispCalLimit, Change_DispCalLimit, Reset, 0)                                                   \
    X(qint16, CalLimit, Change_CalLimit, Reset, 1)                                                           \
    X(qint16, CalCheck, Change_CalCheck, Reset, 0)                                                           \
    X(qint16, Confermation, Change_Confermation, Keep, 0)                                                    \
    X(qint16, LogOverWrite, Change_LogOverWrite, Reset, 0)                                                   \
    X(qint16, LcdBackLight, Change_LcdBackLight, Reset, 0)                                                   \
    X(qint16, autoBackLight, Change_autoBackLight, Reset, 1)                                                 \
    X(qint16, AlarmOnOff, Change_AlarmOnOff, Reset, 1)                                                       \
    X(qint16, StelTwaOnOff, Change_StelTwaOnOff, Reset, 1)                                                   \
    X(qint16, BumpTime, Change_BumpTime, Reset, 2)                                                           \
    X(qint16, BumpThreshold, Change_BumpThreshold, Reset, 1)                                                 \
    X(qint16, BumpFailAfter, Change_BumpFailAfter, Reset, 1)                                                 \
    X(qint16, BumpFailCalTime, Change_BumpFailCalTime, Reset, 0)                                             \
    X(qint16, LcBhMode, Change_LcBhMode, Reset, 0)                                                           \
    X(qint16, BhTime, Change_BhTime, Reset, 0)                                                               \
    X(qint16, LcBuzzer, Change_LcBuzzer, Reset, 0)                                                           \
    X(qint16, AlarmO2, Change_AlarmO2, Reset, 1)                                                             \
    X(qint16, AutoZero, Change_AutoZero, Reset, 0)                                                           \
    X(qint16, DemandZero, Change_DemandZero, Reset, 0)                                                       \
    X(qint16, UseUserPassword, Change_UseUserPassword, Reset, 0)                                             \
    X(QString, UserPassword2, Change_UserPassword2, Reset, QStringLiteral("8629"))                           \
    X(QString, SpecType, Change_SpecType, Reset, QStringLiteral("0"))

// Values without a change flag: X(type, name, Reset|Keep, value after ClearDatas).
#define VQ_INSTRUMENT_VALUES(X)                                                                              \
    X(QString, Key, Reset, QString())                                                                        \
    X(QString, MessageString, Reset, QString())                                                              \
    X(QString, FailLine, Keep, QString())                                                                    \
    X(qint16, CommFlags, Reset, 0)                                                                           \
    X(qint16, ImportFlag, Keep, 0)                                                                           \
    X(qint32, RomNumber, Reset, 0)                                                                           \
    X(QString, SUM, Keep, QString())                                                                         \
    X(DateValue, SysDate, Reset, DateValue())                                                                \
    X(DateValue, SysDateOffset, Reset, DateValue())                                                          \
    X(float, AdrealValue, Keep, 0)                                                                           \
    X(qint16, FlowValue, Keep, 0)

// Identity texts: X(name, change flag, identity kind of modMain::BlankFiller). They are stored and returned
// in the dash-filled form, so an empty identity never reaches a caller.
#define VQ_INSTRUMENT_IDENTITY(X)                                                                            \
    X(UserID, Change_UserID, modMain::UserIDKind)                                                            \
    X(StationID, Change_StationID, modMain::StationIDKind)                                                   \
    X(SerialNo, Change_SerialNo, modMain::SerialNoKind)                                                      \
    X(DummySerial, Change_DummySerial, modMain::DummySerialKind)

// The record of one instrument: identity, settings with their change flags (the link writes back only
// what was changed), station list, gas, clock, A/D and live values, and the status texts of the link's
// reads. Change flags hold -1 (raised) or 0. A new record is cleared (ClearDatas).
//
// Indexed members fail in two ways, as callers expect: Warning/Alarm/Stel/Twa with a gas other than
// 0 or 1, AnalogValue outside 0..8 and LimitValue outside 0..4 report the bad index (false from the
// setter, *ok = false from the getter) and change nothing; every other indexed member quietly
// ignores an index outside its range (the getter returns the type's zero value).
class clsInstrument
{
  public:
    static constexpr int kGasEntries = 2;     // entry 0 is the instrument's gas
    static constexpr int kStationNames = 256; // reachable station slots 0..255
    static constexpr int kStationSlots = 257;
    static constexpr int kAnalogValues = 9;
    static constexpr int kLimitValues = 5;

    clsInstrument();

    // Plain settings and values.
#define VQ_SETTING_ACCESSORS(T, N, F, C, V)                                                                  \
    T N() const                                                                                              \
    {                                                                                                        \
        return m_##N;                                                                                        \
    }                                                                                                        \
    void set##N(T value)                                                                                     \
    {                                                                                                        \
        m_##N = value;                                                                                       \
        m_##F = -1;                                                                                          \
    }                                                                                                        \
    qint16 F() const                                                                                         \
    {                                                                                                        \
        return m_##F;                                                                                        \
    }                                                                                                        \
    void set##F(qint16 value)                                                                                \
    {                                                                                                        \
        m_##F = value;                                                                                       \
    }
    VQ_INSTRUMENT_SETTINGS(VQ_SETTING_ACCESSORS)
#undef VQ_SETTING_ACCESSORS

#define VQ_VALUE_ACCESSORS(T, N, C, V)                                                                       \
    T N() const                                                                                              \
    {                                                                                                        \
        return m_##N;                                                                                        \
    }                                                                                                        \
    void set##N(T value)                                                                                     \
    {                                                                                                        \
        m_##N = value;                                                                                       \
    }
    VQ_INSTRUMENT_VALUES(VQ_VALUE_ACCESSORS)
#undef VQ_VALUE_ACCESSORS

    // Identity texts: the setter stores BlankFiller(value, kind) and raises the flag.
#define VQ_IDENTITY_ACCESSORS(N, F, K)                                                                       \
    QString N() const;                                                                                       \
    void set##N(const QString &value);                                                                       \
    qint16 F() const                                                                                         \
    {                                                                                                        \
        return m_##F;                                                                                        \
    }                                                                                                        \
    void set##F(qint16 value)                                                                                \
    {                                                                                                        \
        m_##F = value;                                                                                       \
    }
    VQ_INSTRUMENT_IDENTITY(VQ_IDENTITY_ACCESSORS)
#undef VQ_IDENTITY_ACCESSORS

    // The logging period raises its flag only when the value changes.
    qint16 Intervals() const
    {
        return m_Intervals;
    }
    void setIntervals(qint16 value);
    qint16 Change_Interval() const
    {
        return m_Change_Interval;
    }
    void setChange_Interval(qint16 value)
    {
        m_Change_Interval = value;
    }

    // "Minimun Flow": its flag is left alone by SetChangeFlags/ClearChangeFlags, and both the value
    // and the flag survive ClearDatas.
    qint32 FlowLevel() const
    {
        return m_FlowLevel;
    }
    void setFlowLevel(qint32 value);
    qint16 Change_FlowLevel() const
    {
        return m_Change_FlowLevel;
    }
    void setChange_FlowLevel(qint16 value)
    {
        m_Change_FlowLevel = value;
    }

    // Station list, slots 0..255; any other index reads "" / 0 and is not stored.
    QString StationList(int index) const;
    void setStationList(int index, const QString &name);
    qint16 Change_StationList(int index) const;
    void setChange_StationList(int index, qint16 value);

    // Per-gas fields of gas 0; any other gas number reads the zero value and stores nothing.
#define VQ_GAS_GUARDED(T, N, ...)                                                                            \
    T N(int gas) const                                                                                       \
    {                                                                                                        \
        return gas == 0 ? m_gas[0].N : T{};                                                                  \
    }                                                                                                        \
    void set##N(int gas, T value);
    VQ_GAS_PLAIN_FIELDS(VQ_GAS_GUARDED)
    VQ_GAS_FLAGGED_FIELDS(VQ_GAS_GUARDED)
#undef VQ_GAS_GUARDED

    // Alarm points of gas 0 and 1; any other gas number is an error (nothing stored).
#define VQ_GAS_POINT(T, N, F)                                                                                \
    T N(int gas, bool *ok = nullptr) const;                                                                  \
    bool set##N(int gas, T value);
    VQ_GAS_ALARM_POINTS(VQ_GAS_POINT)
#undef VQ_GAS_POINT

    // Per-gas change flags: gas 0 only (any other gas reads 0 and is not stored).
#define VQ_GAS_FLAG(T, N, F)                                                                                 \
    qint16 F(int gas) const                                                                                  \
    {                                                                                                        \
        return gas == 0 ? m_gas[0].F : qint16(0);                                                            \
    }                                                                                                        \
    void set##F(int gas, qint16 value)                                                                       \
    {                                                                                                        \
        if (gas == 0)                                                                                        \
            m_gas[0].F = value;                                                                              \
    }
    VQ_GAS_FLAGGED_FIELDS(VQ_GAS_FLAG)
    VQ_GAS_ALARM_POINTS(VQ_GAS_FLAG)
#undef VQ_GAS_FLAG

    // Stores one gas definition through the setters, in the order name, enabled, full scale,
    // resolution, decimal places, unit (raising Change_GasEnable and Change_GasPoint).
    void SetGasDefinition(int gas, const GasDefinition &definition);

    // A/D values 0..8 and live readings 0..4; a bad index is an error (nothing stored).
    qint16 AnalogValue(int index, bool *ok = nullptr) const;
    bool setAnalogValue(int index, qint16 value);
    float LimitValue(int index, bool *ok = nullptr) const;
    bool setLimitValue(int index, float value);

    // Writes value into every flag callers can read, except Change_FlowLevel.
    void SetChangeFlags(qint16 value);
    void ClearChangeFlags()
    {
        SetChangeFlags(0);
    }
    // Gives the fields their defaults (the Keep fields, station slot 256, gas entry 1, the gas's unit,
    // full scale and log statistics survive) and clears the flags.
    void ClearDatas();

    // Latest calibration of the instrument into cLatestHist, replacing its old row in one
    // transaction. True when stored, or when there is no database file (nothing to do); false with
    // the reason in *error when the database failed, the old row then kept.
    bool HistoryUpdate(QString *error = nullptr) const;
    // The same replacement through db, which the caller opened and holds in a transaction it commits
    // (or rolls back after a false, db then saying whether another program held the store).
    bool HistoryUpdate(Db &db, QString *error) const;
    // Whether the database file is there: without it HistoryUpdate stores nothing and LoadDatabase reads
    // nothing, and neither fails.
    static bool StoreFileThere();
    // Fills identity, interval and gas 0 from the Log_Head row seqNo, directly (no flag raised). A
    // missing database file or row leaves the record unchanged and is no failure; false with the
    // reason in *error when the database failed.
    bool LoadDatabase(qint32 seqNo, QString *error = nullptr);

    // Reaches the private routines from tests (defined by them only).
    struct TestAccess;

  private:
    // The text without the characters whose code is below 32 or above 126.
    static QString KeepPrintable(const QString &text);

#define VQ_SETTING_FIELDS(T, N, F, C, V)                                                                     \
    T m_##N{};                                                                                               \
    qint16 m_##F = 0;
    VQ_INSTRUMENT_SETTINGS(VQ_SETTING_FIELDS)
#undef VQ_SETTING_FIELDS
#define VQ_VALUE_FIELDS(T, N, C, V) T m_##N{};
    VQ_INSTRUMENT_VALUES(VQ_VALUE_FIELDS)
#undef VQ_VALUE_FIELDS
#define VQ_IDENTITY_FIELDS(N, F, K)                                                                          \
    QString m_##N;                                                                                           \
    qint16 m_##F = 0;
    VQ_INSTRUMENT_IDENTITY(VQ_IDENTITY_FIELDS)
#undef VQ_IDENTITY_FIELDS

    qint16 m_Intervals = 0;
    qint16 m_Change_Interval = 0;
    qint32 m_FlowLevel = 0;
    qint16 m_Change_FlowLevel = 0;
    std::array<QString, kStationSlots> m_stationList;
    std::array<qint16, kStationSlots> m_changeStationList{};
    std::array<InstrumentGas, kGasEntries> m_gas{};
    std::array<qint16, kAnalogValues> m_analogValue{};
    std::array<float, kLimitValues> m_limitValue{};
};

// The program-wide record of the settings file's instrument defaults, created (cleared) on first use.
clsInstrument &InstrumentDefaults();
