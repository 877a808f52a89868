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
#include <optional>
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

// The header of the ID3v2 tag that head begins with; false when it begins with none.
bool tagHeader(QByteArrayView head, TagLib::ID3v2::Header& header)
{
    if (head.size() < qsizetype(TagLib::ID3v2::Header::size()) || !head.startsWith("ID3"))
        return false;
    header.setData(byteVector(head.first(TagLib::ID3v2::Header::size())));
    return header.tagSize() != 0;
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

// What the library keeps of one frame's values: a text, or for the tempo frame a BPM.
struct KeptField {
    QString text;
    std::int32_t bpm = 0;
};

KeptField keptField(int kept, const QStringList& values)
{
    KeptField field;
    if (kept == Genre)
        field.text = genreFromId3v2(values);
    else if (kept == Tempo)
        field.bpm = values.isEmpty() ? 0 : bpmFromTbpm(values.front());
    else
        field.text = joinedText(values);
    return field;
}

// The kept frames of the last tags read on this thread, by the frame's bytes.  Songs
// are read folder by folder, and the songs of an album mostly hold the same artist,
// album and genre frames, byte for byte: such a frame is taken from here without
// TagLib making it again.  TagLib makes a frame from its own bytes alone, given the
// tag's version and unsynchronisation, with three exceptions that look past the frame:
// a frame compressed or with a data length (its format flags), and an ID3v2.4 frame
// longer than 127 bytes, whose size TagLib may read as ID3v2.3 writes it after looking
// at the bytes behind it.  Such frames are never remembered.
class RememberedFrames {
public:
    // Forgets every frame when the tag's version or unsynchronisation differs from the
    // last tag's.
    void startTag(const TagLib::ID3v2::Header& header)
    {
        const unsigned version = header.majorVersion();
        const bool unsynchronised = header.unsynchronisation();
        if (version != m_version || unsynchronised != m_unsynchronised) {
            m_frames = {};
            m_version = version;
            m_unsynchronised = unsynchronised;
        }
    }

    struct Frame {
        std::vector<char> bytes; // the frame header and body, as the tag held them
        unsigned size = 0;       // TagLib's size of the frame (its body)
        int kept = KeptFrames;
        KeptField field;
    };

    // The remembered frame that the bytes at begin (end - begin of them) start with.
    const Frame* find(const char* begin, const char* end) const
    {
        for (const Frame& f : m_frames) {
            if (!f.bytes.empty() && std::size_t(end - begin) >= f.bytes.size()
                && std::memcmp(begin, f.bytes.data(), f.bytes.size()) == 0)
                return &f;
        }
        return nullptr;
    }

    // Keeps the kept frame just made from the bytes at begin (end - begin of them), when
    // its bytes alone gave it.
    void remember(int kept, const TagLib::ID3v2::Frame& frame, const char* begin, const char* end,
                  unsigned headerSize, const KeptField& field)
    {
        constexpr unsigned kLongestRemembered = 127;
        // A frame running past the tag's end was cut short by it.
        if (frame.size() > kLongestRemembered || std::size_t(end - begin) < headerSize + frame.size())
            return;
        // The format flags (the header's last byte) of ID3v2.3 and 2.4; ID3v2.2 has none.
        if (headerSize == 10 && begin[9] != 0)
            return;
        Frame& f = m_frames[std::size_t(kept)];
        f.bytes.assign(begin, begin + headerSize + frame.size());
        f.size = frame.size();
        f.kept = kept;
        f.field = field;
    }

private:
    unsigned m_version = 0;
    bool m_unsynchronised = false;
    std::array<Frame, KeptFrames> m_frames;
};

// The kept fields of the first frame of each kept identifier that is not encrypted (an
// encrypted frame cannot be read, and a saved tag leaves it out), in the tag that bytes
// begins with, whose header is header.  The frames are walked as TagLib's ID3v2::Tag
// walks them (the version's unsynchronisation, an extended header, a footer, padding; a
// frame TagLib refuses ends the walk) and made by TagLib's frame factory, one at a time:
// the tag's own lists and maps of frames, which the scan never looks at again, are not
// built.
std::array<std::optional<KeptField>, KeptFrames> keptFields(const TagLib::ByteVector& bytes,
                                                            const TagLib::ID3v2::Header& header)
{
    using namespace TagLib::ID3v2;
    thread_local RememberedFrames remembered;
    remembered.startTag(header);
    std::array<std::optional<KeptField>, KeptFrames> fields;
    // Const: TagLib copies a shared vector's bytes for a data() that may change them.
    const TagLib::ByteVector data = header.unsynchronisation() && header.majorVersion() <= 3
        ? SynchData::decode(bytes.mid(Header::size(), header.tagSize()))
        : bytes.mid(Header::size(), header.tagSize());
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
        const char* at = data.data() + position;
        if (const RememberedFrames::Frame* known = remembered.find(at, data.data() + data.size())) {
            position += known->size + frameHeader;
            if (!fields[known->kept])
                fields[known->kept] = known->field;
            continue;
        }
        const std::unique_ptr<Frame> frame(LibraryFrames::instance()->createFrame(data.mid(position), &header));
        if (!frame || frame->size() <= 0)
            break;
        position += frame->size() + frameHeader;
        const int kept = keptFrame(frame->frameID());
        if (kept == KeptFrames || fields[kept] || FrameFlags::encrypted(*frame))
            continue;
        fields[kept] = keptField(kept, valuesOf(*frame));
        remembered.remember(kept, *frame, at, data.data() + data.size(), frameHeader, *fields[kept]);
    }
    return fields;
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
    TagLib::ID3v2::Header header;
    return tagHeader(head, header) ? qsizetype(header.completeTagSize()) : 0;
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

// The fields of the tag that bytes begins with, whose header is header; none when the
// bytes end within the header (a file that ends there).
Id3v2Fields parseTag(const TagLib::ByteVector& bytes, const TagLib::ID3v2::Header& header)
{
    Id3v2Fields out;
    if (bytes.size() < TagLib::ID3v2::Header::size())
        return out;
    quietTagLib();
    out.present = true;
    const std::array<std::optional<KeptField>, KeptFrames> fields = keptFields(bytes, header);
    const auto text = [&](int kept) { return fields[kept] ? fields[kept]->text : QString(); };
    out.title = text(Title);
    out.artist = text(Artist);
    out.album = text(Album);
    out.genre = text(Genre);
    out.bpm = fields[Tempo] ? fields[Tempo]->bpm : 0;
    return out;
}

} // namespace

Id3v2Fields parseId3v2(QByteArrayView bytes)
{
    TagLib::ID3v2::Header header;
    if (!tagHeader(bytes, header))
        return {};
    TagLib::ByteVector& buffer = tagBuffer(bytes.size());
    std::memcpy(buffer.data(), bytes.data(), size_t(bytes.size()));
    return parseTag(buffer, header);
}

Id3v2Fields readId3v2(int fd, QByteArrayView head, qint64 audioEnd)
{
    TagLib::ID3v2::Header header;
    if (!tagHeader(head, header))
        return {};
    // The whole tag, wherever its texts are (a cover picture is often stored first), but
    // never past audioEnd: a damaged header may claim up to 256 MiB.
    const qsizetype size = qsizetype(std::min<qint64>(header.completeTagSize(), audioEnd));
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
    return parseTag(buffer, header);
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
