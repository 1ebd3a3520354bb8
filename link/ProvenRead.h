#pragma once

#include "link/ProofExplain.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// The whole rule by which a memory read is trusted, in one place: which reads count for each other, which
// blocks of two reads that agree are known by what the line carried and which are asked once more, alone, the order
// of each read again, and which blocks the link asks again after a lapse so that its read still counts.
//
// A memory block has no frame: the link knows whose block it is only by when it comes. No read is trusted
// alone: it is read again, the other way round, and counts only when two reads of opposite orders agree byte
// for byte.
//
// The faults the rule withstands: on any request of a read, of a pass of blocks asked alone or of a clear's check,
// the block's own answer lost (or late) and in its place the bytes of one of the answers the line carried for the
// two requests before it, as they came or as the instrument sent them (a packet sent again or late, a stale buffer
// in the instrument, an own answer late into a later wait), whatever text exchanges came between, at up to three
// requests of each read or pass. What the instrument sent for a request is its block's bytes in the memory, so the
// rule asks of every memory whether it explains all the lines the download carried that way (ProofExplain): a block
// is known where every memory that does holds the agreed bytes there. The memory itself always does, so a known
// block is the memory's. Blocks not known are asked alone, each right after two answers of other bytes, in passes,
// until the lines leave none open; an answer the agreed image cannot explain (a block asked alone in step that
// brought other bytes, wherever it was asked) contradicts the agreement. What the line carried before a download's
// first read, and before a clear's check, is taken as any bytes: the memory may have changed since.
//
// Where every block read holds the same bytes (a memory erased throughout) no block of other bytes is there to ask
// one after, and nothing can tell: those blocks are taken as the reads agreed on them (Proof::untold), and such a
// logger is never cleared. One block of other bytes is enough to ask the others after.
//
// Outside the rule: a fault that brings the bytes of an answer three or more requests back, or that stands at more
// than three requests of a read or pass. The rule is checked on every such fault of small memories, not argued.
//
// The reads are compared as the link held them in memory, never as a file holds them: another program may
// write the image file between two reads.
namespace ProvenRead
{
enum class Outcome {
    Proven,       // two reads made in opposite orders agree, and every block they could not prove was confirmed
    Disagree,     // no read of one order brought the bytes of a read of the other: the image is nobody's known memory
    Contradicted, // two reads of opposite orders agree, but a block stayed open, or what the line carried contradicts them
    ReadFailed,   // a read again failed or was cancelled
    PassFailed    // the pass of the blocks asked alone failed or was cancelled
};

// The order of a read again: that of the first read, or the reverse.
enum class Order { AsFirst, Reversed };

inline constexpr int MostReads = 3;
// How many passes a block the reads could not prove is asked in before it counts as not confirmed.
inline constexpr int MostPasses = 2;

// What one read brought: its image, its block requests in the order they went out (the blocks asked again
// included), what each request brought as it came (a block asked again later may hold other bytes in the
// image; none given: the image's), the block answers the line carried right before its first request (the
// last last; fewer than two: not known, any bytes), the lapses the link had counted when each request went
// out and then at the read's end (none given: no lapse shown), whether it was made again after it timed out, and
// the blocks the two requests before its first asked (the last last; fewer than two: not known, any bytes sent).
struct Read {
    QByteArray image;
    QList<qint16> requests;
    QList<QByteArray> answers;
    QList<QByteArray> before;
    QList<quint64> lapses;
    bool remade = false;
    QList<qint16> beforeBlocks;
};

// A read or pass as the rule weighs it: a request found out of step (a lapse from it through the next answer) is
// not weighed, the link having asked its block again.
ProofExplain::Line LineOf(const Read &read);

// The blocks of `a` and `b`, two reads that brought the same image, that what they carried does not tell (a memory
// other there explains both), and those only one of them asked. In the order `a`, then `b` first asked them.
QList<qint16> UnprovenBlocks(const Read &a, const Read &b);

// The blocks of `check`, one read compared with an image already proven (the check before an erase), that it does
// not tell: a memory other than its image there explains it. Each is asked alone before the check counts.
QList<qint16> UncheckedBlocks(const Read &check);

// The requests of a pass that asks `blocks` alone: each right after two requests whose blocks hold other bytes
// than it in `agreed` (other blocks asked alone where they can, else blocks of `among`), no two answers alike
// in a row, and one more request after the last, whose answer shows the line still in step. Empty where a block
// of `blocks` has no block of other bytes among them all: nothing can tell.
QList<qint16> AlonePass(const QByteArray &agreed, const QList<qint16> &blocks, const QList<qint16> &among);
// The blocks of `blocks` no pass can ask alone among `among` (AlonePass of that block is empty): nothing can tell them.
QList<qint16> UntoldBlocks(const QByteArray &agreed, const QList<qint16> &blocks, const QList<qint16> &among);
// The blocks a pass (from 0) takes those before its blocks from, in the order it prefers them: the blocks of the
// read `requests` made, from its start in the first pass and from its end in the next, so that a block whose ask
// brings a late copy every time, which would show a lapse after each block it comes before, is not before them in
// both.
QList<qint16> PassAmong(const QList<qint16> &requests, int pass);

// A pass asked after the first read alone, before any read again (the automatic mode's pause before the read the
// other way round): the blocks `first` does not tell by itself (UncheckedBlocks, nothing known before it) that a
// pass can ask, and its requests (AlonePass, among the first read's blocks). Two reads tell every block one of them
// tells, so what the reads leave open can only be among those blocks. None where there is none.
struct EarlyPass {
    QList<qint16> blocks;
    QList<qint16> requests;
};
EarlyPass EarlyPassOf(const Read &first);

// The blocks a read asks again when a lapse shows at the block at `at` of its order (its blocks in the order it
// first asked them): the block taken before it (the suspect, which a copy may have filled), the block that
// showed the lapse, and the RetakeLeadIn blocks before the suspect, all in the read's order, so that every
// block's last request still follows two blocks other than the two after it in the read's order (those before
// it in the other order, whose copy a fault repeated on every read may bring into it there). Empty where the
// suspect has fewer blocks before it: the pass waits for block RetakeLeadIn, with which it asks the read's first
// blocks again.
inline constexpr qsizetype RetakeLeadIn = 4;
QList<qint16> RetakePass(const QList<qint16> &order, qsizetype at);
// The requests of a pass asked after `requests`, in a read of `order`: the pass, led by its own last two blocks
// where its first blocks would otherwise follow one of the two blocks after them in the read's order and that
// lead keeps them from it (a read of fewer blocks than a retake has no lead that does: the proof asks alone).
QList<qint16> RetakeRequests(const QList<qint16> &pass, const QList<qint16> &requests, const QList<qint16> &order);

// A read of the memory that met a lapse, or was made again after one: its bytes are the suspect ones.
bool MetALapse(const Read &read);

// Reads the same blocks once more in the order given: what that read brought (nothing when it failed).
using ReadAgain = std::function<std::optional<Read>(Order)>;
// Asks the requests of a pass (AlonePass) as one read: what it brought (nothing when it failed).
using AskAlone = std::function<std::optional<Read>(const QList<qint16> &requests)>;

// What a proof made: how many reads in all (the first one included), the agreed image when proven, the blocks
// asked alone (in the order the first pass asked them), how many passes asked them, and the block that stayed open
// or whose answer the agreed image could not explain, where the reads were not proven.
struct Proof {
    int reads = 0;
    QByteArray agreed;
    QList<qint16> askedAlone;
    int passes = 0;
    std::optional<qint16> unconfirmed;
    // What was asked alone (the pass during the pause, or one after the reads) brought at `unconfirmed` what the
    // agreed image does not explain: evidence against the agreement.
    bool broughtOther = false;
    // The blocks the reads left open that no pass can ask after two answers of other bytes (every block read holds
    // the same bytes): taken as the reads agreed on them. Such a logger is never cleared.
    QList<qint16> untold;
    // Of the blocks the reads alone leave open, those the pass asked before the read again told (EarlyPassOf).
    qsizetype confirmedEarly = 0;
};

// Asks `open`, blocks `lines` leave open in `image`, alone in passes (AlonePass among PassAmong(`order`, pass)), at
// most MostPasses, each pass a line more, until none is open: Proven; Contradicted where the image does not explain a
// pass (`unconfirmed` the block of the first answer it cannot explain), where a block is still open after the last
// pass or where no pass can ask it (`unconfirmed` that block, `noPass` set); PassFailed where a pass was not read.
struct AloneOutcome {
    Outcome outcome = Outcome::Proven;
    int passes = 0;
    std::optional<qint16> unconfirmed;
    bool noPass = false;
    bool broughtOther = false; // a pass brought what the image does not explain
};
AloneOutcome AskOpenAlone(const QByteArray &image, QList<ProofExplain::Line> &lines, QList<qint16> open,
                          const QList<qint16> &order, const AskAlone &askAlone);

// `first` is what the first read brought. The reverse is read first; each read again counts against an earlier
// read of the other order, until two agree byte for byte or three were made. Where the first two differ, the
// third is made in the order of the read that met a lapse (MetALapse) where the other met none, so that it can
// count with the read that met none; otherwise in the first read's order. Two that agree are weighed with `early`,
// what the pass of EarlyPassOf(first) brought, and the blocks they leave open are asked alone (AskOpenAlone).
Outcome Prove(const Read &first, const ReadAgain &readAgain, const AskAlone &askAlone, Proof *proof = nullptr,
              const std::optional<Read> &early = std::nullopt);
} // namespace ProvenRead
