/*
 * Builds the start-up gas table: entries 0 to 7 of channel 0 are disabled and unnamed, then
 * entries 0 and 1 take the default gas under the names CH4 and HC.
 */
#include "core/Settings.h"

namespace
{
ChgGasEntry DefaultGas(const QString &name)
{
    ChgGasEntry gas;
    gas.Name = name;
    gas.Enabled = true;
    gas.Locked = false;
    gas.Points = 0;
    gas.Unit = QStringLiteral("%LEL");
    gas.Warning = 10.0f;
    gas.Alarm = 50.0f;
    gas.Stel = -1.0f;
    gas.Twa = -1.0f;
    gas.Digit = 1.0f;
    gas.FullScale = 100.0f;
    gas.AutoCal = 10.0f;
    return gas;
}
} // namespace

void SetDefaultChgGasTable(ChgGasTableType &table)
{
    ChgGasChannel &channel = table[0];
    for (int e = 0; e < 8; ++e) {
        channel[e].Enabled = false;
        channel[e].Name.clear();
    }
    // Ratio and Zero keep what they hold.
    const auto fill = [&](int e, const QString &name) {
        // Saved first because assigning the default entry replaces every field, Ratio and Zero
        // included.
        const float ratio = channel[e].Ratio;
        const qint16 zero = channel[e].Zero;
        channel[e] = DefaultGas(name);
        channel[e].Ratio = ratio;
        channel[e].Zero = zero;
    };
    fill(0, QStringLiteral("CH4"));
    fill(1, QStringLiteral("HC "));
}
