#pragma once

// The real program started as a user starts it, in a work folder of its own, its only port a pseudo-terminal
// whose other end the simulated instrument answers from the test's process.

#include "testsupport/PtyPort.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/SimInstrument.h"

#include <QByteArray>
#include <QString>

class QProcess;

namespace ProgramOverPty
{

// The program in the build tree (or where VQ3500_PROGRAM says).
QString ProgramPath();

// The whole file; empty when it cannot be read.
QByteArray ReadWholeFile(const QString &path);

// The simulated instrument switched on behind a pseudo-terminal, serving the sample memory.
struct SampleOnPty {
    PtyPort pty;
    SimInstrument sim;
    const QByteArray memory = SampleMemory::SampleImage();
    // False when the pseudo-terminal could not be opened (pty.errorString() says why).
    bool start();
};

// Starts the program in `folder`, its only port the pseudo-terminal's other end, in English and UTC.
void StartProgram(QProcess &run, const QString &program, const QString &folder, const PtyPort &pty);
// The same, its only port `portPath` (a line between the program and the instrument's terminal).
void StartProgram(QProcess &run, const QString &program, const QString &folder, const QString &portPath);

} // namespace ProgramOverPty
