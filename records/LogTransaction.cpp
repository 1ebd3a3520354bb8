/*
 * Wraps either a connection it owns, opened lazily on a path, or a caller's open connection, for
 * which Begin and Commit do nothing.
 */
#include "records/LogTransaction.h"

LogTransaction::LogTransaction(const QString &path) : m_path(path), m_db(&m_own), m_given(false) {}

LogTransaction::LogTransaction(Db &open) : m_db(&open), m_given(true) {}

bool LogTransaction::Begin()
{
    if (m_given || m_own.InTransaction())
        return true;
    return m_own.Open(m_path) && m_own.BeginTrans();
}

bool LogTransaction::Commit()
{
    return m_given || m_own.CommitTrans();
}
