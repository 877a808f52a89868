/*
 * Runs a fixed mount table through the steps that choose what a scan visits: the text is parsed
 * into entries, each entry is classed as a type of drive, and planScan turns the entries and the
 * drive options into scan roots. Folders from the settings take the place of the drives when there
 * are any. The question whether a device is removable is passed in as a function, so the results
 * do not depend on the machine; only one test reads the running system's table.
 */
#include "library/MountTable.h"
#include "library/ScanPlanning.h"
#include "settings/RegistrySettings.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace {

// Fields before the lone "-" vary in number, as the "shared" field is absent from some lines, so
// type and source have to be found from the dash. The doubled backslash leaves \040 in the text,
// the table's octal escape for a space.
const char* const kMountInfo =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw shared:3 - devtmpfs udev rw,size=8G\n"
    "26 22 0:30 / /tmp rw shared:4 - tmpfs tmpfs rw\n"
    "27 22 259:3 / /home rw,relatime shared:5 - btrfs /dev/nvme0n1p3 rw\n"
    "28 22 8:17 / /media/me/USB\\040STICK rw shared:6 - vfat /dev/sdb1 rw\n"
    "29 22 11:0 / /media/me/CD rw - iso9660 /dev/sr0 ro\n"
    "30 22 0:50 / /mnt/nas rw - nfs4 nas:/music rw\n"
    "31 22 0:51 / /home/me/remote rw - fuse.sshfs me@box:/ rw\n"
    "32 22 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
    "33 22 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw\n"
    "34 22 0:60 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
    "35 22 0:61 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "36 22 8:49 / /mnt/card rw - exfat /dev/sdd1 rw\n"
    "garbage line\n"
    "37 22 0:62 / /srv/odd rw - weirdfs none rw\n";

} // namespace

TEST(MountTable, ParsesMountInfoLines)
{
    const std::vector<MountEntry> mounts = parseMountInfo(kMountInfo);
    // There are 17 lines, and the garbage line is skipped without ending the parse: the line
    // behind it is still entry 15.
    ASSERT_EQ(mounts.size(), 16u);
    EXPECT_EQ(mounts[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(mounts[0].fsType, QStringLiteral("ext4"));
    EXPECT_EQ(mounts[0].source, QStringLiteral("/dev/nvme0n1p2"));
    EXPECT_EQ(mounts[0].major, 259u);
    EXPECT_EQ(mounts[0].minor, 2u);
    // The escape is decoded and a slash is put at the end; the root stays a single slash.
    EXPECT_EQ(mounts[6].mountPoint, QStringLiteral("/media/me/USB STICK/"));
    EXPECT_EQ(mounts[8].source, QStringLiteral("nas:/music"));
    EXPECT_EQ(mounts[15].fsType, QStringLiteral("weirdfs"));
}

TEST(MountTable, ThisSystemsTableHoldsTheRoot)
{
    // This reads the real table, so only what holds on any Linux system is checked, a mount at the
    // root, and not its type or source.
    const std::vector<MountEntry> mounts = readMountTable();
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const MountEntry& m) { return m.mountPoint == QStringLiteral("/"); }));
}

TEST(MountTable, DriveTypesOfMounts)
{
    // The sysfs answer for each block device: sdd (a card reader) says removable.
    const auto removable = [](const MountEntry& m) { return m.major == 8 && m.minor == 49; };
    struct Case {
        const char* mountPoint;
        DriveType type;
    };
    // The USB stick is Removable although the function says no for 8:17, while the ext4 disk at
    // 8:33 stays Fixed. A file system type that is not known, such as weirdfs, counts as Pseudo
    // and so is left out of the scan.
    const Case cases[] = {
        { "/", DriveType::Fixed },
        { "/proc/", DriveType::Pseudo },
        { "/sys/", DriveType::Pseudo },
        { "/dev/", DriveType::Pseudo },
        { "/tmp/", DriveType::Pseudo },
        { "/home/", DriveType::Fixed },
        { "/media/me/USB STICK/", DriveType::Removable },
        { "/media/me/CD/", DriveType::CdRom },
        { "/mnt/nas/", DriveType::Network },
        { "/home/me/remote/", DriveType::Network },
        { "/snap/core/1/", DriveType::Pseudo },
        { "/mnt/backup/", DriveType::Fixed },
        { "/var/lib/docker/overlay2/x/merged/", DriveType::Pseudo },
        { "/run/user/1000/gvfs/", DriveType::Pseudo },
        { "/mnt/card/", DriveType::Removable },
        { "/srv/odd/", DriveType::Pseudo },
    };
    const std::vector<MountEntry> mounts = parseMountInfo(kMountInfo);
    for (const Case& c : cases) {
        const auto it = std::find_if(mounts.begin(), mounts.end(),
                                     [&](const MountEntry& m) { return m.mountPoint == QLatin1String(c.mountPoint); });
        // Ends the test if the mount is not in the table, because the next line dereferences the
        // iterator.
        ASSERT_NE(it, mounts.end()) << c.mountPoint;
        EXPECT_EQ(classifyMount(*it, removable(*it)), c.type) << c.mountPoint;
    }
}

