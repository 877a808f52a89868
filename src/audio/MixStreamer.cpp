/*
 * Sends a card's mixed audio to an Icecast server through libshout, from a clock worker that steps
 * a small state machine. Waiting leads to connect() once the retry time is reached, Connecting
 * polls the open, and OnAir moves audio from the tap through the encoder into a byte buffer and on
 * to libshout. Failures end in lose(), which tears the connection down and schedules the next try.
 * The song text and the last problem are each guarded by a mutex; the connection, encoder and
 * buffer have no lock, so they belong to the worker while it runs.
 */
#include "audio/MixStreamer.h"

#include "audio/PcmEncoder.h"
#include "platform/Clock.h"

#include <QDebug>

#include <shout/shout.h>

#include <csignal>

namespace {

// Most frames taken from the tap in one pop. The scratch buffer holds two samples for each, 8192
// in all, so the two sizes must change together.
constexpr PcmFrames kChunkFrames = 4096;

// libshout's global set-up, once for the process.  A server that goes away leaves a
// socket whose next write raises SIGPIPE, which would end the program; ignored, the
// write fails with EPIPE and the stream reconnects.
void initShout()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        shout_init();
    });
}

// Adds the leading slash when the setting lacks it: "live" and "/live" both give "/live".
QByteArray mountOf(const QString& mount)
{
    const QString m = mount.trimmed();
    return (m.startsWith(QLatin1Char('/')) ? m : QLatin1Char('/') + m).toUtf8();
}

// Why a connection failed or ended, in the user's terms; libshout's own text otherwise.
QString reasonOf(shout_t* shout, int code, bool connecting)
{
    switch (code) {
    case SHOUTERR_NOLOGIN:
        return QStringLiteral("the server refused the user name, the password or the mount");
    case SHOUTERR_NOCONNECT:
    case SHOUTERR_SOCKET:
        return connecting ? QStringLiteral("nothing answers at that address") : QStringLiteral("the connection was lost");
    default:
        return QString::fromUtf8(shout_get_error(shout));
    }
}

// The stream title as MP3 listeners' players show it.
QString streamTitle(const QString& title, const QString& artist)
{
    return artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
}

} // namespace

MixStreamer::MixStreamer(Clock& clock, const PcmFormat& cardFormat, const BroadcastSettings& settings)
    : m_clock(clock)
    , m_settings(settings)
    , m_tap(cardFormat, kTapFrames)
    , m_scratch(std::size_t(kChunkFrames) * 2)
{
    initShout();
    m_encodedDevice.open(QIODevice::ReadWrite);
}

MixStreamer::~MixStreamer()
{
    // The worker must be stopped first, since a tick still running would use the connection and
    // encoder freed below.
    if (m_worker)
        m_worker->stop();
    closeConnection();
}

void MixStreamer::start()
{
    // A try time of now makes the first tick connect without a delay; it is stored before the
    // worker exists to read it.
    m_nextTryMs.store(m_clock.nowMs());
    m_state.store(int(StreamState::Waiting));
    m_worker = m_clock.startWorker("stream", kTickMs, [this] { tick(); }, WorkerPriority::Normal);
}

// The serial, not the text, marks a change, so the same title set twice still counts as a new
// song. Two calls between ticks lead to one update, with the later title.
void MixStreamer::setTrack(const QString& title, const QString& artist)
{
    const std::lock_guard lock(m_trackMutex);
    m_title = title;
    m_artist = artist;
    ++m_trackSerial;
}

QString MixStreamer::lastProblem() const
{
    const std::lock_guard lock(m_problemMutex);
    return m_lastProblem;
}

QString MixStreamer::where() const
{
    return QStringLiteral("%1:%2%3").arg(m_settings.Server).arg(m_settings.Port).arg(QString::fromUtf8(mountOf(m_settings.Mount)));
}

void MixStreamer::tick()
{
    switch (state()) {
    case StreamState::Waiting:
        discardTap();
        if (m_clock.nowMs() >= m_nextTryMs.load())
            connect();
        break;
    case StreamState::Connecting:
        discardTap();
        pollConnecting();
        break;
    case StreamState::OnAir:
        // The order of the tests matters: the update is polled only while active, and its status
        // is read only once the poll returns false.
        if (m_titleUpdate.active() && !m_titleUpdate.poll(m_clock.nowMs()) && m_titleUpdate.lastStatus() != 200) {
            // The stream plays on with the title it had.
            qDebug() << "The server did not take the stream's title; its answer:" << m_titleUpdate.lastStatus();
        }
        sendAudio();
        break;
    }
}

