/*
 * Captions the main window's controls from the message catalogue. Table pairs each control's
 * object name with a message number. Apply walks that table in order, finds each control on the
 * form by name and sets the loaded text through SetCaption. Two entries trigger extra work when
 * the walk reaches them: cmdOptionDisp(4) also captions cmdOptionDisp(1) to (3) with message 5204
 * loaded with each gas name, and cmdCal(0) also sets the vfgCal grid's headings from message 5217.
 * Names with no matching control are skipped.
 */
#include "mainwindow/Captions.h"

#include "core/Messages.h"
#include "core/LanguageCode.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

namespace Captions
{

const QList<Entry> &Table()
{
    // Built once on first use. One message can caption several controls: 5002 serves cmdInst(0)
    // and fraMenu(0), and 5161 serves cmdBrowse(0) and cmdLastCal.
    static const QList<Entry> table = {
        {"cmdInst(0)", 5002},     {"cmdInst(1)", 5003},       {"cmdInst(2)", 5004},
        {"cmdInst(3)", 5009},     {"cmdInst(4)", 5006},       {"cmdInst(5)", 5007},
        {"fraMenu(0)", 5002},     {"fraDown(0)", 5021},       {"lblStatus(0)", 5022},
        {"lblStatus(1)", 5023},   {"lblTitle(0)", 5012},      {"fraDown(3)", 5025},
        {"lblStatus(2)", 5026},   {"lblStatus(3)", 5027},     {"lblStatus(4)", 5028},
        {"lblStatus(11)", 5048},  {"fraDown(1)", 5032},       {"chkAutoLoad(0)", 5033},
        {"chkAutoLoad(1)", 5034}, {"chkAutoLoad(2)", 5063},   {"fraDown(2)", 5035},
        {"cmdDown(0)", 5036},     {"cmdDown(1)", 5037},       {"cmdDown(2)", 5038},
        {"cmdDown(3)", 5040},     {"cmdDown(4)", 5041},       {"cmdDown(5)", 5047},
        {"fraMenu(1)", 5051},     {"fraInst", 5052},          {"lblInst(0)", 5053},
        {"lblInst(1)", 5054},     {"lblInst(2)", 5055},       {"lblInst(6)", 5056},
        {"lblInst(8)", 5060},     {"fraMenu(2)", 5101},       {"chkLog(0)", 5102},
        {"chkLog(1)", 5104},      {"chkLog(2)", 5103},        {"cmdDetail", 5005},
        {"cmdLogInst", 5025},     {"cmdListCSV", 9004},       {"fraMenu(3)", 5151},
        {"cmdBrowse(0)", 5161},
        {"cmdBrowse(1)", 5157},   {"cmdBrowse(2)", 5158},     {"cmdBrowse(3)", 5159},
        {"cmdBrowse(4)", 9101},   {"chkEvent", 5160},         {"chkOutline", 5164},
        {"fraMenu(4)", 5254},     {"optHistory(0)", 5251},    {"optHistory(1)", 5252},
        {"optHistory(2)", 5253},  {"cmdLastCal", 5161},       {"fraMenu(5)", 5201},
        {"fraOption(0)", 5202},   {"cmdOptionDisp(4)", 5204}, {"cmdOptionDisp(5)", 5226},
        {"fraOption(1)", 5208},   {"lblOption(0)", 5209},     {"lblOption(1)", 5210},
        {"lblOption(2)", 5211},   {"lblOption(3)", 5212},     {"lblOption(4)", 5213},
        {"lblOption(7)", 5223},   {"lblOption(8)", 5224},     {"cmdOption(0)", 5214},
        {"cmdOption(1)", 5215},   {"cmdOption(2)", 5216},     {"cmdOption(3)", 5221},
        {"fraOption(2)", 5216},   {"cmdCal(0)", 5218},        {"cmdCal(1)", 5219},
        {"cmdCal(2)", 5220},
    };
    return table;
}

void SetCaption(QWidget *control, const QString &text)
{
    // QAbstractButton covers push, radio and check buttons. Any other kind of widget is left
    // unchanged. A null control passes through every qobject_cast as null and nothing is set.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(text);
}

namespace
{
QWidget *Find(QWidget *form, const QString &name)
{
    // findChild searches the whole child tree and returns nullptr when no object has the name.
    return form->findChild<QWidget *>(name);
}

// A grid's format string: column headings separated by "|".
void SetGridFormat(QWidget *grid, const QString &format)
{
    // Widgets that are not a QTableWidget get no headings. For example, "Serial|Date|Gas" gives
    // three columns. An empty format still splits into one empty piece, which gives one column
    // with a blank heading.
    if (auto *table = qobject_cast<QTableWidget *>(grid)) {
        const QStringList headings = format.split(QLatin1Char('|'));
        table->setColumnCount(headings.size());
        table->setHorizontalHeaderLabels(headings);
    }
}
} // namespace

void Apply(QWidget *form, const QString &gasName0, const QString &gasName1, const QString &gasName2)
{
    form->setWindowTitle(LanguageCode::WindowTitle());
    const QString gasNames[3] = {gasName0, gasName1, gasName2};
    for (const Entry &e : Table()) {
        const QString name = QString::fromLatin1(e.control);
        // For i = 1 to 3, button i takes gasNames[i - 1], so cmdOptionDisp(1) gets gas 0. The
        // cmdOptionDisp(4) entry itself is still captioned below with plain message 5204.
        if (name == QLatin1String("cmdOptionDisp(4)")) {
            for (int i = 1; i <= 3; ++i)
                SetCaption(Find(form, QStringLiteral("cmdOptionDisp(%1)").arg(i)),
                           modMain::LoadMessage(5204, gasNames[i - 1]));
        }
        // cmdCal(0) also receives its own caption in the step below.
        if (name == QLatin1String("cmdCal(0)"))
            SetGridFormat(Find(form, QStringLiteral("vfgCal")), modMain::LoadMessage(5217));
        if (QWidget *control = Find(form, name))
            SetCaption(control, modMain::LoadMessage(e.messageId));
    }
}

} // namespace Captions
