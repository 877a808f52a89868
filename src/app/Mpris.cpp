/*
 * Translates between the session bus and the main player in both directions. Calls from the bus
 * arrive at two adaptors, which pass them to MprisService; it presses the player's buttons or
 * emits a signal for the application to act on. In the other direction a snapshot of the player
 * answers property reads, and a timer compares it with the previous one to announce changes. A
 * second program start uses the same names as a client, to hand its files to the service that is
 * already registered.
 */
#include "app/Mpris.h"

#include "app/player/MainPlayer.h"
#include "audio/SongDecoder.h"
#include "library/CSongArray.h"

#include "platform/FileNames.h"
#include "playlists/ShellDrop.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace {

const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.spinhall");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// An empty name means the session bus. Any other name must belong to a connection already opened
// under it, since this constructor opens none; an unknown name gives a connection that is not
// connected.
QDBusConnection busFor(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ uriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    // Qt finds an adaptor as a child of the exported object, so the service has to be the parent;
    // it also deletes the adaptor.
    explicit MprisRootAdaptor(MprisService* service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    {
    }
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Spinhall"); }
    QString desktopEntry() const { return desktopFileId(); }
    QStringList uriSchemes() const { return { QStringLiteral("file") }; }
    QStringList mimeTypes() const { return openedMimeTypes(); }

public slots:
    // Raise and Quit only emit signals, so their effect depends on what is connected to the
    // service.
    void Raise() { emit m_service->raiseRequested(); }
    void Quit() { emit m_service->quitRequested(); }

private:
    MprisService* m_service;
};

// org.mpris.MediaPlayer2.Player
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit MprisPlayerAdaptor(MprisService* service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    {
    }
    QString playbackStatus() const { return m_service->snapshot().status; }
    // Also read as MinimumRate and MaximumRate: with both limits at 1.0, clients see that the
    // speed cannot be changed over the bus.
    double rate() const { return 1.0; }
    QVariantMap metadata() const { return mprisMetadata(m_service->snapshot()); }
    double volume() const { return 1.0; }
    qlonglong position() const { return m_service->snapshot().positionUs; }
    // Shared by the capability properties with fixed answers, which do not depend on whether a
    // song is loaded.
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    void Next() { m_service->next(); }
    // The interface requires this method, but CanGoPrevious is false, so a call does nothing. Seek
    // and SetPosition are empty for the same reason, with CanSeek false.
    void Previous() { }
    void Pause() { m_service->pause(); }
    void PlayPause() { m_service->playPause(); }
    void Stop() { m_service->stopPlayback(); }
    void Play() { m_service->play(); }
    void Seek(qlonglong) { }
    void SetPosition(const QDBusObjectPath&, qlonglong) { }
    void OpenUri(const QString& uri) { m_service->openUri(uri); }

signals:
    void Seeked(qlonglong position);

private:
    MprisService* m_service;
};

// Builds the snapshot from the player's flags, the library record and the current channel. Fields
// that cannot be filled keep their defaults, so a stopped player gives "Stopped", an empty path
// and zeros.
MprisSnapshot mprisSnapshot(MainPlayer& player, const CSongArray& songs)
{
    MprisSnapshot s;
    if (player.m_bPlayerOn)
        s.status = player.m_bPaused ? QStringLiteral("Paused") : QStringLiteral("Playing");
    CPlayerChannel& channel = player.CurrentChannel();
    // Leaves only when the player is neither on nor paused. Off but paused, it still reports the
    // song, with the status "Stopped".
    if (!player.m_bPlayerOn && !player.m_bPaused)
        return s;
    s.path = player.NowPlayingPath();
    if (const CSongRecord* song = songs.FindByPath(s.path)) {
        s.title = song->GetTitle();
        s.artist = song->GetArtist();
        s.album = song->GetAlbum();
    }
    // Covers both a file that is not in the library and a record without a title.
    if (s.title.isEmpty())
        s.title = player.NowPlayingName();
    // MPRIS counts in microseconds. The value is widened before multiplying because an hour,
    // 3600000 ms, becomes 3600000000, more than a 32-bit int holds.
    s.lengthUs = qint64(channel.DurationMs()) * 1000;
    // Without a decoder the bytes played cannot be turned into time, and the position stays 0.
    if (const SongDecoder* decoder = channel.Decoder())
        s.positionUs = qint64(decoder->BytesToMs(channel.Played())) * 1000;
    s.trackNumber = player.SongsStarted();
    return s;
}

QVariantMap mprisMetadata(const MprisSnapshot& s)
{
    QVariantMap m;
    if (s.path.isEmpty()) {
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack")));
        return m;
    }
    // The id comes from the start counter, not the file, so playing the same file again gives a
    // new track. Number 3 becomes /org/spinhall/track/3; a file path could hold characters that
    // D-Bus object paths forbid.
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/spinhall/track/%1").arg(s.trackNumber))));
    m.insert(QStringLiteral("mpris:length"), s.lengthUs);
    m.insert(QStringLiteral("xesam:title"), s.title);
    // MPRIS defines the artist as a list of strings, so even a single name is wrapped in one. An
    // empty artist or album is left out of the map.
    if (!s.artist.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList { s.artist });
    if (!s.album.isEmpty())
        m.insert(QStringLiteral("xesam:album"), s.album);
    m.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(s.path).toString());
    return m;
}