void MixStreamer::connect()
{
    closeConnection();
    m_shout = shout_new();
    if (!m_shout) {
        lose(QStringLiteral("out of memory"));
        return;
    }
    const BroadcastSettings& s = m_settings;
    const QByteArray bitrate = QByteArray::number(s.Bitrate);
    const QByteArray rate = QByteArray::number(m_tap.format().rate);
    const unsigned format = s.Format == StreamFormat::OggVorbis ? SHOUT_FORMAT_OGG : SHOUT_FORMAT_MP3;
    // The chain stops at the first setting libshout refuses, so the error text read below belongs
    // to that one. Non-blocking mode has to be set before shout_open(), or the open could hold up
    // the worker.
    const bool set = shout_set_host(m_shout, s.Server.trimmed().toUtf8().constData()) == SHOUTERR_SUCCESS
        && shout_set_port(m_shout, static_cast<unsigned short>(s.Port)) == SHOUTERR_SUCCESS
        && shout_set_protocol(m_shout, SHOUT_PROTOCOL_HTTP) == SHOUTERR_SUCCESS
        && shout_set_mount(m_shout, mountOf(s.Mount).constData()) == SHOUTERR_SUCCESS
        && shout_set_user(m_shout, s.User.toUtf8().constData()) == SHOUTERR_SUCCESS
        && shout_set_password(m_shout, s.Password.toUtf8().constData()) == SHOUTERR_SUCCESS
        && shout_set_agent(m_shout, "Spinhall/2.83.04") == SHOUTERR_SUCCESS
        && shout_set_meta(m_shout, SHOUT_META_NAME, s.Name.toUtf8().constData()) == SHOUTERR_SUCCESS
        && shout_set_public(m_shout, 0) == SHOUTERR_SUCCESS
        && shout_set_content_format(m_shout, format, SHOUT_USAGE_AUDIO, nullptr) == SHOUTERR_SUCCESS
        && shout_set_audio_info(m_shout, SHOUT_AI_BITRATE, bitrate.constData()) == SHOUTERR_SUCCESS
        && shout_set_audio_info(m_shout, SHOUT_AI_SAMPLERATE, rate.constData()) == SHOUTERR_SUCCESS
        && shout_set_audio_info(m_shout, SHOUT_AI_CHANNELS, "2") == SHOUTERR_SUCCESS
        && shout_set_nonblocking(m_shout, 1) == SHOUTERR_SUCCESS;
    if (!set) {
        lose(QString::fromUtf8(shout_get_error(m_shout)));
        return;
    }
    m_connectStartMs = m_clock.nowMs();
    const int result = shout_open(m_shout);
    if (result == SHOUTERR_SUCCESS || result == SHOUTERR_CONNECTED) {
        goOnAir();
    } else if (result == SHOUTERR_BUSY || result == SHOUTERR_RETRY) {
        m_state.store(int(StreamState::Connecting));
    } else {
        lose(reasonOf(m_shout, result, true));
    }
}

void MixStreamer::pollConnecting()
{
    const int result = shout_get_connected(m_shout);
    if (result == SHOUTERR_CONNECTED) {
        goOnAir();
    } else if (result == SHOUTERR_BUSY || result == SHOUTERR_RETRY) {
        // An unanswered open stays busy, so this limit is what brings it back to the retry cycle.
        if (m_clock.nowMs() - m_connectStartMs >= kConnectTimeoutMs)
            lose(QStringLiteral("the server did not answer"));
    } else {
        lose(reasonOf(m_shout, result, true));
    }
}

// Copies the text and marks its serial as sent under one lock, so a song set in between cannot be
// marked as sent without being read.
MixStreamer::Track MixStreamer::takeTrack()
{
    const std::lock_guard lock(m_trackMutex);
    m_sentTrackSerial = m_trackSerial;
    return { m_title, m_artist };
}

void MixStreamer::goOnAir()
{
    const auto [title, artist] = takeTrack();
    // A new connection starts a new stream: fresh encoder state and headers.
    m_encoded.clear();
    m_encodedDevice.seek(0);
    m_encoder = m_settings.Format == StreamFormat::OggVorbis
        ? makeOggVorbisEncoder(m_encodedDevice, m_tap.format(), int(m_settings.Bitrate), title, artist)
        : makeMp3Encoder(m_encodedDevice, m_tap.format(), int(m_settings.Bitrate));
    if (!m_encoder) {
        lose(QStringLiteral("the %1 encoder does not take %2 kbps at %3 Hz")
                 .arg(formatName(m_settings.Format))
                 .arg(m_settings.Bitrate)
                 .arg(m_tap.format().rate));
        return;
    }
    // Only what is played from now on goes out.
    discardTap();
    m_state.store(int(StreamState::OnAir));
    m_onAirSinceMs.store(m_clock.nowMs());
    m_inOutage = false;
    m_retryMs = kFirstRetryMs;
    // An Ogg Vorbis encoder already received the title when it was made; MP3 needs the separate
    // update.
    if (m_settings.Format == StreamFormat::Mp3 && !title.isEmpty())
        sendTitle();
}

