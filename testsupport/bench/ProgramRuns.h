#pragma once
// A logger's automatic run through the real program: `vq3500` started in a fresh work folder with the
// automatic download, clear and termination on, its port a pseudo-terminal held to the line's rate, the
// simulated instrument answering from this process. Its faults are drawn per block request with a seed, as
// a noisy adapter adds them: a block sent once more or a stray byte, a short delay after the block and ahead
// of the next answer at the latest.

#include "testsupport/bench/MendedFaults.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace ProgramRuns
{
// One run, faults at 1 in `rate` block requests (none at 0) drawn from `seed`; `seconds` from the program's
// start to its end (or to its saying the run failed). A run that stored logs other than the memory's, stored
// part of them, or cleared without storing them whole fails (`failure`).
MendedFaults::Run AutomaticRun(int rate, MendedFaults::Kinds kinds, quint32 seed);

// A request the instrument heard, and when: milliseconds since the program was started.
struct Heard {
    QByteArray text;
    double ms = 0;
};

// A healthy automatic run of `memory` with the settings lines `settings` besides the automatic mode's (the
// download, clear and termination on): every request the instrument heard with its time, whether the run
// ended well (its serial log says the automatic mode completed) and why not (`failure`: the rig, or a run
// that did not end, or ended otherwise).
struct HealthyRun {
    QList<Heard> requests;
    bool completed = false;
    QString failure;
};
HealthyRun Healthy(const QByteArray &memory, const QStringList &settings);
} // namespace ProgramRuns
