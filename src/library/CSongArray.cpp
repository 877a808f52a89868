/*
 * Keeps the library's records in two lists: m_owned decides how long each record lives, and
 * m_order holds plain pointers to the same records in the order callers see. Look-ups go through
 * hash maps filled from m_order, so a change to membership, order or keys has to extend a map or
 * clear it, and raises the content version.
 */
#include "library/CSongArray.h"

#include <algorithm>

CSongArray::~CSongArray()
{
    // Records must not call back into a half-destroyed array, nor kept ones into none.
    for (auto& record : *m_owned)
        record->m_pOwner = nullptr;
}

CSongRecord* CSongArray::Add(std::unique_ptr<CSongRecord> record)
{
    // Taken before the move below, which leaves record null.
    CSongRecord* raw = record.get();
    raw->m_pOwner = this;
    m_owned->push_back(std::move(record));
    m_order.push_back(raw);
    ++m_nContentVersion;
    indexAppended(raw);
    return raw;
}

void CSongArray::RemoveAll()
{
    ++m_nGeneration;
    ++m_nContentVersion;
    m_order.clear();
    if (m_owned.use_count() > 1) {
        // Kept: they live on, no longer the array's.
        for (auto& record : *m_owned)
            record->m_pOwner = nullptr;
        // Clearing the shared vector would delete the records under their holder; the old one goes
        // with its last holder instead.
        m_owned = std::make_shared<Records>();
    } else {
        m_owned->clear();
    }
    m_byId.clear();
    m_byPath.clear();
    m_byFileName.clear();
}

void CSongArray::Rearrange(const std::function<void(std::span<CSongRecord*>)>& permute)
{
    permute(std::span<CSongRecord*>(m_order));
    ++m_nContentVersion;
    // A key of one record still finds it; only which of several records is first moves.
    if (m_byId.repeats)
        m_byId.clear();
    // With file names a, b, a reversed, the index would still give the record that is now last.
    if (m_byPath.repeats)
        m_byPath.clear();
    if (m_byFileName.repeats)
        m_byFileName.clear();
}

void CSongArray::invalidateIndexes()
{
    ++m_nContentVersion;
    m_byId.clear();
    m_byPath.clear();
    m_byFileName.clear();
}

// An index not yet built is skipped: its later build finds the new record in m_order.
void CSongArray::indexAppended(CSongRecord* r) const
{
    if (m_byId.valid)
        m_byId.add(r->GetSongId(), r);
    if (m_byPath.valid)
        m_byPath.add(r->GetFullPath(), r);
    if (m_byFileName.valid)
        m_byFileName.add(r->GetFileName(), r);
}

// Walks front to back, so the earliest record wins a repeated key.
template <typename Key, typename KeyOf>
void CSongArray::build(Index<Key>& index, KeyOf keyOf) const
{
    index.clear();
    index.first.reserve(GetSize());
    for (CSongRecord* r : m_order)
        index.add(keyOf(*r), r);
    index.valid = true;
}

qsizetype CSongArray::IndexOfId(std::int32_t id) const
{
    const CSongRecord* song = FindById(id);
    // An unknown identifier gives a null song, and so -1.
    const auto it = std::find(m_order.begin(), m_order.end(), song);
    return song && it != m_order.end() ? qsizetype(it - m_order.begin()) : -1;
}

CSongRecord* CSongArray::FindById(std::int32_t id) const
{
    if (!m_byId.valid)
        build(m_byId, [](const CSongRecord& r) { return r.GetSongId(); });
    return m_byId.first.value(id, nullptr);
}

CSongRecord* CSongArray::FindByPath(const QString& fullPath) const
{
    if (!m_byPath.valid)
        build(m_byPath, [](const CSongRecord& r) { return r.GetFullPath(); });
    return m_byPath.first.value(fullPath, nullptr);
}

CSongRecord* CSongArray::FindByFileName(const QString& fileName) const
{
    if (!m_byFileName.valid)
        build(m_byFileName, [](const CSongRecord& r) { return r.GetFileName(); });
    return m_byFileName.first.value(fileName, nullptr);
}
