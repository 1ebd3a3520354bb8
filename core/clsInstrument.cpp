/*
 * Keeps one instrument's record. Setters store values and, for most fields, raise a change flag to
 * -1 so the link writes back what was touched. ClearDatas restores the defaults from the header's
 * tables and then lowers the flags. The tables are X-macros, so each macro below expands once per
 * table entry into accessors, flag writes or reset steps. Indexed members check their index here,
 * and either refuse a bad one with a result or drop it silently.
 */
#include "core/clsInstrument.h"

#include "core/Messages.h"

namespace
{

// True for 0..size-1. The size is cast to int so that a negative index fails instead of being
// compared as unsigned. For m_gas (2 entries), 1 passes while 2 and -1 fail.
template <typename Array> bool IndexInArray(const Array &array, int index)
{
    return index >= 0 && index < static_cast<int>(array.size());
}

} // namespace

// ClearDatas gives a new record its defaults and lowered flags. Change_FlowLevel, which ClearDatas
// skips, starts from its initializer 0.
clsInstrument::clsInstrument()
{
    ClearDatas();
}

// The getter fills the text again on the way out, so a caller always sees the filled form. The
// setter raises the flag even when the text is unchanged. As the tests show, blank input becomes
// dashes and other text is trimmed.
#define VQ_IDENTITY_IMPL(N, F, K)                                                                            \
    QString clsInstrument::N() const                                                                         \
    {                                                                                                        \
        return modMain::BlankFiller(m_##N, K);                                                               \
    }                                                                                                        \
    void clsInstrument::set##N(const QString &value)                                                         \
    {                                                                                                        \
        m_##N = modMain::BlankFiller(value, K);                                                              \
        m_##F = -1;                                                                                          \
    }
VQ_INSTRUMENT_IDENTITY(VQ_IDENTITY_IMPL)
#undef VQ_IDENTITY_IMPL

void clsInstrument::setIntervals(qint16 value)
{
    // An unchanged value returns before the flag is touched. So setIntervals(300) twice raises
    // Change_Interval once, and if the flag was lowered in between it stays 0.
    if (value == m_Intervals)
        return;
    m_Intervals = value;
    m_Change_Interval = -1;
}

void clsInstrument::setFlowLevel(qint32 value)
{
    // No comparison here: every call raises the flag, which SetChangeFlags and ClearDatas then
    // leave alone.
    m_FlowLevel = value;
    m_Change_FlowLevel = -1;
}

QString clsInstrument::StationList(int index) const
{
    // Only 0..255 are reachable, so slot 256 of the 257-entry arrays is never read or written by
    // these methods.
    return index >= 0 && index < kStationNames ? m_stationList[index] : QString();
}

void clsInstrument::setStationList(int index, const QString &name)
{
    if (index < 0 || index >= kStationNames)
        return;
    m_stationList[index] = name;
    m_changeStationList[index] = -1;
}

qint16 clsInstrument::Change_StationList(int index) const
{
    return index >= 0 && index < kStationNames ? m_changeStationList[index] : qint16(0);
}

void clsInstrument::setChange_StationList(int index, qint16 value)
{
    if (index >= 0 && index < kStationNames)
        m_changeStationList[index] = value;
}

// Plain gas fields reach entry 0 only, raise no flag and report nothing back for another gas
// number.
#define VQ_GAS_PLAIN_SETTER(T, N)                                                                            \
    void clsInstrument::set##N(int gas, T value)                                                             \
    {                                                                                                        \
        if (gas == 0)                                                                                        \
            m_gas[0].N = value;                                                                              \
    }
VQ_GAS_PLAIN_FIELDS(VQ_GAS_PLAIN_SETTER)
#undef VQ_GAS_PLAIN_SETTER

#define VQ_GAS_FLAGGED_SETTER(T, N, F)                                                                       \
    void clsInstrument::set##N(int gas, T value)                                                             \
    {                                                                                                        \
        if (gas != 0)                                                                                        \
            return;                                                                                          \
        m_gas[0].N = value;                                                                                  \
        m_gas[0].F = -1;                                                                                     \
    }
VQ_GAS_FLAGGED_FIELDS(VQ_GAS_FLAGGED_SETTER)
#undef VQ_GAS_FLAGGED_SETTER

#define VQ_GAS_POINT_IMPL(T, N, F)                                                                           \
    T clsInstrument::N(int gas, bool *ok) const                                                              \
    {                                                                                                        \
        const bool valid = IndexInArray(m_gas, gas);                                                              \
        if (ok)                                                                                              \
            *ok = valid;                                                                                     \
        return valid ? m_gas[gas].N : T{};                                                                   \
    }                                                                                                        \
    bool clsInstrument::set##N(int gas, T value)                                                             \
    {                                                                                                        \
        if (!IndexInArray(m_gas, gas))                                                                            \
            return false;                                                                                    \
        m_gas[gas].N = value;                                                                                \
        m_gas[gas].F = -1;                                                                                   \
        return true;                                                                                         \
    }
VQ_GAS_ALARM_POINTS(VQ_GAS_POINT_IMPL)
#undef VQ_GAS_POINT_IMPL

void clsInstrument::SetGasDefinition(int gas, const GasDefinition &definition)
{
    // Each value goes through its guarded setter, so a gas other than 0 stores nothing. Only the
    // enabled and decimal-places setters raise flags.
    setGasName(gas, definition.name);
    setGasEnabled(gas, definition.enabled);
    setGasFullScale(gas, definition.fullScale);
    setGasDesit(gas, definition.resolution);
    setGasPoint(gas, definition.decimalPlaces);
    setGasUnit(gas, definition.unit);
}

qint16 clsInstrument::AnalogValue(int index, bool *ok) const
{
    const bool valid = IndexInArray(m_analogValue, index);
    if (ok)
        *ok = valid;
    return valid ? m_analogValue[index] : qint16(0);
}

bool clsInstrument::setAnalogValue(int index, qint16 value)
{
    if (!IndexInArray(m_analogValue, index))
        return false;
    m_analogValue[index] = value;
    return true;
}

float clsInstrument::LimitValue(int index, bool *ok) const
{
    const bool valid = IndexInArray(m_limitValue, index);
    if (ok)
        *ok = valid;
    return valid ? m_limitValue[index] : 0.0f;
}

bool clsInstrument::setLimitValue(int index, float value)
{
    if (!IndexInArray(m_limitValue, index))
        return false;
    m_limitValue[index] = value;
    return true;
}

void clsInstrument::SetChangeFlags(qint16 value)
{
// One assignment per table entry, so every identity and setting flag gets value, whatever the
// entry's Reset/Keep column says.
#define VQ_SET_IDENTITY_FLAG(N, F, K) m_##F = value;
    VQ_INSTRUMENT_IDENTITY(VQ_SET_IDENTITY_FLAG)
#undef VQ_SET_IDENTITY_FLAG
#define VQ_SET_SETTING_FLAG(T, N, F, C, V) m_##F = value;
    VQ_INSTRUMENT_SETTINGS(VQ_SET_SETTING_FLAG)
#undef VQ_SET_SETTING_FLAG
    m_Change_Interval = value;
    // Readable station slots only; Change_FlowLevel keeps its value.
    for (int i = 0; i < kStationNames; ++i)
        m_changeStationList[i] = value;
    // Only the instrument's gas: entry 1's flags cannot be read back.
    m_gas[0].SetChangeFlags(value);
}

void clsInstrument::ClearDatas()
{
// Token pasting turns the table's fourth column into VQ_CLEAR_Reset or VQ_CLEAR_Keep. Reset
// entries get the listed value (CalLimit 1, UserPassword2 "8629"), while Keep entries expand to
// nothing and keep what they held.
#define VQ_CLEAR_Reset(N, V) m_##N = V;
#define VQ_CLEAR_Keep(N, V)
#define VQ_CLEAR_VALUE(T, N, C, V) VQ_CLEAR_##C(N, V)
#define VQ_CLEAR_SETTING(T, N, F, C, V) VQ_CLEAR_##C(N, V)
    VQ_INSTRUMENT_VALUES(VQ_CLEAR_VALUE)
    VQ_INSTRUMENT_SETTINGS(VQ_CLEAR_SETTING)
#undef VQ_CLEAR_SETTING
#undef VQ_CLEAR_VALUE
#undef VQ_CLEAR_Keep
#undef VQ_CLEAR_Reset
    m_Intervals = 0;

// Assigned directly rather than through the setters, so no flag rises; the empty text is stored in
// its filled form.
#define VQ_CLEAR_IDENTITY(N, F, K) m_##N = modMain::BlankFiller(QString(), K);
    VQ_INSTRUMENT_IDENTITY(VQ_CLEAR_IDENTITY)
#undef VQ_CLEAR_IDENTITY

    for (int i = 0; i < kStationNames; ++i)
        m_stationList[i] = modMain::BlankFiller(QString(), modMain::StationIDKind);
    // The current station is the list's first, read after the list has been reset.
    m_StationID = m_stationList[0];

    // Order matters: SetGasDefinition(Empty) goes through setters that raise Change_GasEnable and
    // Change_GasPoint, and only the ClearChangeFlags after it lowers them. Gas entry 1 and the
    // analog and limit values are not touched.
    m_gas[0].Reset();
    SetGasDefinition(0, GasDefinition::Empty());
    ClearChangeFlags();
}

clsInstrument &InstrumentDefaults()
{
    // Built and cleared on the first call, then shared: every caller gets the same object until
    // the program ends.
    static clsInstrument defaults;
    return defaults;
}

QString clsInstrument::KeepPrintable(const QString &text)
{
    // Each UTF-16 unit is kept only if it lies within 32..126, so a tab, DEL (127) and any
    // non-ASCII character drop out. Empty input gives empty output.
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            kept += c;
    }
    return kept;
}
