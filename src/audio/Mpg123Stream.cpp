#include "audio/Mpg123Stream.h"

#include "platform/FileNames.h"
#include "platform/RegularFile.h"

#include <mpg123.h>

#include <fcntl.h>
#include <unistd.h>

Mpg123Stream::Mpg123Stream()
{
    int error = MPG123_OK;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle)
        return;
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
    if (!file.isOpen() || mpg123_open_fd(m_handle, file.fd()) != MPG123_OK)
        return false;
    m_fd = file.release();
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
    if (m_open)
        mpg123_close(m_handle);
    // libmpg123 leaves a descriptor it was given open.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
