#pragma once
// The song array: every library song in database order.  It owns the records.
//
// Songs are found by identifier (play list entries, the played list, the headphone
// player), and by full path or file name (loading a play list file).  The answer is
// always the first record in array order, but no look-up walks the array: each index
// below maps a key to its first record, is built on its first look-up, and is kept up to
// date by appends.  A change of identifier, directory or file name rebuilds them on the
// next look-up.  A reorder (sorting the list) changes nothing for a key that one record
// holds, so it rebuilds only an index that has a key of several records (file names
// often repeat; paths and identifiers do not).
//
// User-interface thread only.

#include "library/CSongRecord.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class CSongArray {
public:
    CSongArray() = default;
    ~CSongArray();
    CSongArray(const CSongArray&) = delete;
    CSongArray& operator=(const CSongArray&) = delete;

    qsizetype GetSize() const { return qsizetype(m_order.size()); }
    bool IsEmpty() const { return m_order.empty(); }
    CSongRecord* GetAt(qsizetype i) const { return m_order[size_t(i)]; }
    CSongRecord* operator[](qsizetype i) const { return m_order[size_t(i)]; }
    auto begin() const { return m_order.cbegin(); }
    auto end() const { return m_order.cend(); }

    // Appends; the array takes the record and returns it.
    CSongRecord* Add(std::unique_ptr<CSongRecord> record);
    // Deletes every record (a kept one lives on out of the array, see KeepRecords).
    void RemoveAll();
    // Holding what this returns keeps every record now in the array alive after
    // RemoveAll has taken it out (a scan replacing the library): the find dialog's
    // results hold it while they show those songs.  A record out of the array no longer
    // changes.
    std::shared_ptr<const void> KeepRecords() const { return m_owned; }
    // Changes whenever records are deleted: a pointer to a record taken before stays
    // valid while this stays the same.
    std::uint64_t Generation() const { return m_nGeneration; }
    // Changes whenever a record is added, deleted, moved or edited: what was read from
    // the records stays right while this stays the same.
    std::uint64_t ContentVersion() const { return m_nContentVersion; }
    // Reorders the songs in place (sorting the library).  permute must only rearrange
    // the pointers it is given: never drop, duplicate or replace one.
    void Rearrange(const std::function<void(std::span<CSongRecord*>)>& permute);

    // The first record with this identifier, or nullptr.
    CSongRecord* FindById(std::int32_t id) const;
    // Its position, or -1 (a walk of the array).
    qsizetype IndexOfId(std::int32_t id) const;
    // The first record whose directory followed by file name equals path exactly.
    CSongRecord* FindByPath(const QString& fullPath) const;
    // The first record whose file name equals fileName exactly.
    CSongRecord* FindByFileName(const QString& fileName) const;

    // Called by an owned record whose identifier, directory or file name changed.
    void invalidateIndexes();
    // Called by an owned record whose other fields changed.
    void recordChanged() { ++m_nContentVersion; }

private:
    // One key's index: the first record of each key.  Built on the first look-up, so
    // loading or scanning many thousands of songs does not pay for it.
    template <typename Key>
    struct Index {
        QHash<Key, CSongRecord*> first;
        bool valid = false;
        bool repeats = false; // some key belongs to several records

        void clear()
        {
            first.clear();
            valid = false;
            repeats = false;
        }
        // An appended record: an existing key keeps its earlier record.
        void add(const Key& key, CSongRecord* record)
        {
            CSongRecord*& slot = first[key];
            if (slot)
                repeats = true;
            else
                slot = record;
        }
    };

    template <typename Key, typename KeyOf>
    void build(Index<Key>& index, KeyOf keyOf) const;
    void indexAppended(CSongRecord* record) const;

    using Records = std::vector<std::unique_ptr<CSongRecord>>;
    std::shared_ptr<Records> m_owned = std::make_shared<Records>(); // creation order, never reordered
    std::vector<CSongRecord*> m_order;                 // database order
    std::uint64_t m_nGeneration = 0;
    std::uint64_t m_nContentVersion = 0;

    mutable Index<std::int32_t> m_byId;
    mutable Index<QString> m_byPath;
    mutable Index<QString> m_byFileName;
};
