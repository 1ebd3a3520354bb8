#pragma once
// A full logger's automatic run with the clear on: the program's own window over a pseudo-terminal held to
// the line's rate (its serial transport, its protocol ticks a real 100 ms timer, so every quiet wait takes its
// time), downloading a logger whose snap-shot pages are all used, whose power events fill the half of their
// area the instrument writes and which holds ten alarm trends. Its line has faults the link mends by asking
// again: each block request draws one with a fixed seed, a copy of the block sent twice by the adapter or one
// stray byte, sent a short while after the block and ahead of the next answer at the latest. At the line's
// rate the next request goes out as soon as a block's last byte is in, so a copy fills the next block's wait
// exactly, its owed answer behind it, as on the real line.

#include "testsupport/bench/LineRateRelay.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace MendedFaults
{
// The program's window (automatic mode as given) whose instrument answers over `line`, held to the line's rate,
// on real time: the link's protocol ticks and the instrument's clock (a fault's delay). Null, with why in
// `failure` (which the line writes to while the rig lives), where it did not start.
std::unique_ptr<SequenceTest::Rig> RigOverTheLine(LineRateRelay &line, std::array<bool, 3> automaticMode,
                                                  QString *failure);

enum class Kinds {
    CopyOrStray, // a copy of the block or a stray byte, one as likely as the other
    StrayOnly    // a stray byte: every block itself comes right
};

struct Run {
    // Reads of the memory made before the clear (or the run's end), the first included.
    int reads = 0;
    int blocksFirstRead = 0; // block requests of the first read
    int blockRequests = 0;   // of every read, the blocks asked again and alone included: the line's time
    int askedAlone = 0;      // block requests of the passes that asked blocks alone (the blocks and those before them)
    int faults = 0;          // faults drawn
    bool stored = false;     // every log of the logger stored
    bool cleared = false;    // the clear sent
    double seconds = 0;      // from the instrument switched on (the program started) to the end of the run
    qint64 rows = 0;         // logs stored, of every kind
    // The snap shots and power events stored, one line each, as StoredLogs lists them.
    QStringList logs;
    // Why the run cannot count: the rig failed, or an outcome no download may have.
    QString failure;
};

// Milliseconds from a block to the copy or stray byte drawn after it.
constexpr int FaultAfterMs = 50;
// The line the program's settings name.
constexpr int LineBaud = 921600;
// A run that has not ended by then failed.
constexpr int RunLimitMs = 600000;

// The outcome of a run that ended, from what it left (`run->rows` already counted): stored whole and cleared,
// or neither; anything else, or logs stored whole with an image file that is not the memory, fails it.
void JudgeOutcome(qint64 snapShots, qint64 powerEvents, bool cleared, bool imageIsMemory, Run *run);

// One automatic run of a full logger, faults at 1 in `rate` block requests (none at 0) drawn from `seed`.
// A run whose image file, stored whole, is not the memory byte for byte fails (`failure`), as does a partial
// outcome: some logs stored, or a clear after a store that was not whole.
Run AutomaticRun(int rate, Kinds kinds, quint32 seed);

// Reads of the memory in the requests an instrument heard: runs of block requests, up to the clear (the
// serial number asked after each read parts one read from the next).
void CountReads(const QList<QByteArray> &requests, Run *run);
} // namespace MendedFaults
