#pragma once
// Sound cards' mixers for a test, where the machine has no sound card: the test's own
// ALSA configuration (through ALSA_CONFIG_PATH) names the test plug-in
// (support/alsa/test_mixer_ctl.c) as
//   "default"  "Test Card":   Master 0..65535, PCM 0..255
//   "second"   "Second Card": Master 0..65535, no PCM (listed through its hint)
// The cards' values live in files of a temporary folder, so every ALSA handle on a card
// sees the same values.  Create this before anything opens a mixer.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AlsaTestCards {
public:
    AlsaTestCards();
    ~AlsaTestCards();
    AlsaTestCards(const AlsaTestCards&) = delete;
    AlsaTestCards& operator=(const AlsaTestCards&) = delete;

    // The values a card starts with, written straight to its file (no event).
    void store(const QString& card, long master, long pcm);
    // A card's values now, both channels the same (-1 when they differ or are missing).
    long master(const QString& card) const;
    long pcm(const QString& card) const;

    // Changes a control as another program does (amixer): through an ALSA control handle
    // of its own.  control is "Master" or "PCM".
    bool changeFromOutside(const QString& card, const char* control, long value) const;

    // The card unplugged and plugged in again: every handle opened on it before fails as
    // a gone card's do, new ones work.
    void replug(const QString& card);
    // The card's driver drops a control ("Master" or "PCM"): open handles get a remove
    // event, new ones do not see it.
    void removeControl(const QString& card, const QString& control);

private:
    QString stateFile(const QString& card) const;
    long value(const QString& card, const QString& control) const;
    // Replaces the card's file at once, as the plug-in's own writes do.
    void writeState(const QString& card, const QStringList& lines);
    QStringList stateLines(const QString& card) const;

    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    bool m_hadConfig = false;
    QHash<QString, long> m_generations;
};
