#include "widgets/HeightFit.h"

#include <algorithm>
#include <cmath>

namespace HeightFit
{
namespace
{
// Of the room a container leaves below its contents, at most this much is kept when it must grow;
// of the space between two controls, at most this much when the upper one reaches into it.
constexpr double KeptBottomRoom = 120;
constexpr double KeptGap = 120;

double Bottom(const TwipsRect &r)
{
    return r.T + r.H;
}

bool SideBySide(const TwipsRect &a, const TwipsRect &b)
{
    return a.L < b.L + b.W && b.L < a.L + a.W;
}

// `upper` stands above `lower` when its middle is no lower than the other's top.
bool Above(const TwipsRect &upper, const TwipsRect &lower)
{
    return upper.T + upper.H / 2 <= lower.T && upper.T < lower.T;
}

// Caption and box of one row: their middles lie within half the lower one's height.
bool SameRow(const TwipsRect &a, const TwipsRect &b)
{
    return std::abs((a.T + a.H / 2) - (b.T + b.H / 2)) < std::min(a.H, b.H) / 2;
}

class Fitter
{
  public:
    Fitter(const FormGeometry &places, const Form &form) : m_in(places), m_form(form), m_out(places) {}

    FormGeometry Run()
    {
        FitContents(QString(), false);
        return m_out;
    }

  private:
    // Fits the controls of `container` (relative places); the height its contents need, with the room
    // below them it had (up to KeptBottomRoom); 0 when nothing is shown in it. A container that keeps
    // its height (a page, sized by its window) makes room below by taking it from lists above.
    double FitContents(const QString &container, bool keepsHeight)
    {
        const QStringList kids = m_form.children.value(container);
        QHash<QString, double> least; // the height each control cannot go below
        QHash<QString, double> base;  // the height it has before it is pushed
        for (const QString &k : kids) {
            const TwipsRect r = m_in.value(k);
            double height = std::max(r.H, m_form.need.value(k));
            double floor = height;
            if (m_form.children.contains(k)) {
                const double contents = FitContents(k, container.isEmpty());
                height = std::max(height, contents);
                if (contents > 0) // a frame with nothing shown keeps its height
                    floor = std::max(contents, m_form.need.value(k));
            } else if (m_form.elastic.contains(k)) {
                floor = r.H / 2;
            }
            base.insert(k, height);
            least.insert(k, std::min(floor, height));
        }

        QHash<QString, double> shift;  // down, for what grew above
        QHash<QString, double> given;  // height a list gave up so that what is below it fits
        QHash<QString, double> lifted; // up, for what a list above gave up
        const auto heightOf = [&](const QString &k) {
            return std::max(least.value(k), base.value(k) - shift.value(k)) - given.value(k);
        };
        const auto newTop = [&](const QString &k) { return m_in.value(k).T + shift.value(k) - lifted.value(k); };
        const auto newBottom = [&](const QString &k) { return newTop(k) + heightOf(k); };
        const double contentsTop = m_form.contentsTop.value(container);
        // Shifts only grow and are bounded, so the passes end; one pass per control is enough.
        for (int pass = 0; pass <= kids.size(); ++pass) {
            bool changed = false;
            for (const QString &k : kids) {
                const TwipsRect r = m_in.value(k);
                double s = std::max(0.0, contentsTop - r.T);
                for (const QString &a : kids) {
                    if (a == k || m_form.hidden.contains(a))
                        continue;
                    const TwipsRect ra = m_in.value(a);
                    if (Above(ra, r) && SideBySide(ra, r)) {
                        const double gap = std::clamp(r.T - Bottom(ra), 0.0, KeptGap);
                        s = std::max(s, newBottom(a) + gap - r.T);
                    }
                    else if (SameRow(ra, r))
                        s = std::max(s, shift.value(a));
                }
                if (s > shift.value(k)) {
                    shift.insert(k, s);
                    changed = true;
                }
            }
            if (!changed)
                break;
        }

        double oldLowest = 0;
        for (const QString &k : kids) {
            if (!m_form.hidden.contains(k))
                oldLowest = std::max(oldLowest, Bottom(m_in.value(k)));
        }
        const double room = std::clamp(m_in.value(container).H - oldLowest, 0.0, KeptBottomRoom);
        if (keepsHeight)
            MakeRoom(kids, m_in.value(container).H - room, least, heightOf, newBottom, given, lifted);

        double newLowest = 0;
        for (const QString &k : kids) {
            TwipsRect &out = m_out[k];
            out.T = newTop(k);
            out.H = heightOf(k);
            if (!m_form.hidden.contains(k))
                newLowest = std::max(newLowest, Bottom(out));
        }
        return newLowest > 0 ? newLowest + room : 0;
    }

    // While a shown control reaches below `limit`, the list above it with the most height to spare
    // gives up what is needed, and what stands below that list moves up as much.
    template <typename Height, typename BottomOf>
    void MakeRoom(const QStringList &kids, double limit, const QHash<QString, double> &least, const Height &heightOf,
                  const BottomOf &newBottom, QHash<QString, double> &given, QHash<QString, double> &lifted) const
    {
        for (int round = 0; round < kids.size(); ++round) {
            QString low;
            double excess = 0.5;
            for (const QString &k : kids) {
                if (!m_form.hidden.contains(k) && newBottom(k) - limit > excess) {
                    low = k;
                    excess = newBottom(k) - limit;
                }
            }
            QString list;
            double spare = 0;
            for (const QString &e : kids) {
                const bool over = Above(m_in.value(e), m_in.value(low)) && SideBySide(m_in.value(e), m_in.value(low));
                if (!low.isEmpty() && m_form.elastic.contains(e) && !m_form.hidden.contains(e) && over &&
                    heightOf(e) - least.value(e) > spare) {
                    list = e;
                    spare = heightOf(e) - least.value(e);
                }
            }
            if (list.isEmpty())
                return;
            const double lift = std::min(spare, excess);
            given[list] += lift;
            const TwipsRect l = m_in.value(list);
            for (const QString &k : kids) {
                if (k != list && SideBySide(m_in.value(k), l) && m_in.value(k).T >= Bottom(l))
                    lifted[k] += lift;
            }
        }
    }

    const FormGeometry &m_in;
    const Form &m_form;
    FormGeometry m_out;
};
} // namespace

FormGeometry Fit(const FormGeometry &places, const Form &form)
{
    return Fitter(places, form).Run();
}
} // namespace HeightFit
