#pragma once
// A full logger's automatic run with the clear on: the program's own window over the in-memory line, its
// ticks counted by hand, downloading a logger whose snap-shot pages are all used, whose power events fill the
// half of their area the instrument writes and which holds ten alarm trends (448 blocks a read of its used
// areas). Its line has faults the link mends by asking again: each block request draws one with a fixed seed,
// a copy of the block sent twice by the adapter or one stray byte after the block. Either reaches the program
// after it asked the next block and before that block's answer, as at the line's rate, where the next request
// goes out as soon as a block's last byte is in: the lapse shows at the next block, and the link asks again.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MendedFaults
{
enum class Kinds {
    CopyOrStray, // a copy of the block or a stray byte, one as likely as the other
    StrayOnly    // a stray byte: every block itself comes right
};

struct Run {
    // Reads of the memory made before the clear (or the run's end), the first included.
    int reads = 0;
    int blocksFirstRead = 0; // block requests of the first read
    int blockRequests = 0;   // of every read, the blocks asked again included: the line's time
    int faults = 0;          // faults that reached the program
    bool stored = false;     // every log of the logger stored
    bool cleared = false;    // the clear sent
    double seconds = 0;      // from the instrument switched on to the end of the run
    qint64 rows = 0;         // logs stored, of every kind
    // The snap shots and power events stored, one line each, as StoredLogs lists them.
    QStringList logs;
    // Why the run cannot count: the rig failed, or an outcome no download may have.
    QString failure;
};

// One automatic run of a full logger, faults at 1 in `rate` block requests (none at 0) drawn from `seed`.
// A run whose image file, stored whole, is not the memory byte for byte fails (`failure`), as does a partial
// outcome: some logs stored, or a clear after a store that was not whole.
Run AutomaticRun(int rate, Kinds kinds, quint32 seed);
} // namespace MendedFaults
