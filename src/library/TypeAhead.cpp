/*
 * Collects quickly typed letters into one search text and picks the row where the search for it
 * begins.
 */
#include "library/TypeAhead.h"

QString TypeAheadBuffer::Add(const QString& typed, std::int64_t nowMs)
{
    // A pause of exactly the interval still continues the old text.
    if (!m_bTyped || nowMs - m_nLastMs > m_nIntervalMs)
        m_strSearch.clear();
    m_strSearch += typed;
    m_nLastMs = nowMs;
    m_bTyped = true;
    return m_strSearch;
}

int typeAheadStartRow(qsizetype searchLength, int focusedRow, int rowCount)
{
    if (focusedRow < 0 || rowCount <= 1)
        return 0;
    const int start = searchLength > 1 ? focusedRow : focusedRow + 1;
    return start >= rowCount ? 0 : start;
}
