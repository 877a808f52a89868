/*
 * Compares and sorts directory list entries, with exact comparison breaking case-insensitive ties.
 */
#include "library/DirectoryList.h"

#include <algorithm>

bool directoryEntryLess(const QString& a, const QString& b)
{
    const bool allA = a == allSongsEntry();
    const bool allB = b == allSongsEntry();
    // Two "ALL SONGS" entries compare as equal, as std::sort's strict ordering requires.
    if (allA || allB)
        return allA && !allB;
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

void sortDirectoryList(QStringList& entries)
{
    std::sort(entries.begin(), entries.end(), directoryEntryLess);
}
