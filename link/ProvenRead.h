#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// The whole rule by which a memory read is trusted, in one place: which reads count for each other, which
// blocks of two reads that agree are proven by them and which are asked once more on their own, the order of
// each read again, and which blocks the link asks again after a lapse so that its read still counts.
//
// A memory block has no frame: the link knows whose block it is only by when it comes. A copy sent twice, an
// answer later than the quiet wait, or a bit the line flipped fits any later block's wait or shows nowhere, so
// no read is trusted alone: it is read again, the other way round, and counts only when two reads of opposite
// orders agree byte for byte. What a fault can put into a block's wait unseen is what stood on the line right
// before its answer: the answer to the request right before it (sent again, or late, the block's own lost).
// A fault repeated on every read therefore brings into a block, in each read, the bytes of the block asked
// right before the block's last request in that read. So a block is proven by two reads that agree on it unless
// its agreed bytes are also the bytes of the block asked right before its last request, in both reads: then
// both may hold a neighbour's copy (erased blocks between erased blocks, or the same block before it in both).
// Such a block is asked once more as a read of its own, right after a request whose answer cannot be a block
// (the serial number asked after each read), and is proven when it brings the agreed bytes again. A read's
// first block follows such a request too, so it is proven by the read.
//
// The reads are compared as the link held them in memory, never as a file holds them: another program may
// write the image file between two reads.
namespace ProvenRead
{
enum class Outcome {
    Proven,       // two reads made in opposite orders agree, and every block they could not prove agreed alone
    Disagree,     // no read of one order brought the bytes of a read of the other: the image is nobody's known memory
    Contradicted, // two reads of opposite orders agree, but a block they could not prove brought other bytes alone
    ReadFailed    // a read again, or a block asked alone, failed or was cancelled
};

// The order of a read again: that of the first read, or the reverse.
enum class Order { AsFirst, Reversed };

inline constexpr int MostReads = 3;

// What one read brought, and its block requests in the order they went out, the blocks asked again included.
struct Read {
    QByteArray image;
    QList<qint16> requests;
};

// The blocks of `a` and `b`, two reads that brought the same image, that their agreement does not prove: those
// whose bytes are also the bytes of the block asked right before their last request, in both reads (a block
// asked again at once is passed over: what that request brought more than once is the block's own; a read's
// first block follows no block), and those only one of them asked. In the order `a`, then `b` first asked them.
QList<qint16> UnprovenBlocks(const Read &a, const Read &b);

// The blocks of `check`, one read compared with an image already proven (the check before an erase), that its
// agreement with that image does not vouch for: those whose bytes are also the bytes of the block asked right
// before their last request in it. Each is asked alone before the check counts.
QList<qint16> UncheckedBlocks(const Read &check);

// Whether `alone`, a read of `block` made right after a request whose answer cannot be a block, brought the
// bytes `agreed` holds for it: that read asked no other block.
bool ConfirmedAlone(const Read &alone, qint16 block, const QByteArray &agreed);

// The blocks a read asks again when a lapse shows at the block at `at` of its order (its blocks in the order it
// first asked them): the block taken before it (the suspect, which a copy may have filled) between the block
// before that and the block that showed the lapse, all three in the read's order, so that every block's last
// request still follows the block before it in the read's order, or one at least two after it, never the block
// that follows it in the other order. Empty where the suspect is the read's first block, which has no block
// before it: it waits for the third block (`at` 2), with which it is asked again as the pass's first.
QList<qint16> RetakePass(const QList<qint16> &order, qsizetype at);
// The requests of a pass asked right after `lastAsked` (-1: none): a pass of several blocks that does not start
// right after its own last block (or on its first block again, a repeat passed over) starts with its last
// block, so that its first block still follows a block at least two after it.
QList<qint16> RetakeRequests(const QList<qint16> &pass, qint16 lastAsked);

// Reads the same blocks once more in the order given: what that read brought (nothing when it failed).
using ReadAgain = std::function<std::optional<Read>(Order)>;
// Reads one block as a read of its own, right after a request whose answer cannot be a block.
using AskAlone = std::function<std::optional<Read>(qint16 block)>;

// `first` is what the first read brought. The reverse is read first; each read again counts against an earlier
// read of the other order, until two agree byte for byte or three were made. Where the first two differ, the
// third is made in the order of the read that asked blocks again after a lapse (its bytes are suspect) when the
// other did not, so that it can count with the read that met none; otherwise in the first read's order. Of two
// that agree, each block they do not prove is asked alone, in their order, until one brings other bytes.
// `readsMade` (optional) gets how many reads were made in all, the first one included; `agreed` (optional) the
// agreed image when proven; `askedAlone` (optional) the blocks asked alone.
Outcome Prove(const Read &first, const ReadAgain &readAgain, const AskAlone &askAlone, int *readsMade = nullptr,
              QByteArray *agreed = nullptr, QList<qint16> *askedAlone = nullptr);
} // namespace ProvenRead
