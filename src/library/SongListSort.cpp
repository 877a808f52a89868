#include "library/SongListSort.h"

#include "library/CSongRecord.h"
#include "library/SongText.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace {

using Pos = std::int32_t;

// The two phases over positions e[lo..hi]; "before" is the direction's strict order.
template <typename Key>
class TwoPhaseSort {
public:
    TwoPhaseSort(std::vector<Pos>& e, const std::vector<Key>& keys, bool ascending)
        : m_e(e)
        , m_keys(keys)
        , m_bAscending(ascending)
    {
    }

    void run()
    {
        const Pos hi = Pos(m_e.size()) - 1;
        if (hi < 1)
            return;
        partition(0, hi);
        insertion(0, hi);
    }

private:
    bool before(Pos a, Pos b) const { return m_bAscending ? m_keys[a] < m_keys[b] : m_keys[b] < m_keys[a]; }
    bool after(Pos a, Pos b) const { return before(b, a); }
    void swap(Pos i, Pos j) { std::swap(m_e[size_t(i)], m_e[size_t(j)]); }
    Pos at(Pos i) const { return m_e[size_t(i)]; }

    // Phase 1.  The two sub-ranges are independent, so the smaller one is recursed into
    // and the larger one looped on: the result is the same as recursing into both, and
    // the stack stays O(log n) deep whatever the keys.
    void partition(Pos lo, Pos hi)
    {
        while (hi - lo > 4) {
            const Pos mid = (lo + hi) / 2;
            if (after(at(lo), at(mid)))
                swap(lo, mid);
            if (after(at(lo), at(hi)))
                swap(lo, hi);
            if (after(at(mid), at(hi)))
                swap(mid, hi);
            swap(mid, hi - 1);
            const Pos pivot = at(hi - 1); // stays at hi - 1 until the loop ends
            Pos i = lo;
            Pos j = hi - 1;
            for (;;) {
                while (before(at(++i), pivot)) {
                }
                while (after(at(--j), pivot)) {
                }
                if (j < i)
                    break;
                swap(i, j);
            }
            swap(i, hi - 1);
            if (j - lo < hi - (i + 1)) {
                partition(lo, j);
                lo = i + 1;
            } else {
                partition(i + 1, hi);
                hi = j;
            }
        }
    }

    // Phase 2: one insertion pass; an element passes only songs strictly after it.
    void insertion(Pos lo, Pos hi)
    {
        for (Pos k = lo + 1; k <= hi; ++k) {
            const Pos x = at(k);
            Pos m = k;
            while (m > lo && after(at(m - 1), x)) {
                m_e[size_t(m)] = m_e[size_t(m - 1)];
                --m;
            }
            m_e[size_t(m)] = x;
        }
    }

    std::vector<Pos>& m_e;
    const std::vector<Key>& m_keys;
    bool m_bAscending;
};

// QByteArray compares as unsigned bytes, a prefix first.  UTF-8 bytes are in the order of
// the characters, which for Latin-1 texts is the order of their Latin-1 bytes.
QByteArray tagTextKey(const QString& text)
{
    return text.toLower().toUtf8();
}

QByteArray fileNameKey(const CSongRecord& s)
{
    return pathBytes(s.GetFileName().toLower());
}

template <typename Key, typename MakeKey>
void sortBy(std::span<CSongRecord*> songs, bool ascending, MakeKey makeKey)
{
    std::vector<Key> keys;
    keys.reserve(songs.size());
    for (const CSongRecord* s : songs)
        keys.push_back(makeKey(*s));
    std::vector<Pos> order(songs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = Pos(i);
    TwoPhaseSort<Key>(order, keys, ascending).run();

    const std::vector<CSongRecord*> before(songs.begin(), songs.end());
    for (size_t k = 0; k < order.size(); ++k)
        songs[k] = before[size_t(order[k])];
}

} // namespace

void sortSongs(std::span<CSongRecord*> songs, int column, bool ascending)
{
    switch (column) {
    case kSongColumn:
        sortBy<QByteArray>(songs, ascending, fileNameKey);
        break;
    case kAlbumColumn:
        sortBy<QByteArray>(songs, ascending, [](const CSongRecord& s) { return tagTextKey(s.GetAlbum()); });
        break;
    case kGenreColumn:
        sortBy<QByteArray>(songs, ascending, [](const CSongRecord& s) { return tagTextKey(s.GetGenre()); });
        break;
    case kArtistColumn:
        sortBy<QByteArray>(songs, ascending, [](const CSongRecord& s) { return tagTextKey(s.GetArtist()); });
        break;
    case kBpmColumn:
        sortBy<double>(songs, ascending, [](const CSongRecord& s) { return s.GetTempo(); });
        break;
    default:
        break;
    }
}
