#include "settings/RegistrySettings.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>

namespace {

// QSettings keeps its "General" section for keys outside any group.
QString valueKey(const QString& group, const QString& name)
{
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// A line that still reads as part of an INI file: text without control characters, and
// either blank, a comment, a section header or "key=value" with a key.
enum class LineKind { Keep, Section, Drop };

LineKind classifyLine(QByteArrayView line)
{
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return LineKind::Drop;
    const QByteArray text = line.toByteArray().trimmed();
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
        return LineKind::Keep;
    if (text.startsWith('['))
        return text.endsWith(']') && text.count('[') == 1 && text.count(']') == 1 ? LineKind::Section : LineKind::Drop;
    const qsizetype equals = text.indexOf('=');
    return equals > 0 && !text.left(equals).trimmed().isEmpty() ? LineKind::Keep : LineKind::Drop;
}

// The lines of a damaged settings file that still read.  The keys below a damaged
// section header are dropped with it: they would land in the section above.
QByteArray readableLines(const QByteArray& bytes)
{
    QByteArray kept;
    bool inReadableSection = true;
    for (const QByteArray& whole : bytes.split('\n')) {
        QByteArrayView line(whole);
        if (line.endsWith('\r'))
            line.chop(1);
        switch (classifyLine(line)) {
        case LineKind::Section:
            inReadableSection = true;
            break;
        case LineKind::Drop:
            // A line that should have been a header leaves its keys without a section.
            if (line.trimmed().startsWith('['))
                inReadableSection = false;
            continue;
        case LineKind::Keep:
            if (!inReadableSection)
                continue;
            break;
        }
        kept += line;
        kept += '\n';
    }
    return kept;
}

bool isDamaged(const QSettings& settings, const QByteArray& bytes)
{
    // The sections are parsed when first read: read them all before asking.  A text
    // settings file never holds NUL bytes; a file cut short by a power loss often ends in
    // a run of them, which the parser would silently skip.
    (void)settings.allKeys();
    return settings.status() == QSettings::FormatError || bytes.contains('\0');
}

// Music folders and sound effects are file names, whose bytes need not be UTF-8
// (platform/FileNames.h).  QSettings reads such a byte as U+FFFD and writes U+FFFD back,
// so one run would turn the folder into one that does not exist.  A value holding such
// bytes is stored as a byte array ("@ByteArray(/music/\xe9t\xe9/)"), which QSettings
// keeps exactly; a file written by hand or by an older version with the raw bytes in a
// line is read with them (readIniBytes) and stored the same way at the next write.

// While QSettings parses a file, each byte that is not UTF-8 stands as one of the last
// 128 characters of plane 16's private use area, U+10FF80..U+10FFFF, which are valid
// UTF-8 and mean nothing in an INI file.
constexpr char32_t kRawByteMark = 0x10FF00;

bool isRawByteMark(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].unicode() == QChar::highSurrogate(kRawByteMark + 0x80)
        && text[i + 1].isLowSurrogate() && text[i + 1].unicode() >= QChar::lowSurrogate(kRawByteMark + 0x80);
}

bool holdsRawByteMarks(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isRawByteMark(text, i))
            return true;
    }
    return false;
}

// The marked form of the file's bytes; empty when the text holds marks of its own.
QByteArray markRawBytes(const QByteArray& bytes)
{
    const QString names = decodeFileName(bytes); // a byte that is not UTF-8 as U+DC80..U+DCFF
    if (holdsRawByteMarks(names))
        return {};
    QString marked;
    marked.reserve(names.size());
    for (QChar c : names) {
        const char16_t u = c.unicode();
        if (u >= 0xDC80 && u <= 0xDCFF) {
            const char32_t mark = kRawByteMark + (u - 0xDC00);
            marked += QChar(QChar::highSurrogate(mark));
            marked += QChar(QChar::lowSurrogate(mark));
        } else {
            marked += c;
        }
    }
    return marked.toUtf8();
}

// The bytes a marked text stands for.
QByteArray unmarkRawBytes(QStringView text)
{
    QString names;
    names.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isRawByteMark(text, i)) {
            const char32_t mark = QChar::surrogateToUcs4(text[i], text[i + 1]);
            names += QChar(char16_t(0xDC00 + (mark - kRawByteMark)));
            ++i;
        } else {
            names += text[i];
        }
    }
    return encodeFileName(names);
}

