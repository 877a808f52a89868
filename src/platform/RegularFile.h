#pragma once
// Opening a file the user named (a song, a tag) without ever blocking.
//
// Every open of a song goes through here.  A play list or a library may name anything:
// a FIFO called "*.mp3" would make a plain open(2) wait for a writer for ever, with the
// window (or a render) frozen in it, and a device could block every read.  So the file
// is opened with O_NONBLOCK and then checked with fstat: only a regular file is kept.
// O_NONBLOCK is cleared again once the file is known to be regular (it means nothing
// for regular files, but the descriptor may go to a library that reads it as a pipe).
//
// Paths are file-system bytes (platform/FileNames.h).  Any thread.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class RegularFile {
public:
    enum class Fault {
        None,
        Missing,     // no such file (or a folder on the way is missing)
        NoAccess,    // permission denied
        NotRegular,  // a folder, a FIFO, a device, a socket: type() says which
        LinkLoop,    // symbolic links that lead round in a circle (or too many of them)
        NameTooLong, // the path, or a name in it, is longer than the system allows
        Other,       // any other error of open(2) or fstat(2): error() says which
    };

    // flags: O_RDONLY or O_RDWR; O_CLOEXEC and O_NOCTTY are added.  With O_NONBLOCK as
    // well the descriptor keeps it, which saves a system call for a caller that only
    // preads (the scan, which opens every song).
    RegularFile(const QByteArray& nativePath, int flags);
    // name relative to the folder open as dirFd (a scan walking a tree by descriptors).
    RegularFile(int dirFd, const QByteArray& name, int flags);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    Fault fault() const { return m_fault; }
    // The errno of the call that failed; 0 when none did.
    int error() const { return m_error; }
    // The file type bits of st_mode (S_IFMT) of what was found, also when it is not a
    // regular file; 0 when nothing was found.
    unsigned type() const { return m_type; }
    int fd() const { return m_fd; }
    std::int64_t size() const { return m_size; }
    unsigned mode() const { return m_mode; } // st_mode
    // Hands the descriptor over (the caller closes it); this object is closed after.
    int release();

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
    unsigned m_mode = 0;
    Fault m_fault = Fault::None;
    int m_error = 0;
    unsigned m_type = 0;
};

// Positioned reads and writes that repeat a call which did part of the work (and one
// interrupted by a signal).  preadAll and pwriteAll: true when all size bytes moved;
// false on an error or, for a read, at the end of the file.  preadUpTo: the bytes read,
// fewer than size only at the end of the file; -1 on an error.
bool preadAll(int fd, char* data, std::size_t size, off_t offset);
bool pwriteAll(int fd, const char* data, std::size_t size, off_t offset);
std::int64_t preadUpTo(int fd, char* data, std::size_t size, off_t offset);
