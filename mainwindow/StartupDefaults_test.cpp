/*
 * Tests ApplySettings through a Fixture that bundles a settings record, instrument defaults and a
 * password, applied with the work folder "/work/x". Each test presets fields, calls Apply once and
 * checks three kinds of field: those overwritten, those kept and those filled only from 0 or
 * empty. The print-width and gas tests build a fresh Fixture per case, so no state carries over
 * between cases.
 */
#include "mainwindow/StartupDefaults.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace
{

struct Fixture {
    SettingsRecord settings;
    clsInstrument defaults;
    DeletionPasswordHash password;

    // The default is the English edition; only the password test passes false.
    void Apply(bool english = true)
    {
        StartupDefaults::ApplySettings(settings, defaults, password, "/work/x", english);
    }
};

TEST(StartupDefaults, UnconditionalValues)
{
    Fixture f;
    f.settings.DataLocation = "/elsewhere";
    f.settings.GraphColor[0] = 123;
    // Name, size and flags all differ from the defaults, so the checks below can show that only
    // the size is reset.
    f.settings.Font = {"Serif", 14.0f, true, false, true};
    f.settings.CompletelyView = false;
    f.settings.CompletelyRead = true;
    f.Apply();

    EXPECT_EQ(f.settings.DataLocation, "/work/x");
    EXPECT_EQ(f.settings.GraphColor[0], 0x00FF00); // RGB(0, 255, 0)
    // Only the size of an existing font is reset.
    EXPECT_EQ(f.settings.Font.Name, "Serif");
    EXPECT_FLOAT_EQ(f.settings.Font.Size, 9.0f);
    EXPECT_TRUE(f.settings.Font.Bold);
    EXPECT_TRUE(f.settings.Font.Underline);
    EXPECT_TRUE(f.settings.CompletelyView);
    EXPECT_FALSE(f.settings.CompletelyRead);

    // Dates in statements are month first with "/" and ":".
    EXPECT_EQ(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)).toString(Globals::SqlDateFormat),
              "03/15/2024 14:05:09");
}

TEST(StartupDefaults, NewFontGetsThePlatformFace)
{
    Fixture f;
    // An empty name is the only case in which ApplySettings substitutes the platform face.
    f.settings.Font.Name.clear();
    f.Apply();
    EXPECT_FALSE(f.settings.Font.Name.isEmpty());
    EXPECT_EQ(f.settings.Font.Name, StartupDefaults::DefaultFontName());
}

TEST(StartupDefaults, PrintWidthsOutsideOneToHundredBecomeOne)
{
    // Each pair is a given width and the expected one. Values below 1 (0.5, 0, -3) or above 100
    // (150) become 1, and the bounds 1 and 100 themselves stay.
    const std::pair<float, float> cases[] = {{0.5f, 1.0f}, {150.0f, 1.0f}, {1.0f, 1.0f},  {100.0f, 100.0f},
                                             {0.0f, 1.0f}, {-3.0f, 1.0f},  {42.5f, 42.5f}};
    for (const auto &[given, want] : cases) {
        Fixture f;
        // Both entries get the same value, so the check shows the loop clamps each element and not
        // just the first.
        f.settings.PrtWidth = {given, given};
        f.Apply();
        EXPECT_FLOAT_EQ(f.settings.PrtWidth[0], want) << given;
        EXPECT_FLOAT_EQ(f.settings.PrtWidth[1], want) << given;
    }
}

