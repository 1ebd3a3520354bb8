/*
 * Builds a catalogue edition's resource path; "en" gives ":/messages/en.tsv".
 */
#include "resources/resources.h"

namespace resources {
QString catalogueResource(const QString &edition)
{
    return QStringLiteral(":/messages/%1.tsv").arg(edition);
}
}
