#include "audio/WavFileWriter.h"

#include "platform/BinaryIO.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

} // namespace

QByteArray wavHeader(const PcmFormat& f, std::uint64_t dataBytes)
{
    // A file longer than 4 GB keeps the largest sizes a RIFF header can hold.
    const auto data = std::uint32_t(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - kHeaderBytes));
    QByteArray out;
    BinaryWriter w(out);
    w.writeBytes("RIFF");
    w.writeU32(data + kHeaderBytes - 8);
    w.writeBytes("WAVE");
    w.writeBytes("fmt ");
    w.writeU32(16);
    w.writeU16(1); // PCM
    w.writeU16(f.channels);
    w.writeU32(f.rate);
    w.writeU32(f.bytesPerSecond());
    w.writeU16(std::uint16_t(f.blockAlign()));
    w.writeU16(f.bits);
    w.writeBytes("data");
    w.writeU32(data);
    return out;
}

WavEncoder::WavEncoder(QIODevice& out, const PcmFormat& format)
    : m_out(out)
    , m_format(format)
{
}

bool WavEncoder::start()
{
    m_dataBytes = 0;
    m_headerBytes = 0;
    return m_out.write(wavHeader(m_format, 0)) == kHeaderBytes;
}

bool WavEncoder::encode(const std::int16_t* samples, PcmFrames frames)
{
    const qint64 bytes = qint64(m_format.framesToBytes(frames));
    if (m_out.write(reinterpret_cast<const char*>(samples), bytes) != bytes)
        return false;
    m_dataBytes += std::uint64_t(bytes);
    if (m_dataBytes - m_headerBytes >= m_format.bytesPerSecond())
        return updateHeader();
    return true;
}

bool WavEncoder::updateHeader()
{
    if (m_headerBytes == m_dataBytes)
        return true;
    const qint64 end = m_out.pos();
    if (!m_out.seek(0) || m_out.write(wavHeader(m_format, m_dataBytes)) != kHeaderBytes || !m_out.seek(end))
        return false;
    m_headerBytes = m_dataBytes;
    return true;
}

std::unique_ptr<PcmEncoder> makeWavEncoder(QIODevice& out, const PcmFormat& format)
{
    auto encoder = std::make_unique<WavEncoder>(out, format);
    if (!encoder->start())
        return nullptr;
    return encoder;
}

WavFileWriter::~WavFileWriter()
{
    close();
}

bool WavFileWriter::open(const QString& path, const PcmFormat& format)
{
    close();
    m_file.setFileName(path);
    // Unbuffered: every append goes to the file in one write, without a copy on the way.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_encoder.emplace(m_file, format);
    return m_encoder->start();
}

bool WavFileWriter::append(const std::int16_t* samples, PcmFrames frames)
{
    return m_file.isOpen() && m_encoder->encode(samples, frames);
}

bool WavFileWriter::updateHeader()
{
    return m_file.isOpen() && m_encoder->updateHeader();
}

void WavFileWriter::close()
{
    if (!m_file.isOpen())
        return;
    m_encoder->finish();
    m_encoder.reset();
    m_file.close();
}
