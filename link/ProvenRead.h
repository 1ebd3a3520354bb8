#pragma once

#include <QString>

#include <functional>

// A memory block has no frame: the link knows whose block it is only by when it comes. A copy sent
// twice, or an answer later than the quiet wait, fits any later block's wait, so a read during which
// the line was ever out of step is not trusted: it is read again, and counts only when two reads agree
// byte for byte. A healthy line pays nothing: the caller asks for the proof only after a lapse.
namespace ProvenRead
{
enum class Outcome {
    Proven,    // two reads agree; the image file holds that content
    Disagree,  // no two of the three reads agree: the image is nobody's known memory
    ReadFailed // a read again failed or was cancelled, or the image could not be read back
};

inline constexpr int MostReads = 3;

// The image at `path` holds a first read. `readAgain` reads the same memory into `path` once more (true
// when it went well). Reads again until two of at most three reads agree byte for byte; the file then
// holds the agreed content. `readsMade` (optional) gets how many reads were made in all, the first one
// included.
Outcome Prove(const QString &path, const std::function<bool()> &readAgain, int *readsMade = nullptr);
} // namespace ProvenRead
