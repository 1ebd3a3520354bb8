#pragma once
// Readable names of the cases of a table of cases (a parameterised test), made from the words that
// say the case: GoogleTest names a case by its index and ctest then by the case's bytes otherwise.

#include <QString>

#include <string>

namespace CaseNames
{
// `text` as a case name, which holds letters, digits and "_" only: a minus sign before a number reads
// "Minus", a decimal point "p" ("-1.5" is "Minus1p5"), every other run of characters a name cannot
// hold becomes one "_" (none at either end); "Empty" for a text with nothing a name can hold.
inline std::string Of(const QString &text)
{
    QString name;
    bool gap = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-' && i + 1 < text.size() && text.at(i + 1).isDigit() &&
            (i == 0 || !text.at(i - 1).isLetterOrNumber())) {
            name += (gap && !name.isEmpty() ? QStringLiteral("_Minus") : QStringLiteral("Minus"));
            gap = false;
        } else if (c == u'.' && !gap && !name.isEmpty() && name.back().isDigit() && i + 1 < text.size() &&
                   text.at(i + 1).isDigit()) {
            name += u'p';
        } else if (c.isLetterOrNumber() && c.unicode() < 128) {
            if (gap && !name.isEmpty())
                name += u'_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.isEmpty() ? std::string("Empty") : name.toStdString();
}
} // namespace CaseNames
