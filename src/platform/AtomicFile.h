#pragma once
// Safe replacement of data files.
//
// writeFileAtomically writes to a temporary file in the same folder, flushes and fsyncs
// it, renames it over the target and fsyncs the folder: a crash at any moment leaves
// either the old file or the new one, never a mixture.
//
// A writer killed before its rename leaves its temporary file ("<name>.tmp-XXXXXX");
// removeStaleTemporaries clears those away at the next start.
//
// setAsideDamaged renames a file that failed to load to "<name>.damaged-<time>" so the
// next save does not overwrite what the user may still want back.

#include <QByteArray>
#include <QString>

#include <functional>

class MessageService;

bool writeFileAtomically(const QString& path, QByteArrayView data, QString* error = nullptr);

// The same for content made piece by piece (a large file need not be held in memory):
// the pieces go to the temporary file, and commit() replaces the target.  A writer
// destroyed without a successful commit() removes its temporary file and leaves the
// target as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything has failed (later writes do nothing).
    bool write(QByteArrayView data);
    // The permission bits the file gets (instead of those of a new file).
    void setPermissions(unsigned mode);
    // Flush, fsync, rename over the target, fsync the folder.
    bool commit(QString* error = nullptr);
    // The temporary file, open for reading and writing (-1 when it could not be made):
    // for a library that edits the new content in place before commit, such as a tag
    // written into a copy of a song.  Writes through it are synced by commit too.
    int descriptor() const { return m_fd; }

private:
    QString m_path;
    QByteArray m_dir;
    QByteArray m_target;
    QByteArray m_tmp;
    int m_fd = -1;
    QString m_error;
};

// Returns the new name, or an empty string when the file could not be moved.
QString setAsideDamaged(const QString& path);

// A data file that failed to load, set aside as above and then reported once as a
// warning: text(aside) words the message from the new name (empty when the file could
// not be moved).  Returns the new name.
QString setAsideAndSay(const QString& path, MessageService& messages,
                       const std::function<QString(const QString& aside)>& text);

// Reads a whole file; false (and out untouched) when it cannot be opened or read.
bool readWholeFile(const QString& path, QByteArray& out);

// Removes what writers killed in the middle of a save left in dir: regular files named
// "<name>.tmp-XXXXXX" that no living writer holds (a writer keeps a lock on its file).
// Nothing else is touched.  Returns how many were removed.
int removeStaleTemporaries(const QString& dir);
