#pragma once

#include <QString>

// Damage to a database file of the kind a plain query does not notice, for tests of what the program
// does on a damaged store. The file must not be open meanwhile.
namespace StoreDamage
{
// Points the first child of the table's root page at its second child: one page of the table is then
// referenced twice and one never, so a scan reads some rows twice and silently skips others, while
// `pragma quick_check` reports the damage. False (file unchanged) when the table's root page has
// fewer than two children or the file cannot be changed.
bool ReferenceAPageTwice(const QString &databasePath, const QString &table);
} // namespace StoreDamage
