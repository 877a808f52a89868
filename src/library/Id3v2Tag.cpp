#include "library/Id3v2Tag.h"

#include "library/Genres.h"
#include "library/TagMerge.h"
#include "platform/RegularFile.h"

#include <taglib/id3v2extendedheader.h>
#include <taglib/id3v2footer.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The frames the library keeps.
constexpr char kTitleFrame[] = "TIT2";
constexpr char kArtistFrame[] = "TPE1";
constexpr char kAlbumFrame[] = "TALB";
constexpr char kGenreFrame[] = "TCON";
constexpr char kTempoFrame[] = "TBPM";
enum KeptFrame { Title, Artist, Album, Genre, Tempo, KeptFrames };
constexpr const char* kKeptFrames[KeptFrames] { kTitleFrame, kArtistFrame, kAlbumFrame, kGenreFrame, kTempoFrame };

// Which kept frame id is (a frame identifier of 3 or 4 bytes); KeptFrames for none.
int keptFrame(const TagLib::ByteVector& id)
{
    if (id.size() != 4)
        return KeptFrames;
    for (int i = 0; i < KeptFrames; ++i) {
        if (std::memcmp(id.data(), kKeptFrames[i], 4) == 0)
            return i;
    }
    return KeptFrames;
}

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

TagLib::ByteVector byteVector(QByteArrayView bytes)
{
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// The bytes of the tag being read, per thread and kept from song to song: the scan reads
// each tag into it and TagLib parses it in place.  A buffer of a kilobyte or more
// allocated for every song costs more than copying into this one: glibc first gathers up
// every small block the last tag's parse freed.  Nothing holds on to it between songs.
TagLib::ByteVector& tagBuffer(qsizetype size)
{
    thread_local TagLib::ByteVector buffer;
    buffer.resize(static_cast<unsigned int>(size));
    return buffer;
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

// A frame's header, which TagLib keeps to its frame classes (and their factory).
struct FrameFlags : TagLib::ID3v2::Frame {
    using Header = TagLib::ID3v2::Frame::Header;
    static bool encrypted(const TagLib::ID3v2::Frame& frame)
    {
        return (frame.*&FrameFlags::header)()->encryption();
    }
};

// TagLib's frame factory, leaving unparsed every frame the library does not show (a
// cover picture, comments, a lyrics text): TagLib keeps such a frame as an UnknownFrame,
// which only refers to its bytes.  Frames are told apart after TagLib's own renaming of
// older versions' frames (ID3v2.2's TT2 is TIT2), and only the frames it would have
// parsed come here, so the tag's walk from frame to frame stays TagLib's own.
class LibraryFrames final : public TagLib::ID3v2::FrameFactory {
public:
    static const LibraryFrames* instance()
    {
        static const LibraryFrames factory;
        return &factory;
    }

protected:
    bool updateFrame(FrameFlags::Header* header) const override
    {
        if (!FrameFactory::updateFrame(header))
            return false;
        return keptFrame(header->frameID()) != KeptFrames;
    }
};


// The values of one frame: a text frame's fields, another frame's text.
QStringList valuesOf(const TagLib::ID3v2::Frame& frame)
{
    QStringList values;
    if (const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(&frame)) {
        for (const TagLib::String& value : text->fieldList())
            values.append(qString(value));
    } else {
        values.append(qString(frame.toString()));
    }
    return values;
}

// The values of the first frame of each kept identifier that is not encrypted (an
// encrypted frame cannot be read, and a saved tag leaves it out), in the tag that bytes
// begins with.  The frames are walked as TagLib's ID3v2::Tag walks them (the version's
// unsynchronisation, an extended header, a footer, padding; a frame TagLib refuses ends
// the walk) and made by TagLib's frame factory, one at a time: the tag's own lists and
// maps of frames, which the scan never looks at again, are not built.
std::array<QStringList, KeptFrames> keptValues(const TagLib::ByteVector& bytes)
{
    using namespace TagLib::ID3v2;
    std::array<QStringList, KeptFrames> values;
    std::array<bool, KeptFrames> found {};
    const Header header(bytes.mid(0, Header::size()));
    if (header.tagSize() == 0)
        return values;
    TagLib::ByteVector data = bytes.mid(Header::size(), header.tagSize());
    if (header.unsynchronisation() && header.majorVersion() <= 3)
        data = SynchData::decode(data);
    unsigned int position = 0;
    unsigned int length = data.size();
    if (header.extendedHeader()) {
        ExtendedHeader extended;
        extended.setData(data);
        if (extended.size() <= data.size())
            position += extended.size();
    }
    if (header.footerPresent() && Footer::size() <= length)
        length -= Footer::size();
    const unsigned int frameHeader = Frame::headerSize(header.majorVersion());
    // Unsigned, as TagLib's: a tag shorter than a frame header walks until a frame fails.
    while (position < length - frameHeader) {
        if (data.at(position) == 0)
            break; // padding
        const std::unique_ptr<Frame> frame(LibraryFrames::instance()->createFrame(data.mid(position), &header));
        if (!frame || frame->size() <= 0)
            break;
        position += frame->size() + frameHeader;
        const int kept = keptFrame(frame->frameID());
        if (kept == KeptFrames || found[kept] || FrameFlags::encrypted(*frame))
            continue;
        found[kept] = true;
        values[kept] = valuesOf(*frame);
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

namespace {

// The fields of the tag that bytes begins with.
Id3v2Fields parseTag(const TagLib::ByteVector& bytes)
{
    Id3v2Fields out;
    if (id3v2TagSize(QByteArrayView(bytes.data(), qsizetype(bytes.size()))) == 0)
        return out;
    quietTagLib();
    out.present = true;
    const std::array<QStringList, KeptFrames> values = keptValues(bytes);
    out.title = joinedText(values[Title]);
    out.artist = joinedText(values[Artist]);
    out.album = joinedText(values[Album]);
    out.genre = genreFromId3v2(values[Genre]);
    out.bpm = values[Tempo].isEmpty() ? 0 : bpmFromTbpm(values[Tempo].front());
    return out;
}

} // namespace

Id3v2Fields parseId3v2(QByteArrayView bytes)
{
    if (id3v2TagSize(bytes) == 0)
        return {};
    TagLib::ByteVector& buffer = tagBuffer(bytes.size());
    std::memcpy(buffer.data(), bytes.data(), size_t(bytes.size()));
    return parseTag(buffer);
}

Id3v2Fields readId3v2(int fd, QByteArrayView head, qint64 audioEnd)
{
    // The whole tag, wherever its texts are (a cover picture is often stored first), but
    // never past audioEnd: a damaged header may claim up to 256 MiB.
    const qsizetype size = qsizetype(std::min<qint64>(id3v2TagSize(head), audioEnd));
    if (size <= 0)
        return {};
    TagLib::ByteVector& buffer = tagBuffer(size);
    const qsizetype inHead = std::min(size, head.size());
    std::memcpy(buffer.data(), head.data(), size_t(inHead));
    if (size > inHead) {
        const std::int64_t got = preadUpTo(fd, buffer.data() + inHead, size_t(size - inHead), off_t(inHead));
        if (got < 0)
            return {};
        buffer.resize(static_cast<unsigned int>(inHead + got));
    }
    return parseTag(buffer);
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

    setTextFrame(tag, kTitleFrame, edit.title);
    setTextFrame(tag, kArtistFrame, edit.artist);
    setTextFrame(tag, kAlbumFrame, edit.album);
    setTextFrame(tag, kTempoFrame, edit.bpm > 0 ? QString::number(edit.bpm) : QString());
    if (edit.genreIndex >= 0 && edit.genreIndex < kGenreCount)
        setTextFrame(tag, kGenreFrame, genreName(edit.genreIndex));
    else if (!edit.genreName.isEmpty())
        setTextFrame(tag, kGenreFrame, edit.genreName);

    if (tag.frameList().isEmpty())
        return QByteArray(); // a tag without frames is no tag
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}
