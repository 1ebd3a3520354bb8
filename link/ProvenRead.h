#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// The whole rule by which a memory read is trusted, in one place: which reads count for each other, which
// blocks of two reads that agree are proven by them and which are asked once more in a pass of their own, the
// order of each read again, and which blocks the link asks again after a lapse so that its read still counts.
//
// A memory block has no frame: the link knows whose block it is only by when it comes. No read is trusted
// alone: it is read again, the other way round, and counts only when two reads of opposite orders agree byte
// for byte.
//
// The faults the rule withstands: on any request of a read, the block's own answer lost (or arriving later)
// and in its place the bytes of either of the last two block answers the line carried before it (a packet
// sent again or late, a stale buffer in the instrument), whatever text exchanges came between, at up to three
// requests of each read. A fault unseen therefore puts into a block, in a read, the bytes that came for one of
// the two requests before its last request (for a read's first requests, the last answers of whatever the line
// carried before it). For two reads to agree on wrong bytes both must have faulted at that block, so a block is
// proven by two reads that agree on it unless its agreed bytes are also the bytes of one of those two answers,
// in both reads. Such a block is asked in a pass of its own, right after two answers of other bytes, where no
// fault of the model can bring its agreed bytes: it counts when it brings them with the line in step until the
// answer after it. Where the reads hold no block of other bytes (a blank memory) nothing can tell and the read
// is not proven.
//
// Outside the rule: a fault that brings the bytes of a block three or more answers back, or that stands at
// more than three requests of a read. The rule is checked on every such fault of small memories, not argued.
//
// The reads are compared as the link held them in memory, never as a file holds them: another program may
// write the image file between two reads.
namespace ProvenRead
{
enum class Outcome {
    Proven,       // two reads made in opposite orders agree, and every block they could not prove was confirmed
    Disagree,     // no read of one order brought the bytes of a read of the other: the image is nobody's known memory
    Contradicted, // two reads of opposite orders agree, but a block they could not prove was not confirmed alone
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
// out and then at the read's end (none given: no lapse shown), and whether it was made again after it timed out.
struct Read {
    QByteArray image;
    QList<qint16> requests;
    QList<QByteArray> answers;
    QList<QByteArray> before;
    QList<quint64> lapses;
    bool remade = false;
};

// The blocks of `a` and `b`, two reads that brought the same image, that their agreement does not prove: those
// whose bytes are also the bytes that came for one of the two requests before their last request, in both
// reads (a block asked again at once is passed over: what that request brought more than once is what the one
// before it brought), and those only one of them asked. In the order `a`, then `b` first asked them.
QList<qint16> UnprovenBlocks(const Read &a, const Read &b);

// The blocks of `check`, one read compared with an image already proven (the check before an erase), that its
// agreement with that image does not vouch for: those whose bytes are also the bytes that came for one of the
// two requests before their last request in it. Each is asked alone before the check counts.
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
// other way round): the blocks `first` cannot prove by itself (UncheckedBlocks) that a pass can ask, and its requests
// (AlonePass, among the first read's blocks). What the reads do not prove can only be among those blocks, so a block
// this pass confirms with the bytes the reads then agree on (ConfirmedAlone) needs no pass after them. None where
// there is none.
struct EarlyPass {
    QList<qint16> blocks;
    QList<qint16> requests;
};
EarlyPass EarlyPassOf(const Read &first);

// Whether `pass` confirms `block`: at one of its requests it brought the bytes `agreed` holds for it, both
// answers the line carried before that request held other bytes, the request after it was answered and no
// lapse showed from the request through that answer.
bool ConfirmedAlone(const Read &pass, qint16 block, const QByteArray &agreed);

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
// asked alone (in the order the first pass asked them), how many passes asked them, and the block a pass did
// not confirm where the reads were not proven by the passes.
struct Proof {
    int reads = 0;
    QByteArray agreed;
    QList<qint16> askedAlone;
    int passes = 0;
    std::optional<qint16> unconfirmed;
    // The blocks the reads could not prove that no pass can ask after two answers of other bytes (a memory erased
    // throughout, or all but one block): nothing the link can ask tells them from a copy, so they are taken as the
    // reads agreed on them. That is the limit of the proof: where the memory holds no two blocks of other bytes,
    // it rests on the reads alone.
    QList<qint16> untold;
    // Of the blocks asked alone, those the pass asked before the read again confirmed (EarlyPassOf).
    qsizetype confirmedEarly = 0;
};

// `first` is what the first read brought. The reverse is read first; each read again counts against an earlier
// read of the other order, until two agree byte for byte or three were made. Where the first two differ, the
// third is made in the order of the read that met a lapse (MetALapse) where the other met none, so that it can
// count with the read that met none; otherwise in the first read's order. Of two that agree, the blocks they do
// not prove are asked alone in passes (AlonePass), at most MostPasses, until each is confirmed; `early`, what the
// pass of EarlyPassOf(first) brought, confirms them before any pass after the reads is asked.
Outcome Prove(const Read &first, const ReadAgain &readAgain, const AskAlone &askAlone, Proof *proof = nullptr,
              const std::optional<Read> &early = std::nullopt);
} // namespace ProvenRead
