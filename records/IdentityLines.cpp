/*
 * Remembers the identity lines of instruments already announced and builds the new-data
 * announcement. NewDataNotice asks HasMessageLine whether the line was seen, then stores it with
 * AddMessageLine and returns message 2001 for the kind. FormatIdentityLine builds the fixed-width
 * line that callers compare, and Clear empties every slot at once.
 */
#include "records/IdentityLines.h"

#include "core/Messages.h"
#include "records/ImageValues.h"

namespace
{
// The text followed by blanks, cut to width.
QString Column(const QString &text, int width)
{
    // For example, "AB" in width 4 gives "AB  ", and a longer text is cut to the width.
    return (text + QString(width - 1, QLatin1Char(' '))).left(width);
}

} // namespace

QString IdentityLines::FormatIdentityLine(const QString &serialNo, const QString &stationID,
                                          const QString &userID)
{
    return Column(serialNo, 12) + Column(stationID, 10) + Column(userID, 10);
}

bool IdentityLines::HasMessageLine(const QString &line) const
{
    // Slots fill from the first, so an empty first slot means nothing is stored yet.
    if (m_slots[0].isEmpty())
        return false;
    const QString wanted = ImageValues::TrimBlanks(line);
    for (const QString &slot : m_slots)
        if (!slot.isEmpty() && ImageValues::TrimBlanks(slot) == wanted)
            return true;
    return false;
}

void IdentityLines::AddMessageLine(const QString &line)
{
    for (QString &slot : m_slots) {
        // The line goes into the first empty slot, and only there.
        if (slot.isEmpty()) {
            slot = line;
            return;
        }
    }
}

void IdentityLines::Clear()
{
    for (QString &slot : m_slots)
        slot.clear();
}

QString IdentityLines::NewDataNotice(const QString &line, const QString &kindText)
{
    // A line already announced, or any line while the notice is off, returns an empty string and
    // is not remembered.
    if (HasMessageLine(line) || !m_noticeOn)
        return QString();
    AddMessageLine(line);
    // Message 2001 is loaded with the kind text filled in.
    return modMain::LoadMessage(2001, kindText);
}