void MixStreamer::sendAudio()
{
    const ssize_t backlog = shout_queuelen(m_shout);
    // Bitrate is in kbps and the queue in bytes: 128 kbps is 128 * 1000 / 8 = 16000 bytes for each
    // second of backlog allowed.
    const auto limit = ssize_t(m_settings.Bitrate) * 1000 / 8 * kBacklogSeconds;
    if (backlog > limit) {
        // The server is not keeping up: give libshout a chance to send what it holds
        // (an empty send only flushes) and let the tap fill and count the drops.
        static const unsigned char nothing = 0;
        const int result = shout_send(m_shout, &nothing, 0);
        if (result != SHOUTERR_SUCCESS && result != SHOUTERR_BUSY)
            lose(reasonOf(m_shout, result, false));
        return;
    }
    bool titleChanged = false;
    {
        const std::lock_guard lock(m_trackMutex);
        titleChanged = m_sentTrackSerial != m_trackSerial;
    }
    if (titleChanged) {
        sendTitle();
        // A failed title change has gone through lose(), which destroyed the encoder used below.
        if (state() != StreamState::OnAir)
            return;
    }
    while (const PcmFrames n = m_tap.pop(m_scratch.data(), kChunkFrames)) {
        if (!m_encoder->encode(m_scratch.data(), n)) {
            lose(QStringLiteral("the encoder failed"));
            return;
        }
    }
    sendEncoded();
}

bool MixStreamer::sendEncoded()
{
    if (m_encoded.isEmpty() || !m_shout)
        return true;
    const int result = shout_send(m_shout, reinterpret_cast<const unsigned char*>(m_encoded.constData()),
                                  std::size_t(m_encoded.size()));
    // Busy counts as accepted: libshout queues what the socket cannot take yet, so the buffer is
    // cleared and not sent again. The byte count is therefore what was handed over, not what the
    // server has received.
    if (result != SHOUTERR_SUCCESS && result != SHOUTERR_BUSY) {
        lose(reasonOf(m_shout, result, false));
        return false;
    }
    m_sentBytes.fetch_add(std::uint64_t(m_encoded.size()), std::memory_order_relaxed);
    m_encoded.clear();
    m_encodedDevice.seek(0);
    return true;
}

void MixStreamer::sendTitle()
{
    const auto [title, artist] = takeTrack();
    if (m_settings.Format == StreamFormat::OggVorbis) {
        // Everything encoded so far belongs to the song before.
        if (!m_encoder->startTrack(title, artist))
            lose(QStringLiteral("the encoder failed"));
        return;
    }
    // MP3 titles travel in a request of their own beside the audio; tick() polls it for the
    // answer.
    const StreamTitleUpdate::Target target { m_settings.Server.trimmed(), static_cast<quint16>(m_settings.Port),
                                             mountOf(m_settings.Mount), m_settings.User, m_settings.Password };
    m_titleUpdate.begin(target, streamTitle(title, artist), m_clock.nowMs());
}

// Takes the reason as finished text because closeConnection() frees the handle that libshout's
// error string comes from. Callers must return without touching the connection or encoder
// afterwards.
void MixStreamer::lose(const QString& why)
{
    closeConnection();
    {
        const std::lock_guard lock(m_problemMutex);
        m_lastProblem = why;
    }
    // Only the first failure of an outage is counted: three failed tries in a row add one report,
    // and goOnAir() arms the next.
    if (!m_inOutage) {
        m_inOutage = true;
        m_reports.fetch_add(1);
    }
    m_nextTryMs.store(m_clock.nowMs() + m_retryMs);
    // After a spell on air the waits run kFirstRetryMs, then twice and four times that, up to
    // kLongestRetryMs.
    m_retryMs = std::min(m_retryMs * 2, kLongestRetryMs);
    m_state.store(int(StreamState::Waiting));
}

// Keeps the tap empty while nothing is sent, so it does not fill up and count drops off the air.
void MixStreamer::discardTap()
{
    while (m_tap.pop(m_scratch.data(), kChunkFrames) > 0) {
    }
}

// May be called repeatedly: connect() calls it again after lose() already has, and the null handle
// skips the second close.
void MixStreamer::closeConnection()
{
    m_titleUpdate.cancel();
    m_encoder.reset();
    m_encoded.clear();
    // Clearing the bytes does not move the device's write position, so it is set back to the start
    // for the next encoder.
    m_encodedDevice.seek(0);
    if (m_shout) {
        shout_close(m_shout);
        shout_free(m_shout);
        m_shout = nullptr;
    }
}
