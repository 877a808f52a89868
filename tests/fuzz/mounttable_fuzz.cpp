// The mount table (/proc/self/mountinfo), as the drive scan reads it.
//
// Property: the mounts read from any text, written back in the table's own form (with
// its \ooo escapes), read back as the same mounts; each mount point ends with "/".

#include "FuzzTarget.h"

#include "library/MountTable.h"
#include "platform/FileNames.h"

namespace {

// The kernel's escaping: blank, tab, line feed and backslash as \ooo.  A field that is
// a lone "-" would read as the separator; the kernel never writes one (its paths begin
// with "/"), but a read field may hold one, so it is escaped too.
QByteArray escaped(const QByteArray& field)
{
    if (field == "-")
        return "\\055";
    QByteArray out;
    for (char c : field) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\\') {
            out += c;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        out += '\\';
        out += char('0' + (u >> 6));
        out += char('0' + ((u >> 3) & 7));
        out += char('0' + (u & 7));
    }
    return out;
}

QByteArray mountInfoLine(const MountEntry& m, int id)
{
    return QByteArray::number(id) + " 1 " + QByteArray::number(m.major) + ':' + QByteArray::number(m.minor) + ' '
        + escaped(encodeFileName(m.root)) + ' ' + escaped(encodeFileName(m.mountPoint)) + " rw,relatime shared:1 - "
        + escaped(m.fsType.toLatin1()) + ' ' + escaped(encodeFileName(m.source)) + " rw\n";
}

QByteArray mountInfo(const std::vector<MountEntry>& mounts)
{
    QByteArray text;
    int id = 20;
    for (const MountEntry& m : mounts)
        text += mountInfoLine(m, id++);
    return text;
}

bool same(const MountEntry& a, const MountEntry& b)
{
    return a.major == b.major && a.minor == b.minor && a.root == b.root && a.mountPoint == b.mountPoint
        && a.fsType == b.fsType && a.source == b.source;
}

void run(FuzzInput input)
{
    const std::vector<MountEntry> mounts = parseMountInfo(fuzzBytes(input));
    for (const MountEntry& m : mounts) {
        FUZZ_CHECK(m.mountPoint.endsWith(QLatin1Char('/')));
        (void)classifyMount(m, false);
        (void)classifyMount(m, true);
    }
    const std::vector<MountEntry> again = parseMountInfo(mountInfo(mounts));
    FUZZ_CHECK(again.size() == mounts.size());
    for (std::size_t i = 0; i < mounts.size() && i < again.size(); ++i)
        FUZZ_CHECK(same(mounts[i], again[i]));
}

MountEntry mount(unsigned major, unsigned minor, const char* point, const char* type, const char* source)
{
    MountEntry m;
    m.major = major;
    m.minor = minor;
    m.root = QStringLiteral("/");
    m.mountPoint = QString::fromUtf8(point);
    m.fsType = QString::fromLatin1(type);
    m.source = QString::fromUtf8(source);
    return m;
}

QList<QByteArray> seeds()
{
    // The program has no writer for this table: the seeds use the kernel's form.
    return { mountInfo({
        mount(0, 22, "/proc/", "proc", "proc"),
        mount(8, 1, "/", "ext4", "/dev/sda1"),
        mount(8, 17, "/media/dj/USB STICK/", "vfat", "/dev/sdb1"),
        mount(11, 0, "/media/cdrom0/", "iso9660", "/dev/sr0"),
        mount(0, 50, "/mnt/nas/", "nfs4", "server:/export/music"),
        mount(0, 51, "/home/dj/remote\\share/", "fuse.sshfs", "dj@host:/music"),
    }) };
}

} // namespace

SPINHALL_FUZZ_TARGET(mounttable, run, seeds);
