/*
 * Copies an instrument's settings from s to d, either all of them or, when changedOnly is set,
 * only the members whose Change_ flag in s is nonzero. Every flagged member goes through the copy
 * helper. The ROM number, system date and offset, gas name and desit, unit and full scale, and
 * auto-calibration have no flag, so they are copied only in a whole copy. Only gas 0 is copied.
 */
#include "settings/CopyInstrument.h"

#include "core/clsInstrument.h"

void CopyInstrument(clsInstrument &d, const clsInstrument &s, bool changedOnly)
{
    // Copies one member when the copy is whole or its flag is raised in the source.
    const auto copy = [changedOnly](qint16 flag, auto &&assign) {
        // Copies when the copy is whole or the flag is nonzero; for example, with changedOnly true
        // and Change_UserID 0, d keeps its own user ID.
        if (!changedOnly || flag != 0)
            assign();
    };
    // Passing Never while changedOnly is set skips a group; passing -1 copies it in a whole copy,
    // which is the same as testing !changedOnly.
    constexpr qint16 Never = 0;
    constexpr int Gas = 0;

    // There is no change flag for the ROM number, so only a whole copy moves it.
    if (!changedOnly)
        d.setRomNumber(s.RomNumber());
    copy(s.Change_UserID(), [&] { d.setUserID(s.UserID()); });
    copy(s.Change_StationID(), [&] { d.setStationID(s.StationID()); });
    copy(s.Change_SerialNo(), [&] { d.setSerialNo(s.SerialNo()); });
    if (!changedOnly) {
        d.setSysDate(s.SysDate());
        d.setSysDateOffset(s.SysDateOffset());
    }
    copy(s.Change_DummySerial(), [&] { d.setDummySerial(s.DummySerial()); });
    copy(s.Change_HCMode(), [&] { d.setHcMode(s.HcMode()); });
    copy(s.Change_AlarmMode(), [&] { d.setAlarmMode(s.AlarmMode()); });
    copy(s.Change_DispCalLimit(), [&] { d.setDispCalLimit(s.DispCalLimit()); });
    copy(s.Change_CalLimit(), [&] { d.setCalLimit(s.CalLimit()); });
    copy(s.Change_CalCheck(), [&] { d.setCalCheck(s.CalCheck()); });
    copy(s.Change_LogOverWrite(), [&] { d.setLogOverWrite(s.LogOverWrite()); });
    copy(s.Change_LcdBackLight(), [&] { d.setLcdBackLight(s.LcdBackLight()); });
    copy(s.Change_autoBackLight(), [&] { d.setautoBackLight(s.autoBackLight()); });
    copy(s.Change_AlarmOnOff(), [&] { d.setAlarmOnOff(s.AlarmOnOff()); });
    copy(s.Change_StelTwaOnOff(), [&] { d.setStelTwaOnOff(s.StelTwaOnOff()); });
    copy(s.Change_BumpTime(), [&] { d.setBumpTime(s.BumpTime()); });
    copy(s.Change_BumpThreshold(), [&] { d.setBumpThreshold(s.BumpThreshold()); });
    copy(s.Change_BumpFailAfter(), [&] { d.setBumpFailAfter(s.BumpFailAfter()); });
    copy(s.Change_BumpFailCalTime(), [&] { d.setBumpFailCalTime(s.BumpFailCalTime()); });
    copy(s.Change_LcBhMode(), [&] { d.setLcBhMode(s.LcBhMode()); });
    copy(s.Change_BhTime(), [&] { d.setBhTime(s.BhTime()); });
    copy(s.Change_LcBuzzer(), [&] { d.setLcBuzzer(s.LcBuzzer()); });
    // Each of the kStationNames station names has its own change flag.
    for (int i = 0; i < clsInstrument::kStationNames; ++i)
        copy(s.Change_StationList(i), [&] { d.setStationList(i, s.StationList(i)); });
    copy(s.Change_FlowLevel(), [&] { d.setFlowLevel(s.FlowLevel()); });
    copy(s.Change_AlarmO2(), [&] { d.setAlarmO2(s.AlarmO2()); });
    copy(s.Change_SpecType(), [&] { d.setSpecType(s.SpecType()); });
    copy(s.Change_AutoZero(), [&] { d.setAutoZero(s.AutoZero()); });
    copy(s.Change_DemandZero(), [&] { d.setDemandZero(s.DemandZero()); });
    copy(s.Change_UseUserPassword(), [&] { d.setUseUserPassword(s.UseUserPassword()); });
    copy(s.Change_UserPassword2(), [&] { d.setUserPassword2(s.UserPassword2()); });
    // Name and desit move together and only in a whole copy.
    copy(changedOnly ? Never : -1, [&] {
        d.setGasName(Gas, s.GasName(Gas));
        d.setGasDesit(Gas, s.GasDesit(Gas));
    });
    // Gas is 0, so every per-gas setting here touches only the first gas.
    copy(s.Change_GasPoint(Gas), [&] { d.setGasPoint(Gas, s.GasPoint(Gas)); });
    copy(changedOnly ? Never : -1, [&] {
        d.setGasUnit(Gas, s.GasUnit(Gas));
        d.setGasFullScale(Gas, s.GasFullScale(Gas));
    });
    copy(s.Change_GasEnable(Gas), [&] { d.setGasEnabled(Gas, s.GasEnabled(Gas)); });
    copy(s.Change_Warn(Gas), [&] { d.setWarning(Gas, s.Warning(Gas)); });
    copy(s.Change_Alarm(Gas), [&] { d.setAlarm(Gas, s.Alarm(Gas)); });
    copy(s.Change_Stel(Gas), [&] { d.setStel(Gas, s.Stel(Gas)); });
    copy(s.Change_Twa(Gas), [&] { d.setTwa(Gas, s.Twa(Gas)); });
    // Auto-calibration has no change flag either and follows the whole-copy rule.
    copy(changedOnly ? Never : -1, [&] { d.setAutoCalib(Gas, s.AutoCalib(Gas)); });
    copy(s.Change_Zero(Gas), [&] { d.setZero(Gas, s.Zero(Gas)); });
    copy(s.Change_OverScale(Gas), [&] { d.setOverScale(Gas, s.OverScale(Gas)); });
}
