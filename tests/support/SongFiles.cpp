/*
 * Turns a signal function into an audio file by one of three routes. writeSongFile picks the route
 * from the format: MP4 goes through FFmpeg's encoders, MP3 through the lame program, and the rest
 * through libsndfile. The lame route first writes a 16-bit WAV through the libsndfile route and
 * then encodes that. Each route asks the signal for samples by absolute frame number, so block and
 * frame sizes do not show in the audio. Failures come back as false, with a text in why if the
 * caller gave one.
 */
#include "support/SongFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <numbers>
#include <vector>

SignalFn sineSignal(double hz, double rate, float amplitude)
{
    // The parameters are captured by value, as the function outlives this call. The phase comes
    // from the frame number alone: at 441 Hz and 44100 frames a second a period is 100 frames, so
    // frame 25 gives the full amplitude.
    return [=](std::int64_t i, int) { return float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate)); };
}

QString songFileExtension(const SongFileSpec& spec)
{
    switch (spec.format) {
    case SongFormat::Mp3: return QStringLiteral("mp3");
    case SongFormat::Wav: return QStringLiteral("wav");
    case SongFormat::Aiff: return QStringLiteral("aiff");
    case SongFormat::Flac: return QStringLiteral("flac");
    case SongFormat::OggVorbis: return QStringLiteral("ogg");
    case SongFormat::Opus: return QStringLiteral("opus");
    case SongFormat::Mp4: break;
    }
    return QStringLiteral("m4a");
}