TEST(MountTable, DriveOptionsChooseTheDrives)
{
    struct Case {
        DriveOptions options;
        QStringList roots;
    };
    // Fixed drives are in each plan. The second flag adds the two network mounts; the first and
    // third together add the USB stick, the CD and the card. No choice of options here brings in a
    // pseudo file system.
    const Case cases[] = {
        { { true, false, true }, { "/", "/home/", "/media/me/USB STICK/", "/media/me/CD/", "/mnt/backup/", "/mnt/card/" } },
        { { false, false, false }, { "/", "/home/", "/mnt/backup/" } },
        { { false, true, false }, { "/", "/home/", "/mnt/nas/", "/home/me/remote/", "/mnt/backup/" } },
    };
    const auto removable = [](const MountEntry& m) { return m.major == 8 && m.minor == 49; };
    for (const Case& c : cases) {
        // The empty folder list is what makes planScan use the drives.
        const ScanPlan plan = planScan({}, parseMountInfo(kMountInfo), c.options, removable);
        QStringList roots;
        for (const ScanRoot& r : plan.roots) {
            roots << r.path;
            // A drive's root carries this mark, while a music folder's does not. /home/ lies below
            // / and is a root of its own as well.
            EXPECT_TRUE(r.stayOnDevice);
        }
        EXPECT_EQ(roots, c.roots);
        // The device numbers are packed as makedev does it, so 0:21 from the table can be looked
        // up directly.
        EXPECT_TRUE(plan.pseudoDevices.contains(quint64(makedev(0, 21)))); // /proc
    }
}

TEST(MountTable, MusicFoldersReplaceTheDrives)
{
    TestHome home;
    SettingsStore store(home.paths().settingsFile());
    EXPECT_TRUE(readMusicFolders(store).isEmpty());

    {
        // Folder5 is left out on purpose for the check below: a missing entry ends the list, so
        // Folder6 is not read, whereas the empty Folder3 is only skipped.
        CRegistrySettings reg(store);
        ASSERT_TRUE(reg.OpenOrCreate(QStringLiteral("Music Folders\\")));
        reg.WriteString(QStringLiteral("Folder1"), QStringLiteral("/srv/music/"));
        reg.WriteString(QStringLiteral("Folder2"), QStringLiteral("relative/music"));
        reg.WriteString(QStringLiteral("Folder3"), QString());
        reg.WriteString(QStringLiteral("Folder4"), QStringLiteral("/data//songs"));
        reg.WriteString(QStringLiteral("Folder6"), QStringLiteral("/after/a/gap"));
    }
    const QStringList folders = readMusicFolders(store);
    EXPECT_EQ(folders, (QStringList { "/srv/music/", "relative/music", "/data//songs" }));
    // The relative folder is still in the list but gets no root. The other two paths are tidied:
    // the slash at the end goes and "/data//songs" becomes "/data/songs".
    const ScanPlan plan = planScan(folders, parseMountInfo(kMountInfo), {}, [](const MountEntry&) { return false; });
    ASSERT_EQ(plan.roots.size(), 2u);
    EXPECT_EQ(plan.roots[0].path, QStringLiteral("/srv/music"));
    EXPECT_EQ(plan.roots[1].path, QStringLiteral("/data/songs"));
    EXPECT_FALSE(plan.roots[0].stayOnDevice);

    // An empty "Folder1" means the drives.
    {
        // Folder2 and Folder4 are still stored, yet the list must come back empty: an empty first
        // entry switches the folders off, unlike an empty one further down.
        CRegistrySettings reg(store);
        ASSERT_TRUE(reg.OpenOrCreate(QStringLiteral("Music Folders\\")));
        reg.WriteString(QStringLiteral("Folder1"), QString());
    }
    EXPECT_TRUE(readMusicFolders(store).isEmpty());
}
