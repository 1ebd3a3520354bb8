#pragma once

#include <QList>
#include <QPair>
#include <QString>

class clsInstrument;

// The settings of an instrument record as (name, text) pairs, in one fixed order: what the
// Instruments page's settings table shows and what a settings record line holds. The user password
// is left out: it is a secret and is never shown or written in clear.
QList<QPair<QString, QString>> InstrumentSettingsTable(const clsInstrument &record);

// A stored reading as the pages show it: the value as stored, a marker or state code as its text.
QString ReadingText(float value);
