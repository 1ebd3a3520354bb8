#pragma once

#include "core/DateValue.h"

#include <QDateTime>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>

// The message catalogue: one text per id in an English and a Japanese edition, compiled in.
namespace MessageCatalogue
{
// "ja" when the user's language (QLocale()) is Japanese, else "en".
QString CurrentEdition();
// Every id and text of one edition ("en" or "ja"); empty for an unknown edition.
const QHash<int, QString> &Edition(const QString &edition);
bool HasMessage(int id);
// The lines "id<TAB>text" of a catalogue file. An id met again is refused: its first text stands and
// the id is added to *duplicates.
QHash<int, QString> Parse(const QByteArray &text, QList<int> *duplicates = nullptr);
// The ids that the edition's file holds more than once.
QList<int> DuplicateIds(const QString &edition);
} // namespace MessageCatalogue

namespace modMain
{
// Arguments become text as the program has always written them: numbers in their general form,
// dates in the locale's "General Date", True/False for yes/no values.
QString MessageArg(const QString &value);
QString MessageArg(const char *value);
QString MessageArg(QChar value);
QString MessageArg(bool value);
QString MessageArg(double value);
QString MessageArg(float value);
QString MessageArg(const DateValue &value);
QString MessageArg(const QDateTime &value);
QString MessageArg(const QVariant &value);
template <std::integral T> QString MessageArg(T value)
{
    return QString::number(value);
}

// The text of `id` in the edition in use with "~c" as CR LF, "~t" as a tab and "~1".."~9" as the
// arguments (empty when missing); "~" with any other character, and a "~" that ends the text, vanish.
// Argument text is inserted as it stands: a "~" in it is not a marker. An id the catalogue lacks gives
// a null QString (and a warning in the log).
QString LoadMessageList(int id, const QStringList &args);
template <typename... Args> QString LoadMessage(int id, const Args &...args)
{
    return LoadMessageList(id, QStringList{MessageArg(args)...});
}

enum IdentityKind : qint16 {
    UserIDKind = 0,
    StationIDKind = 1,
    SerialNoKind = 2,
    DummySerialKind = 3,
    OtherIdentityKind = 4,
};

// The text without outer blanks; an empty one becomes the filler of its kind: 16 dashes for user and
// station IDs, 20 for serial numbers, "*" for any other identity.
QString BlankFiller(const QString &text, qint16 kind);

// Replaces the instrument's glyph codes (single-byte katakana) in gas names and units by the signs
// they stand for, e.g. "CH" + U+FF73 -> "CH4", U+FF9F + "C" -> degree sign + "C".
QString MapInstrumentGlyphs(const QString &text);

// Time of a peak value: "-----" for the FE marker value (-118), "*****" for NoDate, else "mm/dd hh:nn:ss".
QString FormatValueTime(double value, const DateValue &time);
QString FormatValueTime2(double value, const DateValue &time);
} // namespace modMain
