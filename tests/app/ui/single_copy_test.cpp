// One running copy per data folder, tried with the program itself: a second start hands
// its files to the running copy and ends, a start that cannot hand over says so and ends,
// a render runs beside the window without touching its files, and a killed copy leaves
// the folder to the next start.  No session bus: the socket in the data folder carries
// the files.

#include "library/AnalysisStore.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolderLock.h"
#include "platform/LocalHandover.h"
#include "settings/AppSettings.h"
#include "settings/RegistrySettings.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#ifdef SPINHALL_PROGRAM

namespace {

// The program runs on real time: waits are on the wall clock, and generous, since a
// loaded machine or a sanitizer build starts slowly.
constexpr int kStartMs = 90000;
constexpr int kEndMs = 30000;

struct Folder {
    TestHome home;
    QTemporaryDir music;

    Folder()
    {
        SettingsStore store(home.paths().settingsFile());
        CRegistrySettings reg(store);
        reg.OpenOrCreate(SettingsKeys::MusicFolders);
        reg.WriteString(QStringLiteral("Folder1"), music.path() + QLatin1Char('/'));
    }

    QString song(const QString& name) const
    {
        const QString path = music.filePath(name);
        QFile::copy(fixturePath(QStringLiteral("tone550_1s_stereo_44k")), path);
        return path;
    }
    QString socket() const { return home.file(QStringLiteral("Spinhall.socket")); }
    QByteArray playList() const
    {
        QByteArray bytes;
        readWholeFile(home.paths().dataFile(QStringLiteral("CurrentPlayList.doc")), bytes);
        return bytes;
    }

    void start(QProcess& program, const QStringList& args = {}) const
    {
        program.setProcessEnvironment(home.programEnvironment());
        program.start(QStringLiteral(SPINHALL_PROGRAM), args);
        QVERIFY(program.waitForStarted());
    }
    // Whether a copy answers on the folder's socket (a file left by a killed one does
    // not): a hand-over of no files, which only brings its window forward.
    bool listening() const { return handOverToRunningCopy(home.dir(), {}, 1000); }
    // The copy that opens the window, once it listens for later starts.
    void startWindow(QProcess& program) const
    {
        start(program);
        QVERIFY(waitFor([&] { return listening() || program.state() != QProcess::Running; }, kStartMs));
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
    }
    // A start that is to end by itself: its exit code, or -1 when it did not end.
    static int finish(QProcess& program, QByteArray* said = nullptr)
    {
        const bool ended = program.waitForFinished(kEndMs);
        if (said)
            *said = program.readAllStandardError();
        if (!ended) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    // A second start with a song: it ends at once, and the running copy's play list (as
    // it keeps it on disk) soon holds the song.
    void handOver(const QString& song) const
    {
        QProcess second;
        start(second, { song });
        QByteArray said;
        QCOMPARE(finish(second, &said), 0);
        QVERIFY2(waitFor([&] { return playList().contains(song.toUtf8()); }, kStartMs), said.constData());
    }
    static void quit(QProcess& program)
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(kEndMs));
        QCOMPARE(program.exitCode(), 0);
    }

    static bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // Every file of the data folder with a digest of its bytes.  The analysis database is
    // left out: it is shared through SQLite's own locking, and the window's background
    // analysis and a render both add to it.
    QStringList contents() const
    {
        QStringList out;
        QDirIterator it(home.dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith(QLatin1String("spinhallanalysis.db")))
                continue;
            QByteArray bytes;
            readWholeFile(path, bytes);
            out << path + QLatin1Char(' ') + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        }
        out.sort();
        return out;
    }
};

} // namespace

class SingleCopyTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondStartHandsItsFilesToTheRunningCopyAndEnds()
    {
        Folder folder;
        const QString song = folder.song(QStringLiteral("handed over.mp3"));
        QProcess window;
        folder.startWindow(window);
        folder.handOver(song);

        // Without files, a second start only brings the window forward.
        QProcess third;
        folder.start(third);
        QCOMPARE(Folder::finish(third), 0);
        QVERIFY(window.state() == QProcess::Running);

        Folder::quit(window);
        QVERIFY(!QFileInfo::exists(folder.socket()));
        QVERIFY(folder.playList().contains(song.toUtf8()));
    }

    void aStartThatCannotHandOverSaysSoAndOpensNoWindow()
    {
        Folder folder;
        // A copy that holds the folder but never answers.
        DataFolderLock holder(folder.home.dir());
        QCOMPARE(holder.state(), DataFolderLock::State::Held);

        QProcess second;
        folder.start(second, { folder.song(QStringLiteral("a.mp3")) });
        QByteArray said;
        const int code = Folder::finish(second, &said);
        QVERIFY2(code > 0, said.constData());
        QVERIFY2(said.contains("Spinhall is already running with this data folder"), said.constData());
        QVERIFY(folder.playList().isEmpty());
    }

    void aRenderBesideTheWindowLeavesItsFilesAloneAndAKilledCopyFreesTheFolder()
    {
        Folder folder;
        const QString song = folder.song(QStringLiteral("set.mp3"));
        QProcess window;
        folder.startWindow(window);
        // The window has finished starting once the song is in its play list on disk.
        folder.handOver(song);
        QTest::qWait(1000);

        const QStringList before = folder.contents();
        QTemporaryDir out;
        const QString list = out.filePath(QStringLiteral("set.doc"));
        QVERIFY(writeFileAtomically(list, "Spinhall Playlist\n" + song.toUtf8() + "   |   \n"));
        QProcess render;
        folder.start(render, { QStringLiteral("--render-mix"), list, out.filePath(QStringLiteral("set.wav")) });
        QByteArray said;
        QCOMPARE(Folder::finish(render, &said), 0);
        QVERIFY2(QFileInfo(out.filePath(QStringLiteral("set.wav"))).size() > 44, said.constData());
        QCOMPARE(folder.contents(), before);
        QVERIFY(window.state() == QProcess::Running);
        // The song's analysis is kept once, whoever made it, in a database that opens.
        AnalysisStore analyses(folder.home.paths().dataFile(analysisDatabaseFileName()));
        QVERIFY(analyses.open());
        QCOMPARE(analyses.count(), 1);

        // Killed: the kernel lets go of the folder, and the next start opens it.
        window.kill();
        QVERIFY(window.waitForFinished(kEndMs));
        QVERIFY(QFileInfo::exists(folder.socket())); // left behind
        QProcess next;
        folder.startWindow(next);
        folder.handOver(folder.song(QStringLiteral("after.mp3")));
        Folder::quit(next);
    }
};

#else

class SingleCopyTest : public QObject {
    Q_OBJECT
private slots:
    void needsTheProgram() { QSKIP("built without the program"); }
};

#endif

QTEST_MAIN(SingleCopyTest)
#include "single_copy_test.moc"
