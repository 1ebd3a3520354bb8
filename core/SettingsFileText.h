#pragma once

#include <QByteArray>
#include <QString>

// Text forms of the values in the settings file.
namespace SettingsFileText
{
// One line of the file as text: UTF-8 when the bytes are valid UTF-8, else the single-byte code page
// of the instrument texts (files written by older programs).
QString LineText(const QByteArray &line);

// How a text value stands in a line. Plain text ends at a TAB, a ";" or a "'"; quoted text (between
// two "'") ends only at a "'". A text that its form cannot carry, or that begins with "`", is written
// as "`" followed by the text with those characters as "%" and two hex digits.
enum class TextForm { Plain, Quoted };
QString WriteText(const QString &text, TextForm form);
// The text a value token stands for: the escaped form decoded, any other token unchanged.
QString ReadText(const QString &token);

// The general number form of a float (up to seven significant digits, "50", "0.5", "-101"), with
// more digits only where seven would not read back as the same float.
QString FloatText(float value);
// "True" / "False".
QString YesNoText(bool value);
} // namespace SettingsFileText
