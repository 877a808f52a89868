#pragma once
// The directory list: "ALL SONGS" and every directory that directly holds MP3 files.
//
// Its order: "ALL SONGS" first, then the directories in case-insensitive order (two
// spellings that differ only in case follow each other, in code-point order).  Every
// Linux path starts with "/", which would sort before "ALL SONGS"; keeping "ALL SONGS"
// in front means the start-up selects it and the file pass can skip it by its text.

#include <QString>
#include <QStringList>

inline const QString& allSongsEntry()
{
    static const QString text = QStringLiteral("ALL SONGS");
    return text;
}

// True when a comes before b in the directory list.
bool directoryEntryLess(const QString& a, const QString& b);
void sortDirectoryList(QStringList& entries);
