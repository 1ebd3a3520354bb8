/*
 * Turns an instrument record's raised change flags into the command texts that write those
 * settings back, grouped into a plan of first writes, repeated point passes and last writes. Each
 * Write pairs its text with a predicate that rechecks the record's flags and an action that lowers
 * them after success. Every five-character value in the whole plan goes through one shared Fit,
 * which keeps the first value that does not fit so that PlanWrites can refuse the record as a
 * whole. Only gas 0 carries values; the other four gas slots go out as the no-value text.
 */
#include "link/SettingWrites.h"

#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"

#include <cmath>

namespace SettingWrites
{

namespace
{
constexpr int GasSlots = 5;          // the instrument's gas lists have five entries
// Each station number is sent as four hex digits, so station 127 is addressed as "007F".
constexpr int StationsWritten = 128; // stations 0..127 go to the instrument
constexpr int Value5Width = 5;
constexpr int RefusalMessage = 5576;
const QString NoValueText = QStringLiteral("*****");

QString decimal(qint32 value)
{
    return QString::number(value);
}

// Collects the first value that does not fit, so the whole plan can be refused with its name.
class Fit
{
  public:
    // On success the text comes from FormatValue5 at the given decimal places. On failure the name
    // is recorded and five question marks keep the field's width, so the lists still build, but
    // the caller drops the result.
    QString value5(float value, qint16 places, const QString &name)
    {
        if (const auto text = modGasCommon::FormatValue5(value, places))
            return *text;
        refuse(name, value);
        return QString(Value5Width, QLatin1Char('?'));
    }
    void refuse(const QString &name, float value)
    {
        // Only the first misfit is kept. Later ones, found while the rest of the plan is built,
        // never replace the one met first in send order.
        if (m_refusal.isEmpty())
            m_refusal = modMain::LoadMessage(RefusalMessage, name, Numbers::generalNumber(value));
    }
    bool failed() const { return !m_refusal.isEmpty(); }
    QString refusal() const { return m_refusal; }

