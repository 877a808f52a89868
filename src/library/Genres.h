#pragma once
// The genre table of ID3v1 tags: 128 names indexed by the tag's genre byte.  A byte of
// 128 to 255 means no genre.  Indices 126 and 127 both read "Undefined".

#include <QList>
#include <QString>

class QStandardItemModel;

inline constexpr int kGenreCount = 128;
inline constexpr int kOtherGenre = 12; // "Other": the byte for a name the table lacks

// The name for a genre byte; empty for 128 to 255 (and anything outside 0..255).
QString genreName(int index);
// The first index whose name is name (exact); -1 for an empty or unknown name.
int genreIndexOf(const QString& name);
// The same with letter case ignored ("dance" 3), for names other programs wrote.
int genreIndexByName(const QString& name);

struct GenreEntry {
    QString name;
    int index = 0;
};
// The names in the order of the sorted genre list: case-insensitive, equal names in
// index order (so the first "Undefined" is 126).
QList<GenreEntry> sortedGenreEntries();

// Fills the genre combo box's model: one item per name in sorted order, its text the
// name and its Qt::UserRole data (QComboBox's item data) the table index.
void FillGenreList(QStandardItemModel& model);
