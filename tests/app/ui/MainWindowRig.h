#pragma once
// The main window on its first start, as the tests see it: a temporary home with no
// database (the start-up scan walks only a music folder of the test's own), the null
// sound card, virtual time, scripted answers to message boxes and file dialogs (or real
// message boxes, answered with the mouse by a BoxUser).

#include "app/BitmapStatics.h"
#include "app/MainControlIds.h"
#include "app/MainDialog.h"
#include "app/QtServices.h"
#include "library/Id3v1.h"
#include "library/SongLibrary.h"
#include "library/TagFile.h"
#include "platform/Messages.h"
#include "platform/FileDialogs.h"
#include "platform/VirtualClock.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// A user answering the modal boxes that open, as under a window manager: the button
// that opened a box is let go over the window below it, then the mouse is pressed and
// released on one of the box's buttons, both through the window system as real input
// arrives.  A box that ignores the mouse, or one nobody expected, is closed by the test
// itself, so that the test fails on `ignored` or `unexpected` instead of waiting for ever.
class BoxUser : public QObject {
public:
    BoxUser()
    {
        m_watch.setInterval(1);
        connect(&m_watch, &QTimer::timeout, this, &BoxUser::look);
        m_watch.start();
    }

    // Answers the next box with this button.  pressedOn: the window that the press
    // opening the box went to, let go of first (none for a box that a release opens).
    void answerNext(QMessageBox::StandardButton button, QWindow* pressedOn = nullptr, QPoint pressedAt = {})
    {
        m_answers.append({ button, pressedOn, pressedAt });
    }

    QStringList texts; // the text of each box that opened, in order
    int ignored = 0;   // boxes whose button did not take the mouse
    int unexpected = 0;
    int underDragCursor = 0; // boxes that opened under a cursor set for a drag

private:
    struct Answer {
        QMessageBox::StandardButton button;
        QPointer<QWindow> pressedOn;
        QPoint pressedAt;
    };

    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle())
            return;
        texts << box->text();
        if (QGuiApplication::overrideCursor())
            ++underDragCursor;
        if (m_answers.isEmpty()) {
            ++unexpected;
            box->done(QMessageBox::Cancel);
            return;
        }
        const Answer answer = m_answers.takeFirst();
        if (answer.pressedOn)
            QTest::mouseRelease(answer.pressedOn, Qt::LeftButton, {}, answer.pressedAt);
        if (QAbstractButton* target = box->button(answer.button))
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, target->mapTo(box, target->rect().center()));
        if (box->isVisible()) {
            ++ignored;
            box->done(QMessageBox::Cancel);
        }
    }

    QTimer m_watch;
    QList<Answer> m_answers;
};

// A control of the main window by its id, as the user finds it on the screen.
template <typename T = QWidget>
T* controlOf(const QWidget& window, int id)
{
    return window.findChild<T*>(QString::number(id));
}

// The transport bitmaps by index in the order Play, Stop, Pause, Skip, Equalizer,
// Refresh (ctl::kTransportBitmaps).
inline CTransportBitmap* transportBitmap(const QWidget& window, int index)
{
    return controlOf<CTransportBitmap>(window, ctl::kTransportBitmaps.at(size_t(index)));
}
inline QList<CTransportBitmap*> transportBitmaps(const QWidget& window)
{
    QList<CTransportBitmap*> bitmaps;
    for (int id : ctl::kTransportBitmaps)
        bitmaps << controlOf<CTransportBitmap>(window, id);
    return bitmaps;
}

struct MainWindowRig {
    enum class Boxes { Scripted, Real };

    TestHome home;
    QTemporaryDir music;
    VirtualClock clock;
    ScriptedMessages messages;
    QtMessageService realBoxes;
    ScriptedFileDialogs dialogs;
    SettingsStore store { home.paths().settingsFile() };
    Services services;
    std::unique_ptr<CMainDialog> window;

    explicit MainWindowRig(Boxes boxes = Boxes::Scripted)
        : services { clock, boxes == Boxes::Real ? static_cast<MessageService&>(realBoxes) : messages, dialogs,
                     home.paths() }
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
