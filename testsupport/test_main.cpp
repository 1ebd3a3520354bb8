#include "core/DeletionPassword.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

namespace
{
// Every test starts in the same language and time zone whatever the machine's: US English and UTC.
// A test that needs another locale or zone sets it itself and puts this one back.
void PinLanguageAndZone()
{
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("TZ", "UTC");
    tzset();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PinLanguageAndZone();
    // The user's application data folder is one of this process's own: no test touches the real one,
    // and test programs running side by side do not share it.
    QTemporaryDir userData;
    if (userData.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // New passwords derive their key in one round: the tests check the hashing, not its cost (the
    // program keeps its figure; a stored hash still names its own count).
    DeletionPasswordHash::SetNewPasswordIterations(1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
