#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The password of the deletion dialog. Only a salted PBKDF2-SHA256 digest of its case-folded text is
// kept, in memory and in the settings file; the comparison ignores case.
class DeletionPasswordHash
{
  public:
    // False until a password is set; the start-up defaults then give the edition's password.
    bool IsSet() const { return !m_hash.isEmpty(); }
    void Clear();

    // Replaces the password (any text, the empty one included) under a fresh salt.
    void SetText(const QString &password);
    // True when `typed` is the password, without regard to case.
    bool Verify(const QString &typed) const;

    // The form the settings file keeps: "$pbkdf2-sha256$<iterations>$<salt>$<digest>" (Base64); empty
    // while no password is set.
    QString SettingText() const;
    // Takes a value of the settings file: the digest form, or the older scrambled form (the password
    // run twice through modMain::EncodeSettingText). False, and nothing changes, when it is neither.
    bool SetSettingText(const QString &value);

    // A value of the settings file taken apart without deriving a key, so a reader can look at every
    // line and derive only for the one that counts. Apply gives the same result as SetSettingText.
    class SettingValue
    {
      public:
        // Nothing when the value is neither form.
        static std::optional<SettingValue> Parse(const QString &value);
        void Apply(DeletionPasswordHash &target) const;

      private:
        std::optional<QString> m_password; // the scrambled form's password; else the digest below
        int m_iterations = 0;
        QByteArray m_salt;
        QByteArray m_hash;
    };

    // Key derivations this process has run for new passwords (SetText and the scrambled form).
    static quint64 KeyDerivations();
    // The iteration count of new passwords. Tests and fuzzing lower it to stay fast; the program
    // keeps the default.
    static void SetNewPasswordIterations(int iterations);

  private:

    int m_iterations = 0;
    QByteArray m_salt;
    QByteArray m_hash;
};

namespace modMain
{
// The older reversible scrambling of the password line: each character's single-byte code plus its
// position becomes two letters of the run "A" to "P" (low four bits first). Nothing when a character
// has no single-byte code or the sum does not fit two letters.
std::optional<QString> EncodeSettingText(const QString &text);
// The inverse. Files written by other programs may have used another run of sixteen consecutive
// letters; `runStart` names the run's first letter. Nothing when a character lies outside the run or
// a pair gives no character code; a single character left at the end is ignored.
std::optional<QString> DecodeSettingText(const QString &text, QChar runStart = QLatin1Char('A'));
} // namespace modMain

namespace Globals
{
inline DeletionPasswordHash DeletionPassword;
} // namespace Globals