MprisService::MprisService(MainPlayer& player, const CSongArray& songs, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_songs(songs)
    , m_clock(clock)
{
    // The adaptors must exist before start() exports this object. No pointers are kept, because
    // the service is their parent.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    stop();
}

bool MprisService::start(const QString& connectionName)
{
    QDBusConnection bus = busFor(connectionName);
    if (!bus.isConnected())
        return false;
    // The object goes up before the name, so a client that sees the name appear can call the
    // object at once. If the name is refused, the object is taken down again and the service is as
    // before.
    if (!bus.registerObject(kObjectPath, this))
        return false;
    if (!bus.registerService(kServiceName)) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    m_connection = connectionName;
    m_registered = true;
    // The baseline is taken before the timer starts, so the first check announces only what
    // changed since registration.
    m_last = snapshot();
    m_timer = m_clock.startTimer(250, [this] { checkForChanges(); });
    return true;
}

// May be called repeatedly, or after a failed start(): the timer id and m_registered show what
// there is to undo. The destructor relies on this.
void MprisService::stop()
{
    if (m_timer) {
        m_clock.stopTimer(m_timer);
        m_timer = 0;
    }
    if (!m_registered)
        return;
    QDBusConnection bus = busFor(m_connection);
    bus.unregisterService(kServiceName);
    bus.unregisterObject(kObjectPath);
    m_registered = false;
}

void MprisService::openUri(const QString& uri)
{
    const QStringList paths = localFilesFromUrls({ QUrl(uri) });
    if (!paths.isEmpty())
        emit openRequested(paths);
}

QString desktopFileId()
{
    return QStringLiteral("org.quillon.Spinhall");
}

QStringList openedMimeTypes()
{
    return { QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-mpegurl"), QStringLiteral("audio/mpegurl"),
             QStringLiteral("application/vnd.apple.mpegurl"), QStringLiteral("audio/x-scpls") };
}

// Finds the running service, sends it one OpenUri for each path and then Raise, and waits for the
// replies. Without paths it still sends Raise.
Handover openInRunningInstance(const QStringList& paths, const QString& connectionName, qint64 owner)
{
    QDBusConnection bus = busFor(connectionName);
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kServiceName).value())
        return Handover::NoneRunning;
    // Owner 0 accepts whichever process holds the name; otherwise its process id must match.
    if (owner != 0 && qint64(bus.interface()->servicePid(kServiceName).value()) != owner)
        return Handover::NoneRunning;
    // The calls are answered while this waits, so it works even when the service lives
    // in this very process.
    QList<QDBusPendingCall> calls;
    for (const QString& path : paths) {
        QDBusMessage open = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kPlayerInterface,
                                                           QStringLiteral("OpenUri"));
        open << QString::fromLatin1("file://" + encodeFileName(path).toPercentEncoding("/"));
        calls.append(bus.asyncCall(open));
    }
    calls.append(bus.asyncCall(QDBusMessage::createMethodCall(kServiceName, kObjectPath,
                                                              QStringLiteral("org.mpris.MediaPlayer2"),
                                                              QStringLiteral("Raise"))));
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(5000);
    bool ok = true;
    for (const QDBusPendingCall& call : calls) {
        QDBusPendingCallWatcher watcher(call);
        // A call answered during an earlier wait needs no wait of its own.
        if (!watcher.isFinished()) {
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // One failed or unanswered call makes the whole result NoAnswer, even if other files were
        // accepted.
        ok = ok && watcher.isFinished() && !watcher.isError();
    }
    return ok ? Handover::Taken : Handover::NoAnswer;
}

MprisSnapshot MprisService::snapshot() const
{
    return mprisSnapshot(m_player, m_songs);
}

void MprisService::play()
{
    m_player.PressPlay();
}

void MprisService::pause()
{
    m_player.PressPause();
}

void MprisService::playPause()
{
    // Decides by the Play button's lamp, not by the status that the bus reports.
    if (m_player.m_bPlayLit)
        m_player.PressPause();
    else
        m_player.PressPlay();
}

void MprisService::stopPlayback()
{
    // The player splits a button into press and release, so a click takes both calls, in this
    // order; next() does the same.
    m_player.PressStop();
    m_player.ReleaseStop();
}

void MprisService::next()
{
    m_player.PressSkip();
    m_player.ReleaseSkip();
}

// Runs on the timer and sends at most one signal for all differences found. The position is not
// compared, since it moves on during play and MPRIS clients read it when they need it.
void MprisService::checkForChanges()
{
    const MprisSnapshot now = snapshot();
    QVariantMap changed;
    if (now.status != m_last.status)
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    // The title is compared too, so retitling the current song in the library is announced. A
    // change of artist or album alone is not.
    if (now.path != m_last.path || now.trackNumber != m_last.trackNumber || now.title != m_last.title)
        changed.insert(QStringLiteral("Metadata"), mprisMetadata(now));
    // Stored even when nothing is sent, so each difference is reported once.
    m_last = now;
    if (changed.isEmpty() || !m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties changed without
    // a value, here none. Qt's adaptors do not send this signal themselves, so it is built by
    // hand.
    signal << kPlayerInterface << changed << QStringList();
    busFor(m_connection).send(signal);
}

#include "Mpris.moc"
