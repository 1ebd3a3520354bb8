#pragma once

// The command-line switches the program was started with. The start-up sets them once, before the
// main window is made; every other part of the program only reads them.
namespace ProgramSwitches
{

struct Values {
    bool debugMode = false;   // -DEBUG
    bool modelSwitch = false; // -3500
};

// -DEBUG: the image import button, the raw-data box and the range-change rows of trend tables.
bool DebugMode();
// -3500: power events in the Data page's tree and the automatic mode's third box.
bool ModelSwitch();

// The program's start (or a test starting the program) sets the switches read from the command line.
void SetAtStart(const Values &values);

} // namespace ProgramSwitches
