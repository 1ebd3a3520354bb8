#pragma once

class clsInstrument;

// Whether any setting of the record carries its change flag, that is, whether an upload of the
// record would send anything (the flags SetChangeFlags writes; the flow level is never uploaded).
bool HasChangesToSend(const clsInstrument &instrument);
