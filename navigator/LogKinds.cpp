#include "navigator/LogKinds.h"

#include "core/SharedHelpers.h"


namespace LogKinds
{
std::span<const Kind> TypeFolders()
{
    return LogKindRegistry::All();
}

const Kind *ByFolderLetter(QChar letter)
{
    return LogKindRegistry::ByFolderLetter(letter);
}

const Kind *ByItemLetter(QChar letter)
{
    return LogKindRegistry::ByItemLetter(letter);
}

const Kind *ByType(qint32 type)
{
    return LogKindRegistry::Find(type);
}

QString IconKey(const Kind &kind)
{
    switch (kind.type) {
    case IntervalTrend:
        return QStringLiteral("Interval0");
    case BarHole:
        return QStringLiteral("Barhole");
    case BumpTest:
        return QStringLiteral("BumpTest");
    case SnapShotData:
        return QStringLiteral("SnapShot");
    case AlarmTrend:
        return QStringLiteral("Alarm0");
    case CalibrationHistory:
        return QStringLiteral("History");
    case AlarmEvents:
        return QStringLiteral("AEvent");
    case TroubleEvents:
        return QStringLiteral("TEvent");
    case PowerEvents:
        return QStringLiteral("PEvent");
    case SensorChangeHistory:
        return QStringLiteral("Change");
    default:
        return QString();
    }
}

bool IsGroupLetter(QChar letter)
{
    return letter == u'#' || letter == u'S' || letter == u'T' || letter == u'U' || letter == u'M';
}

bool IsTypeLetter(QChar letter)
{
    return ByFolderLetter(letter) != nullptr;
}

bool IsItemLetter(QChar letter)
{
    return ByItemLetter(letter) != nullptr;
}

QChar LetterOf(const QString &key)
{
    const QString word = modMain::LastWord(key);
    return word.size() == 1 ? word.at(0) : QChar();
}

QString IdOf(const QString &key)
{
    return modMain::DropLastTwo(key);
}

} // namespace LogKinds
