/*
 * Turns settings-file values into text and back. Line bytes are decoded, texts are written as they
 * are or behind a backtick escape, escaped tokens are decoded again, and floats get the shortest
 * general form that reads back as the same float. WriteText and ReadText undo each other for any
 * text, because anything that would be misread is escaped.
 */
#include "core/SettingsFileText.h"

#include "core/Numbers.h"
#include "core/TextCodec.h"
#include "core/modHexSingle.h"

#include <QStringDecoder>

namespace
{
const QChar EscapeMark = QLatin1Char('`');

// The characters that become "%" and two hex digits once a text is escaped. TAB and ";" count only
// in plain form, because a quoted text runs on to the next quote.
bool MustEscape(QChar ch, SettingsFileText::TextForm form)
{
    switch (ch.unicode()) {
    case '\'':
    case '\r':
    case '\n':
    case '%':
    case '`':
        return true;
    case '\t':
    case ';':
        return form == SettingsFileText::TextForm::Plain;
    default:
        return false;
    }
}

// False when the text cannot stand unescaped: a leading backtick would be read as the escape mark,
// and a quote or line break would end the token.
bool FormCarries(const QString &text, SettingsFileText::TextForm form)
{
    if (text.startsWith(EscapeMark))
        return false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            return false;
        if (form == SettingsFileText::TextForm::Plain && (ch == QLatin1Char('\t') || ch == QLatin1Char(';')))
            return false;
    }
    return true;
}

using modHexSingle::HexDigit;

bool ReadsBackAs(const QString &text, float value)
{
    const auto number = Numbers::parseNumber(text);
    return number && static_cast<float>(*number) == value;
}
} // namespace

QString SettingsFileText::LineText(const QByteArray &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    // Bytes that are not valid UTF-8 go to TextCodec::decode instead, so files in the older
    // single-byte form still read.
    return utf8.hasError() ? TextCodec::decode(line) : text;
}

QString SettingsFileText::WriteText(const QString &text, TextForm form)
{
    QString body;
    if (FormCarries(text, form)) {
        body = text;
    } else {
        body = EscapeMark;
        for (const QChar ch : text) {
            if (MustEscape(ch, form))
                body += QStringLiteral("%%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
            else
                body += ch;
        }
    }
    return form == TextForm::Quoted ? QLatin1Char('\'') + body + QLatin1Char('\'') : body;
}

QString SettingsFileText::ReadText(const QString &token)
{
    if (!token.startsWith(EscapeMark))
        return token;
    QString text;
    for (qsizetype i = 1; i < token.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands, so "`100%" reads as "100%".
        if (token[i] == QLatin1Char('%') && i + 2 < token.size() && HexDigit(token[i + 1]) >= 0 &&
            HexDigit(token[i + 2]) >= 0) {
            text += QChar(HexDigit(token[i + 1]) * 16 + HexDigit(token[i + 2]));
            i += 2;
        } else {
            text += token[i];
        }
    }
    return text;
}

QString SettingsFileText::FloatText(float value)
{
    const QString general = Numbers::generalNumber(value);
    if (ReadsBackAs(general, value))
        return general;
    // Example: 1.0000001f does not survive seven digits, so 8 and then 9 significant digits are
    // tried. Nine digits tell any two floats apart.
    for (int digits = 8; digits <= 9; ++digits) {
        const QString text = QString::number(static_cast<double>(value), 'G', digits);
        if (ReadsBackAs(text, value))
            return text;
    }
    return general;
}

QString SettingsFileText::YesNoText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
