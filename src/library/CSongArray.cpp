#include "library/CSongArray.h"

CSongArray::~CSongArray()
{
    // Records must not call back into a half-destroyed array, nor kept ones into none.
    for (auto& record : *m_owned)
        record->m_pOwner = nullptr;
}

CSongRecord* CSongArray::Add(std::unique_ptr<CSongRecord> record)
{
    CSongRecord* raw = record.get();
    raw->m_pOwner = this;
    m_owned->push_back(std::move(record));
    m_order.push_back(raw);
    indexAppended(GetSize() - 1);
    return raw;
}

void CSongArray::RemoveAll()
{
    ++m_nGeneration;
    m_order.clear();
    if (m_owned.use_count() > 1) {
        // Kept: they live on, no longer the array's.
        for (auto& record : *m_owned)
            record->m_pOwner = nullptr;
        m_owned = std::make_shared<Records>();
    } else {
        m_owned->clear();
    }
    m_byId.clear();
    m_byPath.clear();
    m_byFileName.clear();
    m_bIdIndexValid = false;
    m_bNameIndexesValid = false;
}

void CSongArray::Rearrange(const std::function<void(std::span<CSongRecord*>)>& permute)
{
    permute(std::span<CSongRecord*>(m_order));
    invalidateIndexes();
}

void CSongArray::invalidateIndexes()
{
    m_bIdIndexValid = false;
    m_bNameIndexesValid = false;
}

void CSongArray::indexAppended(qsizetype pos) const
{
    const CSongRecord* r = m_order[size_t(pos)];
    // An existing key keeps its earlier (first) position.
    if (m_bIdIndexValid && !m_byId.contains(r->GetSongId()))
        m_byId.insert(r->GetSongId(), pos);
    if (m_bNameIndexesValid) {
        const QString path = r->GetFullPath();
        if (!m_byPath.contains(path))
            m_byPath.insert(path, pos);
        if (!m_byFileName.contains(r->GetFileName()))
            m_byFileName.insert(r->GetFileName(), pos);
    }
}

void CSongArray::buildIdIndex() const
{
    m_byId.clear();
    m_byId.reserve(GetSize());
    // From the last to the first, so that the first position of a key is what stays.
    for (qsizetype i = GetSize() - 1; i >= 0; --i)
        m_byId.insert(m_order[size_t(i)]->GetSongId(), i);
    m_bIdIndexValid = true;
}

void CSongArray::buildNameIndexes() const
{
    m_byPath.clear();
    m_byFileName.clear();
    m_byPath.reserve(GetSize());
    m_byFileName.reserve(GetSize());
    for (qsizetype i = GetSize() - 1; i >= 0; --i) {
        const CSongRecord* r = m_order[size_t(i)];
        m_byPath.insert(r->GetFullPath(), i);
        m_byFileName.insert(r->GetFileName(), i);
    }
    m_bNameIndexesValid = true;
}

qsizetype CSongArray::IndexOfId(std::int32_t id) const
{
    if (!m_bIdIndexValid)
        buildIdIndex();
    return m_byId.value(id, -1);
}

CSongRecord* CSongArray::FindById(std::int32_t id) const
{
    const qsizetype i = IndexOfId(id);
    return i < 0 ? nullptr : m_order[size_t(i)];
}

CSongRecord* CSongArray::FindByPath(const QString& fullPath) const
{
    if (!m_bNameIndexesValid)
        buildNameIndexes();
    const qsizetype i = m_byPath.value(fullPath, -1);
    return i < 0 ? nullptr : m_order[size_t(i)];
}

CSongRecord* CSongArray::FindByFileName(const QString& fileName) const
{
    if (!m_bNameIndexesValid)
        buildNameIndexes();
    const qsizetype i = m_byFileName.value(fileName, -1);
    return i < 0 ? nullptr : m_order[size_t(i)];
}
