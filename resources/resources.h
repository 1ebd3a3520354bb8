#pragma once

#include <QString>

namespace resources {
// Resource path of one edition of the message catalogue ("en" or "ja").
QString catalogueResource(const QString &edition);
}
