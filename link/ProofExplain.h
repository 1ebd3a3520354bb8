#pragma once

#include <QByteArray>
#include <QList>

// Which memories explain what the line carried. A memory block has no frame, so a fault can put into a block's wait
// the bytes of another answer with no sign: on a request, the block's own answer lost (or late) and in its place
// the bytes of one of the answers the line carried for the two requests before it, as they came or as the
// instrument sent them (a packet sent again or late, a stale buffer, an own answer that comes in a later wait), at
// up to three requests of one line (a read, or a pass of blocks asked alone). What the instrument sent for a request
// is the memory's block, so whether a memory explains the lines is a question about that memory alone.
//
// A block is known only where every memory that explains the lines holds the bytes given for it there. The memory
// itself always explains them (within the model), so a block known that way is the memory's.
namespace ProofExplain
{
// One line as the link carried it.
struct Line {
    QList<qint16> requests;       // its block requests, as they went out
    QList<QByteArray> came;       // what came for each
    QList<QByteArray> beforeCame; // what came for the two requests before its first (the last last); fewer: not known
    QList<qint16> beforeBlocks;   // the blocks those two requests asked (the last last); fewer: not known
    // Whether each request is weighed: one the link found out of step (a lapse from its request through the next
    // answer) is asked again by the link, and what came for it stands only as an answer the line carried. Empty: all.
    QList<bool> weighed;
};

// Most faults of the model in one line.
inline constexpr int MostFaultsALine = 3;

// Whether the memory `image` explains every line: each weighed request brought its block's bytes, or at most
// MostFaultsALine of them a line brought bytes one of the two requests before carried.
// `where` gets the block of the first request it cannot explain (or of the first fault of a line with too many).
bool Explains(const QByteArray &image, const QList<Line> &lines, qint16 *where = nullptr);

// The blocks of `blocks` where some memory that explains every line holds other bytes than `image`: nothing the lines
// carried tells them. `image` itself must explain the lines (Explains); where it does not, every block is open.
QList<qint16> OpenBlocks(const QByteArray &image, const QList<Line> &lines, const QList<qint16> &blocks);
} // namespace ProofExplain
