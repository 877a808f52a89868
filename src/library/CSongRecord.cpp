/*
 * Copies, edits, formats and stores one song's fields while keeping the owning array informed. The
 * setters here write their field and then go through keyChanged(), while the header's inline
 * setters go through touched(); both do nothing for a record without an owner. Saving and loading
 * share the single field list in fileOrder(), with Store and Load supplying the direction, and
 * loading brings three numbers into range before it reports the key change.
 */
#include "library/CSongRecord.h"

#include "library/CSongArray.h"
#include "library/SongArchive.h"

#include <algorithm>
#include <cmath>

// A new copy starts without an owner, because fieldsFrom() leaves m_pOwner alone, so there is no
// array to notify.
CSongRecord::CSongRecord(const CSongRecord& other)
{
    fieldsFrom(other);
}

CSongRecord& CSongRecord::operator=(const CSongRecord& other)
{
    if (this != &other) {
        fieldsFrom(other);
        // The target stays in its own array, if it has one, and its identifier, directory and file
        // name may all have just changed.
        keyChanged();
    }
    return *this;
}

// A field added to the class must be added here too, or copies silently lose it. m_pOwner stays
// out: copying a song's data must not change which array a record belongs to.
void CSongRecord::fieldsFrom(const CSongRecord& other)
{
    m_strTitle = other.m_strTitle;
    m_nSongId = other.m_nSongId;
    m_strDirectory = other.m_strDirectory;
    m_nYear = other.m_nYear;
    m_nReserved1 = other.m_nReserved1;
    m_strFileName = other.m_strFileName;
    m_nStartPosition = other.m_nStartPosition;
    m_nReserved2 = other.m_nReserved2;
    m_nReserved3 = other.m_nReserved3;
    m_strGenre = other.m_strGenre;
    m_nReserved4 = other.m_nReserved4;
    m_strReserved = other.m_strReserved;
    m_nBpm = other.m_nBpm;
    m_dDetectedBpm = other.m_dDetectedBpm;
    m_strArtist = other.m_strArtist;
    m_strAlbum = other.m_strAlbum;
}

QString CSongRecord::TempoText() const
{
    std::array<QChar, kTempoTextMax> buffer;
    return TempoText(buffer).toString();
}

QStringView CSongRecord::TempoText(std::array<QChar, kTempoTextMax>& buffer) const
{
    // Written from the end: the digits of a whole number of hundredths (or of the given
    // BPM), with the point before the last two for a detected tempo.
    const bool detected = IsTempoDetected();
    const std::int64_t whole = detected ? std::llround(m_dDetectedBpm * 100.0) : std::int64_t(m_nBpm);
    const bool negative = whole < 0;
    // Negating in unsigned arithmetic cannot overflow: -5 becomes 5.
    std::uint64_t v = negative ? 0u - std::uint64_t(whole) : std::uint64_t(whole);
    qsizetype pos = qsizetype(buffer.size());
    int digits = 0;
    // A detected 127.98 becomes 12798: 8 and 9 are written, then the point, then 7, 2 and 1. A
    // detected 0.05 becomes 5, and the three-digit minimum pads it to "0.05". A tempo of 0 still
    // writes one digit, because the test comes after the first pass.
    do {
        if (detected && digits == 2)
            buffer[size_t(--pos)] = QChar(u'.');
        buffer[size_t(--pos)] = QChar(u'0' + char16_t(v % 10));
        v /= 10;
        ++digits;
    } while (v != 0 || (detected && digits < 3));
    if (negative)
        buffer[size_t(--pos)] = QChar(u'-');
    // The view points into the caller's buffer, so it must not outlive it.
    return QStringView(buffer.data() + pos, qsizetype(buffer.size()) - pos);
}

void CSongRecord::keyChanged()
{
    if (m_pOwner)
        m_pOwner->invalidateIndexes();
}

void CSongRecord::touched()
{
    if (m_pOwner)
        m_pOwner->recordChanged();
}

void CSongRecord::SetSongId(std::int32_t id)
{
    m_nSongId = id;
    keyChanged();
}

void CSongRecord::SetDirectory(const QString& directory)
{
    m_strDirectory = directory;
    keyChanged();
}

void CSongRecord::SetFileName(const QString& fileName)
{
    m_strFileName = fileName;
    keyChanged();
}

namespace {

struct Store {
    SongArchiveWriter& out;
    // Repeats cost the writer nothing worth remembering; only the reader uses field.
    void text(const QString& s, SongTextField = SongTextField::Other) { out.writeTagText(s); }
    void path(const QString& s, SongTextField = SongTextField::Other) { out.writePath(s); }
    void number(std::int32_t v) { out.writeI32(v); }
};

struct Load {
    SongArchiveReader& in;
    void text(QString& s, SongTextField field = SongTextField::Other) { in.readTagText(s, field); }
    void path(QString& s, SongTextField field = SongTextField::Other) { in.readPath(s, field); }
    void number(std::int32_t& v) { in.readI32(v); }
};

} // namespace

// Record is deduced as const CSongRecord for storing and as CSongRecord for loading. The order of
// these calls is the stored layout: moving, adding or dropping one makes existing databases load
// into the wrong fields.
template <typename Archive, typename Record>
void CSongRecord::fileOrder(Archive& archive, Record& r)
{
    archive.text(r.m_strAlbum, SongTextField::Album);
    archive.text(r.m_strArtist, SongTextField::Artist);
    archive.text(r.m_strReserved);
    archive.path(r.m_strDirectory, SongTextField::Directory);
    archive.text(r.m_strGenre, SongTextField::Genre);
    archive.path(r.m_strFileName);
    archive.number(r.m_nReserved3);
    archive.number(r.m_nBpm);
    archive.number(r.m_nReserved4);
    archive.number(r.m_nReserved2);
    archive.number(r.m_nStartPosition);
    archive.number(r.m_nReserved1);
    archive.number(r.m_nYear);
    archive.number(r.m_nSongId);
    archive.text(r.m_strTitle);
}

void CSongRecord::Serialize(SongArchiveWriter& out) const
{
    Store store { out };
    fileOrder(store, *this);
}

bool CSongRecord::Serialize(SongArchiveReader& in)
{
    Load load { in };
    fileOrder(load, *this);
    // This also runs when the input ended early, so even a partly filled record holds numbers in
    // range. A stored BPM of 5000 becomes 999, and -3 becomes 0.
    m_nBpm = std::clamp(m_nBpm, 0, SongRange::MaxBpm);
    m_nYear = std::clamp(m_nYear, 0, SongRange::MaxYear);
    m_nStartPosition = std::max(m_nStartPosition, 0);
    keyChanged();
    return in.ok();
}
