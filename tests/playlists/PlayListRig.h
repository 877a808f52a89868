#pragma once
// Real song files for the play list tests: build-time MP3 fixtures copied into a
// temporary folder, and a library of records pointing at them.

#include "library/CSongArray.h"
#include "playlists/PlayListModel.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

struct PlayListRig {
    TestHome home;
    CSongArray songs;
    PlayListModel list;

    // Copies a fixture to home/relPath and returns the full path.
    QString copyFixture(const QString& relPath, const QString& fixture = QStringLiteral("tone440_stereo_44k"))
    {
        const QString path = home.file(relPath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        return QFile::copy(fixturePath(fixture), path) ? path : QString();
    }

    // A library song at home/relDir/name made from the fixture; identifiers 0, 1, 2...
    CSongRecord* addSong(const QString& relDir, const QString& name, const QString& artist = {}, int bpm = 0,
                         const QString& fixture = QStringLiteral("tone440_stereo_44k"))
    {
        const QString path = copyFixture(relDir + QLatin1Char('/') + name, fixture);
        auto r = std::make_unique<CSongRecord>();
        r->SetSongId(std::int32_t(songs.GetSize()));
        r->SetDirectory(QFileInfo(path).absolutePath() + QLatin1Char('/'));
        r->SetFileName(name);
        r->SetArtist(artist);
        r->SetBpm(bpm);
        return songs.Add(std::move(r));
    }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const PlayListEntry& e : list.Entries())
            out << e.text;
        return out;
    }
};
