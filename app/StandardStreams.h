#pragma once

// A program started with standard input, output or error closed (by a service manager, a closed
// terminal) would hand those descriptors to the next files it opens: the serial log, the store, a save.
// A warning printed later would then land inside that file. Each closed one is given /dev/null first.
// Returns false when one of them stays closed (no /dev/null to open).
bool KeepStandardStreamsOpen();
