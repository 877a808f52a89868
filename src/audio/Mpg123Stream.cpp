#include "audio/Mpg123Stream.h"

#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// libmpg123 reads a plain descriptor a frame header and a frame body at a time: two
// system calls for every 26 ms of audio, which a length scan of a long file (on the
// user-interface thread, when a song is loaded) pays a million times for seven hours.
// Its reads go through this window instead, one pread per 64 kB.
struct Mpg123Stream::Reader {
    static constexpr std::size_t kWindow = 64 * 1024;

    int fd = -1;
    std::int64_t pos = 0;         // where the next read starts
    std::int64_t windowStart = 0; // file offset of window[0]
    std::size_t windowBytes = 0;  // valid bytes in window
    std::vector<unsigned char> window = std::vector<unsigned char>(kWindow);

    void reset(int descriptor)
    {
        fd = descriptor;
        pos = 0;
        windowBytes = 0;
    }

    static ssize_t preadSome(int fd, unsigned char* dest, std::size_t n, std::int64_t at)
    {
        ssize_t got;
        do
            got = ::pread(fd, dest, n, off_t(at));
        while (got < 0 && errno == EINTR);
        return got;
    }

    static mpg123_ssize_t read(void* handle, void* dest, std::size_t bytes)
    {
        auto* r = static_cast<Reader*>(handle);
        auto* out = static_cast<unsigned char*>(dest);
        std::size_t done = 0;
        while (done < bytes) {
            if (r->pos >= r->windowStart && r->pos < r->windowStart + std::int64_t(r->windowBytes)) {
                const std::size_t offset = std::size_t(r->pos - r->windowStart);
                const std::size_t n = std::min(bytes - done, r->windowBytes - offset);
                std::memcpy(out + done, r->window.data() + offset, n);
                done += n;
                r->pos += std::int64_t(n);
                continue;
            }
            // A read as large as the window goes straight to the caller.
            const bool direct = bytes - done >= kWindow;
            const ssize_t got = direct ? preadSome(r->fd, out + done, bytes - done, r->pos)
                                       : preadSome(r->fd, r->window.data(), kWindow, r->pos);
            if (got <= 0)
                return done > 0 || got == 0 ? mpg123_ssize_t(done) : -1;
            if (direct) {
                done += std::size_t(got);
                r->pos += got;
            } else {
                r->windowStart = r->pos;
                r->windowBytes = std::size_t(got);
            }
        }
        return mpg123_ssize_t(done);
    }

    static off_t seek(void* handle, off_t offset, int whence)
    {
        auto* r = static_cast<Reader*>(handle);
        std::int64_t base = 0;
        if (whence == SEEK_CUR) {
            base = r->pos;
        } else if (whence == SEEK_END) {
            struct stat st {};
            if (::fstat(r->fd, &st) != 0)
                return -1;
            base = st.st_size;
        } else if (whence != SEEK_SET) {
            return -1;
        }
        if (base + offset < 0)
            return -1;
        r->pos = base + offset;
        return off_t(r->pos);
    }
};

Mpg123Stream::Mpg123Stream()
    : m_reader(std::make_unique<Reader>())
{
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle)
        return;
    if (mpg123_replace_reader_handle(m_handle, &Reader::read, &Reader::seek, nullptr) != MPG123_OK) {
        mpg123_delete(m_handle);
        m_handle = nullptr;
        return;
    }
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_param(m_handle, MPG123_REMOVE_FLAGS, MPG123_FUZZY, 0.0);
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, kMp3ResyncLimit, 0.0);
    // A full frame index: every seek lands on an indexed frame, none is guessed.
    mpg123_param(m_handle, MPG123_INDEX_SIZE, -1000, 0.0);
    // Frames decoded and thrown away in front of a seek point.  The default (4) does not
    // refill the bit reservoir of low-rate MPEG-2 files, whose frames are small next to
    // its 255 bytes: the lead-in would then start with a few hundred wrong samples.
    mpg123_param(m_handle, MPG123_PREFRAMES, 8, 0.0);
}

Mpg123Stream::~Mpg123Stream()
{
    if (m_handle) {
        close();
        mpg123_delete(m_handle);
    }
}

bool Mpg123Stream::open(const QString& path, bool scan)
{
    close();
    if (!m_handle)
        return false;

    // 16-bit at any rate while the first frame tells what the file is.
    mpg123_format_none(m_handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    // Never a blocking open: the play list may name a FIFO.
    RegularFile file(encodeFileName(path), O_RDONLY);
    if (!file.isOpen())
        return false;
    m_reader->reset(file.fd());
    if (mpg123_open_handle(m_handle, m_reader.get()) != MPG123_OK)
        return false;
    file.release();
    m_open = true;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || (channels != 1 && channels != 2)) {
        close();
        return false;
    }
    // From here on exactly this format: later frames in another format are converted.
    mpg123_format_none(m_handle);
    mpg123_format(m_handle, rate, channels, MPG123_ENC_SIGNED_16);

    const int spf = mpg123_spf(m_handle);
    if (spf <= 0 || (scan && mpg123_scan(m_handle) != MPG123_OK)) {
        close();
        return false;
    }
    const off_t length = mpg123_length(m_handle);
    if (length < 0 || mpg123_seek(m_handle, 0, SEEK_SET) < 0) {
        close();
        return false;
    }
    m_info.rate = static_cast<std::uint32_t>(rate);
    m_info.channels = static_cast<std::uint16_t>(channels);
    m_info.samplesPerFrame = static_cast<std::uint32_t>(spf);
    m_info.lengthSamples = length;
    return true;
}

void Mpg123Stream::close()
{
    if (m_open) {
        mpg123_close(m_handle);
        ::close(m_reader->fd); // libmpg123 leaves the descriptor to its owner
        m_reader->reset(-1);
    }
    m_open = false;
    m_info = Info {};
}

bool Mpg123Stream::seek(std::int64_t sample)
{
    return m_open && mpg123_seek(m_handle, static_cast<off_t>(sample), SEEK_SET) >= 0;
}

std::size_t Mpg123Stream::read(unsigned char* dest, std::size_t bytes)
{
    if (!m_open)
        return 0;
    std::size_t filled = 0;
    while (filled < bytes) {
        size_t done = 0;
        const int result = mpg123_read(m_handle, dest + filled, bytes - filled, &done);
        filled += done;
        if (result == MPG123_OK && done == 0)
            break; // no progress: never spin
        // A new format is announced with no data; the output format stays fixed, so
        // simply go on.  The end, and any error, stop here.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    return filled;
}

void Mpg123Stream::setBandGain(int channel, int band, double factor)
{
    if (m_handle)
        mpg123_eq2(m_handle, channel == 0 ? MPG123_LEFT : MPG123_RIGHT, band, factor);
}

void Mpg123Stream::setVolume(double factor)
{
    if (m_handle)
        mpg123_volume(m_handle, factor);
}
