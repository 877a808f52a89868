#pragma once
// CRegistrySettings: one open settings key at a time, over the INI settings file.
//
// Key paths keep their registry form: "Software\Quillon\Spinhall\Configuration Options\"
// is the INI group "Configuration Options"; "Software\Quillon\Spinhall\" is the root.
// DWORD values are stored as unsigned decimal numbers, strings as text.
//
// Failures are silent: operations return false and leave their outputs untouched.

#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

enum class RegRoot { LocalMachine };

inline const QString& spinhallKeyRoot()
{
    static const QString root = QStringLiteral("Software\\Quillon\\Spinhall\\");
    return root;
}

// The settings file of one run.  Opens it once; a file that cannot be parsed is set
// aside (renamed with a ".damaged-" suffix) and the run starts from the values that
// still read in it (whole lines), defaults for the rest.
class SettingsStore {
public:
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString path() const { return m_path; }
    // The name the damaged file was moved to at load, if any.
    QString setAsidePath() const { return m_setAside; }

    bool keyExists(const QString& group) const;
    void createKey(const QString& group);
    bool valueExists(const QString& group, const QString& name) const;
    bool readDword(const QString& group, const QString& name, std::uint32_t& out) const;
    bool readString(const QString& group, const QString& name, QString& out) const;
    bool writeDword(const QString& group, const QString& name, std::uint32_t value);
    bool writeString(const QString& group, const QString& name, const QString& text);
    bool removeValue(const QString& group, const QString& name);
    // Writes pending changes to disk (atomically, through a temporary file).
    bool sync();

    // Maps a registry key path to its INI group; an empty result is the root key.
    static QString groupFor(const QString& keyPath);

private:
    // Puts the values of these INI lines into the settings and writes them.
    void salvage(const QByteArray& lines);

    QString m_path;
    QString m_setAside;
    std::unique_ptr<QSettings> m_settings;
    bool m_rootCreated = false;
};

class CRegistrySettings {
public:
    CRegistrySettings(SettingsStore& store, RegRoot root = RegRoot::LocalMachine);
    ~CRegistrySettings(); // closes the current key (and syncs what was written)

    bool OpenKey(RegRoot root, const QString& path);
    bool CreateKey(RegRoot root, const QString& path);
    bool OpenCurrent(RegRoot root, const QString& path);
    // OpenKey, else CreateKey, then OpenCurrent; path is below the Spinhall root key
    // ("Configuration Options\") or the root key itself (spinhallKeyRoot()).
    bool OpenOrCreate(const QString& path);
    void Close();

    bool ValueExists(const QString& name) const;
    bool ReadDword(const QString& name, std::uint32_t& out) const;
    bool ReadDword(const QString& name, int& out) const;
    // Values longer than 199 characters (not bytes) are not read.
    bool ReadString(const QString& name, QString& out) const;
    bool WriteDword(const QString& name, std::uint32_t value);
    // The status-code form: 0 on success.
    long WriteDwordStatus(const QString& name, std::uint32_t value);
    bool WriteString(const QString& name, const QString& text);

    QString currentPath() const { return m_currentPath; }

private:
    SettingsStore& m_store;
    bool m_open = false;
    QString m_group;
    QString m_currentPath;
};
