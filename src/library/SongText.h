#pragma once
// The kinds of 8-bit text in the library's files.
//
// File-system names: bytes kept exactly (see platform/FileNames.h).
//
// ID3v1 fields: Latin-1.  A text written into one takes its nearest Latin-1 form:
// Latin-1 characters as they are, others by their compatibility decomposition without
// accents ("ő" o, "ﬁ" fi) or a few usual stand-ins (typographic quotes and dashes,
// "Œ" OE, "Ł" L), and "?" where there is none (Cyrillic, Japanese).
//
// Tag texts in the song database: the full text, in a form that keeps every database
// written before byte for byte.  A text whose characters are all Latin-1 is written as
// its Latin-1 bytes, as it always was.  Any other text is written as the three bytes
// EF BB BF (the UTF-8 byte-order mark, "ï»¿" when read as Latin-1) followed by its UTF-8
// bytes.  A reader takes bytes that begin with the mark for UTF-8 only when they are
// exactly what the writer makes for some text; all other bytes read as Latin-1.  So a
// stored string reads back as the text that was written, and writing what was read
// gives the same bytes again, whatever the bytes were.  (A Latin-1 text that would
// itself be mistaken for the UTF-8 form, which means it begins with "ï»¿", is written in
// the UTF-8 form.)

#include "platform/FileNames.h"

#include <QByteArray>
#include <QString>

inline QByteArray pathBytes(const QString& path)
{
    return encodeFileName(path);
}

inline QString pathFromBytes(QByteArrayView bytes)
{
    return decodeFileName(bytes);
}

// Database form of a tag text, and back.
QByteArray tagTextBytes(QStringView text);
QString tagTextFromBytes(QByteArrayView bytes);
// True when the database form of text is the marked UTF-8 form.
bool needsUtf8Form(QStringView text);

// ID3v1 field text, and back.
QByteArray latin1Form(QStringView text);
inline QString id3v1Text(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}
// True when every character of text is Latin-1 (latin1Form gives it unchanged).
bool isLatin1Text(QStringView text);
