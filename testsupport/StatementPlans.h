#pragma once

#include <QString>
#include <QStringList>

// The statements SQLite runs in this process while one recorder lives, on every connection opened
// meanwhile (the Qt driver's among them: it uses the same SQLite library), and the query plans SQLite
// makes of them on a store: a test sees which table a routine reads whole without naming the routine's
// statements itself. One at a time.
class StatementPlans
{
  public:
    StatementPlans();
    ~StatementPlans();
    StatementPlans(const StatementPlans &) = delete;
    StatementPlans &operator=(const StatementPlans &) = delete;

    // False when SQLite would not call the recorder for new connections.
    bool Active() const { return m_active; }
    // Each statement run so far, once, as written (placeholders unbound), in the order first run.
    QStringList Statements() const;
    // The plan of `statement` on the store at `path`, one line a step ("SEARCH Log_Head USING ...");
    // a line "failed: <reason>" when it cannot be planned there.
    static QStringList Plan(const QString &path, const QString &statement);
    // "<statement>: <step>" for every step of the statements' plans on the store at `path` that reads
    // one of `tables` whole (a SCAN step), or "<statement>: failed: <reason>".
    static QStringList Scans(const QString &path, const QStringList &statements, const QStringList &tables);

  private:
    bool m_active = false;
};
