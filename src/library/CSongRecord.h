#pragma once
// One library song: a file found by the drive scan and the details read from its tag.
//
// Text fields hold what the files hold: the directory and file name are the file
// system's bytes (decoded with decodeFileName, so any name survives a round trip), the
// tag texts are whole (an ID3v2 text in any script; the database keeps it, see
// SongText.h).  The directory always ends with "/"; the full path is the directory
// followed by the file name.
//
// A record that lives in a CSongArray tells the array when any field changes (so that
// what was read from the records is known to be stale), and in particular when its
// identifier, directory or file name changes, so the array's look-up indexes stay right.
// Copies (the find dialog's private ones) belong to no array.

#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <cstdint>

// The ranges a record's numbers are brought into as the database is read, before
// anything computes with them (a hand-made or damaged file holds any 32-bit value).
// A tempo is what an ID3v1 comment can hold ("!" and three digits); a year, what its
// four-digit field can; a start position is never before the song's start.  The
// identifier and the reserved numbers are kept as they are: nothing computes with them.
namespace SongRange {
inline constexpr std::int32_t MaxBpm = 999;
inline constexpr std::int32_t MaxYear = 9999;
} // namespace SongRange

class SongArchiveReader;
class SongArchiveWriter;
class CSongArray;

class CSongRecord {
public:
    CSongRecord() = default;
    CSongRecord(const CSongRecord& other);
    CSongRecord& operator=(const CSongRecord& other);
    virtual ~CSongRecord() = default;

    // The database layout of one record (a field order of its own, not the order below).
    void Serialize(SongArchiveWriter& out) const;
    // False when the bytes end early; the record is then partly filled.  The numbers are
    // brought into SongRange.
    bool Serialize(SongArchiveReader& in);

    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; touched(); }
    std::int32_t GetSongId() const { return m_nSongId; }
    void SetSongId(std::int32_t id);
    QString GetDirectory() const { return m_strDirectory; }
    void SetDirectory(const QString& directory);
    std::int32_t GetYear() const { return m_nYear; }
    void SetYear(std::int32_t year) { m_nYear = year; touched(); }
    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString& fileName);
    // Milliseconds into the song at which the main player starts it; 0 from the beginning.
    std::int32_t GetStartPosition() const { return m_nStartPosition; }
    void SetStartPosition(std::int32_t ms) { m_nStartPosition = ms; touched(); }
    QString GetGenre() const { return m_strGenre; }
    void SetGenre(const QString& genre) { m_strGenre = genre; touched(); }
    // The BPM the DJ gave: from the tag, the tag editor or the BPM counter; 0 when none.
    // This is the one the database and the tag keep.
    std::int32_t GetBpm() const { return m_nBpm; }
    void SetBpm(std::int32_t bpm) { m_nBpm = bpm; touched(); }
    // The tempo the analysis found (0 when none); kept by the analysis's own store,
    // never in the database or the tag.
    double GetDetectedBpm() const { return m_dDetectedBpm; }
    void SetDetectedBpm(double bpm)
    {
        m_dDetectedBpm = bpm > 0.0 && bpm <= SongRange::MaxBpm ? bpm : 0.0;
        touched();
    }
    // The tempo the program goes by (list, sort, find, pitch matching): the given BPM
    // when there is one, else the detected one, else 0.
    double GetTempo() const { return m_nBpm != 0 ? double(m_nBpm) : m_dDetectedBpm; }
    // The same to the nearest whole BPM, as pitch matching and the played list count.
    std::int32_t GetWholeTempo() const { return std::int32_t(std::lround(GetTempo())); }
    // The tempo comes from the analysis (the list shows it in a quieter colour).
    bool IsTempoDetected() const { return m_nBpm == 0 && m_dDetectedBpm > 0.0; }
    // As the lists show it: a given BPM as "%d", a detected one with two decimals
    // ("127.98"), none as "0".
    QString TempoText() const;
    // The same into a buffer on the stack (searching many songs allocates nothing).
    static constexpr int kTempoTextMax = 24;
    QStringView TempoText(std::array<QChar, kTempoTextMax>& buffer) const;
    QString GetArtist() const { return m_strArtist; }
    void SetArtist(const QString& artist) { m_strArtist = artist; touched(); }
    QString GetAlbum() const { return m_strAlbum; }
    void SetAlbum(const QString& album) { m_strAlbum = album; touched(); }

    QString GetFullPath() const { return m_strDirectory + m_strFileName; }

    // The texts without a copy, valid while the record and the field stay unchanged.
    QStringView FileNameView() const { return m_strFileName; }
    QStringView DirectoryView() const { return m_strDirectory; }
    QStringView ArtistView() const { return m_strArtist; }
    QStringView GenreView() const { return m_strGenre; }
    QStringView AlbumView() const { return m_strAlbum; }

private:
    friend class CSongArray;
    // The fields in file order, for storing and loading alike.
    template <typename Archive, typename Record>
    static void fileOrder(Archive& archive, Record& record);
    void fieldsFrom(const CSongRecord& other);
    void keyChanged();
    void touched();

    QString m_strTitle;
    std::int32_t m_nSongId = 0; // every creator sets it
    QString m_strDirectory;
    std::int32_t m_nYear = 0;
    std::int32_t m_nReserved1 = 0;
    QString m_strFileName;
    std::int32_t m_nStartPosition = 0;
    std::int32_t m_nReserved2 = 0;
    std::int32_t m_nReserved3 = 0;
    QString m_strGenre;
    std::int32_t m_nReserved4 = 0;
    QString m_strReserved;
    std::int32_t m_nBpm = 0;
    double m_dDetectedBpm = 0.0;
    QString m_strArtist;
    QString m_strAlbum;

    CSongArray* m_pOwner = nullptr;
};
