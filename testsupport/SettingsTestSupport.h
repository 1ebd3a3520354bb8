#pragma once

// Test support of the settings windows: the language and time zone the tests pin. Their prompts are
// scripted with testsupport/ScriptedPrompts.h.

#include <QLocale>

#include <ctime>

namespace SettingsTest
{

// English edition and Central European time for the life of a test.
class PinnedLocale
{
  public:
    explicit PinnedLocale(QLocale::Language language = QLocale::English)
        : m_saved(QLocale()), m_savedTz(qgetenv("TZ"))
    {
        QLocale::setDefault(
            QLocale(language, language == QLocale::English ? QLocale::UnitedStates : QLocale::AnyTerritory));
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~PinnedLocale()
    {
        QLocale::setDefault(m_saved);
        if (m_savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedTz);
        tzset();
    }

  private:
    QLocale m_saved;
    QByteArray m_savedTz;
};

} // namespace SettingsTest
