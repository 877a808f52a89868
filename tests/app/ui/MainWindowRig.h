#pragma once
// The main window on its first start, as the tests see it: a temporary home with no
// database (the start-up scan walks only a music folder of the test's own), the null
// sound card, virtual time, scripted answers to message boxes and file dialogs.

#include "app/MainDialog.h"
#include "library/Id3v1.h"
#include "library/SongLibrary.h"
#include "library/TagFile.h"
#include "platform/Messages.h"
#include "platform/FileDialogs.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct MainWindowRig {
    TestHome home;
    QTemporaryDir music;
    VirtualClock clock;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    SettingsStore store { home.paths().settingsFile() };
    Services services { clock, messages, dialogs, home.paths() };
    std::unique_ptr<CMainDialog> window;

    MainWindowRig()
    {
        if (!qEnvironmentVariableIsSet("SPINHALL_AUDIO"))
            qputenv("SPINHALL_AUDIO", "null");
        CRegistrySettings reg(store);
        reg.OpenOrCreate(SettingsKeys::MusicFolders);
        reg.WriteString(QStringLiteral("Folder1"), musicFolder());
    }

    ~MainWindowRig()
    {
        // The window and the scan's dialog (deleted later) stop their timers on the
        // clock: they go before it.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString musicFolder() const { return music.path() + QLatin1Char('/'); }

    // Copies a fixture into the music folder (or a folder below it) with this tag.
    QString addSong(const QString& fileName, const TagEdit& tag, const QString& folder = QString())
    {
        const QString dir = folder.isEmpty() ? musicFolder() : musicFolder() + folder + QLatin1Char('/');
        QDir().mkpath(dir);
        const QString path = dir + fileName;
        if (!QFile::copy(fixturePath(QStringLiteral("tone440_stereo_44k")), path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return writeTag(path, tag) == TagWriteResult::Written ? path : QString();
    }

    // A stored setting, as an earlier run would have left it.
    void storeString(const QString& key, const QString& name, const QString& value)
    {
        CRegistrySettings reg(store);
        reg.OpenOrCreate(key);
        reg.WriteString(name, value);
    }
    void storeDword(const QString& key, const QString& name, std::uint32_t value)
    {
        CRegistrySettings reg(store);
        reg.OpenOrCreate(key);
        reg.WriteDword(name, value);
    }

    // Makes the window and runs its start-up to the end of the first scan.
    CMainDialog& start()
    {
        window = std::make_unique<CMainDialog>(services, store);
        window->OnInitDialog();
        clock.advance(0); // the scan starts from the event loop
        clock.advanceUntil([this] { return !window->library().IsScanning() && window->isVisible(); }, 10000, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return *window;
    }

    template <typename T = QWidget>
    T* control(int id) const
    {
        return window->findChild<T*>(QString::number(id));
    }
    QRect rectOf(int id) const
    {
        const QWidget* w = control(id);
        return w ? w->geometry() : QRect();
    }
};
