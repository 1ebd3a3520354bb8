#pragma once

#include <QString>
#include <QTranslator>

// Qt's own texts (the standard buttons of message boxes and dialogs, the file dialogs) in the
// language of the catalogue edition in use, from Qt's translations folder. Installed while it lives.
class QtTranslation
{
  public:
    QtTranslation();
    ~QtTranslation();
    QtTranslation(const QtTranslation &) = delete;
    QtTranslation &operator=(const QtTranslation &) = delete;

    bool IsInstalled() const { return m_installed; }

    // The translation file of Qt's base module for an edition ("ja"); empty for the English edition,
    // whose texts are Qt's own.
    static QString FilePath(const QString &edition);

  private:
    QTranslator m_translator;
    bool m_installed = false;
};
