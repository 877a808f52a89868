#pragma once
// What a tag save may change in a song file, checked by the tag targets.
//
// A save replaces the ID3v2 tag in front and the ID3v1 tag at the end, and nothing
// else.  Which bytes were tags is decided here from the formats' definitions alone, not
// with the program's own functions, so a reader that took audio for a tag shows up as
// audio lost.

#include "FuzzTarget.h"

#include "library/Id3v1.h"
#include "library/Id3v2Tag.h"

#include <QByteArrayView>

// The length of the ID3v1 tag at the end of file: 128 bytes beginning with "TAG", or 0.
inline qsizetype id3v1Length(QByteArrayView file)
{
    return file.size() >= 128 && file.last(128).startsWith("TAG") ? 128 : 0;
}

// The length of the well-formed ID3v2 tag that file begins with, or 0: "ID3", major
// version 2, 3 or 4, a revision below FF, only the flags its version defines (2.2:
// unsynchronisation and compression; 2.3: unsynchronisation, extended header and
// experimental; 2.4: those and a footer), four size bytes of 7 bits each, giving a size
// above 0 (a tag holds a frame); the tag's header, its size and a 2.4 footer must end
// before the ID3v1 tag.
inline qsizetype wellFormedId3v2Length(QByteArrayView file)
{
    if (file.size() < 10 || !file.startsWith("ID3"))
        return 0;
    const auto at = [&](int i) { return unsigned(static_cast<unsigned char>(file[i])); };
    const unsigned major = at(3);
    if (major < 2 || major > 4 || at(4) == 0xFF)
        return 0;
    const unsigned undefined[] = { 0x3F, 0x1F, 0x0F };
    if ((at(5) & undefined[major - 2]) != 0)
        return 0;
    qint64 length = 10;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        if (at(i) > 0x7F)
            return 0;
        size = size * 128 + at(i);
    }
    if (size == 0)
        return 0;
    length += size;
    if (major == 4 && (at(5) & 0x10))
        length += 10;
    return length <= file.size() - id3v1Length(file) ? qsizetype(length) : 0;
}

// After a save of before: a new ID3v2 tag (or none) that says its own length, then the
// bytes that were neither tag exactly as they were, then an ID3v1 tag.
inline void checkOnlyTagsChanged(QByteArrayView before, QByteArrayView after)
{
    const qsizetype front = wellFormedId3v2Length(before);
    const QByteArrayView audio = before.sliced(front, before.size() - front - id3v1Length(before));
    const qsizetype newFront = after.size() - audio.size() - kTagSize;
    FUZZ_CHECK(newFront >= 0);
    if (newFront > 0)
        FUZZ_CHECK(id3v2TagSize(after) == newFront);
    FUZZ_CHECK(after.sliced(newFront, audio.size()) == audio);
    FUZZ_CHECK(after.last(kTagSize).startsWith("TAG"));
}
