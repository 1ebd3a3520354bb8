/*
 * Keeps a QFile open between writes while holds are counted, and HeldFileScope takes and drops
 * those holds around a scope.
 */
#include "link/HeldFile.h"

void HeldFile::release()
{
    // The count never goes below zero, and only the release that reaches zero closes the file.
    if (m_holds > 0 && --m_holds == 0)
        m_file.close();
}

bool HeldFile::write(const QString &path, const QByteArray &bytes, qint64 offset)
{
    if (!m_file.isOpen() || m_file.fileName() != path) {
        m_file.close();
        m_file.setFileName(path);
        if (!m_file.open(m_mode))
            return false;
    }
    // A negative offset skips the seek, and a short write counts as failure.
    const bool ok = (offset < 0 || m_file.seek(offset)) && m_file.write(bytes) == bytes.size();
    if (m_holds == 0)
        m_file.close();
    return ok;
}

HeldFileScope::HeldFileScope(std::initializer_list<HeldFile *> files) : m_files(files)
{
    for (HeldFile *file : m_files)
        file->hold();
}

HeldFileScope::~HeldFileScope()
{
    for (HeldFile *file : m_files)
        file->release();
}
