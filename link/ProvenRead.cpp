#include "link/ProvenRead.h"

#include "link/MemoryDump.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace ProvenRead
{
namespace
{
// The bytes of `block` in `image` (fewer or none past its end).
QByteArrayView BlockOf(const QByteArray &image, qint16 block)
{
    const qsizetype from = std::min(qsizetype(block) * MemoryDump::BlockSize, image.size());
    return QByteArrayView(image).sliced(from, std::min<qsizetype>(MemoryDump::BlockSize, image.size() - from));
}

// The blocks in the order the requests first asked them: a read's order.
QList<qint16> ReadOrder(const QList<qint16> &requests)
{
    QList<qint16> order;
    for (const qint16 block : requests)
        if (!order.contains(block))
            order.append(block);
    return order;
}

Order OtherThan(Order order)
{
    return order == Order::AsFirst ? Order::Reversed : Order::AsFirst;
}

// The order of the next read: that of a read that met a lapse where a read of the other order met none (so that
// it can count with that one), else the order other than the last read's.
Order NextOrder(const std::vector<std::pair<Order, Read>> &seen)
{
    for (const auto &[order, read] : seen)
        if (MetALapse(read) && std::any_of(seen.cbegin(), seen.cend(), [order = order](const auto &other) {
                return other.first != order && !MetALapse(other.second);
            }))
            return order;
    return OtherThan(seen.back().first);
}

// The blocks of a pass: an id for each distinct content, so that a pass of a thousand blocks compares numbers.
class PassBytes
{
  public:
    PassBytes(const QByteArray &agreed, const QList<qint16> &blocks)
    {
        QHash<QByteArray, int> ids;
        for (const qint16 block : blocks) {
            const QByteArray bytes = BlockOf(agreed, block).toByteArray();
            if (!ids.contains(bytes))
                ids.insert(bytes, int(ids.size()));
            m_id.insert(block, ids.value(bytes));
        }
    }
    int operator()(qint16 block) const { return m_id.value(block); }

  private:
    QHash<qint16, int> m_id;
};

// A block of `among` to ask before a block of content `unlike`, right after an answer of content `after`: one of
// other content than both, none where there is none.
std::optional<qint16> Filler(const PassBytes &bytes, const QList<qint16> &among, int unlike, std::optional<int> after)
{
    std::optional<qint16> other;
    for (const qint16 block : among) {
        if (bytes(block) == unlike)
            continue;
        if (bytes(block) != after)
            return block;
        other = other ? other : block;
    }
    return other;
}
} // namespace

ProofExplain::Line LineOf(const Read &read)
{
    ProofExplain::Line line;
    line.requests = read.requests;
    const bool answered = read.answers.size() == read.requests.size();
    const bool lapsesKnown = read.lapses.size() > read.requests.size();
    for (qsizetype p = 0; p < read.requests.size(); ++p) {
        line.came.append(answered ? read.answers[p] : BlockOf(read.image, read.requests[p]).toByteArray());
        const qsizetype through = std::min(p + 2, read.requests.size());
        line.weighed.append(!lapsesKnown || read.lapses[p] == read.lapses[through]);
    }
    line.beforeCame = read.before;
    line.beforeBlocks = read.beforeBlocks;
    return line;
}

QList<qint16> UnprovenBlocks(const Read &a, const Read &b)
{
    QList<qint16> blocks = ReadOrder(a.requests);
    for (const qint16 block : ReadOrder(b.requests))
        if (!a.requests.contains(block))
            blocks.append(block);
    QList<qint16> both = blocks;
    // A block only one read asked is erased in the other's image: one read of it proves nothing.
    both.removeIf([&](qint16 block) { return !a.requests.contains(block) || !b.requests.contains(block); });
    const QList<qint16> open = ProofExplain::OpenBlocks(b.image, {LineOf(a), LineOf(b)}, both);
    QList<qint16> unproven;
    for (const qint16 block : blocks)
        if (!both.contains(block) || open.contains(block))
            unproven.append(block);
    return unproven;
}

QList<qint16> UncheckedBlocks(const Read &check)
{
    return ProofExplain::OpenBlocks(check.image, {LineOf(check)}, ReadOrder(check.requests));
}

QList<qint16> AlonePass(const QByteArray &agreed, const QList<qint16> &blocks, const QList<qint16> &among)
{
    QList<qint16> everyBlock = among;
    for (const qint16 block : blocks)
        if (!everyBlock.contains(block))
            everyBlock.append(block);
    const PassBytes bytes(agreed, everyBlock);
    QList<qint16> waiting = blocks;
    QList<qint16> pass;
    // The contents of the last two answers the pass asked for, the last last.
    std::optional<int> beforeLast;
    std::optional<int> last;
    const auto ask = [&](qint16 block) {
        pass.append(block);
        beforeLast = last;
        last = bytes(block);
    };
    while (!waiting.isEmpty()) {
        const auto next = std::find_if(waiting.begin(), waiting.end(), [&](qint16 block) {
            return last && beforeLast && bytes(block) != *last && bytes(block) != *beforeLast;
        });
        if (next != waiting.end()) {
            ask(*next);
            waiting.erase(next);
            continue;
        }
        const std::optional<qint16> filler = Filler(bytes, everyBlock, bytes(waiting.front()), last);
        if (!filler)
            return {};
        ask(*filler);
    }
    // The answer after the last block asked alone shows the line in step through it.
    if (const std::optional<qint16> after = Filler(bytes, everyBlock, *last, beforeLast))
        ask(*after);
    else
        pass.append(pass.front());
    return pass;
}

// A pass can ask a block alone wherever a block of `among` holds other bytes (AlonePass asks it after that block
// twice if need be): the blocks untold are those whose bytes every block of `among` holds. Told from the contents
// of `among` once, not by planning a pass for each block (Completely Read leaves hundreds).
QList<qint16> UntoldBlocks(const QByteArray &agreed, const QList<qint16> &blocks, const QList<qint16> &among)
{
    std::optional<QByteArrayView> only;
    for (const qint16 block : among) {
        const QByteArrayView bytes = BlockOf(agreed, block);
        if (only && *only != bytes)
            return {};
        only = bytes;
    }
    QList<qint16> untold;
    for (const qint16 block : blocks)
        if (!only || BlockOf(agreed, block) == *only)
            untold.append(block);
    return untold;
}

EarlyPass EarlyPassOf(const Read &first)
{
    Read alone = first;
    alone.beforeBlocks.clear();
    const QList<qint16> among = PassAmong(first.requests, 0);
    QList<qint16> blocks = UncheckedBlocks(alone);
    const QList<qint16> untold = UntoldBlocks(first.image, blocks, among);
    blocks.removeIf([&untold](qint16 block) { return untold.contains(block); });
    if (blocks.isEmpty())
        return {};
    return {blocks, AlonePass(first.image, blocks, among)};
}

AloneOutcome AskOpenAlone(const QByteArray &image, QList<ProofExplain::Line> &lines, QList<qint16> open,
                          const QList<qint16> &order, const AskAlone &askAlone)
{
    AloneOutcome made;
    for (; !open.isEmpty(); ++made.passes) {
        const QList<qint16> requests = AlonePass(image, open, PassAmong(order, made.passes));
        if (made.passes == MostPasses || requests.isEmpty()) {
            made.outcome = Outcome::Contradicted;
            made.unconfirmed = open.front();
            made.noPass = requests.isEmpty();
            return made;
        }
        const std::optional<Read> pass = askAlone(requests);
        if (!pass) {
            made.outcome = Outcome::PassFailed;
            return made;
        }
        lines.append(LineOf(*pass));
        // An answer in step the agreed image cannot explain is evidence against it.
        if (qint16 where = -1; !ProofExplain::Explains(image, lines, &where)) {
            made.outcome = Outcome::Contradicted;
            made.unconfirmed = where;
            made.broughtOther = true;
            return made;
        }
        open = ProofExplain::OpenBlocks(image, lines, open);
    }
    return made;
}

QList<qint16> RetakePass(const QList<qint16> &order, qsizetype at)
{
    if (at < RetakeLeadIn || at >= order.size())
        return {};
    return order.mid(at - RetakeLeadIn, RetakeLeadIn + 1);
}

namespace
{
// Whether, after `requests`, every block of `pass` has its last request after two requests of blocks other than
// the two that follow it in `order` (those before it in a read of the other order).
bool KeepsTheOrder(const QList<qint16> &requests, const QList<qint16> &pass, const QList<qint16> &order)
{
    for (const qint16 block : pass) {
        qsizetype at = requests.lastIndexOf(block);
        while (at > 0 && requests[at - 1] == block)
            --at;
        const qsizetype p = order.indexOf(block);
        const QList<qint16> following = order.mid(p + 1, 2);
        for (qsizetype back = 1; back <= 2 && at - back >= 0; ++back)
            if (following.contains(requests[at - back]))
                return false;
    }
    return true;
}
} // namespace

QList<qint16> RetakeRequests(const QList<qint16> &pass, const QList<qint16> &requests, const QList<qint16> &order)
{
    const QList<qint16> led = pass.mid(pass.size() - 2) + pass;
    if (pass.size() < 2 || KeepsTheOrder(requests + pass, pass, order) || !KeepsTheOrder(requests + led, pass, order))
        return pass;
    return led;
}

QList<qint16> PassAmong(const QList<qint16> &requests, int pass)
{
    QList<qint16> among = ReadOrder(requests);
    if (pass % 2 == 1)
        std::reverse(among.begin(), among.end());
    return among;
}

bool MetALapse(const Read &read)
{
    return read.remade || ReadOrder(read.requests).size() != read.requests.size() ||
           (!read.lapses.isEmpty() && read.lapses.front() != read.lapses.back());
}

namespace
{
// Two agreeing reads, weighed with the pass asked before the read again (`early`): what every line leaves open is
// asked alone (AskOpenAlone). Whatever was asked, the image must explain all of it.
Outcome AskedAlone(const Read &match, const Read &agreeing, const AskAlone &askAlone, const std::optional<Read> &early,
                   Proof &proof)
{
    const QByteArray &image = agreeing.image;
    QList<qint16> open = UnprovenBlocks(match, agreeing);
    proof.untold = UntoldBlocks(image, open, PassAmong(agreeing.requests, 0));
    open.removeIf([&](qint16 block) { return proof.untold.contains(block); });
    proof.askedAlone = open;
    QList<ProofExplain::Line> lines{LineOf(match), LineOf(agreeing)};
    if (early) {
        lines.append(LineOf(*early));
        if (qint16 where = -1; !ProofExplain::Explains(image, lines, &where)) {
            proof.unconfirmed = where;
            proof.broughtOther = true;
            return Outcome::Contradicted;
        }
        const QList<qint16> stillOpen = ProofExplain::OpenBlocks(image, lines, open);
        proof.confirmedEarly = open.size() - stillOpen.size();
        open = stillOpen;
    }
    const AloneOutcome passes = AskOpenAlone(image, lines, open, agreeing.requests, askAlone);
    proof.passes = passes.passes;
    proof.unconfirmed = passes.unconfirmed;
    proof.broughtOther = passes.broughtOther;
    return passes.outcome;
}
} // namespace

Outcome Prove(const Read &first, const ReadAgain &readAgain, const AskAlone &askAlone, Proof *proof,
              const std::optional<Read> &early)
{
    Proof made;
    made.reads = 1;
    const auto ended = [&made, proof](Outcome outcome) {
        if (outcome != Outcome::Proven)
            made.agreed.clear();
        if (proof)
            *proof = std::move(made);
        return outcome;
    };
    // What the line carried before the download is not known to be this memory's: it may have changed since.
    Read firstRead = first;
    firstRead.beforeBlocks.clear();
    std::vector<std::pair<Order, Read>> seen{{Order::AsFirst, firstRead}};
    for (Order order = Order::Reversed; made.reads < MostReads; order = NextOrder(seen)) {
        ++made.reads;
        std::optional<Read> again = readAgain(order);
        if (!again)
            return ended(Outcome::ReadFailed);
        // Reads of one order may be shifted alike: they do not count for each other.
        const auto match = std::find_if(seen.cbegin(), seen.cend(), [&](const auto &earlier) {
            return earlier.first != order && earlier.second.image == again->image;
        });
        if (match == seen.cend()) {
            seen.emplace_back(order, std::move(*again));
            continue;
        }
        const Outcome outcome = AskedAlone(match->second, *again, askAlone, early, made);
        made.agreed = again->image;
        return ended(outcome);
    }
    return ended(Outcome::Disagree);
}
} // namespace ProvenRead
