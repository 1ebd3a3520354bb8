// Trend logs as text lines: the collections route each line to the record of its log number.
#include "core/Numbers.h"
#include "records/TrendText.h"
#include "records/clsAlarms.h"
#include "records/clsIntervals.h"

using TrendText::Mid;

namespace
{
// The record of the log number, made (with the collection's instrument) when it is new.
template <class Collection> auto RecordOf(Collection &logs, const QString &logNo)
{
    // Records are keyed by the log number plus " L", so log 01 is stored as "01 L". An existing
    // record is reused, so every line of one log number reaches the same record.
    const QString key = logNo + QStringLiteral(" L");
    auto record = logs.Item(key);
    return record ? record : logs.Add(key, 0);
}

// The rejected lines of a test run, each after a line break.
void NoteRejected(clsLogRecords &logs, bool test, bool accepted, const QString &line)
{
    // Failures are collected only in test mode. Each one is appended after CR LF, so even the
    // first entry starts with a line break.
    if (test && !accepted)
        logs.setFailLine(logs.FailLine() + QStringLiteral("\r\n") + line);
}

bool Between(const QString &type, char first, char last, char prefix)
{
    // Between(t, '0', '7', 'A') accepts A0 through A7. Anything other than exactly two characters
    // is refused.
    return type.size() == 2 && type.at(0) == QLatin1Char(prefix) && type.at(1) >= QLatin1Char(first) &&
           type.at(1) <= QLatin1Char(last);
}
} // namespace

// A line beginning with '/' is a full record, and its slash is dropped. When column 3 (Mid counts
// from 1) is "A", the line's number and type become the current ones. Otherwise the current number
// and type are put in front: "/ 33.0 51.0…" becomes "01AE 33.0 51.0…". A line with no '/' is
// compressed data for the current log and type.
bool clsIntervals::SetDatas(const QString &vData, bool TestFlag)
{
    QString line = TrendText::StripControlChars(vData);
    const bool compress = !line.startsWith(QLatin1Char('/'));
    if (!compress) {
        line.remove(0, 1);
        if (Mid(line, 3, 1) == QLatin1String("A")) {
            m_lastLogNo = Mid(line, 1, 2);
            m_lastType = Mid(line, 3, 2);
        } else {
            line = m_lastLogNo + m_lastType + line;
        }
    }
    // The record is fetched or made even in test mode, so a new log number gets its record whether
    // or not the line is accepted.
    const auto record = RecordOf(*this, m_lastLogNo);
    const bool accepted = Dispatch(*record, m_lastType, line, TestFlag, compress);
    NoteRejected(*this, TestFlag, accepted, line);
    return accepted;
}

bool clsIntervals::Dispatch(clsInterval &record, const QString &type, const QString &line, bool test,
                            bool compress)
{
    // Lengths are measured on the line as dispatched, which starts with the two-digit number and
    // two-letter type. In test mode only the length is checked and nothing is set.
    if (type == QLatin1String("AA")) {
        if (line.size() < 24)
            return false;
        if (!test) {
            record.setGasBaseInfo(BaseInfoField::UserID, Mid(line, 5, 10));
            record.setGasBaseInfo(BaseInfoField::StationID, Mid(line, 15, 10));
        }
        return true;
    }
    if (type == QLatin1String("AB")) {
        if (line.size() < 16)
            return false;
        if (!test) {
            record.setGasBaseInfo(BaseInfoField::SerialNo, Mid(line, 5, 12));
            record.setGasBaseInfo(BaseInfoField::Sampling, Mid(line, 23, 1));
        }
        return true;
    }
    // AC, AD and AE through AI share the 24-character minimum, and every type from AE to AI goes
    // to SetDataAE.
    if (type == QLatin1String("AD") || type == QLatin1String("AC") || Between(type, 'E', 'I', 'A')) {
        if (line.size() < 24)
            return false;
        if (type == QLatin1String("AD"))
            return record.SetDataAD(line, test);
        if (type == QLatin1String("AC"))
            return record.SetDataAC(line, test);
        return record.SetDataAE(line, test);
    }
    // A0 through A7 and the compressed lines after them go to SetDataA0, and compress tells it
    // which form the line has.
    if (Between(type, '0', '7', 'A'))
        return record.SetDataA0(line, test, compress);
    // Unknown types are accepted, so they never show up in FailLine.
    return true; // a type nobody reads
}

// Numeric text is parsed, and unparsable numeric text gives 0. Other text is trimmed and
// upper-cased, and its first three letters pick a gas field of the record: "over" gives the Full
// value and "WARN" the Warning value. Any other text gives 0.
float clsIntervals::TextToValue(const clsInterval &record, qint16 gas, const QString &text)
{
    if (TrendText::Numeric(text))
        return static_cast<float>(Numbers::parseNumber(text).value_or(0.0));
    const QString letters = text.trimmed().left(3).toUpper();
    static const std::pair<const char *, int> fields[] = {
        {"OVE", GasInfoField::Full},    {"MAX", GasInfoField::Max},   {"MIN", GasInfoField::Min},
        {"WAR", GasInfoField::Warning}, {"ALR", GasInfoField::Alarm}, {"STE", GasInfoField::Stel},
        {"TWA", GasInfoField::Twa}};
    for (const auto &[name, field] : fields) {
        if (letters == QLatin1String(name))
            return record.GasListInfo(gas, field).toFloat();
    }
    return 0.0f;
}

// Unlike the interval logs, every '/' line here sets both the current log number and the type;
// there is no continuation form. A line without '/' is compressed data for the current log and
// type.
bool clsAlarms::SetDatas(const QString &vData, bool TestFlag)
{
    QString line = TrendText::StripControlChars(vData);
    const bool compress = !line.startsWith(QLatin1Char('/'));
    if (!compress) {
        line.remove(0, 1);
        m_lastLogNo = Mid(line, 1, 2);
        m_lastType = Mid(line, 3, 2);
    }
    const auto record = RecordOf(*this, m_lastLogNo);
    const bool accepted = Dispatch(*record, m_lastType, line, TestFlag, compress);
    NoteRejected(*this, TestFlag, accepted, line);
    return accepted;
}

bool clsAlarms::Dispatch(clsAlarm &record, const QString &type, const QString &line, bool test, bool compress)
{
    // With &&, a line shorter than its minimum returns false without calling the record's setter.
    const auto longEnough = [&line](int length) { return line.size() >= length; };
    if (type == QLatin1String("BA")) {
        if (!longEnough(24))
            return false;
        if (!test)
            record.setGasBaseInfo(BaseInfoField::UserID, Mid(line, 5, 10));
        return true;
    }
    if (type == QLatin1String("BB"))
        return longEnough(16) && record.SetDataBB(line, test);
    if (type == QLatin1String("BC"))
        return longEnough(24) && record.SetDataBC(line, test);
    if (type == QLatin1String("BD"))
        return longEnough(23) && record.SetDataBD(line, test);
    // B1 through B6 go to SetDataB0 with no length check here.
    if (Between(type, '1', '6', 'B'))
        return record.SetDataB0(line, test, compress);
    return true; // "B0" and the types nobody reads
}
