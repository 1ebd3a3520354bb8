/*
 * Turns the first eight hexadecimal characters into the bits of an IEEE 754 single, most
 * significant digit first, with HexDigit mapping each character and turning down anything that is
 * not hexadecimal.
 */
#include "core/modHexSingle.h"

#include <bit>
#include <cstdint>

int modHexSingle::HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

float modHexSingle::HexToSingle(const QString &hex, bool *ok)
{
    if (ok)
        *ok = false;
    if (hex.size() < 8)
        return 0.0f;
    std::uint32_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        const int digit = HexDigit(hex.at(i));
        if (digit < 0)
            return 0.0f;
        // Each digit shifts in four bits: "3F800000" builds 0x3F800000, which bit_cast reads as
        // 1.0f.
        bits = (bits << 4) | std::uint32_t(digit);
    }
    if (ok)
        *ok = true;
    return std::bit_cast<float>(bits);
}
