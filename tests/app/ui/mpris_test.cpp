// The main player on a private session bus: a second connection plays the desktop's
// part (media keys, playerctl) and drives the player through MPRIS.

#include "../player/PlayerRig.h"
#include "app/Mpris.h"
#include "platform/FileNames.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QProcess>
#include <QtTest>

// Runs a private dbus-daemon and holds two named connections to it in one process, "player" for
// the MprisService under test and "desktop" for the caller. The bus tests build a PlayerRig with a
// service on it, send D-Bus calls through the helpers at the end of the class, and compare the
// replies with the player's own state. Time is the rig's clock, which moves when a test advances
// it. Since the connections are looked up by name, initTestCase() has to succeed before any of
// this works.
class MprisTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // --nofork keeps the daemon as this direct child, so that the kill() in cleanupTestCase()
        // reaches it, and --print-address=1 writes its address to standard output, where
        // readLine() picks it up.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        QVERIFY2(m_bus.waitForReadyRead(10000), "dbus-daemon did not start");
        const QString address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Qt keeps a connection under its name after this temporary object is gone, until
        // disconnectFromBus(); the tests fetch it again with QDBusConnection(name).
        QVERIFY(QDBusConnection::connectToBus(address, QStringLiteral("player")).isConnected());
        QVERIFY(QDBusConnection::connectToBus(address, QStringLiteral("desktop")).isConnected());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        m_bus.kill();
        // A QProcess must not be destroyed while its child still runs, so the end of the daemon is
        // waited for.
        m_bus.waitForFinished();
    }

    void theTransportAndTheCurrentSongAreOnTheBus()
    {
        PlayerRig rig;
        const CSongRecord* first = rig.addSong("ramp_60s_stereo_44k", "first.mp3");
        rig.append(first);
        rig.append(rig.addSong("tone_60s_stereo_44k_vbr", "second.mp3"));
        MprisService service(*rig.player, rig.songs, rig.clock);
        QVERIFY(service.start(QStringLiteral("player")));

        const Remote player { QDBusConnection(QStringLiteral("desktop")), QStringLiteral("org.mpris.MediaPlayer2.Player") };
        QCOMPARE(property(player, "PlaybackStatus").toString(), QStringLiteral("Stopped"));

        call(player, "Play");
        QVERIFY(rig.player->m_bPlayLit);
        QCOMPARE(property(player, "PlaybackStatus").toString(), QStringLiteral("Playing"));
        rig.clock.advance(2000);
        // The map arrives as a D-Bus argument still to be unpacked, hence qdbus_cast instead of
        // toMap().
        const QVariantMap metadata = qdbus_cast<QVariantMap>(property(player, "Metadata"));
        QCOMPARE(metadata.value("xesam:url").toString(), QUrl::fromLocalFile(first->GetFullPath()).toString());
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("first.mp3"));
        QVERIFY(metadata.value("mpris:length").toLongLong() > 59000000);
        const qlonglong position = property(player, "Position").toLongLong();
        // MPRIS counts in microseconds: 2000 ms on the clock is at most 2000000, and the lower
        // bound lets the position lag by up to 100 ms. The length above is likewise 59 s or more
        // for a 60 s song.
        QVERIFY2(position >= 1900000 && position <= 2000000, qPrintable(QString::number(position)));

        call(player, "PlayPause");
        QCOMPARE(property(player, "PlaybackStatus").toString(), QStringLiteral("Paused"));
        call(player, "PlayPause");
        QCOMPARE(property(player, "PlaybackStatus").toString(), QStringLiteral("Playing"));

        // Next is the Skip bitmap: a mix into the next song.
        call(player, "Next");
        QVERIFY(rig.player->IsMixing());
        QVERIFY(rig.clock.advanceUntil([&] { return !rig.player->IsMixing(); }, 10000, 10));
        QCOMPARE(rig.player->NowPlayingName(), QStringLiteral("second.mp3"));

        call(player, "Stop");
        QVERIFY(!rig.player->m_bPlayerOn);
        QCOMPARE(property(player, "PlaybackStatus").toString(), QStringLiteral("Stopped"));
    }

    void filesToOpenAreHandedToTheRunningPlayer()
    {
        PlayerRig rig;
        // Nobody answers to the service's name before start(). The test before this one used the
        // same connection, so its service must have given the name up too.
        QCOMPARE(openInRunningInstance({ QStringLiteral("/music/a.mp3") }, QStringLiteral("desktop")), Handover::NoneRunning);
        MprisService service(*rig.player, rig.songs, rig.clock);
        QVERIFY(service.start(QStringLiteral("player")));
        QSignalSpy opened(&service, &MprisService::openRequested);
        QSignalSpy raised(&service, &MprisService::raiseRequested);

        // A second start with files; a name that is not UTF-8 arrives as the same bytes.
        const QString odd = decodeFileName("/music/\xff set.m3u");
        QCOMPARE(openInRunningInstance({ QStringLiteral("/music/two words.mp3"), odd }, QStringLiteral("desktop")),
                 Handover::Taken);
        // Each file comes as a request of its own with a list of one, while the window is raised
        // once for the whole hand-over.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0][0].toStringList(), QStringList { QStringLiteral("/music/two words.mp3") });
        QCOMPARE(encodeFileName(opened[1][0].toStringList().value(0)), QByteArray("/music/\xff set.m3u"));
        QCOMPARE(raised.size(), 1);

        // What the desktop learns of it, and an address that is not a file.
        const Remote root { QDBusConnection(QStringLiteral("desktop")), QStringLiteral("org.mpris.MediaPlayer2") };
        QCOMPARE(property(root, "DesktopEntry").toString(), QStringLiteral("org.quillon.Spinhall"));
        QVERIFY(property(root, "SupportedMimeTypes").toStringList().contains(QStringLiteral("audio/x-scpls")));
        const Remote player { QDBusConnection(QStringLiteral("desktop")), QStringLiteral("org.mpris.MediaPlayer2.Player") };
        // Built by hand because call() sends no arguments.
        QDBusMessage web = player.message(player.interface, QStringLiteral("OpenUri"));
        web << QStringLiteral("http://radio.example/stream");
        QCOMPARE(wait(player.bus.asyncCall(web)).type(), QDBusMessage::ReplyMessage);
        // The caller gets an ordinary reply and no error, yet the count stays at the two files
        // from before: a web address asks for nothing to be opened.
        QCOMPARE(opened.size(), 2);
    }

    void noBusMeansNoService()
    {
        PlayerRig rig;
        MprisService service(*rig.player, rig.songs, rig.clock);
        QVERIFY(!service.start(QStringLiteral("no such connection")));
    }

