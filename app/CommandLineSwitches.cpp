/*
 * Joins the arguments after the program name into one text, then finds each switch by a case-blind
 * substring search in that text.
 */
#include "app/CommandLineSwitches.h"

QString CommandLineText(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

CommandLineSwitches ReadSwitches(const QString &commandLine)
{
    const QString upper = commandLine.toUpper();
    CommandLineSwitches s;
    s.debugMode = upper.contains(QLatin1String("-DEBUG"));
    s.modelSwitch = upper.contains(QLatin1String("-3500"));
    return s;
}
