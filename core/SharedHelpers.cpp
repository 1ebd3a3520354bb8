/*
 * Implements the shared helpers: character-class tests on raw key codes and on QString text,
 * packing of Windows-style language and locale ids, pixel-to-twip conversion, font copying and
 * building, and splitting of tree node keys and file-dialog catalogues. All are free functions
 * with no state of their own; only the parameterless CommonFont() reads global settings, through
 * Globals::Settings.Font.
 */
#include "core/SharedHelpers.h"

#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Twips.h"

#include <algorithm>

namespace
{
constexpr int Backspace = 8;

// Tests the code value itself rather than asking QChar for letters or numbers, so accented and
// full-width letters and digits fail.
bool isAsciiAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Shared by IsNameKey and IsNameText, so a typed key and a pasted station name obey one character
// set.
bool isNameChar(int c)
{
    return isAsciiAlnum(c) || c == ' ' || c == '-' || c == '_' || c == '/';
}
} // namespace

namespace modMain
{
QString LocaleShortDateFormat(const QLocale &locale)
{
    return locale.dateFormat(QLocale::ShortFormat);
}

quint32 MakeLangId(quint32 primaryLanguage, quint32 subLanguage)
{
    // Example: primary 0x11 and sub 0x01 give 0x11 | (0x01 << 10) = 0x411; bits 8 and 9 always
    // stay zero because both parts are masked to 8 bits.
    return (primaryLanguage & 0xFFu) | ((subLanguage & 0xFFu) << 10);
}

quint32 MakeLcid(quint32 languageId)
{
    constexpr quint32 sortId = 0;
    return (sortId << 16) | languageId;
}

std::optional<QSize> GetClientSizeTwips(const QSize &clientPixels, double dpiX, double dpiY)
{
    // Written as !(dpi > 0) so a NaN DPI is refused along with zero and negative values.
    if (!(dpiX > 0) || !(dpiY > 0))
        return std::nullopt;
    const auto width = Numbers::toInt32(clientPixels.width() * Twips::perPixel(dpiX));
    const auto height = Numbers::toInt32(clientPixels.height() * Twips::perPixel(dpiY));
    // If either dimension fails the 32-bit conversion, the whole size is unavailable; no partial
    // result is returned.
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

bool IsCodeKey(int keyCode)
{
    return keyCode == Backspace || isAsciiAlnum(keyCode) || keyCode == ' ' || keyCode == '*' ||
           keyCode == '-';
}

bool IsNameKey(int keyCode)
{
    return keyCode == Backspace || isNameChar(keyCode);
}

bool IsNameText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isNameChar(c.unicode()); });
}

bool IsAllDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void CopyFont(QFont &target, const QFont &source)
{
    target.setBold(source.bold());
    target.setItalic(source.italic());
    target.setFamily(source.family());
    // A font sized in pixels reports a point size of -1, so in that case the pixel size is copied
    // instead.
    if (source.pointSizeF() > 0)
        target.setPointSizeF(source.pointSizeF());
    else
        target.setPixelSize(source.pixelSize());
    target.setStrikeOut(source.strikeOut());
    target.setUnderline(source.underline());
    target.setWeight(source.weight());
}

QFont CommonFont()
{
    return CommonFont(Globals::Settings.Font);
}

QFont CommonFont(const SettingsFont &f)
{
    QFont common(f.Name);
    common.setPointSizeF(f.Size > 0 ? f.Size : 9.0);
    common.setBold(f.Bold);
    common.setItalic(f.Italic);
    common.setUnderline(f.Underline);
    return common;
}

std::optional<qint32> LeadingNumber(const QString &nodeKey)
{
    if (nodeKey.isEmpty())
        return 0;
    const qsizetype blank = nodeKey.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    // A key that starts with a blank gives an empty first part, which fails to parse: " 7 a"
    // yields nothing.
    return Numbers::parseInt32(nodeKey.left(blank));
}

QString DropLastTwo(const QString &nodeKey)
{
    return nodeKey.size() < 3 ? QString() : nodeKey.left(nodeKey.size() - 2);
}

QString LastWord(const QString &nodeKey)
{
    const qsizetype blank = nodeKey.lastIndexOf(u' ');
    return blank < 0 ? nodeKey : nodeKey.mid(blank + 1).trimmed();
}

QString DialogFilter(const QString &catalogue)
{
    const QStringList parts = catalogue.split(u'|');
    QStringList filters;
    // Only whole text-and-pattern pairs are read, so a trailing text without a pattern is dropped:
    // "no pattern" yields an empty filter.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts.at(i).trimmed();
    return filters.join(QStringLiteral(";;"));
}

} // namespace modMain
