#include "library/CSongRecord.h"

#include "library/CSongArray.h"
#include "library/SongArchive.h"

CSongRecord::CSongRecord(const CSongRecord& other)
{
    fieldsFrom(other);
}

CSongRecord& CSongRecord::operator=(const CSongRecord& other)
{
    if (this != &other) {
        fieldsFrom(other);
        keyChanged();
    }
    return *this;
}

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
    m_strArtist = other.m_strArtist;
    m_strAlbum = other.m_strAlbum;
}

void CSongRecord::keyChanged()
{
    if (m_pOwner)
        m_pOwner->invalidateIndexes();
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

void CSongRecord::Serialize(SongArchiveWriter& out) const
{
    out.writeTagText(m_strAlbum, SongTextField::Album);
    out.writeTagText(m_strArtist, SongTextField::Artist);
    out.writeTagText(m_strReserved);
    out.writePath(m_strDirectory, SongTextField::Directory);
    out.writeTagText(m_strGenre, SongTextField::Genre);
    out.writePath(m_strFileName);
    out.writeI32(m_nReserved3);
    out.writeI32(m_nBpm);
    out.writeI32(m_nReserved4);
    out.writeI32(m_nReserved2);
    out.writeI32(m_nStartPosition);
    out.writeI32(m_nReserved1);
    out.writeI32(m_nYear);
    out.writeI32(m_nSongId);
    out.writeTagText(m_strTitle);
}

bool CSongRecord::Serialize(SongArchiveReader& in)
{
    in.readTagText(m_strAlbum, SongTextField::Album);
    in.readTagText(m_strArtist, SongTextField::Artist);
    in.readTagText(m_strReserved);
    in.readPath(m_strDirectory, SongTextField::Directory);
    in.readTagText(m_strGenre, SongTextField::Genre);
    in.readPath(m_strFileName);
    in.readI32(m_nReserved3);
    in.readI32(m_nBpm);
    in.readI32(m_nReserved4);
    in.readI32(m_nReserved2);
    in.readI32(m_nStartPosition);
    in.readI32(m_nReserved1);
    in.readI32(m_nYear);
    in.readI32(m_nSongId);
    in.readTagText(m_strTitle);
    keyChanged();
    return in.ok();
}
