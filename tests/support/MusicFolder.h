#pragma once
// A user whose music folder (XDG_MUSIC_DIR) is somewhere of their own, for one scope:
// a user-dirs.dirs in a temporary XDG_CONFIG_HOME.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class MusicFolder {
public:
    explicit MusicFolder(const QString& music)
        : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
        dirs.open(QIODevice::WriteOnly);
        dirs.write("XDG_MUSIC_DIR=\"" + music.toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    ~MusicFolder() { qputenv("XDG_CONFIG_HOME", m_old); }
    MusicFolder(const MusicFolder&) = delete;
    MusicFolder& operator=(const MusicFolder&) = delete;

private:
    QTemporaryDir m_config;
    QByteArray m_old;
};
