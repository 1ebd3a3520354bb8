#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A memory block has no frame: the link knows whose block it is only by when it comes. A copy sent
// twice, an answer later than the quiet wait, or a bit the line flipped fits any later block's wait or
// shows nowhere, so no read is trusted alone: it is read again, and counts only when two reads agree
// byte for byte. Two reads made in the same order may be shifted alike (a block sent twice on every
// read), so only reads made in opposite orders count as agreeing: a copy or a late block shifts the
// blocks after it in one order and those before it in the other.
namespace ProvenRead
{
enum class Outcome {
    Proven,    // two reads made in opposite orders agree; the image file holds that content
    Disagree,  // no two of the three reads made in opposite orders agree: the image is nobody's known memory
    ReadFailed // a read again failed or was cancelled, or the image could not be read back
};

// The order of a read again: that of the first read, or the reverse.
enum class Order { AsFirst, Reversed };

inline constexpr int MostReads = 3;

// The image at `path` holds a first read. `readAgain` reads the same blocks into `path` once more in the
// order given (true when it went well). The reads again alternate, the reverse first: each counts only
// against an earlier read of the other order, until two agree byte for byte or three were made; the file
// then holds the agreed content. `readsMade` (optional) gets how many reads were made in all, the first
// one included; `agreed` (optional) gets the agreed content when proven, as the file holds it.
Outcome Prove(const QString &path, const std::function<bool(Order)> &readAgain, int *readsMade = nullptr,
              QByteArray *agreed = nullptr);
} // namespace ProvenRead