// True when QSettings cannot write text as it stands.
bool needsByteForm(const QString& text)
{
    return QString::fromUtf8(text.toUtf8()) != text;
}

// The values of INI bytes as QSettings reads them, with their keys, through a temporary
// file.  A string value that holds bytes that are not UTF-8 comes as the byte array of
// its bytes, with raw set; a key that holds them is passed over.
template <typename Take>
void readIniBytes(const QByteArray& bytes, Take take)
{
    const QByteArray marked = markRawBytes(bytes);
    const QByteArray& parsed = marked.isEmpty() ? bytes : marked;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/spinhall-settings-XXXXXX.conf"));
    if (!file.open() || file.write(parsed) != parsed.size() || !file.flush())
        return;
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        if (holdsRawByteMarks(key))
            continue;
        const QVariant value = settings.value(key);
        if (value.typeId() == QMetaType::QString && holdsRawByteMarks(value.toString()))
            take(key, QVariant(unmarkRawBytes(value.toString())), true);
        else
            take(key, value, false);
    }
}

// An optional sign and decimal digits, however many.
bool isDecimalNumber(const QString& text)
{
    const qsizetype first = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (text.size() <= first)
        return false;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(const QString& iniPath)
    : m_path(iniPath)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    QByteArray bytes;
    if (readWholeFile(iniPath, bytes) && isDamaged(*m_settings, bytes)) {
        // Keep the user's file for inspection, and every value that still reads: one bad
        // line must not cost the music folders (and a scan of every disk).
        m_settings.reset();
        m_setAside = setAsideDamaged(iniPath);
        m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
        if (!m_setAside.isEmpty())
            salvage(readableLines(bytes));
    } else if (!bytes.isValidUtf8()) {
        // Values with file names in bytes that are not UTF-8, which QSettings read as
        // U+FFFD: their bytes replace what it read, to be written in the byte form.
        readIniBytes(bytes, [&](const QString& key, const QVariant& value, bool raw) {
            if (raw)
                m_settings->setValue(key, value);
        });
    }
    m_settings->setFallbacksEnabled(false);
}

void SettingsStore::salvage(const QByteArray& lines)
{
    readIniBytes(lines, [&](const QString& key, const QVariant& value, bool) { m_settings->setValue(key, value); });
    m_settings->sync();
}

SettingsStore::~SettingsStore()
{
    sync();
}

