/*
 * Reads the command line first and then takes one of three ways: analysing songs, rendering a mix,
 * or opening the main window. The first two need only a core application object and end with the
 * status their worker returns. The window path claims the data folder, which may end this start
 * with an exit code; otherwise it listens for files from later starts, shows the splash, builds
 * the dialog and runs it until it closes. The lock and the settings store live on the stack of the
 * one function, so they outlast the dialog.
 */
#include "app/Application.h"

#include "app/MainDialog.h"
#include "app/Mpris.h"
#include "app/player/MixRenderer.h"
#include "app/QtServices.h"
#include "app/SignalHandling.h"
#include "app/SingleCopy.h"
#include "controls/CShapedSplash.h"
#include "controls/SpinhallStyle.h"
#include "library/AnalysisCommand.h"
#include "resources/ResourceIds.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/LocalHandover.h"
#include "platform/Messages.h"
#include "settings/RegistrySettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>

#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: spinhall [OPTION]... [FILE]...\n"
    "A DJ program: song library, play list, two decks with automatic crossfades.\n"
    "FILEs (songs: .mp3, .flac, .wav, .aiff, .ogg, .opus, .m4a or .mp4; play lists:\n"
    ".doc, .m3u, .m3u8 or .pls) are added to the play list; when Spinhall already\n"
    "runs, they go to its play list.\n"
    "\n"
    "  --render-mix PLAYLIST OUT.wav\n"
    "                   play PLAYLIST (.doc, .m3u, .m3u8 or .pls) with the automatic\n"
    "                   mix, without a window and much faster than real time, and\n"
    "                   write the main output to OUT.wav (44.1 kHz, 16-bit stereo);\n"
    "                   uses the stored settings and song database and changes neither\n"
    "  --seconds N      with --render-mix: stop after N seconds of audio\n"
    "  --cue FILE       with --render-mix: also write the track list as a CUE sheet\n"
    "                   (each song's title, artist and start in OUT.wav); a set of\n"
    "                   more than 99 songs gets one per 99 (mix.cue, mix-2.cue...)\n"
    "  --analyze FILE...\n"
    "                   analyse the songs and print one JSON object per song and\n"
    "                   line: path, bpm, first_beat, loudness (LUFS), peak (dBFS),\n"
    "                   start and end (seconds of audible music), or path and error;\n"
    "                   the exit status is 1 when a song could not be analysed\n"
    "  -h, --help       show this help and exit\n"
    "  -v, --version    show the version and exit\n"
    "\n"
    "Environment:\n"
    "  SPINHALL_AUDIO   portaudio (default), null, or wav:DIR\n"
    "  SPINHALL_HOME    keep settings and data files in this folder\n";

// A file named on the command line, as a full path of the file system's bytes.
QString fileArgument(const char* arg)
{
    QByteArray path(arg);
    // A relative name is joined to the working directory here because the list may go to a running
    // copy with a directory of its own: in /music/sets, "../a.mp3" becomes /music/a.mp3. If
    // getcwd() fails, the name stays relative.
    if (!path.startsWith('/')) {
        // With a null buffer getcwd() allocates the result itself, so it has to be released with
        // free().
        if (char* cwd = ::getcwd(nullptr, 0)) {
            path = QByteArray(cwd) + '/' + path;
            std::free(cwd);
        }
    }
    return QDir::cleanPath(decodeFileName(path));
}

int usageError(const char* text)
{
    std::fprintf(stderr, "spinhall: %s\nTry 'spinhall --help'.\n", text);
    return 2;
}

} // namespace

