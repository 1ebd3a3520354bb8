/*
 * Parses and prints serial line settings written as four comma-separated fields: baud, parity
 * letter, data bits, stop bits. parse fills a local copy and copies it to out only after every
 * field passes, so a rejected text leaves out as it was, and a null out only validates.
 */
#include "link/PortTransport.h"

#include <QStringList>

bool LineSettings::parse(const QString &text, LineSettings *out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    LineSettings s;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toLower();
    // The parity field is trimmed and lowercased first, so "N" is accepted and text() prints it
    // back as "n".
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity))
        return false;
    s.parity = parity[0].toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return false;
    const QString stop = parts[3].trimmed();
    // "1.5" is stored as 2, so text() prints such a setting back with stop bits 2.
    if (stop == QLatin1String("1"))
        s.stopBits = 1;
    else if (stop == QLatin1String("2") || stop == QLatin1String("1.5"))
        s.stopBits = 2;
    else
        return false;
    if (out)
        *out = s;
    return true;
}

QString LineSettings::text() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(baud).arg(QLatin1Char(parity)).arg(dataBits).arg(stopBits);
}
