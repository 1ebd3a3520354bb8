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

// Whether the program can see a lock folder of the test's own in the place of the system's (/var/lock,
// where QSerialPort takes its lock files first): a mount namespace of its own, which needs root and
// unshare(1). False, with why, where it cannot.
bool CanLendLockFolder(QString *why);
// As StartProgram, the program seeing `lockFolder` at /var/lock; the system's folder is never touched.
void StartProgramWithLockFolder(QProcess &run, const QString &program, const QString &folder, const PtyPort &pty,
                                const QString &lockFolder);

} // namespace ProgramOverPty
