#pragma once

#include "widgets/FormGeometry.h"
#include "widgets/FrameCaptionStyle.h"

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <type_traits>

// One page of the main window: a captioned frame (fraMenu(n)) whose controls stand at places in twips.
// A page creates its controls through Make(), which names them and keeps their design-time places;
// the main window's layout moves them from there.
class PageFrame : public QGroupBox
{
    Q_OBJECT
  public:
    PageFrame(int index, QWidget *parent);

    int Index() const { return m_index; }

    // Design-time places of every control of the page, the page frame included.
    const FormGeometry &Design() const { return m_design; }
    // Labels whose size follows their text and font.
    const QStringList &AutoSized() const { return m_autoSized; }

    // Moves value boxes that stand beside caption labels right of the widest caption when the font
    // makes a caption reach into its box; the boxes keep their right edges. `captionWidth` gives a
    // caption's text width in twips.
    virtual void FitToCaptions(FormGeometry &geometry,
                               const std::function<double(const QString &)> &captionWidth)
    {
        Q_UNUSED(geometry);
        Q_UNUSED(captionWidth);
    }

  protected:
    template <typename W, typename... Args>
    W *Make(QWidget *container, const QString &name, TwipsRect place, Args &&...args)
    {
        W *w = new W(std::forward<Args>(args)..., container);
        w->setObjectName(name);
        if constexpr (std::is_base_of_v<QGroupBox, W>)
            FrameCaptionStyle::Apply(w);
        m_design.insert(name, place);
        return w;
    }
    void MarkAutoSized(const QString &name) { m_autoSized.append(name); }

    // "name(index)", the name of a member of a control array.
    static QString N(const char *name, int index);

    // Rows of caption labels and value boxes: the boxes start 60 twips right of the widest caption
    // when it reaches further than their design-time left, keeping their right edges.
    void FitRows(FormGeometry &geometry, const QStringList &captions, const QStringList &boxes,
                 const std::function<double(const QString &)> &captionWidth) const;

  private:
    int m_index;
    FormGeometry m_design;
    QStringList m_autoSized;
};
