#pragma once
// A plug-in folder of the test's own: copies of plug-ins the set-up installs
// (/usr/lib/ladspa, from ladspa-sdk, swh-plugins and cmt) and of the test's faulty
// libraries.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline const QString kSystemPlugins = QStringLiteral("/usr/lib/ladspa/");

struct PluginFolder {
    QTemporaryDir dir;

    // Copies a system plug-in ("amp_1181.so") or, with fault set, a faulty library
    // ("faults.so", "empty.so", "notaplugin.so").
    void add(const QString& name, bool fault = false)
    {
        const QString from = fault ? QStringLiteral(SPINHALL_FAULT_PLUGINS_DIR "/") + name : kSystemPlugins + name;
        ASSERT_TRUE(QFile::copy(from, path() + name)) << from.toStdString();
    }
    QString path() const { return dir.path() + QLatin1Char('/'); }
};
