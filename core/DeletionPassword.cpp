/*
 * Stores the deletion password as a salted PBKDF2-SHA256 digest of its case-folded UTF-8 text, and
 * converts it to and from the settings-file line. SetText draws a fresh salt and derives with the
 * process-wide iteration count. Verify derives again with the stored salt and count. SettingText
 * writes four fields that SettingValue::Parse reads back without deriving. Parse also takes the
 * older line, the password scrambled twice by modMain::EncodeSettingText, trying each run of
 * sixteen letters; Apply turns that into a fresh digest through SetText. The file-scope counters
 * are shared by every instance.
 */
#include "core/DeletionPassword.h"

#include "core/TextCodec.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace
{
const QString DigestTag = QStringLiteral("pbkdf2-sha256");
constexpr int DefaultIterations = 100000;
// Read by each SetText and changed only through SetNewPasswordIterations.
int NewPasswordIterations = DefaultIterations;
// Counts SetText calls only; Verify and the digest form's Apply derive or copy without adding to
// it.
quint64 DerivationCount = 0;
// A file may name its own count; bounded so that a foreign file cannot stall the start-up.
constexpr int MaxIterations = 1000000;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;
// Letters in a run, and the base of each two-letter pair: the first letter carries the code modulo
// 16, the second the code divided by 16.
constexpr int RunLength = 16;

QByteArray Digest(const QString &password, const QByteArray &salt, int iterations)
{
    // Case folding comes before encoding, so "Tamul" and "tAMUL" give the same bytes; the digest,
    // not the comparison, is what ignores case.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toCaseFolded().toUtf8(),
                                              salt, iterations, DigestBytes);
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is visited and the differences ORed together, so the loop takes the same
    // time wherever the first mismatch lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::optional<QByteArray> StrictBase64(const QString &text)
{
    // A character outside the Base64 alphabet makes the decoding fail instead of being skipped,
    // and an empty field is refused as well.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.isEmpty())
        return std::nullopt;
    return result.decoded;
}

// Single-byte code of a character, when it has one.
std::optional<int> ByteCode(QChar ch)
{
    const QByteArray bytes = TextCodec::encode(QString(ch));
    // The character counts only if it encodes to exactly one byte and that byte decodes back to
    // the same character.
    if (bytes.size() != 1 || TextCodec::decodeByte(static_cast<unsigned char>(bytes[0])) != ch)
        return std::nullopt;
    return static_cast<unsigned char>(bytes[0]);
}
} // namespace

void DeletionPasswordHash::Clear()
{
    m_iterations = 0;
    m_salt.clear();
    m_hash.clear();
}

void DeletionPasswordHash::SetText(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    m_iterations = NewPasswordIterations;
    m_salt = salt;
    m_hash = Digest(password, m_salt, m_iterations);
    ++DerivationCount;
}

quint64 DeletionPasswordHash::KeyDerivations()
{
    return DerivationCount;
}

void DeletionPasswordHash::SetNewPasswordIterations(int iterations)
{
    NewPasswordIterations = iterations > 0 ? iterations : DefaultIterations;
}

bool DeletionPasswordHash::Verify(const QString &typed) const
{
    // An unset hash refuses every input, the empty one included, while an empty password set
    // through SetText accepts only the empty input.
    return IsSet() && SameBytes(Digest(typed, m_salt, m_iterations), m_hash);
}

QString DeletionPasswordHash::SettingText() const
{
    if (!IsSet())
        return {};
    // Base64 uses no '$', so the line splits into exactly five fields, the first of them empty.
    return QStringLiteral("$%1$%2$%3$%4")
        .arg(DigestTag)
        .arg(m_iterations)
        .arg(QString::fromLatin1(m_salt.toBase64()), QString::fromLatin1(m_hash.toBase64()));
}

bool DeletionPasswordHash::SetSettingText(const QString &value)
{
    const auto parsed = SettingValue::Parse(value);
    if (parsed)
        parsed->Apply(*this);
    return parsed.has_value();
}

