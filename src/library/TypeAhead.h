#pragma once
// Type-ahead in the library list: letters typed in quick succession form one search
// text; a pause longer than the interval starts a new one.
//
// Times are milliseconds of the clock service, so tests drive the interval with a
// virtual clock.

#include <QString>

#include <cstdint>

class TypeAheadBuffer {
public:
    explicit TypeAheadBuffer(int intervalMs)
        : m_nIntervalMs(intervalMs)
    {
    }

    // Adds the typed text at nowMs and returns the whole search text.
    QString Add(const QString& typed, std::int64_t nowMs);
    qsizetype Length() const { return m_strSearch.size(); }

private:
    int m_nIntervalMs;
    QString m_strSearch;
    std::int64_t m_nLastMs = 0;
    bool m_bTyped = false;
};

// The row a search starts from.  A new search (one letter) starts after the focused row,
// so that typing the same letter again moves on to the next song with it; a longer text
// starts at the focused row, which may still match.  Past the last row, or with no row
// focused, the search starts at row 0.
int typeAheadStartRow(qsizetype searchLength, int focusedRow, int rowCount);
