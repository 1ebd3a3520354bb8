/*
 * One function-local static holds the switches; SetAtStart overwrites it whole and the two getters
 * read it.
 */
#include "core/ProgramSwitches.h"

namespace ProgramSwitches
{
namespace
{
Values &Current()
{
    static Values values;
    return values;
}
} // namespace

bool DebugMode()
{
    return Current().debugMode;
}

bool ModelSwitch()
{
    return Current().modelSwitch;
}

void SetAtStart(const Values &values)
{
    Current() = values;
}

} // namespace ProgramSwitches
