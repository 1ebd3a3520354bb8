#include "widgets/HeightFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// One control of a container while its contents are fitted, found by its index.
struct Control {
    QString name;
    TwipsRect place;
    bool hidden = false;
    bool elastic = false;
    double least = 0;  // the height it cannot go below
    double base = 0;   // the height it has before it is pushed
    double shift = 0;  // down, for what grew above
    double given = 0;  // height a list gave up so that what is below it fits
    double lifted = 0; // up, for what a list above gave up

    double Height() const { return std::max(least, base - shift) - given; }
    double Top() const { return place.T + shift - lifted; }
    double NewBottom() const { return Top() + Height(); }
};

// What moves a control down: a shown control above it (with the space between them it keeps) or
// a shown control of its row.
struct Pusher {
    int control;
    double gap; // < 0: a control of the same row, which passes on its own shift
};

// The controls of one container. `order` is the container's list as given (a name listed twice is
// one control met twice); `pushers` of each control are found once.
struct Contents {
    std::vector<Control> controls;
    std::vector<int> order;
    std::vector<std::vector<Pusher>> pushers;
};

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
        Contents c = Gather(m_form.children.value(container), container.isEmpty());
        FindPushers(c);
        Push(c, m_form.contentsTop.value(container));

        double oldLowest = 0;
        for (const Control &k : c.controls) {
            if (!k.hidden)
                oldLowest = std::max(oldLowest, Bottom(k.place));
        }
        const TwipsRect self = m_in.value(container);
        const double room = std::clamp(self.H - oldLowest, 0.0, KeptBottomRoom);
        if (keepsHeight)
            MakeRoom(c, self.H - room);

        double newLowest = 0;
        for (const Control &k : c.controls) {
            TwipsRect &out = m_out[k.name];
            out.T = k.Top();
            out.H = k.Height();
            if (!k.hidden)
                newLowest = std::max(newLowest, Bottom(out));
        }
        return newLowest > 0 ? newLowest + room : 0;
    }

    // The controls of a container with the heights they start from, frames fitted first.
    Contents Gather(const QStringList &kids, bool onWindow)
    {
        Contents c;
        QHash<QString, int> index;
        c.controls.reserve(size_t(kids.size()));
        for (const QString &k : kids) {
            const auto found = index.constFind(k);
            if (found != index.constEnd()) {
                c.order.push_back(*found);
                continue;
            }
            Control control;
            control.name = k;
            control.place = m_in.value(k);
            control.hidden = m_form.hidden.contains(k);
            control.elastic = m_form.elastic.contains(k);
            const double need = m_form.need.value(k);
            double height = std::max(control.place.H, need);
            double floor = height;
            if (m_form.children.contains(k)) {
                const double contents = FitContents(k, onWindow);
                height = std::max(height, contents);
                if (contents > 0) // a frame with nothing shown keeps its height
                    floor = std::max(contents, need);
            } else if (control.elastic) {
                floor = control.place.H / 2;
            }
            control.base = height;
            control.least = std::min(floor, height);
            index.insert(k, int(c.controls.size()));
            c.order.push_back(int(c.controls.size()));
            c.controls.push_back(control);
        }
        return c;
    }

    // Each control's pushers, found once from the places alone.
    static void FindPushers(Contents &c)
    {
        const size_t n = c.controls.size();
        c.pushers.assign(n, {});
        for (size_t k = 0; k < n; ++k) {
            const TwipsRect &r = c.controls[k].place;
            for (size_t a = 0; a < n; ++a) {
                const Control &other = c.controls[a];
                if (a == k || other.hidden)
                    continue;
                const TwipsRect &ra = other.place;
                if (Above(ra, r) && SideBySide(ra, r))
                    c.pushers[k].push_back({int(a), std::clamp(r.T - Bottom(ra), 0.0, KeptGap)});
                else if (SameRow(ra, r))
                    c.pushers[k].push_back({int(a), -1});
            }
        }
    }

    // Moves each control down below what grew above it and with the shift of its row: the least
    // shifts that hold for every control. Passes from the top down settle at once where each pushes
    // only what is below it; a form whose controls push each other round never settles, and then it
    // is taken in its own order for as many passes as it has controls, as the layout always was.
    static void Push(Contents &c, double contentsTop)
    {
        std::vector<int> byTop = c.order;
        std::stable_sort(byTop.begin(), byTop.end(),
                         [&](int a, int b) { return c.controls[size_t(a)].place.T < c.controls[size_t(b)].place.T; });
        if (Settle(c, byTop, contentsTop))
            return;
        for (Control &k : c.controls)
            k.shift = 0;
        Settle(c, c.order, contentsTop);
    }

    // Passes over the controls in `order` until none moves; false when they still moved after one
    // pass per control. Shifts only grow and are bounded unless controls push each other round.
    static bool Settle(Contents &c, const std::vector<int> &order, double contentsTop)
    {
        for (size_t pass = 0; pass <= order.size(); ++pass) {
            bool changed = false;
            for (const int i : order) {
                Control &k = c.controls[size_t(i)];
                double s = std::max(0.0, contentsTop - k.place.T);
                for (const Pusher &p : c.pushers[size_t(i)]) {
                    const Control &a = c.controls[size_t(p.control)];
                    s = std::max(s, p.gap < 0 ? a.shift : a.NewBottom() + p.gap - k.place.T);
                }
                if (s > k.shift) {
                    k.shift = s;
                    changed = true;
                }
            }
            if (!changed)
                return true;
        }
        return false;
    }

    // While a shown control reaches below `limit`, the list above it with the most height to spare
    // gives up what is needed, and what stands below that list moves up as much.
    static void MakeRoom(Contents &c, double limit)
    {
        for (size_t round = 0; round < c.order.size(); ++round) {
            int low = -1;
            double excess = 0.5;
            for (const int k : c.order) {
                const Control &control = c.controls[size_t(k)];
                if (!control.hidden && control.NewBottom() - limit > excess) {
                    low = k;
                    excess = control.NewBottom() - limit;
                }
            }
            if (low < 0)
                return;
            const TwipsRect lowPlace = c.controls[size_t(low)].place;
            int list = -1;
            double spare = 0;
            for (const int e : c.order) {
                const Control &control = c.controls[size_t(e)];
                if (control.elastic && !control.hidden && Above(control.place, lowPlace) &&
                    SideBySide(control.place, lowPlace) && control.Height() - control.least > spare) {
                    list = e;
                    spare = control.Height() - control.least;
                }
            }
            if (list < 0)
                return;
            const double lift = std::min(spare, excess);
            c.controls[size_t(list)].given += lift;
            const TwipsRect l = c.controls[size_t(list)].place;
            for (const int k : c.order) {
                Control &control = c.controls[size_t(k)];
                if (k != list && SideBySide(control.place, l) && control.place.T >= Bottom(l))
                    control.lifted += lift;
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
