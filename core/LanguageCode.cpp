/*
 * Derives edition-dependent texts from the language code in message 101, fetched anew on every
 * call: the part number depends on "JP" alone and the company name on "EN" alone.
 */
#include "core/LanguageCode.h"

#include "core/Messages.h"

namespace LanguageCode
{

QString Code()
{
    return modMain::LoadMessage(101);
}

bool IsEnglish()
{
    return Code() == QLatin1String("EN");
}

QString PartNumber()
{
    return Code() == QLatin1String("JP") ? QStringLiteral("40218") : QStringLiteral("40219");
}

QString CompanyName()
{
    return IsEnglish() ? QStringLiteral("QLX Instruments, Inc.") : QStringLiteral("Quorlex CO.,LTD.");
}

QString WindowTitle()
{
    return modMain::LoadMessage(TitleMessage) + QStringLiteral(" [P.No.") + PartNumber() + QLatin1Char(']');
}

} // namespace LanguageCode