  private:
    QString m_refusal;
};

// One alarm point of every gas slot: gas 0 is the instrument's gas; the entries of gases the record
// does not hold carry the no-value text.
using PointGetter = float (clsInstrument::*)(int, bool *) const;
// Gas 0's point is read through the getter with no ok flag and formatted at gas 0's decimal
// places; the four remaining slots get the no-value text. A warning of 10.0 at one place gives "
// 10.0,*****,*****,*****,*****".
QString gasList(const clsInstrument &r, PointGetter get, Fit &fit, const QString &name)
{
    QStringList entries{fit.value5((r.*get)(0, nullptr), r.GasPoint(0), name)};
    while (entries.size() < GasSlots)
        entries << NoValueText;
    return entries.join(QLatin1Char(','));
}

// The same layout as gasList, for the auto-calibration value, whose getter takes no ok flag.
QString autoCalList(const clsInstrument &r, Fit &fit)
{
    QStringList entries{fit.value5(r.AutoCalib(0), r.GasPoint(0), QStringLiteral("Auto Calibration"))};
    while (entries.size() < GasSlots)
        entries << NoValueText;
    return entries.join(QLatin1Char(','));
}

using FlagGetter = qint16 (clsInstrument::*)(int) const;
using FlagSetter = void (clsInstrument::*)(int, qint16);

// True when any of the first `gases` slots has a nonzero flag; slots past that count are not
// looked at.
bool anyGasFlag(const clsInstrument &r, FlagGetter get, int gases)
{
    for (int g = 0; g < gases; ++g)
        if ((r.*get)(g) != 0)
            return true;
    return false;
}

// Lowers the flags of all five slots whatever count was checked, so the gas-definition write,
// which checks four, still lowers the fifth.
std::function<void(clsInstrument &)> clearGasFlag(FlagSetter set)
{
    return [set](clsInstrument &r) {
        for (int g = 0; g < GasSlots; ++g)
            (r.*set)(g, 0);
    };
}

std::function<bool(const clsInstrument &)> gasFlagPending(FlagGetter get, int gases = GasSlots)
{
    return [get, gases](const clsInstrument &r) { return anyGasFlag(r, get, gases); };
}

using RecordFlag = qint16 (clsInstrument::*)() const;
using RecordFlagSetter = void (clsInstrument::*)(qint16);

std::function<bool(const clsInstrument &)> flagPending(RecordFlag get)
{
    return [get](const clsInstrument &r) { return (r.*get)() != 0; };
}

std::function<void(clsInstrument &)> clearFlag(RecordFlagSetter set)
{
    return [set](clsInstrument &r) { (r.*set)(0); };
}

// A single setting: sent when its flag is raised, the flag cleared after success.
void single(QList<Write> &out, const clsInstrument &r, const char *code, RecordFlag flag,
            RecordFlagSetter clear, const QString &value)
{
    // Nothing is added while the flag is zero, though the caller has already built the value text.
    if ((r.*flag)() != 0)
        out.append({QString::fromLatin1(code) + value, flagPending(flag), clearFlag(clear)});
}

// A setting the instrument takes but whose flag this upload leaves raised.
void keepFlag(QList<Write> &out, const char *code, bool pending, const QString &value)
{
    // The pending check always answers true and there is no clear action, so success leaves the
    // record's flags raised.
    if (pending)
        out.append({QString::fromLatin1(code) + value, [](const clsInstrument &) { return true; }, {}});
}

QString gasDefinition(const clsInstrument &r, Fit &fit)
{
    // A disabled gas 0 sends the fixed empty definition and formats nothing, so its full scale and
    // resolution can never cause a refusal.
    if (!r.GasEnabled(0))
        return QString::fromLatin1(modGasCommon::EmptyGasDefinitionText);
    // Name cut or padded to 11, full scale and resolution in five each, unit cut or padded to 4:
    // 25 characters, as in "CH4        100.0  0.5%LEL".
    return Padded(r.GasName(0), 11) +
           fit.value5(r.GasFullScale(0), r.GasPoint(0), QStringLiteral("Full Scale")) +
           fit.value5(r.GasDesit(0), r.GasPoint(0), QStringLiteral("Resolution")) + Padded(r.GasUnit(0), 4);
}

QList<Write> firstWrites(const clsInstrument &r, Fit &fit)
{
    QList<Write> w;
    using C = clsInstrument;
    single(w, r, "XZ,W,", &C::Change_UserID, &C::setChange_UserID, Padded(r.UserID(), 16));
    single(w, r, "XS,W,****,", &C::Change_StationID, &C::setChange_StationID, Padded(r.StationID(), 16));
    single(w, r, "IN,W,", &C::Change_SerialNo, &C::setChange_SerialNo, Padded(r.SerialNo(), 20));
    // Both this check and the write's pending check look at the first four gas-enable flags only.
    if (anyGasFlag(r, &C::Change_GasEnable, 4))
        w.append({QStringLiteral("GJ,W,") + gasDefinition(r, fit), gasFlagPending(&C::Change_GasEnable, 4),
                  clearGasFlag(&C::setChange_GasEnable)});
    keepFlag(w, "LP,W,", r.Change_HCMode() != 0, decimal(r.HcMode()));
    single(w, r, "AP,W,", &C::Change_AlarmMode, &C::setChange_AlarmMode, decimal(r.AlarmMode()));
    single(w, r, "SD,W,", &C::Change_DispCalLimit, &C::setChange_DispCalLimit, Flag10(r.DispCalLimit()));
    single(w, r, "SM,W,", &C::Change_CalCheck, &C::setChange_CalCheck, decimal(r.CalCheck()));
    single(w, r, "XB,W,", &C::Change_Confermation, &C::setChange_Confermation, decimal(r.Confermation()));
    single(w, r, "XW,W,", &C::Change_LogOverWrite, &C::setChange_LogOverWrite, decimal(r.LogOverWrite()));
    single(w, r, "XT,W,", &C::Change_LcdBackLight, &C::setChange_LcdBackLight, Hex4(r.LcdBackLight()));
    single(w, r, "UQ,W,", &C::Change_autoBackLight, &C::setChange_autoBackLight, decimal(r.autoBackLight()));
    keepFlag(w, "AM,W,", r.Change_StelTwaOnOff() != 0, decimal(r.StelTwaOnOff()));
    // The bump values go out as time, threshold, fail-cal time, fail-after, which is not the order
    // their flags are tested in.
    keepFlag(w, "BU,W,",
             r.Change_BumpTime() || r.Change_BumpThreshold() || r.Change_BumpFailAfter() ||
                 r.Change_BumpFailCalTime(),
             QStringList{decimal(r.BumpTime()), decimal(r.BumpThreshold()), decimal(r.BumpFailCalTime()),
                         decimal(r.BumpFailAfter())}
                 .join(QLatin1Char(',')));
    keepFlag(w, "WB,W,", r.Change_LcBhMode() || r.Change_BhTime() || r.Change_LcBuzzer(),
             QStringList{decimal(r.LcBhMode()), decimal(r.BhTime()), decimal(r.LcBuzzer())}.join(
                 QLatin1Char(',')));
    keepFlag(w, "AF,W,", r.Change_AlarmOnOff() != 0, decimal(r.AlarmOnOff()));
    single(w, r, "AT,W,", &C::Change_AlarmO2, &C::setChange_AlarmO2, decimal(r.AlarmO2()));
    return w;
}

QList<Write> passWrites(const clsInstrument &r, Fit &fit)
{
    QList<Write> w;
    using C = clsInstrument;
    const auto add = [&](const char *code, FlagGetter flag, FlagSetter clear, const QString &value) {
        w.append({QString::fromLatin1(code) + value, gasFlagPending(flag), clearGasFlag(clear)});
    };
    // A point list is written when any of its five slots has a raised flag, even though only gas
    // 0's value is real.
    if (anyGasFlag(r, &C::Change_Warn, GasSlots))
        add("A1,W,", &C::Change_Warn, &C::setChange_Warn,
            gasList(r, &C::Warning, fit, QStringLiteral("Warning")));
    if (anyGasFlag(r, &C::Change_Alarm, GasSlots))
        add("A2,W,", &C::Change_Alarm, &C::setChange_Alarm,
            gasList(r, &C::Alarm, fit, QStringLiteral("Alarm")));
    if (anyGasFlag(r, &C::Change_AutoCal, GasSlots))
        add("SA,W,", &C::Change_AutoCal, &C::setChange_AutoCal, autoCalList(r, fit));
    return w;
}

QList<Write> lastWrites(const clsInstrument &r, Fit &fit)
{
    QList<Write> w;
    using C = clsInstrument;
    if (anyGasFlag(r, &C::Change_Stel, GasSlots))
        w.append({QStringLiteral("AS,W,") + gasList(r, &C::Stel, fit, QStringLiteral("STEL")),
                  gasFlagPending(&C::Change_Stel), clearGasFlag(&C::setChange_Stel)});
    if (anyGasFlag(r, &C::Change_Twa, GasSlots))
        w.append({QStringLiteral("AW,W,") + gasList(r, &C::Twa, fit, QStringLiteral("TWA")),
                  gasFlagPending(&C::Change_Twa), clearGasFlag(&C::setChange_Twa)});
    single(w, r, "SC,W,", &C::Change_CalLimit, &C::setChange_CalLimit, Hex4(r.CalLimit()));
    single(w, r, "XP,W,", &C::Change_Interval, &C::setChange_Interval, Hex4(r.Intervals()));
    single(w, r, "SJ,W,", &C::Change_AutoZero, &C::setChange_AutoZero, decimal(r.AutoZero()));
    single(w, r, "SG,W,", &C::Change_DemandZero, &C::setChange_DemandZero, decimal(r.DemandZero()));
    // Stations go out in ascending number, whatever order they were set in; station 64 is
    // addressed as "0040".
    for (int n = 0; n < StationsWritten; ++n) {
        if (r.Change_StationList(n) == 0)
            continue;
        w.append({QStringLiteral("XS,W,") + Hex4(qint16(n)) + QLatin1Char(',') + Padded(r.StationList(n), 16),
                  [n](const clsInstrument &x) { return x.Change_StationList(n) != 0; },
                  [n](clsInstrument &x) { x.setChange_StationList(n, 0); }});
    }
    return w;
}
} // namespace

// Truncation is on: "ABC" at 5 gives "ABC  ", and a 20-character name at 16 loses its last four
// characters.
QString Padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString Hex4(qint16 value)
{
    // The cast to unsigned gives the two's complement: -1 becomes 65535, printed as FFFF. 600
    // prints as 0258, and 30 as 001E.
    return QStringLiteral("%1").arg(quint16(value), 4, 16, QLatin1Char('0')).toUpper();
}

QString Flag10(qint32 value)
{
    return value != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<QString> GasDefinitionWriteText(const clsInstrument &record)
{
    Fit fit;
    // A misfit leaves question marks in the text, so the text is dropped rather than returned.
    const QString text = gasDefinition(record, fit);
    if (fit.failed())
        return std::nullopt;
    return text;
}

QString ClockWriteText(const DateValue &when)
{
    // Two-digit year, then month, day, 24-hour hour, minute and second, each in two digits.
    return QStringLiteral("HC,W,") + when.format(QStringLiteral("yyMMddHHmmss"));
}

std::optional<Plan> PlanWrites(const clsInstrument &record, QString *refusal)
{
    Fit fit;
    // A braced list runs its parts left to right, so all three parts share one Fit and the refusal
    // names the first misfit in send order. The whole plan is built before the check.
    Plan plan{firstWrites(record, fit), passWrites(record, fit), lastWrites(record, fit)};
    if (fit.failed()) {
        if (refusal)
            *refusal = fit.refusal();
        return std::nullopt;
    }
    return plan;
}

} // namespace SettingWrites
