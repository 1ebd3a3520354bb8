#include "navigator/LogKinds.h"

#include "core/SharedHelpers.h"

#include <array>

namespace LogKinds
{
namespace
{
constexpr std::array<Kind, 10> Kinds = {{
    {u'I', IntervalTrend, 5624, u'G', "Interval0"},
    {u'J', BarHole, 5677, u'a', "Barhole"},
    {u'N', BumpTest, 5678, u'b', "BumpTest"},
    {u'O', SnapShotData, 5679, u'c', "SnapShot"},
    {u'A', AlarmTrend, 5625, u'K', "Alarm0"},
    {u'D', CalibrationHistory, 5673, u'H', "History"},
    {u'E', AlarmEvents, 5627, u'V', "AEvent"},
    {u'B', TroubleEvents, 5628, u'W', "TEvent"},
    {u'R', PowerEvents, 5629, u'P', "PEvent"},
    {u'X', SensorChangeHistory, 5630, u'Q', "Change"},
}};

template <typename Match> const Kind *Find(Match match)
{
    for (const Kind &k : Kinds)
        if (match(k))
            return &k;
    return nullptr;
}
} // namespace

std::span<const Kind> TypeFolders()
{
    return Kinds;
}

const Kind *ByFolderLetter(QChar letter)
{
    return Find([letter](const Kind &k) { return k.folderLetter == letter; });
}

const Kind *ByItemLetter(QChar letter)
{
    return Find([letter](const Kind &k) { return k.itemLetter == letter; });
}

const Kind *ByType(qint32 type)
{
    return Find([type](const Kind &k) { return k.type == type; });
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
