#pragma once

#include <QFont>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <optional>

// Small routines the windows share: locale date pattern, key and text filters of the identity and
// station-name fields, the common font, and the parts of a tree node key ("<id> <letter>").
struct SettingsFont;

namespace modMain
{
// The user's short date pattern (Qt pattern letters: d, M, y).
QString LocaleShortDateFormat(const QLocale &locale = QLocale());

// Locale and language ids of the Windows national-language interface, as the locale reader builds
// them: a language id is the primary language (low 8 bits) with the sub-language (low 8 bits) from
// bit 10 up; a locale id is a sort id (bits 16 up) with the language id, here always sort id 0.
quint32 MakeLangId(quint32 primaryLanguage, quint32 subLanguage);
quint32 MakeLcid(quint32 languageId);

// The client area of a window in twips: its size in pixels times the twips per pixel of the screen's
// logical DPI across and down, each rounded to a whole number (halves to the even neighbour). Pass
// the widget's rect().size() and logicalDpiX()/logicalDpiY(). Nothing when a result does not fit.
std::optional<QSize> GetClientSizeTwips(const QSize &clientPixels, double dpiX, double dpiY);

// Typed keys by character code (8 is backspace); nothing outside ASCII passes.
// Serial number, station ID, user ID: digits, letters, blank, "*", "-", backspace.
bool IsCodeKey(int keyCode);
// Station names: digits, letters, blank, "-", "_", "/", backspace.
bool IsNameKey(int keyCode);
// Every character allowed in a station name (the empty text too).
bool IsNameText(const QString &text);
// Every character a digit (the empty text too).
bool IsAllDigits(const QString &text);

// Bold, italic, family, size, strike-out, underline and weight of the source on the target, weight
// last so the source's exact weight wins over its bold flag. Other properties of the target stay.
void CopyFont(QFont &target, const QFont &source);
// The program's common font (Settings.Font): its face, size (9 points when none), bold, italic, underline.
QFont CommonFont();
QFont CommonFont(const SettingsFont &font);

// The whole number before the first blank of a node key; 0 for the empty key; nothing when that
// part is no number (a key without a blank included).
std::optional<qint32> LeadingNumber(const QString &nodeKey);
// The key without its last two characters (blank and letter): its id part; empty below 3 characters.
QString DropLastTwo(const QString &nodeKey);
// The text after the last blank, trimmed: the letter of a key; the key itself without a blank.
QString LastWord(const QString &nodeKey);
// A file dialog's filter ("text;;text") from the catalogue's "text|pattern|text|pattern" form.
QString DialogFilter(const QString &catalogue);

} // namespace modMain
