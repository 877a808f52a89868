/*
 * Checks where the settings file and the data files are placed for different settings of three
 * environment variables. Each case sets them through a guard, builds the paths from the
 * environment and compares both results. The guard must live until the paths have been read, and
 * its destructor gives the next case the original environment.
 */
#include "platform/AppPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // The old state is saved before the change. A null value removes the variable instead of
    // setting it. Only the name's pointer is kept, so it must outlive the guard, as a literal
    // does.
    void set(const char* name, const QByteArray& value)
    {
        m_saved.append({ name, qEnvironmentVariableIsSet(name), qgetenv(name) });
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvGuard()
    {
        // Undone newest first, so a variable set twice ends with the value it had before the first
        // change.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

} // namespace

TEST(AppPaths, FollowTheXdgFoldersAndThePortableHome)
{
    struct Case {
        QByteArray home, config, data;
        QString settingsFile, dataFile;
    };
    const QString h = QDir::homePath();
    const QList<Case> cases {
        { QByteArray(), "/x/cfg", "/x/data", "/x/cfg/Quillon/Spinhall.conf", "/x/data/Quillon/Spinhall/PlayedList.txt" },
        { QByteArray(), QByteArray(), QByteArray(), h + "/.config/Quillon/Spinhall.conf",
          h + "/.local/share/Quillon/Spinhall/PlayedList.txt" },
        // Relative XDG values are ignored, as the XDG rules say.
        { QByteArray(), "rel/cfg", "", h + "/.config/Quillon/Spinhall.conf", h + "/.local/share/Quillon/Spinhall/PlayedList.txt" },
        { "/port/able", "/x/cfg", "/x/data", "/port/able/Spinhall.conf", "/port/able/PlayedList.txt" },
    };
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("SPINHALL_HOME", c.home);
        env.set("XDG_CONFIG_HOME", c.config);
        env.set("XDG_DATA_HOME", c.data);
        const AppPaths p = AppPaths::fromEnvironment();
        EXPECT_EQ(p.settingsFile(), c.settingsFile);
        EXPECT_EQ(p.dataFile("PlayedList.txt"), c.dataFile);
    }
}
