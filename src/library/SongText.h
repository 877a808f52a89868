#pragma once
// The two kinds of 8-bit text in the library's files: file-system names (bytes kept
// exactly, see platform/FileNames.h) and tag texts (Latin-1, as ID3v1 stores them; a
// character outside Latin-1 is written as "?").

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

inline QByteArray tagTextBytes(const QString& text)
{
    return text.toLatin1();
}

inline QString tagTextFromBytes(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}
