#include "fuzz/FuzzSupport.h"

#include "core/DeletionPassword.h"
#include "core/Globals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <ctime>
#include <sys/stat.h>

namespace
{
QTemporaryDir *Scratch = nullptr;
}

void FuzzSupport::Initialize(int *argc, char ***argv, bool widgets)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    // The oracles write their sentences and dates in US English and UTC, whatever the machine's language
    // and zone: the application takes the C library's locale from these.
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    tzset();
    static QCoreApplication *app = widgets ? new QApplication(*argc, *argv) : new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Scratch = new QTemporaryDir(QDir::temp().filePath(QStringLiteral("vq-fuzz-XXXXXX")));
    Globals::WorkFolder = Scratch->filePath(QStringLiteral("no-such-folder"));
    Globals::DataFolder = Scratch->filePath(QStringLiteral("Data"));
    // A settings file may hold a password in the scrambled form; deriving its key at full strength
    // would make every such input take a fifth of a second.
    DeletionPasswordHash::SetNewPasswordIterations(1);
}

QString FuzzSupport::ScratchPath(const QString &name)
{
    return Scratch->filePath(name);
}

QDir FuzzSupport::FreshScratchFolder(const QString &name)
{
    const QString folder = ScratchPath(name);
    // An input may have left a folder its owner may not write (a mode it chose): made writable again, so that
    // what it holds goes too when the target runs under an account other than root.
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        ::chmod(QFile::encodeName(folders.next()).constData(), S_IRWXU);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return QDir(folder);
}