std::optional<DeletionPasswordHash::SettingValue> DeletionPasswordHash::SettingValue::Parse(const QString &value)
{
    SettingValue result;
    if (value.startsWith(QLatin1Char('$'))) {
        const QStringList parts = value.split(QLatin1Char('$'));
        // The five parts are the empty text before the leading '$', the tag, the count, the salt
        // and the digest.
        if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != DigestTag)
            return std::nullopt;
        bool ok = false;
        const int iterations = parts[2].toInt(&ok);
        const auto salt = StrictBase64(parts[3]);
        const auto hash = StrictBase64(parts[4]);
        // The count must lie in 1..MaxIterations, and the digest must decode to exactly 32 bytes.
        if (!ok || iterations < 1 || iterations > MaxIterations || !salt || !hash || hash->size() != DigestBytes)
            return std::nullopt;
        result.m_iterations = iterations;
        result.m_salt = *salt;
        result.m_hash = *hash;
        return result;
    }
    // The scrambled form: our own run first, then the other runs of sixteen consecutive letters.
    QList<QChar> runs;
    // 'Z' - 15 is 'K', so runs start at 'A' through 'K' and at 'a' through 'k', 22 in all; the
    // first run that decodes twice wins.
    for (char first = 'A'; first <= 'Z' - (RunLength - 1); ++first)
        runs << QLatin1Char(first);
    for (char first = 'a'; first <= 'z' - (RunLength - 1); ++first)
        runs << QLatin1Char(first);
    for (const QChar run : runs) {
        const auto once = modMain::DecodeSettingText(value, run);
        // The second pass runs only after a first pass that succeeded, and both passes use the
        // same run.
        const auto twice = once ? modMain::DecodeSettingText(*once, run) : std::nullopt;
        if (twice) {
            result.m_password = *twice;
            return result;
        }
    }
    return std::nullopt;
}

void DeletionPasswordHash::SettingValue::Apply(DeletionPasswordHash &target) const
{
    // The scrambled form still needs a derivation, with a new salt and the current count; the
    // digest form is copied as it stands.
    if (m_password) {
        target.SetText(*m_password);
        return;
    }
    target.m_iterations = m_iterations;
    target.m_salt = m_salt;
    target.m_hash = m_hash;
}

std::optional<QString> modMain::EncodeSettingText(const QString &text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        const auto code = ByteCode(text[pos]);
        if (!code)
            return std::nullopt;
        // For 'o' at position 1: 111 + 1 = 112, written 'A' (112 % 16 = 0) and then 'H' (112 / 16
        // = 7).
        const qsizetype value = *code + pos;
        // Two letters of sixteen hold 0..255, so a code plus its position of 256 or more is
        // refused.
        if (value / RunLength >= RunLength)
            return std::nullopt;
        result += QLatin1Char(static_cast<char>('A' + value % RunLength));
        result += QLatin1Char(static_cast<char>('A' + value / RunLength));
    }
    return result;
}

std::optional<QString> modMain::DecodeSettingText(const QString &text, QChar runStart)
{
    const auto place = [&](QChar ch) { return ch.unicode() - runStart.unicode(); };
    const auto inRun = [&](QChar ch) { return place(ch) >= 0 && place(ch) < RunLength; };
    QString result;
    // The condition stops before an unpaired last character, which is dropped without failing.
    for (qsizetype n = 0; 2 * n + 1 < text.size(); ++n) {
        const QChar low = text[2 * n];
        const QChar high = text[2 * n + 1];
        if (!inRun(low) || !inRun(high))
            return std::nullopt;
        // For "AH" at n = 1: 16 * 7 + 0 - 1 = 111, the code of 'o'; a pair whose value less its
        // position falls below zero gives no code.
        const qsizetype code = RunLength * place(high) + place(low) - n;
        if (code < 0 || code > 255)
            return std::nullopt;
        result += TextCodec::decodeByte(static_cast<unsigned char>(code));
    }
    return result;
}