private:
    // The far end as the desktop sees it.  (No QDBusInterface: it introspects with a
    // blocking call, which this very thread would have to answer.)
    struct Remote {
        QDBusConnection bus;
        QString interface;
        // The interface is a parameter because property reads go to
        // org.freedesktop.DBus.Properties, with the remote's own interface passed as an argument
        // instead.
        QDBusMessage message(const QString& iface, const QString& method) const
        {
            return QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.spinhall"),
                                                  QStringLiteral("/org/mpris/MediaPlayer2"), iface, method);
        }
    };

    // Asynchronous calls with the event loop running: the service answers from this
    // very thread.
    static QDBusMessage wait(const QDBusPendingCall& pending)
    {
        QDBusPendingCallWatcher watcher(pending);
        QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
        // A reply that is already in needs no waiting. After 5 s without one the message returned
        // is not a ReplyMessage, which is why callers look at its type.
        if (!watcher.isFinished())
            done.wait(5000);
        return watcher.reply();
    }
    static void call(const Remote& remote, const char* method)
    {
        const QDBusMessage reply = wait(remote.bus.asyncCall(remote.message(remote.interface, QString::fromLatin1(method))));
        // A failed check here leaves only this helper: the test is marked as failed but goes on
        // with its next line.
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    // Get answers with a variant inside the message, so it is unwrapped in two steps. An error
    // gives an invalid QVariant, which then fails the comparison in the test itself.
    static QVariant property(const Remote& remote, const char* name)
    {
        QDBusMessage get = remote.message(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << remote.interface << QString::fromLatin1(name);
        const QDBusMessage reply = wait(remote.bus.asyncCall(get));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QProcess m_bus;
};

QTEST_GUILESS_MAIN(MprisTest)
#include "mpris_test.moc"
