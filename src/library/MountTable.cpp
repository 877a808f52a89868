/*
 * Reads the kernel's mount table into entries and decides what kind of drive each one is. The text
 * is split into lines and fields, escapes are decoded, and the file system type is then looked up
 * in fixed sets of names. Whether a device is removable is found separately through sysfs, and the
 * caller passes that answer into classifyMount. The scan options then settle whether a drive of
 * that type is walked. A mount table that cannot be read gives an empty list.
 */
#include "library/MountTable.h"

#include "library/SongText.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/sysmacros.h>

namespace {

// mountinfo escapes blank, tab, line feed and backslash as \ooo.
QByteArray unescape(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // An escape needs three more characters behind the backslash; a shorter tail, or one that
        // is not octal, is copied as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                // Three octal digits make one byte: \040 gives 0, 4 << 3 and 0, which is 32, a
                // blank. A first digit of at most 3 keeps the value within a byte (\377 is 255).
                out.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QSet<QString> typeSet(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* n : names)
        set.insert(QString::fromLatin1(n));
    return set;
}

const QSet<QString>& pseudoTypes()
{
    static const QSet<QString> types = typeSet({
        "proc", "sysfs", "tmpfs", "ramfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "overlay", "squashfs",
        "debugfs", "tracefs", "securityfs", "pstore", "bpf", "mqueue", "hugetlbfs", "autofs", "fusectl",
        "configfs", "binfmt_misc", "nsfs", "efivarfs", "rpc_pipefs", "nfsd", "selinuxfs", "apparmorfs",
        "devfs", "usbfs", "sockfs", "pipefs", "anon_inodefs", "cpuset", "rootfs", "aufs", "fuse.lxcfs",
        "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse",
    });
    return types;
}

const QSet<QString>& networkTypes()
{
    static const QSet<QString> types = typeSet({
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "davfs", "fuse.davfs", "fuse.davfs2", "9p",
        "ceph", "fuse.ceph", "glusterfs", "fuse.glusterfs", "afs", "ncpfs", "coda", "lustre", "orangefs",
        "beegfs", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse", "fuse.curlftpfs", "fuse.smbnetfs", "fuse.cephfs",
        "fuse.juicefs", "gfs2", "ocfs2",
    });
    return types;
}

const QSet<QString>& cdromTypes()
{
    static const QSet<QString> types = typeSet({ "iso9660", "udf" });
    return types;
}

const QSet<QString>& diskTypes()
{
    static const QSet<QString> types = typeSet({
        "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "vfat", "msdos", "fat", "exfat", "ntfs", "ntfs3",
        "fuseblk", "zfs", "jfs", "reiserfs", "reiser4", "hfs", "hfsplus", "apfs", "nilfs2", "bcachefs", "ufs",
        "minix", "ecryptfs", "fuse.exfat", "fuse.ntfs-3g",
    });
    return types;
}

bool isUnder(const QString& mountPoint, const char* folder)
{
    return mountPoint.startsWith(QLatin1String(folder));
}

} // namespace

dev_t MountEntry::device() const
{
    // Packs the two numbers into the form that stat gives in st_dev.
    return makedev(major, minor);
}

std::vector<MountEntry> parseMountInfo(QByteArrayView text)
{
    std::vector<MountEntry> mounts;
    for (QByteArrayView line : QByteArray(text.data(), text.size()).split('\n')) {
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        const QList<QByteArray> f = QByteArray(line.data(), line.size()).split(' ');
        // The number of optional fields varies, so the type and source are found by counting from
        // the dash. Without optional fields the dash is field 6, the type field 7 and the source
        // field 8.
        const qsizetype dash = f.indexOf(QByteArray("-"));
        // A line without a dash gives -1 and is dropped here too, as is the empty piece after the
        // last line feed.
        if (f.size() < 6 || dash < 6 || dash + 2 >= f.size())
            continue;
        const QList<QByteArray> dev = f[2].split(':');
        bool okMajor = false, okMinor = false;
        MountEntry m;
        if (dev.size() == 2) {
            m.major = dev[0].toUInt(&okMajor);
            m.minor = dev[1].toUInt(&okMinor);
        }
        if (!okMajor || !okMinor)
            continue;
        // Names are decoded only after the split, since a decoded blank would have cut the field
        // in two.
        m.root = pathFromBytes(unescape(f[3]));
        m.mountPoint = pathFromBytes(unescape(f[4]));
        // With the closing slash, a prefix test for "/media/" matches a mount at /media itself but
        // not one at /mediafiles.
        if (!m.mountPoint.endsWith(QLatin1Char('/')))
            m.mountPoint += QLatin1Char('/');
        m.fsType = QString::fromLatin1(unescape(f[dash + 1]));
        m.source = pathFromBytes(unescape(f[dash + 2]));
        mounts.push_back(std::move(m));
    }
    return mounts;
}

DriveType classifyMount(const MountEntry& mount, bool removableDevice)
{
    // The type sets are asked before the removable flag, so an iso9660 file system on a USB stick
    // is CdRom, not Removable.
    const QString& type = mount.fsType;
    if (pseudoTypes().contains(type))
        return DriveType::Pseudo;
    if (networkTypes().contains(type))
        return DriveType::Network;
    if (cdromTypes().contains(type))
        return DriveType::CdRom;
    // A file system we do not know is a disk only when it sits on a block device.
    if (!diskTypes().contains(type) && !mount.source.startsWith(QLatin1String("/dev/")))
        return DriveType::Pseudo;
    const QString& at = mount.mountPoint;
    if (removableDevice || isUnder(at, "/media/") || isUnder(at, "/run/media/"))
        return DriveType::Removable;
    return DriveType::Fixed;
}

bool isDriveScanned(DriveType type, const DriveOptions& options)
{
    // There is no default label, so a compiler that checks enum switches can point out a drive
    // type added later; the last return serves only values outside the enumeration.
    switch (type) {
    case DriveType::Fixed:
        return true;
    case DriveType::Removable:
        return options.searchRemovable;
    case DriveType::Network:
        return options.searchNetwork;
    case DriveType::CdRom:
        return options.searchCdrom;
    case DriveType::Pseudo:
        return false;
    }
    return false;
}

bool isRemovableBlockDevice(unsigned major, unsigned minor)
{
    if (major == 0)
        return false; // no block device (virtual and network file systems)
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(minor);
    // Following the link gives the device's real folder, whose path names the buses it hangs on;
    // the USB test needs that path. It is empty when the link does not exist.
    const QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return false;
    if (device.contains(QLatin1String("/usb")))
        return true;
    // A partition has no "removable" of its own; its disk (the parent folder) has.
    for (const QString& dir : { device, QFileInfo(device).absolutePath() }) {
        // The first file that can be read decides. For a partition folder .../sda/sda1 the first
        // read fails and the second takes .../sda/removable.
        QByteArray flag;
        if (readWholeFile(dir + QStringLiteral("/removable"), flag))
            return flag.trimmed() == "1";
    }
    return false;
}

std::vector<MountEntry> readMountTable()
{
    QByteArray text;
    if (!readWholeFile(QStringLiteral("/proc/self/mountinfo"), text))
        return {};
    return parseMountInfo(text);
}
