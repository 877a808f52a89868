#pragma once
// Where Spinhall keeps its files.
//
//   settings:   $XDG_CONFIG_HOME/Quillon/Spinhall.conf   (~/.config when unset)
//   data files: $XDG_DATA_HOME/Quillon/Spinhall/          (~/.local/share when unset)
//
// With SPINHALL_HOME=DIR (portable mode, and every test) both live in DIR: the settings
// as DIR/Spinhall.conf, the data files directly in DIR.

#include <QString>
#include <QStringList>

class AppPaths {
public:
    // Reads the environment once.
    static AppPaths fromEnvironment();
    // Everything inside one folder (portable mode).
    static AppPaths portable(const QString& dir);

    QString settingsFile() const { return m_settingsFile; }
    QString dataDir() const { return m_dataDir; }
    // A data file by name, for example "spinhallmp3database.shd".
    QString dataFile(const QString& name) const;
    // Creates the folders if needed; false when they cannot be made.
    bool ensureDirs() const;
    // The settings and data folders in which no file can be made (tried by making one),
    // each once: what is saved there at close would be lost.
    QStringList unwritableFolders() const;
    // Whether a file can be made in the settings folder, and in the data folder.
    bool settingsWritable() const;
    bool dataWritable() const;

private:
    QString m_settingsFile;
    QString m_dataDir;
};
