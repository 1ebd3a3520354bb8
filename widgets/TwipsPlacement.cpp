#include "widgets/TwipsPlacement.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <cmath>

namespace TwipsPlacement
{
namespace
{
// The height of a text's lines as drawn, with the faces that stand in for characters the font lacks
// (a Japanese caption in a Latin face); a value label is empty until filled and needs its line all the
// same.
int LinesHeight(const QFontMetrics &fm, const QString &text)
{
    return text.isEmpty() ? fm.height() : qMax(fm.height(), fm.size(Qt::TextShowMnemonic, text).height());
}

// The height in pixels a control's caption needs; 0 for a control without one.
int CaptionHeight(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() && (!label->pixmap().isNull() || !label->picture().isNull()))
            return 0;
        const QMargins frame = label->contentsMargins();
        return LinesHeight(label->fontMetrics(), label->text()) + frame.top() + frame.bottom() + 2 * label->margin();
    }
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QLineEdit *>(w))
        return w->sizeHint().height();
    return 0;
}

// Where a captioned frame's contents begin, in pixels; 0 for a frame without a caption.
int ContentsTop(const QWidget *w)
{
    const auto *frame = qobject_cast<const QGroupBox *>(w);
    if (!frame || frame->title().isEmpty())
        return 0;
    // The style may count the caption's line by the font alone, short of a taller stand-in face.
    return qMax(frame->contentsRect().top(), LinesHeight(frame->fontMetrics(), frame->title()));
}

// Pixels in twips, a quarter pixel over, so that rounding back to pixels never loses one.
double Twips(int pixels, double twipsPerPixel)
{
    return (pixels + 0.25) * twipsPerPixel;
}

bool Elastic(const QWidget *w)
{
    return qobject_cast<const QAbstractScrollArea *>(w) ||
           (w->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag);
}

// The name of the nearest frame of `w` that is placed too; "" for the window.
QString HolderOf(const QWidget *w, const QHash<QString, QWidget *> &controls, const FormGeometry &places)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (places.contains(name) && controls.value(name) == p)
            return name;
    }
    return QString();
}

// The placed names in the order of the window's controls (depth first, each frame's controls in the
// order they were made), so that where two controls tie the form decides, not a hash.
QStringList InFormOrder(const QHash<QString, QWidget *> &controls, const FormGeometry &places)
{
    QStringList names;
    // The window of the placed controls (a control's own popup, named too, is a window of its own).
    const QWidget *window = nullptr;
    for (auto it = places.begin(); it != places.end() && !window; ++it) {
        if (const QWidget *w = controls.value(it.key()))
            window = w->window();
    }
    if (!window)
        return names;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (places.contains(w->objectName()) && controls.value(w->objectName()) == w)
            names.append(w->objectName());
    }
    // Placed controls of another window, should there be any, follow by name.
    const QSet<QString> found(names.cbegin(), names.cend());
    QStringList others;
    for (auto it = places.begin(); it != places.end(); ++it) {
        if (controls.value(it.key()) && !found.contains(it.key()))
            others.append(it.key());
    }
    others.sort();
    return names + others;
}
} // namespace

QHash<QString, QWidget *> NamedControls(const QWidget *window)
{
    QHash<QString, QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !controls.contains(w->objectName()))
            controls.insert(w->objectName(), w);
    }
    return controls;
}

HeightFit::Form Measure(const QHash<QString, QWidget *> &controls, const FormGeometry &places, double ty)
{
    HeightFit::Form form;
    for (const QString &name : InFormOrder(controls, places)) {
        const QWidget *w = controls.value(name);
        form.children[HolderOf(w, controls, places)].append(name);
        if (const int need = CaptionHeight(w))
            form.need.insert(name, Twips(need, ty));
        if (const int top = ContentsTop(w))
            form.contentsTop.insert(name, Twips(top, ty));
        if (Elastic(w))
            form.elastic.insert(name);
        if (w->isHidden())
            form.hidden.insert(name);
    }
    return form;
}

void Apply(const QHash<QString, QWidget *> &controls, const FormGeometry &places, double tx, double ty)
{
    for (auto it = places.begin(); it != places.end(); ++it) {
        QWidget *w = controls.value(it.key());
        if (!w)
            continue;
        const TwipsRect &t = it.value();
        const int left = qRound(t.L / tx);
        const int top = qRound(t.T / ty);
        w->setGeometry(left, top, qMax(0, qRound((t.L + t.W) / tx) - left), qMax(0, qRound((t.T + t.H) / ty) - top));
    }
}

FormGeometry Place(const QHash<QString, QWidget *> &controls, const FormGeometry &places, double tx, double ty)
{
    const FormGeometry fitted = HeightFit::Fit(places, Measure(controls, places, ty));
    Apply(controls, fitted, tx, ty);
    return fitted;
}
} // namespace TwipsPlacement
