#pragma once
// Real song files for the library tests: a build-time MP3 fixture, optionally followed
// by an ID3v1 tag written here byte by byte.

#include "library/CSongRecord.h"
#include "support/TestHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <optional>

struct TagBytes {
    QByteArray title;
    QByteArray artist;
    QByteArray album;
    QByteArray year;
    QByteArray comment;
    unsigned char genre = 255;
};

inline QByteArray makeTag(const TagBytes& t)
{
    QByteArray tag(128, '\0');
    std::memcpy(tag.data(), "TAG", 3);
    auto put = [&](int offset, int width, const QByteArray& text) {
        std::memcpy(tag.data() + offset, text.constData(), size_t(std::min<qsizetype>(width, text.size())));
    };
    put(3, 30, t.title);
    put(33, 30, t.artist);
    put(63, 30, t.album);
    put(93, 4, t.year);
    put(97, 30, t.comment);
    tag[127] = char(t.genre);
    return tag;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The audio of a fixture (no tag of its own).
inline const QByteArray& fixtureAudio()
{
    static const QByteArray audio = readBytes(fixturePath(QStringLiteral("short_stereo_44k")));
    return audio;
}

// Writes a song file: fixture audio, then the tag when one is given.
inline bool writeSong(const QString& path, const std::optional<TagBytes>& tag = std::nullopt)
{
    return writeBytes(path, tag ? fixtureAudio() + makeTag(*tag) : fixtureAudio());
}

// A record as a scan or a database load makes it, with no file behind it.
inline std::unique_ptr<CSongRecord> song(std::int32_t id, const QString& dir, const QString& name)
{
    auto s = std::make_unique<CSongRecord>();
    s->SetSongId(id);
    s->SetDirectory(dir);
    s->SetFileName(name);
    return s;
}
