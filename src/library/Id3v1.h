#pragma once
// The ID3v1 tag: the last 128 bytes of an MP3 file.
//
//   offset  size  field
//        0     3  "TAG" when a tag is present (case-sensitive)
//        3    30  title         (Latin-1; ends at its first 0 byte or after 30 bytes)
//       33    30  artist
//       63    30  album
//       93     4  year          (decimal digits)
//       97    30  comment       our BPM: "!" then the number in decimal
//      127     1  genre         index into the genre table; 128..255 none
//
// Pure functions over bytes; reading and writing files is TagFile.h.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

inline constexpr int kTagSize = 128;

namespace TagOffset {
inline constexpr int Title = 3;
inline constexpr int Artist = 33;
inline constexpr int Album = 63;
inline constexpr int Year = 93;
inline constexpr int Comment = 97;
inline constexpr int Genre = 127;
inline constexpr int TextWidth = 30;
inline constexpr int YearWidth = 4;
} // namespace TagOffset

struct Id3v1Tag {
    bool present = false; // the bytes begin with "TAG"; without it every field is empty/0
    QString title;
    QString artist;
    QString album;
    std::int32_t year = 0;
    std::int32_t bpm = 0;
    QString genre;
};

// The tag held in exactly kTagSize bytes (anything else reads as no tag).
Id3v1Tag parseId3v1(QByteArrayView tag);

// A text field: up to its first 0 byte, trailing white space removed.
QString tagFieldText(QByteArrayView field);
// The decimal value of the leading digits; 0 when there are none.
std::int32_t leadingNumber(QByteArrayView text);
// The BPM kept in a comment: "!" then up to three digits ("!128" 128, "!1280" 128,
// "!12" 12, "!x" 0); 0 when the comment does not begin with "!".
std::int32_t bpmFromComment(QByteArrayView comment);

// What the tag editor writes.
struct TagEdit {
    QString title;
    QString artist;
    QString album;
    std::int32_t bpm = 0;
    int genreIndex = -1; // -1: the genre byte is left as it was
    // With genreIndex -1: a genre name the table lacks (from an ID3v2 tag), kept as it
    // stands where a name can be stored; the genre byte becomes "Other".
    QString genreName {};
};

// The 128 bytes of a tag carrying edit: "TAG", the three texts (the first 30 bytes of
// their nearest Latin-1 form, 0-padded), the comment "!" and the BPM (0-padded), the
// genre byte when one is chosen ("Other" for a name the table lacks).  The year and, with no genre chosen, the genre byte come from base, the tag
// being replaced (a new tag's base is blankTag()).
QByteArray composeTag(QByteArrayView base, const TagEdit& edit);
// A new tag's bytes before the editor's fields: "TAG", zeros, and genre 255 (none).
QByteArray blankTag();
