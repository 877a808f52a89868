#pragma once
// The main player on the session bus as org.mpris.MediaPlayer2.spinhall, so desktop
// media keys and playerctl drive Spinhall as they drive every Linux player.
//
// Play, Pause, PlayPause, Stop and Next act exactly as the transport bitmaps (Next is
// Skip).  PlaybackStatus, Metadata and Position reflect the current deck; changes are
// announced with PropertiesChanged, checked on a 250 ms timer of the clock service.
// OpenUri queues a file (an MP3 file or a play list) on the play list: a second start
// with files hands them over this way.  Without a session bus the program runs
// normally: start() returns false.

#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class CSongArray;
class MainPlayer;

// What the bus sees of the player, taken fresh on each question.
struct MprisSnapshot {
    QString status = QStringLiteral("Stopped"); // "Playing", "Paused", "Stopped"
    QString path;                                // the current song's file, empty when none
    QString title, artist, album;
    qint64 lengthUs = 0;
    qint64 positionUs = 0;
    int trackNumber = 0; // changes with every song started
};

MprisSnapshot mprisSnapshot(MainPlayer& player, const CSongArray& songs);

// The desktop entry's identifier (its file name without ".desktop"), also the
// application's identifier on the desktop.
QString desktopFileId();
// What OpenUri takes: MP3 files and M3U and PLS play lists.
QStringList openedMimeTypes();

// Hands the files to a Spinhall already running in this session (through OpenUri, then
// Raise) and waits up to five seconds for its answers.  With an owner given, only the
// process of that id counts as running: another copy (on another data folder) is not
// handed anything.
enum class Handover { NoneRunning, Taken, NoAnswer };
Handover openInRunningInstance(const QStringList& paths, const QString& connectionName = QString(), qint64 owner = 0);
// The MPRIS Metadata map of a snapshot.
QVariantMap mprisMetadata(const MprisSnapshot& s);

class MprisService : public QObject {
    Q_OBJECT
public:
    MprisService(MainPlayer& player, const CSongArray& songs, Clock& clock, QObject* parent = nullptr);
    ~MprisService() override;

    // Registers the service and its object on the session bus (or on the named
    // connection, for tests).  False when there is no bus or the name is taken.
    bool start(const QString& connectionName = QString());
    void stop();

    MprisSnapshot snapshot() const;

    // MediaPlayer2.Player methods, as the adaptor calls them.
    void play();
    void pause();
    void playPause();
    void stopPlayback();
    void next();
    // A local file ("file://" address, percent-encoded bytes) to open: announced with
    // openRequested; anything else is ignored.
    void openUri(const QString& uri);

signals:
    void raiseRequested();
    void quitRequested();
    // Files the desktop asks to open (a second start with files, OpenUri).
    void openRequested(const QStringList& paths);

private:
    void checkForChanges();

    MainPlayer& m_player;
    const CSongArray& m_songs;
    Clock& m_clock;
    QString m_connection;
    bool m_registered = false;
    TimerId m_timer = 0;
    MprisSnapshot m_last;
};
