// Power events from text lines.
#include "records/SerialLogLine.h"
#include "records/TextLines.h"
#include "records/TrendText.h"
#include "records/clsPowerEvents.h"

using TrendText::Mid;

bool clsPowerEvent::SetDataF0(const QString &vData, bool TestFlag)
{
    // With TestFlag the line is accepted without being decoded.
    if (TestFlag)
        return true;
    LogHeaderFields read;
    // The 16 characters from position 1, padded with "0000", are read as a start line; an improper
    // date sets Error and logs the line, yet the line still counts as accepted.
    if (!TrendText::ReadStartLine(Mid(vData, 1, 16) + QStringLiteral("0000"), false, read)) {
        setError(true);
        SetSerialLog(TrendText::LogLine(QStringLiteral("<<< improper date in SetDataF0() >>> "), vData));
        return true; // an improper line adds no event
    }
    const qint16 i = DataCount();
    // At most 1024 events fit; a full record refuses the line.
    if (i < 0 || i >= 1024)
        return false;
    setDataCount(static_cast<qint16>(i + 1));
    setDates(i, read.Dates);
    // The flag is set only when the four characters after the date are "1111".
    setFlags(i, Mid(vData, 17, 4) == QLatin1String("1111"));
    return true;
}

bool clsPowerEvents::SetDatas(const QString &vData, bool TestFlag)
{
    // Lines of 21 or more characters whose first two characters are numeric are accepted; those
    // two characters plus " L" key one shared record, and only "FD" lines of at least 24
    // characters add an event.
    const QString line = vData.size() > 20 ? TextLines::FilterPrintable(vData) : QString();
    bool accepted = vData.size() > 20 && TrendText::Numeric(line.left(2));
    if (accepted) {
        const QString key = line.left(2) + QStringLiteral(" L");
        ItemPtr record = Item(key);
        if (!record)
            record = Add(key, 0);
        if (line.mid(2, 2) == QLatin1String("FD"))
            accepted = line.size() >= 24 && record->SetDataF0(line, TestFlag);
    }
    if (TestFlag && !accepted)
        setFailLine(FailLine() + QStringLiteral("\r\n") + line);
    return accepted;
}
