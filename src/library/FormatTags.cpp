#include "library/FormatTags.h"

#include "library/AudioKept.h"
#include "library/CSongRecord.h"
#include "library/Genres.h"
#include "library/TagMerge.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4atom.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString fromTagLib(const TagLib::String& s)
{
    return QString::fromStdString(s.to8Bit(true)).trimmed();
}

TagLib::String toTagLib(const QString& s)
{
    return TagLib::String(s.toStdString(), TagLib::String::UTF8);
}

// One song file open in TagLib over its own copy of a descriptor (TagLib closes it).
struct OpenTags {
    std::unique_ptr<TagLib::FileStream> stream;
    std::unique_ptr<TagLib::File> file;
    std::vector<TagLib::Tag*> tags; // reading order

    OpenTags(int fd, SongFormat format, bool readOnly)
    {
        // The copy shares the descriptor's offset, which TagLib expects at the start.
        const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (own < 0 || ::lseek(own, 0, SEEK_SET) != 0) {
            if (own >= 0)
                ::close(own);
            return;
        }
        stream = std::make_unique<TagLib::FileStream>(own, readOnly);
        if (!stream->isOpen())
            return;
        TagLib::IOStream* io = stream.get();
        switch (format) {
        case SongFormat::Flac: {
            auto* f = new TagLib::FLAC::File(io, TagLib::ID3v2::FrameFactory::instance(), false);
            file.reset(f);
            if (f->isValid()) {
                tags.push_back(f->xiphComment(true));
                if (f->hasID3v2Tag())
                    tags.push_back(f->ID3v2Tag());
            }
            break;
        }
        case SongFormat::OggVorbis:
            file = std::make_unique<TagLib::Ogg::Vorbis::File>(io, false);
            break;
        case SongFormat::Opus:
            file = std::make_unique<TagLib::Ogg::Opus::File>(io, false);
            break;
        case SongFormat::Mp4:
            file = std::make_unique<TagLib::MP4::File>(io, false);
            break;
        case SongFormat::Wav: {
            auto* f = new TagLib::RIFF::WAV::File(io, false);
            file.reset(f);
            if (f->isValid()) {
                tags.push_back(f->ID3v2Tag());
                tags.push_back(f->InfoTag());
            }
            break;
        }
        case SongFormat::Aiff:
            file = std::make_unique<TagLib::RIFF::AIFF::File>(io, false);
            break;
        case SongFormat::Mp3:
            break;
        }
        if (file && !file->isValid())
            file.reset();
        if (file && tags.empty() && file->tag())
            tags.push_back(file->tag());
        if (!file)
            tags.clear();
    }
};

// The tag's own property map.  Tag::properties() is not virtual in TagLib 1.x: called
// on a Tag it gives only the basic fields, never the tempo.
TagLib::PropertyMap propertiesOf(const TagLib::Tag* tag)
{
    if (const auto* t = dynamic_cast<const TagLib::ID3v2::Tag*>(tag))
        return t->properties();
    if (const auto* t = dynamic_cast<const TagLib::Ogg::XiphComment*>(tag))
        return t->properties();
    if (const auto* t = dynamic_cast<const TagLib::MP4::Tag*>(tag))
        return t->properties();
    return tag->properties();
}

void setPropertiesOf(TagLib::Tag* tag, const TagLib::PropertyMap& properties)
{
    if (auto* t = dynamic_cast<TagLib::ID3v2::Tag*>(tag))
        t->setProperties(properties);
    else if (auto* t = dynamic_cast<TagLib::Ogg::XiphComment*>(tag))
        t->setProperties(properties);
    else if (auto* t = dynamic_cast<TagLib::MP4::Tag*>(tag))
        t->setProperties(properties);
}

