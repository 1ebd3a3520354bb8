#pragma once

// Test support of the settings windows: prompts answered from a script and recorded, and the
// language and time zone the tests pin.

#include "settings/SettingsPrompts.h"

#include <QList>
#include <QLocale>
#include <QStringList>

#include <ctime>
#include <deque>
#include <optional>

namespace SettingsTest
{

class ScriptedPrompts : public SettingsPrompts
{
  public:
    QMessageBox::StandardButton Show(QWidget *, const Box &box) override
    {
        boxes.append(box);
        if (!answers.empty()) {
            const QMessageBox::StandardButton a = answers.front();
            answers.pop_front();
            return a;
        }
        return box.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString SaveFileName(QWidget *, const FileChoice &choice) override
    {
        saveChoices.append(choice);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString OpenFileName(QWidget *, const FileChoice &choice) override
    {
        openChoices.append(choice);
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    bool ChooseFont(QWidget *, QFont *font) override
    {
        offeredFont = *font;
        if (!chosenFont)
            return false;
        *font = *chosenFont;
        return true;
    }
    void Beep() override { ++beeps; }

    QStringList Texts() const
    {
        QStringList out;
        for (const Box &b : boxes)
            out << b.text;
        return out;
    }

    std::deque<QMessageBox::StandardButton> answers; // default: Yes to a question, else Ok
    QStringList files;                               // paths the file dialogs return, in order
    std::optional<QFont> chosenFont;                 // the font dialog's choice; none: Cancel
    QFont offeredFont;
    QList<Box> boxes;
    QList<FileChoice> saveChoices;
    QList<FileChoice> openChoices;
    int beeps = 0;
};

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
