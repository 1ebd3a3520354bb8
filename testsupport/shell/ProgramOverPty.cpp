#include "testsupport/shell/ProgramOverPty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace ProgramOverPty
{

QString ProgramPath()
{
    const QByteArray given = qgetenv("VQ3500_PROGRAM");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
#ifdef VQ3500_PROGRAM_PATH
    return QStringLiteral(VQ3500_PROGRAM_PATH);
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/vq3500"));
#endif
}

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SampleOnPty::start()
{
    if (!pty.open())
        return false;
    sim.setMemory(memory);
    sim.attach(&pty);
    sim.powerOn();
    return true;
}

void StartProgram(QProcess &run, const QString &program, const QString &folder, const PtyPort &pty)
{
    // By the path that names this pair only: another copy left looking for a terminal of the same number
    // cannot take it.
    StartProgram(run, program, folder, pty.privatePath());
}

void StartProgram(QProcess &run, const QString &program, const QString &folder, const QString &portPath)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VQ3500_PORTS"), portPath);
    // The running-copy mark lies in the temporary folder: a copy a user runs does not block this one.
    env.insert(QStringLiteral("TMPDIR"), folder);
    // The English edition, whatever the machine's language: the tests read what the program wrote.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(folder);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, {});
}

} // namespace ProgramOverPty
