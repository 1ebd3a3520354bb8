#include "grid/ColumnFit.h"

#include <QtGlobal>

#include <cmath>
#include <numeric>

namespace
{
// Shares for the columns the layout gives no width.
QList<double> FilledShares(const QList<double> &shares, int available)
{
    double given = 0;
    int unset = 0;
    for (double s : shares) {
        if (s > 0)
            given += s;
        else
            ++unset;
    }
    if (unset == 0)
        return shares;
    const int set = int(shares.size()) - unset;
    const double rest = std::max(0.0, available - given) / unset;
    const double mean = set > 0 ? given / set : 0;
    QList<double> out = shares;
    for (double &s : out)
        if (s <= 0)
            s = std::max(rest, mean);
    return out;
}
} // namespace

namespace ColumnFit
{

QList<int> Widths(const QList<double> &shares, const QList<int> &needs, int available)
{
    const qsizetype n = shares.size();
    const QList<double> wanted = FilledShares(shares, available);
    const double total = std::accumulate(wanted.begin(), wanted.end(), 0.0);
    const double budget = std::min(total, double(std::max(available, 0)));
    auto need = [&](qsizetype c) { return c < needs.size() ? double(needs.at(c)) : 0.0; };

    // Columns held at their need; the free ones share what is left in proportion to their shares.
    QList<bool> held(n, false);
    QList<double> width(n, 0);
    for (bool changed = true; changed;) {
        changed = false;
        double room = budget;
        double freeShares = 0;
        for (qsizetype c = 0; c < n; ++c) {
            if (held[c])
                room -= need(c);
            else
                freeShares += wanted[c];
        }
        for (qsizetype c = 0; c < n; ++c) {
            if (held[c]) {
                width[c] = need(c);
                continue;
            }
            width[c] = freeShares > 0 ? std::max(room, 0.0) * wanted[c] / freeShares : 0;
            if (width[c] < need(c)) {
                held[c] = true;
                changed = true;
            }
        }
    }

    // Whole pixels that add up to the rounded total, no column below its need.
    QList<int> out(n, 0);
    double carried = 0;
    for (qsizetype c = 0; c < n; ++c) {
        const double exact = width[c] + carried;
        out[c] = std::max(int(std::floor(exact + 0.5)), int(std::ceil(need(c))));
        carried = exact - out[c];
    }
    return out;
}

} // namespace ColumnFit
