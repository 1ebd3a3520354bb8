#include "navigator/LogKinds.h"

#include "core/SharedHelpers.h"


namespace LogKinds
{
namespace
{
struct KindIcon {
    qint32 type;
    const char *key;
};
constexpr KindIcon KindIconKeys[] = {
    {IntervalTrend, "Interval0"}, {BarHole, "Barhole"},      {BumpTest, "BumpTest"},
    {SnapShotData, "SnapShot"},   {AlarmTrend, "Alarm0"},    {CalibrationHistory, "History"},
    {AlarmEvents, "AEvent"},      {TroubleEvents, "TEvent"}, {PowerEvents, "PEvent"},
    {SensorChangeHistory, "Change"},
};
} // namespace

QString IconKey(const LogKindRegistry::LogKind &kind)
{
    for (const KindIcon &icon : KindIconKeys)
        if (icon.type == kind.type)
            return QLatin1String(icon.key);
    return QString();
}

bool IsGroupLetter(QChar letter)
{
    return letter == u'#' || letter == u'S' || letter == u'T' || letter == u'U' || letter == u'M';
}

bool IsTypeLetter(QChar letter)
{
    return LogKindRegistry::ByFolderLetter(letter) != nullptr;
}

bool IsItemLetter(QChar letter)
{
    return LogKindRegistry::ByItemLetter(letter) != nullptr;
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
