/*
 * Decides whether an instrument record would upload anything by OR-ing its change flags, expanding
 * the same field tables that declare them.
 */
#include "core/InstrumentChanges.h"

#include "core/clsInstrument.h"

bool HasChangesToSend(const clsInstrument &r)
{
    // The interval flag is in no table, so it seeds the result.
    bool any = r.Change_Interval() != 0;
#define VQ_ANY_IDENTITY_FLAG(N, F, K) any = any || r.F() != 0;
    VQ_INSTRUMENT_IDENTITY(VQ_ANY_IDENTITY_FLAG)
#undef VQ_ANY_IDENTITY_FLAG
#define VQ_ANY_SETTING_FLAG(T, N, F, C, V) any = any || r.F() != 0;
    VQ_INSTRUMENT_SETTINGS(VQ_ANY_SETTING_FLAG)
#undef VQ_ANY_SETTING_FLAG
#define VQ_ANY_GAS_FLAG(T, N, F) any = any || r.F(0) != 0;
    VQ_GAS_FLAGGED_FIELDS(VQ_ANY_GAS_FLAG)
    VQ_GAS_ALARM_POINTS(VQ_ANY_GAS_FLAG)
#undef VQ_ANY_GAS_FLAG
    for (int i = 0; i < clsInstrument::kStationNames; ++i)
        any = any || r.Change_StationList(i) != 0;
    return any;
}
