#pragma once

#include <QtGlobal>

// The window's events for about `ms`, a timer of its own ending the wait when nothing else comes: the
// pause of a wait on the window's thread (a held store, a record another copy of the program locks)
// that keeps the window answering. Without an application there are no events: it sleeps.
void RunWindowEventsFor(qint64 ms);
