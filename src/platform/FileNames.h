#pragma once
// File names as the file system holds them: bytes.
//
// Qt's QFile::decodeName turns bytes that are not valid UTF-8 into U+FFFD, so such a
// name cannot be opened again or written back unchanged.  decodeFileName keeps each of
// those bytes as a lone surrogate U+DC80..U+DCFF (the "surrogate escape" scheme) and
// encodeFileName turns them back into the same byte: encode(decode(b)) == b for any
// bytes b.  Valid UTF-8 decodes as usual.
//
// A path decoded here must be opened through encodeFileName (POSIX open, or
// QFile::open(int fd, ...)): QFile(QString) would encode the escapes as U+FFFD.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

// The name as a message can show it: a line feed, carriage return or tab as \n, \r or
// \t, any other control character and any byte that is not UTF-8 as \xNN.
QString printableFileName(QStringView name);
