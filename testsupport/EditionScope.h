#pragma once

#include <QLocale>

// The message catalogue's edition (the default locale) for the life of the object, then the one before.
class EditionScope
{
  public:
    explicit EditionScope(const QLocale &locale) : m_saved(QLocale()) { QLocale::setDefault(locale); }
    ~EditionScope() { QLocale::setDefault(m_saved); }
    EditionScope(const EditionScope &) = delete;
    EditionScope &operator=(const EditionScope &) = delete;

  private:
    QLocale m_saved;
};