int runSpinhall(int argc, char** argv)
{
    // Options are only collected in the loop and checked against each other after it, so --seconds
    // and --cue may stand before or after --render-mix.
    std::optional<RenderOptions> render;
    std::optional<int> seconds;
    bool analyze = false;
    QStringList analyzed; // the songs to analyse as given, for the output
    QStringList files;
    QString cueSheet;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "-v" || arg == "--version") {
            std::puts("Spinhall v2.83.04");
            return 0;
        }
        if (arg == "--render-mix") {
            // Both values must exist: with the option at index 1, argc has to be at least 4. The
            // seconds and the CUE sheet are filled in after the loop.
            if (i + 2 >= argc)
                return usageError("--render-mix needs a play list and an output file");
            render = RenderOptions { QFile::decodeName(argv[i + 1]), QFile::decodeName(argv[i + 2]), {}, false };
            i += 2;
            continue;
        }
        if (arg == "--cue") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return usageError("--cue needs a file name");
            cueSheet = QFile::decodeName(argv[++i]);
            continue;
        }
        if (arg == "--seconds") {
            bool ok = false;
            // ok stays false when the value is missing, and toInt() clears it for text such as
            // "90s", so both end in the same error as 0 or a negative number.
            const int n = i + 1 < argc ? QByteArray(argv[i + 1]).toInt(&ok) : 0;
            if (!ok || n <= 0)
                return usageError("--seconds needs a whole number of seconds above 0");
            seconds = n;
            ++i;
            continue;
        }
        if (arg == "--") {
            for (++i; i < argc; ++i)
                files.append(fileArgument(argv[i]));
            break;
        }
        if (arg == "--analyze") {
            // Everything after it (after a "--" right behind it, too) is a song to
            // analyse, named in the output as it was given.
            analyze = true;
            if (i + 1 < argc && QByteArray(argv[i + 1]) == "--")
                ++i;
            // Both lists grow together, so the same index means the same song: the name as typed
            // in one, its full path in the other.
            for (++i; i < argc; ++i) {
                analyzed.append(decodeFileName(argv[i]));
                files.append(fileArgument(argv[i]));
            }
            break;
        }
        // A lone "-" is not taken as an option and goes on as a file name.
        if (arg.startsWith('-') && arg.size() > 1) {
            std::fprintf(stderr, "spinhall: unknown option '%s'\nTry 'spinhall --help'.\n", argv[i]);
            return 2;
        }
        files.append(fileArgument(argv[i]));
    }
    if (analyze) {
        // The sizes differ when a file stood before the option: "a.mp3 --analyze b.mp3" gives two
        // files but one analysed name.
        if (render || seconds || !cueSheet.isEmpty() || files.size() != analyzed.size())
            return usageError("--analyze takes only the songs to analyse");
        if (analyzed.isEmpty())
            return usageError("--analyze needs at least one song");
        QCoreApplication app(argc, argv);
        return runAnalyzeCommand(files, analyzed, storedTempoRange(AppPaths::fromEnvironment().settingsFile()), stdout);
    }
    if (render && !files.isEmpty())
        return usageError("--render-mix takes no other files");
    if (seconds && !render)
        return usageError("--seconds goes with --render-mix");
    if (!cueSheet.isEmpty() && !render)
        return usageError("--cue goes with --render-mix");

    if (render) {
        QCoreApplication app(argc, argv);
        render->seconds = seconds;
        render->cueSheet = cueSheet;
        // Progress is switched on only when stderr is a terminal, not when it is redirected to a
        // file or pipe.
        render->progress = ::isatty(STDERR_FILENO) == 1;
        return renderMix(*render, AppPaths::fromEnvironment(), stderr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Spinhall"));
    QApplication::setOrganizationName(QStringLiteral("Quillon"));
    QApplication::setApplicationVersion(QStringLiteral("2.83.04"));

    QGuiApplication::setDesktopFileName(desktopFileId());

    const AppPaths paths = AppPaths::fromEnvironment();
    paths.ensureDirs();
    std::unique_ptr<Clock> clock = makeRealClock();
    QtMessageService messages;
    QtFileDialogs fileDialogs;

    // One window per data folder: opened from a file manager while Spinhall runs, the
    // running one queues the files.  A second program on the same cards and files is
    // never started for them.  A box nobody can see (no display) is said on stderr only.
    ConsoleMessages console;
    const QString platform = QGuiApplication::platformName();
    const bool noDisplay = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    // The claim holds either an exit code, which ends this start, or the folder lock.
    auto claim = claimDataFolder(paths, files, *clock, noDisplay ? static_cast<MessageService&>(console) : messages);
    if (const int* exitCode = std::get_if<int>(&claim))
        return *exitCode;
    // The lock is declared before the handover server and the dialog, so it is destroyed after
    // them and is still owned here while the dialog exists.
    const std::unique_ptr<DataFolderLock> folderLock = std::move(std::get<std::unique_ptr<DataFolderLock>>(claim));
    // Later starts hand their files over here; those that come before the window exists wait.
    HandoverServer handover(paths.dataDir(), *clock);
    // Listening is tried only with the lock held. A failure costs just the handover, so the
    // program warns and carries on.
    if (QString error; folderLock->state() == DataFolderLock::State::Held && !handover.listen(&error))
        std::fprintf(stderr, "spinhall: warning: a second start cannot hand its files to this one (%s)\n",
                     error.toLocal8Bit().constData());

    applySpinhallStyle(app);

    // Saves cut short by a kill or a power loss leave their temporary files behind.
    removeStaleTemporaries(paths.dataDir());
    Services services { *clock, messages, fileDialogs, paths };
    SettingsStore settingsStore(paths.settingsFile());

    // The splash stays for two seconds before the main window is made.
    {
        CShapedSplash splash;
        // A splash that cannot be created is skipped together with its two second wait.
        if (splash.Create(QStringLiteral("Spinhall"), QRect(0, 0, 521, 336), res::kSplashShape, res::kSplashPicture)) {
            splash.CenterWindow();
            splash.show();
            // repaint() draws at once; the dialog's event loop is not running yet, so a queued
            // update could stay undrawn during the wait.
            splash.repaint();
            clock->wait(2000);
        }
    }

    CMainDialog dialog(services, settingsStore);

    // Every way out runs the same save path: the close box, a termination signal, logout.
    // A session manager's save request saves each time it comes; the close saves again.
    installTerminationHandler([&dialog] { dialog.Quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &dialog, [&dialog](QSessionManager&) { dialog.SaveState(); });
    // OnClose() is called again after exec() returns, so changes to it must allow for a second
    // call.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &dialog, [&dialog] { dialog.OnClose(); });

    dialog.OnInitDialog();
    if (!files.isEmpty())
        dialog.OpenFiles(files);
    // Set after this start's own files are opened, so those come first and handed-over files
    // follow. An empty list only brings the window forward.
    handover.setReceiver([&dialog](const QStringList& paths) {
        if (!paths.isEmpty())
            dialog.OpenFiles(paths);
        dialog.showNormal();
        dialog.raise();
        dialog.activateWindow();
    });
    dialog.exec();
    dialog.OnClose();
    return 0;
}