namespace {

// The result is always false, so callers can report and return in one expression, as in "return ok
// || fail(...)".
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

bool writeWithSndfile(const QString& path, const SongFileSpec& spec, const SignalFn& signal, QString* why)
{
    int major = SF_FORMAT_WAV;
    switch (spec.format) {
    case SongFormat::Aiff: major = SF_FORMAT_AIFF; break;
    case SongFormat::Flac: major = SF_FORMAT_FLAC; break;
    case SongFormat::OggVorbis:
    // Vorbis and Opus share the Ogg container; the subtype chosen below tells them apart.
    case SongFormat::Opus: major = SF_FORMAT_OGG; break;
    default: break;
    }
    int sub = SF_FORMAT_PCM_16;
    switch (spec.coding) {
    case SampleCoding::Pcm24: sub = SF_FORMAT_PCM_24; break;
    case SampleCoding::Pcm32: sub = SF_FORMAT_PCM_32; break;
    case SampleCoding::Float: sub = SF_FORMAT_FLOAT; break;
    case SampleCoding::Lossy: sub = spec.format == SongFormat::Opus ? SF_FORMAT_OPUS : SF_FORMAT_VORBIS; break;
    default: break;
    }
    SF_INFO info {};
    info.samplerate = int(spec.rate);
    info.channels = spec.channels;
    info.format = major | sub;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return fail(why, QStringLiteral("libsndfile cannot write %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    // Integer files hold exactly the rounded samples, with no clipping surprise.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> block(4096 * std::size_t(spec.channels));
    // The last block may be shorter: 10000 frames are written as 4096, 4096 and 1808.
    for (std::int64_t at = 0; at < spec.frames;) {
        const std::int64_t n = std::min<std::int64_t>(4096, spec.frames - at);
        for (std::int64_t i = 0; i < n; ++i)
            for (int c = 0; c < spec.channels; ++c)
                block[std::size_t(i * spec.channels + c)] = signal(at + i, c);
        if (sf_writef_float(file, block.data(), n) != n) {
            sf_close(file);
            return fail(why, QStringLiteral("short write to %1").arg(path));
        }
        at += n;
    }
    // Closing can still write data, so its result counts as part of the write.
    return sf_close(file) == 0 || fail(why, QStringLiteral("closing %1 failed").arg(path));
}

void fillFrame(AVFrame* frame, int channels, std::int64_t at, const SignalFn& signal)
{
    const auto format = AVSampleFormat(frame->format);
    // Planar formats keep one buffer per channel, indexed by frame; packed ones interleave all
    // channels in the first buffer. In packed stereo, frame 3 of channel 1 is at index 7.
    const bool planar = av_sample_fmt_is_planar(format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float v = std::clamp(signal(at + i, c), -1.0f, 1.0f);
            std::uint8_t* plane = frame->extended_data[planar ? c : 0];
            const int index = planar ? i : i * channels + c;
            if (packed == AV_SAMPLE_FMT_FLT)
                reinterpret_cast<float*>(plane)[index] = v;
            else if (packed == AV_SAMPLE_FMT_S16)
                reinterpret_cast<std::int16_t*>(plane)[index] = std::int16_t(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
            else if (packed == AV_SAMPLE_FMT_S32)
                reinterpret_cast<std::int32_t*>(plane)[index] = std::int32_t(std::clamp(std::llrint(double(v) * 2147483648.0), -2147483648LL, 2147483647LL));
        }
    }
}

// Moves every packet the encoder has ready into the file. It has to follow each frame sent, and
// the final flush as well.
bool drain(AVCodecContext* codec, AVFormatContext* out, AVStream* stream, AVPacket* packet)
{
    for (;;) {
        const int r = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame first, EOF that a flush has given
        // everything; neither is a failure.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        // The encoder stamps packets in 1/rate units, but the muxer may have settled on another
        // time base when the header was written.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(out, packet) < 0)
            return false;
    }
}

bool writeWithFfmpeg(const QString& path, const SongFileSpec& spec, const SignalFn& signal, QString* why)
{
    av_log_set_level(AV_LOG_ERROR); // the AAC encoder's statistics are no test output
    // Any coding other than Alac ends up as AAC.
    const AVCodecID id = spec.coding == SampleCoding::Alac ? AV_CODEC_ID_ALAC : AV_CODEC_ID_AAC;
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder)
        return fail(why, QStringLiteral("this FFmpeg has no %1 encoder").arg(QString::fromLatin1(avcodec_get_name(id))));
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "ipod", file.constData()) < 0)
        return fail(why, QStringLiteral("no MP4 muxer"));
    AVStream* stream = avformat_new_stream(out, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = stream && codec && packet && frame;
    if (ok) {
        // The encoder's first listed sample format is taken, which is why fillFrame handles
        // several layouts.
        codec->sample_fmt = encoder->sample_fmts[0];
        codec->sample_rate = int(spec.rate);
        av_channel_layout_default(&codec->ch_layout, spec.channels);
        codec->bit_rate = id == AV_CODEC_ID_AAC ? 64000 * spec.channels : 0;
        // One tick is one sample frame, so a frame's pts is simply its starting position.
        codec->time_base = AVRational { 1, int(spec.rate) };
        // The flag must be set before the codec is opened: MP4 stores the codec's setup data in
        // the file's header, not in the packets.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The parameters are copied after opening, since opening fills in the setup data that the
        // header needs.
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }
    if (ok) {
        stream->time_base = codec->time_base;
        ok = avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    }
    // Encoders with a fixed frame size report it once opened; 0 means that any size will do. With
    // AAC's 1024, 44100 frames make 43 full frames and a last one of 68.
    const int frameSize = codec && codec->frame_size > 0 ? codec->frame_size : 4096;
    for (std::int64_t at = 0; ok && at < spec.frames; at += frameSize) {
        // Drops the previous buffer, to which the encoder may still hold a reference, so that each
        // round fills a fresh one.
        av_frame_unref(frame);
        frame->nb_samples = int(std::min<std::int64_t>(frameSize, spec.frames - at));
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        fillFrame(frame, spec.channels, at, signal);
        frame->pts = at;
        ok = avcodec_send_frame(codec, frame) >= 0 && drain(codec, out, stream, packet);
    }
    // A null frame flushes the samples the encoder still holds. The trailer comes last, as it
    // completes the file's index of the packets.
    if (ok)
        ok = avcodec_send_frame(codec, nullptr) >= 0 && drain(codec, out, stream, packet) && av_write_trailer(out) >= 0;
    // Success and failure both pass through here. The output file is closed separately, because
    // freeing the format context does not do it; the free calls accept null for whatever was not
    // allocated.
    if (out && out->pb)
        avio_closep(&out->pb);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_free_context(out);
    return ok || fail(why, QStringLiteral("FFmpeg could not write %1").arg(path));
}

bool writeWithLame(const QString& path, const SongFileSpec& spec, const SignalFn& signal, const QStringList& lameRate,
                   QString* why)
{
    // The intermediate WAV goes away with this folder on every return.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("song.wav"));
    SongFileSpec pcm = spec;
    // Only the format and coding change; rate, channels and length stay those of the spec.
    pcm.format = SongFormat::Wav;
    pcm.coding = SampleCoding::Pcm16;
    if (!writeWithSndfile(wav, pcm, signal, why))
        return false;
    QProcess lame;
    lame.start(QStringLiteral("lame"), QStringList { QStringLiteral("--quiet") } + lameRate + QStringList { wav, path });
    // waitForFinished is also false when lame could not be started, so a missing program ends up
    // here too.
    return (lame.waitForFinished(60000) && lame.exitCode() == 0) || fail(why, QStringLiteral("lame failed"));
}

} // namespace

bool writeSongFile(const QString& path, const SongFileSpec& spec, const SignalFn& signal, QString* why)
{
    switch (spec.format) {
    case SongFormat::Mp3:
        return writeWithLame(path, spec, signal, { QStringLiteral("-b"), QStringLiteral("128") }, why);
    case SongFormat::Mp4:
        return writeWithFfmpeg(path, spec, signal, why);
    default:
        break;
    }
    return writeWithSndfile(path, spec, signal, why);
}

bool writeMp3File(const QString& path, const SongFileSpec& spec, const SignalFn& signal, const QStringList& lameRate,
                  QString* why)
{
    return writeWithLame(path, spec, signal, lameRate, why);
}
