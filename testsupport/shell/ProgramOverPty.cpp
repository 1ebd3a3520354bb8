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

namespace
{
void PrepareRun(QProcess &run, const QString &folder, const QString &portPath)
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
}

// The mount namespace's script: the lent folder bound over the lock folder, then the program in its place.
const QString LendingScript = QStringLiteral("mount --bind \"$1\" /var/lock && shift && exec \"$@\"");
} // namespace

void StartProgram(QProcess &run, const QString &program, const QString &folder, const PtyPort &pty)
{
    // By the path that names this pair only: another copy left looking for a terminal of the same number
    // cannot take it.
    StartProgram(run, program, folder, pty.privatePath());
}

void StartProgram(QProcess &run, const QString &program, const QString &folder, const QString &portPath)
{
    PrepareRun(run, folder, portPath);
    run.start(program, {});
}

bool CanLendLockFolder(QString *why)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), LendingScript,
                 QStringLiteral("sh"), QDir::tempPath(), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *why = QStringLiteral("no mount namespace of its own for the program (root and unshare(1) needed): ") +
               QString::fromLocal8Bit(probe.readAll()).trimmed() + probe.errorString();
        probe.kill();
        probe.waitForFinished(1000);
        return false;
    }
    return true;
}

void StartProgramWithLockFolder(QProcess &run, const QString &program, const QString &folder, const PtyPort &pty,
                                const QString &lockFolder)
{
    PrepareRun(run, folder, pty.privatePath());
    run.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                          LendingScript, QStringLiteral("sh"), lockFolder, program});
}

} // namespace ProgramOverPty