TEST(StartupDefaults, ZeroValuesAreFilledOthersKept)
{
    // The record is left as constructed, so the expected fills rely on these fields starting at 0.
    Fixture zero;
    zero.Apply();
    EXPECT_EQ(zero.settings.CalSpanOffWait, 45);
    EXPECT_EQ(zero.settings.CalSpanOnWait, 90);
    EXPECT_EQ(zero.settings.CalUnitOnWait, 45);
    EXPECT_FLOAT_EQ(zero.settings.CalibRange[0], 50.0f);

    // Nonzero values below and above the defaults are both kept as given.
    Fixture set;
    set.settings.CalSpanOffWait = 30;
    set.settings.CalSpanOnWait = 120;
    set.settings.CalUnitOnWait = 10;
    set.settings.CalibRange[0] = 12.0f;
    set.Apply();
    EXPECT_EQ(set.settings.CalSpanOffWait, 30);
    EXPECT_EQ(set.settings.CalSpanOnWait, 120);
    EXPECT_EQ(set.settings.CalUnitOnWait, 10);
    EXPECT_FLOAT_EQ(set.settings.CalibRange[0], 12.0f);
}

TEST(StartupDefaults, PasswordByEditionNeverReplacingOneSet)
{
    Fixture en;
    en.Apply(true);
    EXPECT_TRUE(en.password.Verify("wod"));
    // The default is also accepted in another case, so Verify ignores case for this text.
    EXPECT_TRUE(en.password.Verify("WOD"));
    EXPECT_FALSE(en.password.Verify("Tamul"));

    Fixture ja;
    ja.Apply(false);
    EXPECT_TRUE(ja.password.Verify("Tamul"));
    EXPECT_FALSE(ja.password.Verify("wod"));

    Fixture kept;
    // A password set beforehand makes IsSet true, so Apply keeps it.
    kept.password.SetText("secret");
    kept.Apply(true);
    EXPECT_TRUE(kept.password.Verify("secret"));
    EXPECT_FALSE(kept.password.Verify("wod"));
}

TEST(StartupDefaults, InstrumentGasOnlyWhenItsFullScaleIsZero)
{
    Fixture withoutGas;
    withoutGas.defaults.setGasFullScale(0, 0.0f);
    // Clearing the change flags first lets the Change_Warn check below show that the warning went
    // through the setters.
    withoutGas.defaults.ClearChangeFlags();
    withoutGas.settings.GasLocked[0] = true;
    // Non-default settings values show that the lock and factory auto-calibration are overwritten
    // along with the gas.
    withoutGas.settings.FactAutoCal[0] = -101.0f;
    withoutGas.Apply();
    const clsInstrument &d = withoutGas.defaults;
    EXPECT_EQ(d.GasName(0), "CH4");
    EXPECT_TRUE(d.GasEnabled(0));
    EXPECT_EQ(d.GasPoint(0), 0);
    EXPECT_EQ(d.GasUnit(0), "%LEL");
    EXPECT_FLOAT_EQ(d.Warning(0), 10.0f);
    EXPECT_FLOAT_EQ(d.Alarm(0), 50.0f);
    EXPECT_FLOAT_EQ(d.Stel(0), -1.0f);
    EXPECT_FLOAT_EQ(d.Twa(0), -1.0f);
    EXPECT_FLOAT_EQ(d.GasDesit(0), 1.0f);
    EXPECT_FLOAT_EQ(d.GasFullScale(0), 100.0f);
    EXPECT_FLOAT_EQ(d.AutoCalib(0), 50.0f);
    EXPECT_EQ(d.Change_Warn(0), -1); // written through the setters
    EXPECT_FALSE(withoutGas.settings.GasLocked[0]);
    EXPECT_FLOAT_EQ(withoutGas.settings.FactAutoCal[0], 50.0f);

    // The empty gas definition of a new record (full scale -101) is not "exactly 0".
    Fixture firstStart;
    // A nonzero full scale returns early, so the empty name and FactAutoCal keep their given
    // values.
    firstStart.defaults.setGasFullScale(0, -101.0f);
    firstStart.defaults.setGasName(0, "");
    firstStart.settings.FactAutoCal[0] = -101.0f;
    firstStart.Apply();
    EXPECT_EQ(firstStart.defaults.GasName(0), "");
    EXPECT_FLOAT_EQ(firstStart.settings.FactAutoCal[0], -101.0f);
}

} // namespace
