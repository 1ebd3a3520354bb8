#pragma once

#include <QString>

// Texts and rules that follow the catalogue edition in use, told apart by its language code
// (message 101: "EN" in the English edition, "JP" in the Japanese one).
namespace LanguageCode
{
// Catalogue id of the program's title, "VQ-3500  - Data Logger Management Program".
inline constexpr int TitleMessage = 5001;

QString Code();
bool IsEnglish();      // code "EN"
QString PartNumber();  // "40218" for "JP", else "40219"
QString CompanyName(); // "QLX Instruments, Inc." for "EN", else "Quorlex CO.,LTD."
// The program's window title: message 5001 followed by " [P.No.", the part number and "]".
QString WindowTitle();
} // namespace LanguageCode