template <typename Get>
QString firstText(const std::vector<TagLib::Tag*>& tags, Get get)
{
    for (TagLib::Tag* tag : tags) {
        const QString text = fromTagLib(get(tag));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// "!" and up to three digits, as the MP3 comment keeps a tempo.
std::int32_t bpmFromComment(const QString& comment)
{
    if (!comment.startsWith(QLatin1Char('!')))
        return 0;
    std::int32_t bpm = 0;
    for (int i = 1; i < comment.size() && i <= 3 && comment[i].isDigit(); ++i)
        bpm = bpm * 10 + comment[i].digitValue();
    return bpm;
}

} // namespace

FormatTags readFormatTags(int fd, SongFormat format)
{
    FormatTags out;
    const OpenTags open(fd, format, true);
    const auto& tags = open.tags;
    out.title = firstText(tags, [](TagLib::Tag* t) { return t->title(); });
    out.artist = firstText(tags, [](TagLib::Tag* t) { return t->artist(); });
    out.album = firstText(tags, [](TagLib::Tag* t) { return t->album(); });
    out.comment = firstText(tags, [](TagLib::Tag* t) { return t->comment(); });
    const QString genre = firstText(tags, [](TagLib::Tag* t) { return t->genre(); });
    out.genre = genre.isEmpty() ? QString() : genreFromId3v2({ genre });
    for (TagLib::Tag* tag : tags) {
        if (out.year == 0)
            out.year = std::int32_t(std::min(tag->year(), 9999u));
        if (out.bpm == 0) {
            const TagLib::StringList bpm = propertiesOf(tag)["BPM"];
            if (!bpm.isEmpty())
                out.bpm = bpmFromTbpm(fromTagLib(bpm.front()));
        }
    }
    if (out.bpm == 0)
        out.bpm = bpmFromComment(out.comment);
    return out;
}

void applyFormatTags(CSongRecord& song, const FormatTags& tags)
{
    song.SetTitle(tags.title);
    song.SetArtist(tags.artist);
    song.SetAlbum(tags.album);
    song.SetGenre(tags.genre);
    song.SetYear(tags.year);
    song.SetBpm(tags.bpm);
}

namespace {

void setFields(TagLib::Tag* tag, const TagEdit& edit)
{
    tag->setTitle(toTagLib(edit.title));
    tag->setArtist(toTagLib(edit.artist));
    tag->setAlbum(toTagLib(edit.album));
    if (edit.genreIndex >= 0)
        tag->setGenre(toTagLib(genreName(edit.genreIndex)));
    else if (!edit.genreName.isEmpty())
        tag->setGenre(toTagLib(edit.genreName));
}

// The BPM through the tag's property map: TBPM, BPM or tmpo as the tag type names it.
void setBpm(TagLib::Tag* tag, std::int32_t bpm)
{
    TagLib::PropertyMap properties = propertiesOf(tag);
    if (bpm > 0)
        properties.replace("BPM", TagLib::StringList(TagLib::String::number(bpm)));
    else
        properties.erase("BPM");
    setPropertiesOf(tag, properties);
}

// Whether every atom of the MP4 file, as TagLib walks them, lies within its parent
// (the top level within the file).  TagLib's save takes a "free" atom beside the tags as
// room for them, whatever size it claims: one of 600 MB in a small file made it write
// 600 MB of padding.
bool atomsWithin(const TagLib::MP4::AtomList& atoms, long begin, long end)
{
    for (const TagLib::MP4::Atom* atom : atoms) {
        if (atom->offset < begin || atom->length < 8 || atom->length > end - atom->offset
            || !atomsWithin(atom->children, atom->offset, atom->offset + atom->length))
            return false;
    }
    return true;
}

// Whether the MP4 file's atoms are whole (atomsWithin) and every chunk-offset table
// (stco, co64) holds the entries its count gives.  A save that moves the media data
// rewrites each table entry by entry, as many as the count says: a damaged count of four
// billion would keep TagLib writing into the file for hours, over whatever follows.
bool atomsFit(TagLib::MP4::File& file)
{
    TagLib::MP4::Atoms atoms(&file);
    if (!atomsWithin(atoms.atoms, 0, file.length()))
        return false;
    TagLib::MP4::Atom* moov = atoms.find("moov");
    if (!moov)
        return true;
    for (const auto& [name, entrySize] : { std::pair { "stco", 4L }, std::pair { "co64", 8L } }) {
        for (const TagLib::MP4::Atom* table : moov->findall(name, true)) {
            // Size, name, version and flags, then the count and the entries.
            if (table->length < 16)
                return false;
            file.seek(table->offset + 12);
            const TagLib::ByteVector count = file.readBlock(4);
            if (count.size() != 4 || count.toUInt() > std::uint64_t(table->length - 16) / std::uint64_t(entrySize))
                return false;
        }
    }
    return true;
}

TagWriteResult editCopy(int fd, SongFormat format, const TagEdit& edit)
{
    OpenTags open(fd, format, false);
    if (!open.file)
        return TagWriteResult::WriteFailed;
    bool saved = false;
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(open.file.get())) {
        setFields(wav->ID3v2Tag(), edit);
        setBpm(wav->ID3v2Tag(), edit.bpm);
        const bool info = wav->hasInfoTag();
        if (info)
            setFields(wav->InfoTag(), edit);
        saved = wav->save(info ? TagLib::RIFF::WAV::File::AllTags : TagLib::RIFF::WAV::File::ID3v2,
                          TagLib::File::StripNone);
    } else {
        TagLib::Tag* tag = open.file->tag();
        if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(open.file.get()))
            tag = flac->xiphComment(true);
        if (!tag)
            return TagWriteResult::WriteFailed;
        if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(open.file.get()); mp4 && !atomsFit(*mp4))
            return TagWriteResult::Damaged;
        setFields(tag, edit);
        setBpm(tag, edit.bpm);
        saved = open.file->save();
    }
    return saved ? TagWriteResult::Written : TagWriteResult::WriteFailed;
}

} // namespace

TagWriteResult writeFormatTags(const RegularFile& file, const QString& target, SongFormat format, const TagEdit& edit)
{
    if (!soundChunkIsWhole(file.fd(), file.size(), format))
        return TagWriteResult::Damaged;
    AtomicFileWriter out(target);
    out.setPermissions(file.mode());
    // The copy, from the descriptor's start (the file was just opened).
    QFile in;
    if (!in.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return TagWriteResult::WriteFailed;
    qint64 copied = 0;
    while (copied < file.size()) {
        const QByteArray piece = in.read(1 << 20);
        if (piece.isEmpty() || !out.write(piece))
            return TagWriteResult::WriteFailed;
        copied += piece.size();
    }
    if (out.descriptor() < 0)
        return TagWriteResult::WriteFailed;
    if (const TagWriteResult edited = editCopy(out.descriptor(), format, edit); edited != TagWriteResult::Written)
        return edited;
    // TagLib may report a save it could not make readable (a damaged chunk size, say):
    // the copy replaces the song only when it gives back what was written.
    const FormatTags written = readFormatTags(out.descriptor(), format);
    if (written.title != edit.title.trimmed() || written.artist != edit.artist.trimmed()
        || written.album != edit.album.trimmed() || written.bpm != edit.bpm)
        return TagWriteResult::WriteFailed;
    // Nor when a decoder would play it differently: the song stays as it was rather than
    // lose a sample to a tag.
    if (!sameDecodedAudio(file.fd(), out.descriptor(), format))
        return TagWriteResult::Damaged;
    return out.commit() ? TagWriteResult::Written : TagWriteResult::WriteFailed;
}
