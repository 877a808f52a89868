/*
 * Stands in for sound cards by keeping each card as a small text file: a generation count, then a
 * line per control with its left and right values. The constructor writes an ALSA configuration
 * that hands these files to the plug-in, and the destructor restores the environment. Edits made
 * here rewrite the whole file through writeState(), while changeFromOutside() goes through ALSA.
 * Readings parse the file anew, so they show what is on disk at that moment.
 */
#include "support/AlsaTestCards.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <alsa/asoundlib.h>

AlsaTestCards::AlsaTestCards()
{
    const QString config = m_dir.filePath(QStringLiteral("asound.conf"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        out << "ctl_type.spinhall_test { lib \"" << SPINHALL_TEST_MIXER_PLUGIN << "\" }\n"
            << "ctl.!default { type spinhall_test; state \"" << stateFile("default")
            << "\"; name \"Test Card\"; pcm_max 255 }\n"
            << "ctl.second { type spinhall_test; state \"" << stateFile("second")
            << "\"; name \"Second Card\"; pcm_max 0; hint.description \"A second test card\" }\n";
    }
    store(QStringLiteral("default"), 49151, 128);
    store(QStringLiteral("second"), 30000, 0);
    // qgetenv() gives an empty array both for an unset and for an empty variable, so this flag
    // tells the destructor whether to restore or unset it.
    m_hadConfig = qEnvironmentVariableIsSet("ALSA_CONFIG_PATH");
    m_oldConfig = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
}

AlsaTestCards::~AlsaTestCards()
{
    if (m_hadConfig)
        qputenv("ALSA_CONFIG_PATH", m_oldConfig);
    else
        qunsetenv("ALSA_CONFIG_PATH");
    // The next user of ALSA reads its configuration anew.
    snd_config_update_free_global();
}

QString AlsaTestCards::stateFile(const QString& card) const
{
    return m_dir.filePath(card + QStringLiteral(".state"));
}

void AlsaTestCards::store(const QString& card, long master, long pcm)
{
    // arg() fills both %1 places, so 49151 becomes "Master 49151 49151", the same value for both
    // channels.
    writeState(card, { QStringLiteral("Master %1 %1").arg(master), QStringLiteral("PCM %1 %1").arg(pcm) });
}

QStringList AlsaTestCards::stateLines(const QString& card) const
{
    QStringList lines;
    QFile file(stateFile(card));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // The old generation line is left out because writeState() puts its own first; kept,
            // it would pile up with each rewrite.
            if (!line.startsWith(QLatin1String("Generation ")) && !line.isEmpty())
                lines << line;
        }
    }
    return lines;
}

void AlsaTestCards::writeState(const QString& card, const QStringList& lines)
{
    QSaveFile file(stateFile(card));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    // A card never replugged has no entry and gets 0.
    out << "Generation " << m_generations.value(card) << '\n';
    for (const QString& line : lines)
        out << line << '\n';
    // The stream buffers its text, so without the flush commit() could put an incomplete file in
    // place.
    out.flush();
    file.commit();
}

void AlsaTestCards::replug(const QString& card)
{
    // Counted up before the write, which stores the new number; the controls keep their values.
    ++m_generations[card];
    writeState(card, stateLines(card));
}

void AlsaTestCards::removeControl(const QString& card, const QString& control)
{
    QStringList lines = stateLines(card);
    lines.removeIf([&](const QString& line) { return line.section(QLatin1Char(' '), 0, 0) == control; });
    writeState(card, lines);
}

long AlsaTestCards::value(const QString& card, const QString& control) const
{
    QFile file(stateFile(card));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char(' '));
        // The generation line has only two parts and cannot match. "PCM 128 128" gives 128, "PCM
        // 128 90" gives -1.
        if (parts.size() == 3 && parts[0] == control)
            return parts[1] == parts[2] ? parts[1].toLong() : -1;
    }
    return -1;
}

long AlsaTestCards::master(const QString& card) const
{
    return value(card, QStringLiteral("Master"));
}

long AlsaTestCards::pcm(const QString& card) const
{
    return value(card, QStringLiteral("PCM"));
}

bool AlsaTestCards::changeFromOutside(const QString& card, const char* control, long value) const
{
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, card.toLocal8Bit().constData(), 0) < 0)
        return false;
    snd_ctl_elem_value_t* v = nullptr;
    snd_ctl_elem_value_alloca(&v);
    snd_ctl_elem_value_set_interface(v, SND_CTL_ELEM_IFACE_MIXER);
    snd_ctl_elem_value_set_name(v, (QByteArray(control) + " Playback Volume").constData());
    snd_ctl_elem_value_set_integer(v, 0, value);
    snd_ctl_elem_value_set_integer(v, 1, value);
    // The result is kept so that the handle is closed on failure too; a positive result also means
    // success, with the value changed.
    const int err = snd_ctl_elem_write(ctl, v);
    snd_ctl_close(ctl);
    return err >= 0;
}
