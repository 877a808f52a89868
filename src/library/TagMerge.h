#pragma once
// What the library keeps of a song's two tags.
//
// The ID3v1 tag holds wherever it has a value.  The ID3v2 tag fills each field that the
// ID3v1 tag lacks or leaves blank (BPM 0 counts as blank), and it also gives the whole
// text where the ID3v1 field is just its ID3v1 form: the nearest Latin-1 form cut to
// 30 bytes, or "Other" for a genre the table lacks, as our own tag editor writes them.
// Where both tags hold different texts, the ID3v1 one is kept.

#include "library/Id3v1.h"
#include "library/Id3v2Tag.h"

#include <QString>
#include <QStringList>

class CSongRecord;

// The library's field from the ID3v1 text and the ID3v2 text.
QString mergedText(const QString& id3v1, const QString& id3v2);
// The same for the genre names.
QString mergedGenre(const QString& id3v1, const QString& id3v2);

// Title, artist, album, year, BPM and genre of the record from both tags.
void applyTags(CSongRecord& song, const Id3v1Tag& v1, const Id3v2Fields& v2);

// The genre of an ID3v2 genre frame's values: the first that names one.  A number, or a
// number in brackets as ID3v2.3 writes it ("(13)"), is the table's entry (numbers from
// 128 name none); "(RX)" and "(CR)" are Remix and Cover; a name is matched to the table
// ignoring letter case and otherwise kept as it stands.
QString genreFromId3v2(const QStringList& values);
// The BPM of a TBPM text: a number, rounded ("127.6" 128); 0 when it is not a number
// from 1 to 999.
std::int32_t bpmFromTbpm(const QString& text);

// True when the ID3v1 tag alone cannot hold the edit: a text beyond Latin-1, or a genre
// name the table lacks.
bool editNeedsId3v2(const TagEdit& edit);
