#pragma once
// The moment the power-event tests stamp their events with, in the image's date bytes.

#include "testsupport/LogImageBuilder.h"

#include <QByteArray>

inline const QByteArray May6 = LogImageBuilder::Date(2024, 5, 6, 7, 8, 9);
