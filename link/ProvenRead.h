#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>

// A memory block has no frame: the link knows whose block it is only by when it comes. A copy sent
// twice, an answer later than the quiet wait, or a bit the line flipped fits any later block's wait or
// shows nowhere, so no read is trusted alone: it is read again, and counts only when two reads agree
// byte for byte. Two reads made in the same order may be shifted alike (a block sent twice on every
// read), so only reads made in opposite orders count as agreeing: a copy or a late block shifts the
// blocks after it in one order and those before it in the other.
//
// The reads are compared as the link held them in memory, never as a file holds them: another program
// may write the image file between two reads.
namespace ProvenRead
{
enum class Outcome {
    Proven,     // two reads made in opposite orders agree
    Disagree,   // no read of one order brought the bytes of a read of the other: the image is nobody's known memory
    Unpaired,   // reads of both orders brought the same bytes, but blocks asked again left no such two made in
                // opposite orders as their requests went out; or no read could be made that could count
    ReadFailed  // a read again failed or was cancelled
};

// The order of a read again: that of the first read, or the reverse.
enum class Order { AsFirst, Reversed };

inline constexpr int MostReads = 3;

// What one read brought, and its block requests in the order they went out, the blocks asked again
// included: a block asked again after a lapse may follow the same block in both orders.
struct Read {
    QByteArray image;
    QList<qint16> requests;
};

// True when, for every block, the block asked before its last request in `a` differs from the one in `b`
// (a read's first block follows none, which is the same as none; the block itself asked again at once is
// passed over): only then could no copy or late block of a fault repeated on every read shift the same bytes
// into that block in both reads. Both must ask the same blocks.
bool MadeInOppositeOrders(const QList<qint16> &a, const QList<qint16> &b);

// Whether a read of the other order made without a lapse would count with a read whose block requests went out
// as `requests` (MadeInOppositeOrders with its blocks, in the order it first asked them, the other way round):
// a read no read again can count with is not worth pairing.
bool CanPair(const QList<qint16> &requests);

// `first` is what the first read brought. `readAgain` reads the same blocks once more in the order given
// and gives what that read brought (nothing when it failed). Each read again counts only against an earlier
// read of the other order that was made in the opposite order as sent (MadeInOppositeOrders), until two agree
// byte for byte or three were made. Each is made in the order that can count with an earlier read (CanPair),
// the reverse first and then alternating where either can; none is made that no read could count with (then
// Unpaired, or Disagree when no reads of both orders brought the same bytes). `readsMade` (optional) gets how
// many reads were made in all, the first one included; `agreed` (optional) gets the agreed image when proven.
Outcome Prove(const Read &first, const std::function<std::optional<Read>(Order)> &readAgain,
              int *readsMade = nullptr, QByteArray *agreed = nullptr);
} // namespace ProvenRead
