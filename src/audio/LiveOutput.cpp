/*
 * Records and streams the output mix of the main sound card, each through a tap attached to that
 * card's mixer. The recorder and the streamer own their taps, and both depend on m_card, the card
 * they are attached to, which has to follow the main card when it changes. Starting either one
 * also starts a shared status timer, whose tick follows the card, reports failures and completes a
 * stopped recording. Songs announced by the player become stream titles and CUE tracks. Stopping a
 * recording takes two phases: the tap is detached at once, while the recorder lives on until its
 * file is written out.
 */
#include "audio/LiveOutput.h"

#include "audio/MixRecorder.h"
#include "audio/SoundCard.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Messages.h"
#include "settings/AppSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void warn(MessageService& messages, const QString& text)
{
    messages.show(Message { text, appTitle(), MsgIcon::Warning });
}

// Multiplies before dividing so that fractions of a second survive: 66150 frames at 44100 Hz give
// 1500 ms. A rate of zero gives 0 instead of a division by zero.
std::int64_t framesToMs(std::uint64_t frames, const MixTap& tap)
{
    return tap.format().rate > 0 ? std::int64_t(frames * 1000 / tap.format().rate) : 0;
}

} // namespace

LiveOutput::LiveOutput(const Deps& deps)
    : m_clock(deps.clock)
    , m_messages(deps.messages)
    , m_settings(deps.settings)
    , m_mainCardSource(deps.mainCard)
{
}

LiveOutput::~LiveOutput()
{
    // The timer's callback holds a bare this, so it is stopped before the members it uses are
    // taken down.
    m_clock.stopTimer(m_statusTimer);
    if (m_recorder) {
        if (!m_recordingStopping)
            endRecording();
        // endRecording() only asks for a finish soon, and no tick will come to complete it, so the
        // end is written here before the recorder is destroyed.
        m_recorder->finishNow();
        m_recorder.reset();
    }
    m_cueWriter.reset(); // writes the last CUE sheet
    if (m_streamer) {
        detach(m_streamer->tap());
        m_streamer.reset();
    }
}

QString LiveOutput::cueSheetPath(const QString& recordingPath)
{
    const QFileInfo file(recordingPath);
    // Just the last suffix is replaced: "set.one.mp3" becomes "set.one.cue".
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".cue"));
}

// ----- recording -----

