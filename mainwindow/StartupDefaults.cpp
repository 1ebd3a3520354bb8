/*
 * Prepares the settings record, the gas defaults of slot 0 and the deletion password for a start.
 * ApplySettings writes some fields outright: the data folder, the first graph colour, the font
 * size, both global date formats and the two view/read flags. It fills others only when they are
 * still 0, empty or unset, clamps the print widths, and hands gas slot 0 to DefaultInstrumentGas.
 */
#include "mainwindow/StartupDefaults.h"

#include "core/Colour.h"
#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"

#include <QFontDatabase>

namespace StartupDefaults
{
namespace
{

// A full scale of exactly 0 marks instrument defaults without a gas definition.
void DefaultInstrumentGas(SettingsRecord &s, clsInstrument &d)
{
    // The comparison is exact, so any nonzero full scale, negative ones included, leaves slot 0
    // and the settings untouched.
    if (d.GasFullScale(0) != 0.0f)
        return;
    d.setGasName(0, QStringLiteral("CH4"));
    d.setGasEnabled(0, true);
    d.setGasPoint(0, 0);
    d.setGasUnit(0, QStringLiteral("%LEL"));
    d.setWarning(0, 10.0f);
    d.setAlarm(0, 50.0f);
    d.setStel(0, -1.0f);
    d.setTwa(0, -1.0f);
    d.setGasDesit(0, 1.0f);
    d.setGasFullScale(0, 100.0f);
    d.setAutoCalib(0, 50.0f);
    // The lock flag and factory auto-calibration of slot 0 are reset together with the gas;
    // FactAutoCal gets the same 50 that setAutoCalib wrote.
    s.GasLocked[0] = false;
    s.FactAutoCal[0] = 50.0f;
}

template <typename T> void DefaultWhenZero(T &value, T fallback)
{
    // The comparison is exact: a 0 read earlier cannot be told apart from an unset value and also
    // gets the fallback, while negative values are kept.
    if (value == 0)
        value = fallback;
}

} // namespace

QString DefaultFontName()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void ApplySettings(SettingsRecord &s, clsInstrument &defaults, DeletionPasswordHash &password,
                   const QString &workFolder, bool englishEdition)
{
    s.DataLocation = workFolder;
    s.GraphColor[0] = Colour::rgb(0, 255, 0);
    // Only an empty name is replaced; the size is forced to 9 on every call, and the other font
    // attributes are kept.
    if (s.Font.Name.isEmpty())
        s.Font.Name = DefaultFontName();
    s.Font.Size = 9.0f;

    Globals::SqlDateFormat = SqlDatePattern;
    Globals::DbDateFormat = SqlDatePattern;

    DefaultWhenZero(s.CalibRange[0], 50.0f);
    DefaultInstrumentGas(s, defaults);
    // A password that is already set is never replaced; the edition only chooses which default
    // text is stored.
    if (!password.IsSet())
        password.SetText(englishEdition ? EnglishPassword : JapanesePassword);
    for (float &width : s.PrtWidth) {
        // The negated range test also catches NaN, which fails both comparisons. For example, 0.5,
        // 0, 150 and NaN become 1, while 1, 42.5 and 100 stay, because both bounds are inclusive.
        if (!(width >= 1.0f && width <= 100.0f))
            width = 1.0f;
    }
    DefaultWhenZero(s.CalSpanOffWait, qint16(45));
    DefaultWhenZero(s.CalSpanOnWait, qint16(90));
    DefaultWhenZero(s.CalUnitOnWait, qint16(45));
    s.CompletelyView = true;
    s.CompletelyRead = false;
}

} // namespace StartupDefaults
