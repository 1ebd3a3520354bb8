#pragma once

#include <QList>
#include <QString>

class QWidget;

// The captions of the main window's controls from the message catalogue, in the edition in use.
namespace Captions
{

struct Entry {
    const char *control; // object name
    int messageId;
};

// Controls and their messages, in the order they are set.
const QList<Entry> &Table();

// Sets the window title and every caption of the table on `form`'s controls, found by name; also the
// calibration grid's column headings, the gas caption of the Log Browse page's first series box and
// the graph-colour buttons. `gasNames` are the gas names of gases 0, 1 and 2 of the instrument defaults.
void Apply(QWidget *form, const QString &gasName0, const QString &gasName1, const QString &gasName2);

// Sets a caption whatever kind of control carries it (button, label, frame).
void SetCaption(QWidget *control, const QString &text);

} // namespace Captions
