#pragma once
// The song array: every library song in database order.  It owns the records.
//
// Songs are found by identifier (play list entries, the played list, the headphone
// player), and by full path or file name (loading a play list file).  The answer is
// always the first record in array order, but no look-up walks the array: the indexes
// below map each key to its first position.  They are rebuilt after anything that can
// move a record or change a key (a reorder, a change of identifier, directory or file
// name) on the next look-up, and kept up to date by appends once built.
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
    // Reorders the songs in place (sorting the library).  permute must only rearrange
    // the pointers it is given: never drop, duplicate or replace one.
    void Rearrange(const std::function<void(std::span<CSongRecord*>)>& permute);

    // The first record with this identifier, or nullptr.
    CSongRecord* FindById(std::int32_t id) const;
    // Its position, or -1.
    qsizetype IndexOfId(std::int32_t id) const;
    // The first record whose directory followed by file name equals path exactly.
    CSongRecord* FindByPath(const QString& fullPath) const;
    // The first record whose file name equals fileName exactly.
    CSongRecord* FindByFileName(const QString& fileName) const;

    // Called by an owned record whose identifier, directory or file name changed.
    void invalidateIndexes();

private:
    void buildIdIndex() const;
    void buildNameIndexes() const;
    void indexAppended(qsizetype pos) const;

    using Records = std::vector<std::unique_ptr<CSongRecord>>;
    std::shared_ptr<Records> m_owned = std::make_shared<Records>(); // creation order, never reordered
    std::vector<CSongRecord*> m_order;                 // database order
    std::uint64_t m_nGeneration = 0;

    mutable QHash<std::int32_t, qsizetype> m_byId;
    mutable QHash<QString, qsizetype> m_byPath;
    mutable QHash<QString, qsizetype> m_byFileName;
    // Built on the first look-up, so loading or scanning many thousands of songs does
    // not pay for them.
    mutable bool m_bIdIndexValid = false;
    mutable bool m_bNameIndexesValid = false;
};
