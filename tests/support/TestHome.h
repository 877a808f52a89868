#pragma once
// A temporary portable home (SPINHALL_HOME) for one test: settings and data files land
// in a fresh folder that is removed afterwards.

#include "platform/AppPaths.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class TestHome {
public:
    TestHome();
    ~TestHome();
    QString dir() const { return m_dir.path(); }
    AppPaths paths() const { return AppPaths::portable(m_dir.path()); }
    // A path inside the folder.
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // What the program itself runs with on this home: the null card, the offscreen
    // platform and no session bus.
    QProcessEnvironment programEnvironment() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

// Absolute path of a build-time MP3 fixture, e.g. fixturePath("tone440_stereo_44k").
QString fixturePath(const QString& name);
