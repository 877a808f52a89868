#pragma once
// Records what a card plays to a file (FLAC, WAV or MP3), on a worker of the clock.
//
// The card's mixer pushes its output into the recorder's tap (MixTap); every tick the
// worker takes what is there, encodes it and writes it to the file, so the file is
// playable to within a second or so of what was played at any moment, a kill
// included (PcmEncoder.h says how each format stays playable).  A full disk or a drive
// that is gone stops the writing: failed() turns true with the system's reason, and the
// file keeps everything written before.  The card never waits for any of this; what
// does not fit in the tap is dropped and counted there.
//
// Threads: create, open(), finishSoon(), finishNow() and the destructor on the owner's
// (user-interface) thread; the worker does the encoding and the writes; the counters may
// be read from any thread.

#include "audio/MixTap.h"
#include "settings/OutputSettings.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class Clock;
class ClockWorker;
class PcmEncoder;

class MixRecorder {
public:
    // Period of the worker, in ms.
    static constexpr int kTickMs = 50;
    // The tap holds this much of the card's audio (about 12 s at 44.1 kHz): room for a
    // disk that stalls for a few seconds without losing anything.
    static constexpr PcmFrames kTapFrames = 1u << 19;

    MixRecorder(Clock& clock, const PcmFormat& cardFormat);
    // Finishes the file here if the worker has not (finishNow()).
    ~MixRecorder();
    MixRecorder(const MixRecorder&) = delete;
    MixRecorder& operator=(const MixRecorder&) = delete;

    // Creates the file (never replacing one), writes its header and starts the worker.
    // False with the reason in error when the file or the encoder cannot be made; the
    // file is then removed again.
    bool open(const QString& path, RecordingFormat format, std::uint32_t kbps, QString* error);

    // The tap to attach to the card's mixer.
    MixTap& tap() { return m_tap; }
    const QString& path() const { return m_path; }
    RecordingFormat format() const { return m_format; }

    // Owner: the tap has been detached.  The worker writes what is left in it, finishes
    // the file and sets done().
    void finishSoon() { m_finishRequested.store(true); }
    // Owner: stops the worker and finishes the file on the calling thread.
    void finishNow();
    // The file is complete and closed (also after a failure).
    bool done() const { return m_done.load(); }
    // Writing stopped on an error; failure() gives the system's reason.
    bool failed() const { return m_failed.load(); }
    QString failure() const;

    // Any thread.
    std::uint64_t fileBytes() const { return m_fileBytes.load(std::memory_order_relaxed); }
    std::uint64_t writtenFrames() const { return m_writtenFrames.load(std::memory_order_relaxed); }

private:
    // Worker: drains the tap into the file; finishes when asked and the tap is empty.
    void tick();
    void drain();
    void finishFile();
    void fail();

    Clock& m_clock;
    MixTap m_tap;
    QString m_path;
    RecordingFormat m_format = RecordingFormat::Flac;
    QFile m_file;
    std::unique_ptr<PcmEncoder> m_encoder;
    std::vector<std::int16_t> m_scratch;
    std::unique_ptr<ClockWorker> m_worker;

    std::atomic<bool> m_finishRequested { false };
    std::atomic<bool> m_done { false };
    std::atomic<bool> m_failed { false };
    QString m_failure; // set before m_failed
    std::atomic<std::uint64_t> m_fileBytes { 0 };
    std::atomic<std::uint64_t> m_writtenFrames { 0 };
};