QString SettingsStore::groupFor(const QString& keyPath)
{
    QString p = keyPath;
    if (p.startsWith(spinhallKeyRoot(), Qt::CaseInsensitive))
        p = p.mid(spinhallKeyRoot().size());
    else if (QString(spinhallKeyRoot()).startsWith(p, Qt::CaseInsensitive) && p.size() + 1 >= spinhallKeyRoot().size())
        p.clear(); // "Software\Quillon\Spinhall" without its trailing separator
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool SettingsStore::keyExists(const QString& group) const
{
    if (group.isEmpty())
        return m_rootCreated || !m_settings->allKeys().isEmpty();
    m_settings->beginGroup(group);
    const bool any = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return any;
}

void SettingsStore::createKey(const QString& group)
{
    if (group.isEmpty()) {
        m_rootCreated = true;
        return;
    }
    if (keyExists(group))
        return;
    // An INI file has no empty groups: a created key that holds no value yet is marked.
    m_settings->setValue(group + QStringLiteral("/.key"), 1);
}

bool SettingsStore::valueExists(const QString& group, const QString& name) const
{
    return m_settings->contains(valueKey(group, name));
}

bool SettingsStore::readDword(const QString& group, const QString& name, std::uint32_t& out) const
{
    const QVariant v = m_settings->value(valueKey(group, name));
    if (!v.isValid())
        return false;
    bool ok = false;
    const QString text = v.toString().trimmed();
    // A number a DWORD cannot hold is not wrapped into a small one: it reads as the
    // nearest value a DWORD holds (a negative one as 0), and each caller's range does
    // the rest.
    constexpr qulonglong kMax = std::numeric_limits<std::uint32_t>::max();
    qulonglong n = text.toULongLong(&ok, 0);
    if (!ok) {
        const qlonglong s = text.toLongLong(&ok, 0);
        n = s < 0 ? 0 : static_cast<qulonglong>(s);
    }
    if (!ok && isDecimalNumber(text)) { // more digits than 64 bits hold
        n = text.startsWith(QLatin1Char('-')) ? 0 : kMax;
        ok = true;
    }
    if (!ok)
        return false;
    out = static_cast<std::uint32_t>(std::min(n, kMax));
    return true;
}

bool SettingsStore::readString(const QString& group, const QString& name, QString& out) const
{
    const QVariant v = m_settings->value(valueKey(group, name));
    if (!v.isValid())
        return false;
    // The byte form of a file name (see needsByteForm), which QString would read as UTF-8.
    out = v.typeId() == QMetaType::QByteArray ? decodeFileName(v.toByteArray()) : v.toString();
    return true;
}

bool SettingsStore::writeDword(const QString& group, const QString& name, std::uint32_t value)
{
    m_settings->setValue(valueKey(group, name), static_cast<qulonglong>(value));
    m_settings->remove(group + QStringLiteral("/.key"));
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::writeString(const QString& group, const QString& name, const QString& text)
{
    if (needsByteForm(text))
        m_settings->setValue(valueKey(group, name), encodeFileName(text));
    else
        m_settings->setValue(valueKey(group, name), text);
    m_settings->remove(group + QStringLiteral("/.key"));
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::removeValue(const QString& group, const QString& name)
{
    m_settings->remove(valueKey(group, name));
    return m_settings->status() == QSettings::NoError;
}

bool SettingsStore::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

CRegistrySettings::CRegistrySettings(SettingsStore& store, RegRoot)
    : m_store(store)
{
}

CRegistrySettings::~CRegistrySettings()
{
    Close();
}

bool CRegistrySettings::OpenKey(RegRoot, const QString& path)
{
    const QString group = SettingsStore::groupFor(path);
    if (!m_store.keyExists(group))
        return false;
    m_group = group;
    m_open = true;
    return true;
}

bool CRegistrySettings::CreateKey(RegRoot, const QString& path)
{
    const QString group = SettingsStore::groupFor(path);
    m_store.createKey(group);
    m_group = group;
    m_open = true;
    return true;
}

bool CRegistrySettings::OpenCurrent(RegRoot root, const QString& path)
{
    m_currentPath = path;
    return OpenKey(root, path);
}

bool CRegistrySettings::OpenOrCreate(const QString& path)
{
    const QString full = path.startsWith(QLatin1String("Software\\"), Qt::CaseInsensitive) ? path : spinhallKeyRoot() + path;
    if (!OpenKey(RegRoot::LocalMachine, full))
        CreateKey(RegRoot::LocalMachine, full);
    return OpenCurrent(RegRoot::LocalMachine, full);
}

void CRegistrySettings::Close()
{
    if (m_open)
        m_store.sync();
    m_open = false;
}

bool CRegistrySettings::ValueExists(const QString& name) const
{
    return m_open && m_store.valueExists(m_group, name);
}

bool CRegistrySettings::ReadDword(const QString& name, std::uint32_t& out) const
{
    return m_open && m_store.readDword(m_group, name, out);
}

bool CRegistrySettings::ReadDword(const QString& name, int& out) const
{
    std::uint32_t v = 0;
    if (!ReadDword(name, v))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool CRegistrySettings::ReadString(const QString& name, QString& out) const
{
    QString v;
    if (!m_open || !m_store.readString(m_group, name, v))
        return false;
    // The value is read into a buffer of 200 characters: a longer one does not fit.
    // Characters, not bytes: a path with accents must not lose room for them.
    if (v.toUcs4().size() > 199)
        return false;
    out = v;
    return true;
}

bool CRegistrySettings::WriteDword(const QString& name, std::uint32_t value)
{
    return m_open && m_store.writeDword(m_group, name, value);
}

long CRegistrySettings::WriteDwordStatus(const QString& name, std::uint32_t value)
{
    return WriteDword(name, value) ? 0 : 1;
}

bool CRegistrySettings::WriteString(const QString& name, const QString& text)
{
    return m_open && m_store.writeString(m_group, name, text);
}
