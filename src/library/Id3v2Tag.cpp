#include "library/Id3v2Tag.h"

#include "library/Genres.h"
#include "library/TagMerge.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cerrno>
#include <vector>
#include <unistd.h>

namespace {

// TagLib reports damaged tags on stderr; a scan of a large library would fill a terminal
// with them, and a damaged tag simply gives fewer fields.
class QuietTagLib final : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override { }
};

void quietTagLib()
{
    static QuietTagLib listener;
    static const bool installed = [] {
        TagLib::setDebugListener(&listener);
        return true;
    }();
    (void)installed;
}

// Bytes in memory as a TagLib file, for reading a tag from them without the searches
// for other tags that a whole MPEG file makes.
class TagBytes final : public TagLib::File {
public:
    explicit TagBytes(TagLib::IOStream* stream)
        : TagLib::File(stream)
    {
    }
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

TagLib::ByteVector byteVector(QByteArrayView bytes)
{
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

QString qString(const TagLib::String& s)
{
    const std::string utf8 = s.to8Bit(true);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

TagLib::String tagString(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return TagLib::String(std::string(utf8.constData(), size_t(utf8.size())), TagLib::String::UTF8);
}

// A frame's header flags, which TagLib keeps to its frame classes.
struct FrameFlags : TagLib::ID3v2::Frame {
    static bool encrypted(const TagLib::ID3v2::Frame& frame)
    {
        return (frame.*&FrameFlags::header)()->encryption();
    }
};

// The values of the first text frame with this identifier that is not encrypted (an
// encrypted frame cannot be read, and a saved tag leaves it out).
QStringList frameValues(const TagLib::ID3v2::Tag& tag, const char* id)
{
    QStringList values;
    for (const TagLib::ID3v2::Frame* frame : tag.frameList(id)) {
        if (FrameFlags::encrypted(*frame))
            continue;
        if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame)) {
            for (const TagLib::String& value : text->fieldList())
                values.append(qString(value));
        } else {
            values.append(qString(frame->toString()));
        }
        break;
    }
    return values;
}

// Several values of one frame (ID3v2.4 separates them) shown as one text.
QString joinedText(const QStringList& values)
{
    QStringList kept;
    for (const QString& v : values) {
        const QString t = v.trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    return kept.join(QStringLiteral(" / "));
}

// Replaces the frames id by one UTF-8 text frame; an empty text removes them.
void setTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& text)
{
    tag.removeFrames(id);
    if (text.isEmpty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(tagString(text));
    tag.addFrame(frame);
}

bool preadAll(int fd, char* data, qsizetype size, off_t offset, qsizetype& got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data + got, size_t(size - got), offset + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

} // namespace

qsizetype id3v2TagSize(QByteArrayView head)
{
    if (head.size() < qsizetype(TagLib::ID3v2::Header::size()) || !head.startsWith("ID3"))
        return 0;
    const TagLib::ID3v2::Header header(byteVector(head.first(TagLib::ID3v2::Header::size())));
    if (header.tagSize() == 0)
        return 0;
    return qsizetype(header.completeTagSize());
}

qsizetype id3v2TagSizeForSave(QByteArrayView head, qint64 audioEnd)
{
    // Read by the format's own definition, not TagLib's header class: that one takes any
    // version and counts a footer for a flag only version 2.4 defines, and either would
    // let a damaged header claim audio bytes as tag bytes.
    if (head.size() < kId3v2HeaderSize || !head.startsWith("ID3"))
        return 0;
    const auto byte = [&](int i) { return static_cast<unsigned char>(head[i]); };
    const unsigned version = byte(3);
    if (version < 2 || version > 4 || byte(4) == 0xFF)
        return 0;
    // 2.2: unsynchronisation, compression; 2.3: adds the extended header and the
    // experimental flag in place of compression; 2.4: adds the footer.
    const unsigned definedFlags = version == 2 ? 0xC0 : version == 3 ? 0xE0 : 0xF0;
    if ((byte(5) & ~definedFlags) != 0)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < kId3v2HeaderSize; ++i) {
        if (byte(i) >= 0x80)
            return 0;
        size = (size << 7) | byte(i);
    }
    if (size == 0)
        return 0; // no frame, nothing to replace; the scan reads no tag there either
    const bool footer = version == 4 && (byte(5) & 0x10) != 0;
    const qint64 whole = kId3v2HeaderSize + size + (footer ? kId3v2HeaderSize : 0);
    return whole <= audioEnd ? qsizetype(whole) : 0;
}

Id3v2Fields parseId3v2(QByteArrayView bytes)
{
    Id3v2Fields out;
    if (id3v2TagSize(bytes) == 0)
        return out;
    quietTagLib();
    TagLib::ByteVectorStream stream(byteVector(bytes));
    TagBytes file(&stream);
    const TagLib::ID3v2::Tag parsed(&file, 0);
    const TagLib::ID3v2::Tag* tag = &parsed;
    out.present = true;
    out.title = joinedText(frameValues(*tag, "TIT2"));
    out.artist = joinedText(frameValues(*tag, "TPE1"));
    out.album = joinedText(frameValues(*tag, "TALB"));
    out.genre = genreFromId3v2(frameValues(*tag, "TCON"));
    const QStringList bpm = frameValues(*tag, "TBPM");
    out.bpm = bpm.isEmpty() ? 0 : bpmFromTbpm(bpm.front());
    return out;
}

Id3v2Fields readId3v2(int fd, QByteArrayView head, qint64 audioEnd)
{
    // The whole tag, wherever its texts are (a cover picture is often stored first), but
    // never past audioEnd: a damaged header may claim up to 256 MiB.
    const qsizetype size = qsizetype(std::min<qint64>(id3v2TagSize(head), audioEnd));
    if (size <= 0)
        return {};
    if (size <= head.size())
        return parseId3v2(head.first(size));
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype got = 0;
    if (!preadAll(fd, bytes.data(), size, 0, got))
        return {};
    bytes.truncate(got);
    return parseId3v2(bytes);
}

QByteArray renderId3v2(QByteArrayView old, const TagEdit& edit)
{
    quietTagLib();
    TagLib::ByteVectorStream stream(byteVector(id3v2TagSize(old) > 0 ? old : QByteArrayView()));
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    TagLib::ID3v2::Tag fresh;
    TagLib::ID3v2::Tag& tag = file.hasID3v2Tag() ? *file.ID3v2Tag() : fresh;

    // TagLib cannot decrypt a frame and writes one back without its flags, so that its
    // encrypted bytes would read as the frame's text: such frames are dropped instead.
    // (The tag's list owns its frames: a copy of it would delete them.)
    std::vector<TagLib::ID3v2::Frame*> encrypted;
    for (TagLib::ID3v2::Frame* frame : tag.frameList()) {
        if (FrameFlags::encrypted(*frame))
            encrypted.push_back(frame);
    }
    for (TagLib::ID3v2::Frame* frame : encrypted)
        tag.removeFrame(frame);

    setTextFrame(tag, "TIT2", edit.title);
    setTextFrame(tag, "TPE1", edit.artist);
    setTextFrame(tag, "TALB", edit.album);
    setTextFrame(tag, "TBPM", edit.bpm > 0 ? QString::number(edit.bpm) : QString());
    if (edit.genreIndex >= 0 && edit.genreIndex < kGenreCount)
        setTextFrame(tag, "TCON", genreName(edit.genreIndex));
    else if (!edit.genreName.isEmpty())
        setTextFrame(tag, "TCON", edit.genreName);

    if (tag.frameList().isEmpty())
        return QByteArray(); // a tag without frames is no tag
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
