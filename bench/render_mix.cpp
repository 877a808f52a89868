// Rendering a mix against the decoding it cannot avoid.
//
// Four 3-minute songs (library songs of 128, 130, 126 and 132 BPM, so pitch matching
// works on every mix) are rendered with the stored defaults: automatic mixes six
// seconds before each end, pitch matching on.  Floor, in the same run: a plain
// libmpg123 decode of the same four files.  Each side runs a few times and its best
// wall time is kept.  Prints `render x realtime: X` and `render/decode: R` (goal R <= 3).

#include "app/player/MixRenderer.h"
#include "library/CSongArray.h"
#include "library/SongDatabase.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSongSeconds = 180;
constexpr int kBpms[] = { 128, 130, 126, 132 };

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

bool makeSong(const QString& dir, int i, QString& path)
{
    const QString wav = dir + QStringLiteral("/song%1.wav").arg(i);
    path = dir + QStringLiteral("/song%1.mp3").arg(i);
    const int hz = 220 + 55 * i;
    if (QProcess::execute(QStringLiteral(GEN_SIGNAL),
                          { wav, "44100", "2", QString::number(kSongSeconds * 1000), "sine", QString::number(hz), "0.5" })
        != 0)
        return false;
    const bool ok = QProcess::execute(QStringLiteral("lame"), { "--quiet", "-b", "192", wav, path }) == 0;
    QFile::remove(wav);
    return ok;
}

double decodeFloor(const std::vector<QString>& files)
{
    std::vector<unsigned char> buffer(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& file : files) {
        mpg123_handle* h = mpg123_new(nullptr, nullptr);
        mpg123_param(h, MPG123_GAPLESS, 1, 0);
        mpg123_open(h, QFile::encodeName(file).constData());
        size_t done = 0;
        int status = MPG123_OK;
        do
            status = mpg123_read(h, buffer.data(), buffer.size(), &done);
        while (status == MPG123_OK || status == MPG123_NEW_FORMAT);
        mpg123_close(h);
        mpg123_delete(h);
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mpg123_init();
    QTemporaryDir home;
    const QString music = home.filePath(QStringLiteral("music"));
    QDir().mkpath(music);

    CSongArray songs;
    std::vector<QString> files;
    QByteArray playList("Spinhall Playlist\n");
    for (int i = 0; i < 4; ++i) {
        QString path;
        if (!makeSong(music, i, path)) {
            std::fprintf(stderr, "render_mix: could not make the test songs (gen_signal, lame)\n");
            return 1;
        }
        files.push_back(path);
        auto record = std::make_unique<CSongRecord>();
        record->SetDirectory(music + QLatin1Char('/'));
        record->SetFileName(QStringLiteral("song%1.mp3").arg(i));
        record->SetSongId(i);
        record->SetBpm(kBpms[i]);
        songs.Add(std::move(record));
        playList += QFile::encodeName(path) + "   |   \n";
    }
    const AppPaths paths = AppPaths::portable(home.path());
    writeFileAtomically(paths.dataFile(QStringLiteral("spinhallmp3database.shd")), encodeSongDatabase(songs));
    const QString listFile = home.filePath(QStringLiteral("set.doc"));
    writeFileAtomically(listFile, playList);

    std::FILE* quiet = std::tmpfile();
    double render = 1e9;
    double floor = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (renderMix(RenderOptions { listFile, home.filePath(QStringLiteral("mix.wav")), {}, false }, paths, quiet) != 0) {
            std::fprintf(stderr, "render_mix: the render failed\n");
            return 1;
        }
        render = std::min(render, seconds(std::chrono::steady_clock::now() - start));
        floor = std::min(floor, decodeFloor(files));
    }
    std::fclose(quiet);

    const double audioSeconds = QFile(home.filePath(QStringLiteral("mix.wav"))).size() / 176400.0;
    std::printf("render x realtime: %.1f\n", audioSeconds / render);
    std::printf("render/decode: %.2f\n", render / floor);
    return 0;
}
