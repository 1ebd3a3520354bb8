#pragma once

#include <QString>
#include <QStringList>

// The two start-up switches, found anywhere in the command line, in any case, also inside a longer word.
struct CommandLineSwitches {
    bool debugMode = false;   // -DEBUG
    bool modelSwitch = false; // -3500
};

// The command line as one text: the arguments after the program's name, separated by blanks.
QString CommandLineText(const QStringList &arguments);

CommandLineSwitches ReadSwitches(const QString &commandLine);
