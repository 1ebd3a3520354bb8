#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Recognises a copy of the program that is already running for the same user. The mark is a lock
// file in the temporary folder, held while this copy runs; a copy that crashed leaves a stale mark
// that the next start takes over.
class RunningCopy
{
  public:
    // The mark's default place; TMPDIR moves it (tests and side-by-side runs use that).
    static QString DefaultMarkPath();

    // True when this copy is now the running one; false when another copy holds the mark.
    bool TakeMark(const QString &markPath = DefaultMarkPath());

  private:
    std::unique_ptr<QLockFile> m_mark;
};
