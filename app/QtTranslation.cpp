/*
 * Loads Qt's base translation for the catalogue edition in use and keeps it installed while the
 * object lives. The destructor removes it only when installation succeeded, so an edition without
 * a file, or a failed load, leaves Qt's texts untouched.
 */
#include "app/QtTranslation.h"

#include "core/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QtDebug>

QtTranslation::QtTranslation()
{
    const QString file = FilePath(MessageCatalogue::CurrentEdition());
    if (file.isEmpty())
        return;
    if (!m_translator.load(file)) {
        // The program still works; the standard buttons then read in English.
        qWarning() << "Qt translation not found:" << file;
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
}

QtTranslation::~QtTranslation()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

QString QtTranslation::FilePath(const QString &edition)
{
    // Only "ja" has a file. Every other edition, English included, gets an empty path, and the
    // constructor then installs nothing.
    if (edition != QLatin1String("ja"))
        return QString();
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_ja.qm"));
}
