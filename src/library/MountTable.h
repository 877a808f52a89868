#pragma once
// The drives of the drive scan: the mounted file systems, read from the mount table
// (/proc/self/mountinfo) and typed the way the scan options speak of drives.

#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

enum class DriveType {
    Fixed,     // local disk file systems: always scanned
    Removable, // USB and card media, /media and /run/media mounts: "SearchRemovableDrives"
    Network,   // NFS, SMB, SSHFS and the like: "SearchNetworkDrives"
    CdRom,     // iso9660, udf: "SearchCdromDrives"
    Pseudo,    // proc, sysfs, tmpfs, overlay, squashfs...: never scanned
};

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    QString root;       // the part of the file system mounted here ("/" for all of it)
    QString mountPoint; // decoded (\040 and friends), always ending with "/"
    QString fsType;     // "ext4", "fuse.sshfs"...
    QString source;     // "/dev/sdb1", "server:/export"...

    dev_t device() const;
};

// Parses mountinfo text; lines that do not have the mountinfo form are skipped.
std::vector<MountEntry> parseMountInfo(QByteArrayView text);

// The drive type of one mount.  removableDevice: its block device is removable media
// (from sysfs, see isRemovableBlockDevice).
DriveType classifyMount(const MountEntry& mount, bool removableDevice);

struct DriveOptions {
    bool searchRemovable = true;
    bool searchNetwork = false;
    bool searchCdrom = true;
};
bool isDriveScanned(DriveType type, const DriveOptions& options);

// True when sysfs says the block device major:minor is removable media or sits on USB.
bool isRemovableBlockDevice(unsigned major, unsigned minor);

using RemovableProbe = std::function<bool(const MountEntry&)>;
// The mount table of this process; empty when it cannot be read.
std::vector<MountEntry> readMountTable();
