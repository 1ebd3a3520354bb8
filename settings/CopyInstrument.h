#pragma once

class clsInstrument;

// Copies the members of an instrument record that the detail settings dialog carries, in their fixed
// order, each through the destination's setter (which raises the destination's change flag). With
// changedOnly a member is copied only when its change flag is raised in the source; members without a
// flag are then never copied. Per-gas members are copied for gas 0, the station list for 0 to 255.
void CopyInstrument(clsInstrument &destination, const clsInstrument &source, bool changedOnly);