bool LiveOutput::StartRecording()
{
    if (IsRecording())
        return true;
    if (m_recorder) {
        // The last recording is still writing out its end: done here, now.
        m_recorder->finishNow();
        finishRecording();
    }
    // Moves a running stream to the present main card before m_card is overwritten below. Without
    // this, the stream's tap would stay attached to the old card while later detaches went to the
    // new one.
    followMainCard();
    const std::shared_ptr<SoundCard> card = m_mainCardSource();
    if (!card || card->failed()) {
        warn(m_messages, QStringLiteral("The recording cannot start: there is no main sound card to record from."));
        return false;
    }
    m_card = card;

    const RecordingSettings& settings = m_settings.recording;
    const QString path = newRecordingPath(recordingFolder(settings), settings.Format);
    // Kept local until the file is open and the tap attached, so a failed start leaves m_recorder
    // empty.
    auto recorder = std::make_unique<MixRecorder>(m_clock, card->mixer().format());
    QString error;
    if (!recorder->open(path, settings.Format, settings.Bitrate, &error)) {
        warn(m_messages, QStringLiteral("The recording cannot start: %1 cannot be written (%2).").arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    if (!attach(recorder->tap())) {
        // The recorder goes before its file is removed, since Windows can refuse to delete a file
        // that is still open.
        recorder.reset();
        QFile::remove(path);
        warn(m_messages, QStringLiteral("The recording cannot start: the main sound card has no room for it."));
        return false;
    }
    m_recorder = std::move(recorder);
    m_recordingStopping = false;
    m_recordingStartMs = m_clock.nowMs();
    m_lastRecordingPath = path;
    m_cueTracks.clear();
    // A song already playing opens the sheet at 0, wherever it is in its own course. The copy
    // leaves m_nowPlaying as it was.
    if (m_nowPlaying) {
        CueTrack first = *m_nowPlaying;
        first.startMs = 0;
        m_cueTracks.push_back(std::move(first));
    }
    writeCueSheet();
    ensureStatusTimer();
    changed();
    return true;
}

void LiveOutput::StopRecording()
{
    if (!IsRecording())
        return;
    endRecording();
    changed();
}

void LiveOutput::ToggleRecording()
{
    if (IsRecording())
        StopRecording();
    else
        StartRecording();
}

RecordingStatus LiveOutput::Recording() const
{
    if (!IsRecording()) {
        // After a stop the figures come from the snapshot made by endRecording(); the file size
        // alone is still read live, as the recorder may be writing.
        RecordingStatus status = m_stopped;
        if (m_recorder) // still writing out its end
            status.fileBytes = m_recorder->fileBytes();
        return status;
    }
    RecordingStatus status;
    status.running = true;
    status.path = m_lastRecordingPath;
    status.elapsedMs = m_clock.nowMs() - m_recordingStartMs;
    status.fileBytes = m_recorder->fileBytes();
    status.droppedFrames = m_recorder->tap().droppedFrames();
    status.droppedMs = framesToMs(status.droppedFrames, m_recorder->tap());
    return status;
}

// The order matters. The snapshot is taken through Recording() while the recording still counts as
// running; once m_recordingStopping is set, that call would return the previous m_stopped.
// m_recorder stays in place for finishRecording(), and the CUE sheet needs it too.
void LiveOutput::endRecording()
{
    detach(m_recorder->tap());
    m_stopped = Recording();
    m_stopped.running = false;
    m_recorder->finishSoon();
    m_recordingStopping = true;
    writeCueSheet();
}

// Needs a recorder that has finished writing: StartRecording() calls finishNow() first, and the
// tick waits for done(). The final size is saved before the recorder is destroyed.
void LiveOutput::finishRecording()
{
    m_stopped.fileBytes = m_recorder->fileBytes();
    m_recorder.reset();
    m_recordingStopping = false;
    if (m_cueWriter)
        m_cueWriter->Flush();
}

// Rewrites the sheets from the whole of m_cueTracks at the start, at each new song and at the end,
// so a recording cut short still has the songs announced so far. A write fault goes to the debug
// log and does not stop the recording.
void LiveOutput::writeCueSheet()
{
    if (!m_recorder)
        return;
    if (!m_cueWriter) {
        m_cueWriter = std::make_unique<BackgroundFileWriter>(m_clock, [](WriteFault fault, const QString& path, const QString& error) {
            qDebug().noquote() << writeFaultMessage(fault, path, error);
        });
    }
    const QFileInfo file(m_recorder->path());
    const char* type = m_recorder->format() == RecordingFormat::Mp3 ? "MP3" : "WAVE";
    // A recording of more than 99 songs gets one sheet per 99 ("name-2.cue", ...).
    const std::vector<QByteArray> sheets = formatCueSheets(m_cueTracks, file.completeBaseName(), file.fileName(), type);
    // The inner call is the member, which swaps the suffix; the outer one is the free function,
    // which takes the sheet's number, counted from 1. With 150 songs, i runs over 0 and 1 for
    // sheets 1 and 2.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        m_cueWriter->Write(::cueSheetPath(cueSheetPath(file.filePath()), int(i) + 1), sheets[i]);
}

QString LiveOutput::newRecordingPath(const QString& folder, RecordingFormat format) const
{
    const QString stem = QStringLiteral("Spinhall ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString extension = QLatin1Char('.') + fileExtension(format);
    // A name counts as taken if either the audio file or its CUE sheet exists, so a sheet left
    // without its recording is not overwritten. The first clash gives "(2)".
    QString path = QDir(folder).filePath(stem + extension);
    // A second recording within the same second, or a file left by another program.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(cueSheetPath(path)); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
    return path;
}

// ----- streaming -----

void LiveOutput::StartAtLaunch()
{
    if (m_settings.broadcast.Enabled)
        StartStreaming();
}

void LiveOutput::StartStreaming()
{
    if (m_streamer)
        return;
    followMainCard();
    const std::shared_ptr<SoundCard> card = m_mainCardSource();
    if (!card || card->failed()) {
        warn(m_messages, QStringLiteral("The stream cannot start: there is no main sound card to stream from."));
        return;
    }
    m_card = card;
    auto streamer = std::make_unique<MixStreamer>(m_clock, card->mixer().format(), m_settings.broadcast);
    if (!attach(streamer->tap())) {
        warn(m_messages, QStringLiteral("The stream cannot start: the main sound card has no room for it."));
        return;
    }
    m_streamer = std::move(streamer);
    // A copy, against which ApplyBroadcastSettings() later tells whether the running stream is out
    // of date.
    m_streamSettings = m_settings.broadcast;
    m_streamReportsSeen = 0;
    if (m_nowPlaying)
        m_streamer->setTrack(m_nowPlaying->title, m_nowPlaying->performer);
    m_streamer->start();
    ensureStatusTimer();
    changed();
}

void LiveOutput::StopStreaming()
{
    if (!m_streamer)
        return;
    // The mixer was given a plain pointer to a tap that belongs to the streamer, so it must be
    // detached before the streamer is destroyed.
    detach(m_streamer->tap());
    m_streamer.reset();
    changed();
}

void LiveOutput::ApplyBroadcastSettings()
{
    const BroadcastSettings& now = m_settings.broadcast;
    if (!now.Enabled) {
        StopStreaming();
        return;
    }
    // Changed settings need a new stream. With unchanged ones the stream runs on, because
    // StartStreaming() returns at once when a streamer exists.
    if (m_streamer && m_streamSettings != now)
        StopStreaming();
    StartStreaming();
}

StreamStatus LiveOutput::Stream() const
{
    StreamStatus status;
    if (!m_streamer)
        return status;
    status.running = true;
    status.state = m_streamer->state();
    status.where = m_streamer->where();
    const std::int64_t now = m_clock.nowMs();
    if (status.state == StreamState::OnAir)
        status.onAirMs = now - m_streamer->onAirSinceMs();
    // A try that is already due shows as 0: due at 5000 with the clock at 5200 would otherwise
    // give -200.
    if (status.state == StreamState::Waiting)
        status.nextTryInMs = std::max<std::int64_t>(0, m_streamer->nextTryMs() - now);
    status.sentBytes = m_streamer->sentBytes();
    status.droppedFrames = m_streamer->tap().droppedFrames();
    status.droppedMs = framesToMs(status.droppedFrames, m_streamer->tap());
    status.lastProblem = m_streamer->lastProblem();
    return status;
}

// ----- songs -----

void LiveOutput::SongStarted(const CueTrack& song)
{
    // Remembered even when nothing is running, so that a recording or stream started in mid-song
    // knows its title.
    m_nowPlaying = song;
    if (m_streamer)
        m_streamer->setTrack(song.title, song.performer);
    if (IsRecording()) {
        // The index counts accepted frames rather than clock time, so dropped frames do not shift
        // it against the file: 9600000 frames at 48000 Hz put the song at 200000 ms.
        const MixTap& tap = m_recorder->tap();
        CueTrack track = song;
        // Where the recording stands now: every frame the tap took will be in the file.
        track.startMs = std::int64_t(tap.acceptedFrames() * 1000 / tap.format().rate);
        m_cueTracks.push_back(std::move(track));
        writeCueSheet();
    }
}

void LiveOutput::PlayerStopped()
{
    // Recording and streaming go on; a recording started from now on has no opening track until
    // the next song.
    m_nowPlaying.reset();
}

// ----- the card and the status timer -----

bool LiveOutput::attach(MixTap& tap)
{
    return m_card && m_card->mixer().attachTap(&tap);
}

void LiveOutput::detach(MixTap& tap)
{
    if (m_card)
        m_card->mixer().detachTap(&tap);
}

// Does nothing while there is no main card, keeping the old one, or while it is unchanged.
// Otherwise the taps leave the old mixer before m_card changes, because detach() acts on whichever
// card m_card names.
void LiveOutput::followMainCard()
{
    const std::shared_ptr<SoundCard> card = m_mainCardSource();
    if (!card || card == m_card)
        return;
    const bool recording = IsRecording();
    const bool streaming = m_streamer != nullptr;
    if (recording)
        detach(m_recorder->tap());
    if (streaming)
        detach(m_streamer->tap());
    m_card = card;

    bool recordingLost = false;
    if (recording) {
        if (m_recorder->tap().format() == card->mixer().format() && attach(m_recorder->tap())) {
            // The file goes on with the new card's output.
        } else {
            // A card of another rate cannot go on in the same file.
            endRecording();
            recordingLost = true;
        }
    }
    if (streaming) {
        // The attach is tried only when the formats match. On failure the streamer is cleared
        // before StartStreaming(), which would otherwise return early; m_card is already the new
        // card, so the nested followMainCard() finds nothing to move.
        if (m_streamer->tap().format() != card->mixer().format() || !attach(m_streamer->tap())) {
            // A new connection at the new card's rate.
            m_streamer.reset();
            StartStreaming();
        }
    }
    // Left until the stream has been moved too, so both are settled when the message appears.
    if (recordingLost) {
        warn(m_messages, QStringLiteral("The recording has stopped because the main sound card changed. What was recorded "
                                        "until then is kept in\n%1")
                             .arg(QDir::toNativeSeparators(m_lastRecordingPath)));
    }
}

void LiveOutput::ensureStatusTimer()
{
    if (m_statusTimer == 0)
        m_statusTimer = m_clock.startTimer(kStatusMs, [this] { onStatusTick(); });
}

void LiveOutput::onStatusTick()
{
    followMainCard();

    if (m_recorder && m_recorder->failed() && !m_recordingStopping) {
        // Everything is settled before the message: a modal box lets this timer run.
        const QString reason = m_recorder->failure();
        endRecording();
        warn(m_messages, QStringLiteral("The recording has stopped: %1 cannot be written (%2). What was recorded until "
                                        "then is kept.")
                             .arg(QDir::toNativeSeparators(m_lastRecordingPath), reason));
    }
    if (m_recorder && m_recordingStopping && m_recorder->done())
        finishRecording();

    // Comparing counts shows a report once, and several between two ticks make one message. The
    // count is stored first, so a tick running under the message box does not show it again.
    if (m_streamer && m_streamer->reports() != m_streamReportsSeen) {
        m_streamReportsSeen = m_streamer->reports();
        const QString text = m_streamer->wasOnAir()
            ? QStringLiteral("The stream to %1 went off the air (%2). The music plays on, and Spinhall connects "
                             "again by itself.")
            : QStringLiteral("The stream cannot connect to %1 (%2). The music plays on, and Spinhall keeps trying "
                             "by itself.");
        warn(m_messages, text.arg(m_streamer->where(), m_streamer->lastProblem()));
    }

    changed();
    // A stopping recorder keeps the timer alive, since the tick is what completes it. Zeroing the
    // id lets ensureStatusTimer() start a new timer later.
    if (!m_recorder && !m_streamer) {
        m_clock.stopTimer(m_statusTimer);
        m_statusTimer = 0;
    }
}

void LiveOutput::changed()
{
    if (m_onChanged)
        m_onChanged();
}
