/*
 * Keeps the player's settings, current play list and opened-URL records between runs, and offers
 * small text, font, skin and language helpers. Load first takes defaults from two ini files in the
 * program folder, then lets the XML config in the user folder override some of them and name the
 * play list to load. Save writes the same XML back and, if lists are to be kept, one XML file per
 * list. Both directions share the escaping pair EscapeText and DecodeText, and URLs pass through
 * UrlSecret on the way out and in. The paths come from the constructor, while most helpers that
 * use the font, colours or language table rely on Load having filled them.
 */
#include "PlayerConfig.h"

#include "UrlSecret.h"

#include <KelBase/CKelXmlNode.h>
#include <Platform/Platform.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QMap>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Q_LOGGING_CATEGORY(lcPlayer, "sight.player")

namespace {

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void Debug(const char* text)
{
    qCDebug(lcPlayer, "%s", text);
}

// A number at the start of the text (blanks and a sign allowed, the rest ignored).
bool ParseLeadingInt(const QByteArray& text, long long* out)
{
    // strtoll sets errno only on failure, so it is cleared first; otherwise an old ERANGE would
    // refuse a good number. An end pointer still at the start means no digits were found: "12abc"
    // gives 12, "abc" fails, and *out is then left alone.
    const char* b = text.constData();
    char* e = nullptr;
    errno = 0;
    const long long v = strtoll(b, &e, 10);
    if (e == b || errno == ERANGE)
        return false;
    *out = v;
    return true;
}

// Every value of an ini file as the reader loads it, before the file is rewritten.
struct IniValues
{
    QMap<QString, QString> values;
    QStringList languageKeys;
    QString value(const QString& key, const QString& def = QString()) const { return values.value(key, def); }
};

// Returns copies, so the QSettings object is gone before Load lets NormaliseIniFile replace the
// file.
IniValues ReadIni(const QString& path)
{
    IniValues out;
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    const QStringList keys = ini.allKeys();
    for (const QString& k : keys) {
        // The reader takes a value with commas ("r,g,b") as a list: it is one text here.
        const QVariant v = ini.value(k);
        // For "10,20,30" the reader yields three strings; joining them restores the text
        // ParseColour expects.
        out.values.insert(k, v.type() == QVariant::StringList ? v.toStringList().join(QLatin1Char(',')) : v.toString());
    }
    // Inside the group childKeys gives bare names such as "English"; Load puts the "Language/"
    // prefix back when it looks up the values.
    ini.beginGroup(QStringLiteral("Language"));
    out.languageKeys = ini.childKeys();
    ini.endGroup();
    return out;
}

// Undoes the EscapeText that Value applied on writing. Only string elements need this; numbers and
// times are read from the raw bytes.
QString Text(const CKelXmlNode* node)
{
    return CPlayerConfig::DecodeText(node->GetText().ToQString());
}

// The line break goes before the text, so the caller starts with the XML declaration and the
// finished file ends without a newline.
void Line(QByteArray& out, int tabs, const QString& text)
{
    out += "\r\n";
    out += QByteArray(tabs, '\t');
    out += text.toUtf8();
}

// Both arguments are passed to one arg call, which fills the places in a single pass. With chained
// calls a "%1" or "%2" inside a percent-encoded URL could be taken for a place marker.
void Value(QByteArray& out, int tabs, const char* tag, const QString& value)
{
    Line(out, tabs, QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), CPlayerConfig::EscapeText(value)));
}

void Value(QByteArray& out, int tabs, const char* tag, long long value)
{
    Value(out, tabs, tag, QString::number(value));
}

// QSaveFile writes beside the target and replaces it only in commit, so a failure leaves the
// previous file intact. A failed write makes commit return false, which is why its own result is
// not tested.
bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

} // namespace

CPlayerConfig* CPlayerConfig::GetInstance()
{
    // Made once on first use (thread-safe static initialisation); lives until the process ends.
    static CPlayerConfig* const instance = new CPlayerConfig;
    return instance;
}

// Only sets paths and default folders; no file is read before Load. Empty arguments select the
// standard places, which need the application object to exist. userConfigFolder has to be set
// before the DefaultFolder calls, since they build on it.
CPlayerConfig::CPlayerConfig(const QString& programDir, const QString& userDir)
{
    programFolder = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    userConfigFolder = userDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : userDir;
    skinPictureFolder = programFolder + QStringLiteral("/data/skin/picture/");
    configIniPath = programFolder + QStringLiteral("/data/config/config.ini");
    customIniPath = programFolder + QStringLiteral("/data/skin/custom.ini");
    singleViewPicture = skinPictureFolder + QStringLiteral("singal_view.png");
    CapPicFolder = DefaultFolder("Screenshot");
    CutRecordFolder = DefaultFolder("Cut");
    BackupFolder = DefaultFolder("Backup");
}

CPlayerConfig::~CPlayerConfig() = default;

QString CPlayerConfig::DefaultFolder(const char* name) const
{
    return userConfigFolder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
}

QString CPlayerConfig::ConfigFilePath() const
{
    return userConfigFolder + QStringLiteral("/data/config/PlayerConfig.xml");
}

// List names come from the config XML and become file names. A separator or ".." could lead out of
// the config folder, so such a name, like an empty one, is replaced by "Playlist".
QString CPlayerConfig::SafeListName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return QStringLiteral("Playlist");
    return name;
}

QString CPlayerConfig::PlayListPath(const QString& name) const
{
    return userConfigFolder + QStringLiteral("/data/config/") + SafeListName(name) + QStringLiteral(".xml");
}

// The ampersand must be replaced first: done last, it would turn the "&lt;" made from "<" into
// "&amp;lt;". Quotes stay as they are because the text is only put between tags, not in
// attributes.
QString CPlayerConfig::EscapeText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

// The reverse order of EscapeText, with the ampersand last. A literal "&lt;" is stored as
// "&amp;lt;" and comes back as "&lt;"; decoding the ampersand first would make it "<".
QString CPlayerConfig::DecodeText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Call it once per object: colours, disk folders and languages are appended, so a second call
// would add them again. False means the XML config was missing, unreadable or incomplete; the ini
// values, and whatever was parsed before the failure, stay in effect.
bool CPlayerConfig::Load()
{
    const IniValues custom = ReadIni(customIniPath);
    NormaliseIniFile(customIniPath);
    appFontFamily = custom.value(QStringLiteral("Font/App"), QStringLiteral("Microsoft Yahei"));
    // The order matters, as entries are told apart only by position; it is the order in which
    // PlayListWidget::SetColors takes its colours. A missing key gives black instead of being
    // skipped, so the positions hold.
    for (const char* key : {"PlayList/default_color", "PlayList/select_color", "PlayList/hover_color",
                            "PlayList/playing_color", "PlayList/left_line_color", "PlayList/bottom_line_color"})
        playListColours.append(ParseColour(custom.value(QLatin1String(key))));

    const IniValues config = ReadIni(configIniPath);
    NormaliseIniFile(configIniPath);
    appTitle = config.value(QStringLiteral("App/App"));
    appName = config.value(QStringLiteral("App/Name"));
    appVersion = config.value(QStringLiteral("App/Version"));
    appBuild = config.value(QStringLiteral("App/Build"));
    for (const QString& f : config.value(QStringLiteral("Disk/Folders")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        diskFolders << f.trimmed();
    // A missing or blank entry leaves the DefaultStreamKey member as it was.
    const QString key = config.value(QStringLiteral("Device/DefaultKey")).trimmed();
    if (!key.isEmpty())
        DefaultStreamKey = key;
    // A port replaces its default only when it is a whole number from 1 to 65535; "0", "70000" and
    // "abc" are ignored.
    for (auto [name, port] : {std::pair<const char*, int*>{"Device/KeyHttpsPort", &KeyHttpsPort}, {"Device/KeyHttpPort", &KeyHttpPort}}) {
        bool ok = false;
        const int value = config.value(QLatin1String(name)).toInt(&ok);
        if (ok && value > 0 && value < 65536)
            *port = value;
    }
    defaultLanguageKey = config.value(QStringLiteral("Language/Default"), QStringLiteral("English"));
    // "Default" shares the group with the languages but names the chosen one, so it must not
    // appear in the table as a language.
    for (const QString& key : config.languageKeys)
        if (key.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
            LanguageTable.append({key, QString()});
    // Each table entry pairs a key with its display name, and languageNames follows the same
    // order. Language holds the display name, not the key; ParseCommon may still replace it with
    // the saved choice.
    for (auto& entry : LanguageTable) {
        entry.second = config.value(QStringLiteral("Language/") + entry.first);
        languageNames.append(entry.second);
        if (defaultLanguageKey == entry.first)
            Language = entry.second;
    }

    QByteArray bytes;
    if (!ReadWholeFile(ConfigFilePath(), "Read config file failed ...", &bytes))
        return false;
    std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(bytes.constData(), bytes.size(), CKelXmlNode::Raw));
    if (!root) {
        Debug("Parse config xml file failed ...");
        return false;
    }
    if (ParseConfig(root.get()) != 0) {
        Debug("Parse config file failed ...");
        return false;
    }
    return true;
}

// Only the first Setting, Play and UrlRecords sections count, and 0 is returned only if all three
// were seen. Values are stored while walking, so -1 does not undo them. A play list that fails to
// load does not fail the config.
int CPlayerConfig::ParseConfig(const CKelXmlNode* root)
{
    bool setting = false, play = false, urls = false;
    for (const CKelXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c)) {
        if (!setting && c->GetName().IsEqual("Setting")) {
            setting = true;
            for (const CKelXmlNode* s = c->GetFirstChild(); s; s = c->GetNextChild(s))
                if (s->GetName().IsEqual("Common")) {
                    ParseCommon(s);
                    break;
                }
        } else if (!play && c->GetName().IsEqual("Play")) {
            play = true;
            for (const CKelXmlNode* p = c->GetFirstChild(); p; p = c->GetNextChild(p)) {
                if (!p->GetName().IsEqual("PlayFileLists"))
                    continue;
                for (const CKelXmlNode* l = p->GetFirstChild(); l; l = p->GetNextChild(l))
                    if (l->GetName().IsEqual("CurrentListName") && !l->GetText().IsEmpty()) {
                        CurrentListName = Text(l);
                        break;
                    }
                break;
            }
            // Save leaves the name out when lists are not kept. If the member is still empty then,
            // no list file is read and only the fallback name is set.
            if (!CurrentListName.isEmpty())
                LoadPlayList(CurrentListName);
            else
                CurrentListName = QStringLiteral("Playlist");
        } else if (!urls && c->GetName().IsEqual("UrlRecords")) {
            urls = true;
            for (const CKelXmlNode* u = c->GetFirstChild(); u; u = c->GetNextChild(u)) {
                if (!u->GetName().IsEqual("Url") || u->GetText().IsEmpty())
                    continue;
                bool ok = false;
                // Reverses the Protect call in Save. A record that does not open is missing from
                // urlRecords, so the next Save drops it from the file too.
                const QString url = UrlSecret::Open(Text(u), &ok);
                if (ok)
                    urlRecords.append(url);
                else
                    Debug("A stored URL whose password does not open for this user is dropped");
            }
        }
    }
    return setting && play && urls ? 0 : -1;
}

// Each table row ties an element name to the member it fills, so a new setting needs a row here
// and a Value line in Save.
void CPlayerConfig::ParseCommon(const CKelXmlNode* common)
{
    struct TextItem { const char* name; QString* member; bool done; };
    struct IntItem { const char* name; int* member; bool done; };
    TextItem texts[] = {{"Language", &Language, false}, {"CapPicFolder", &CapPicFolder, false},
                        {"CutRecordFolder", &CutRecordFolder, false}, {"BackupFolder", &BackupFolder, false}};
    IntItem ints[] = {{"CapPicFormat", &CapPicFormat, false}, {"CutRecordFormat", &CutRecordFormat, false},
                      {"CutRecordSize", &CutRecordSize, false}, {"BackupFormat", &BackupFormat, false},
                      {"Stick", &Stick, false}, {"ExitKeepPlaylistFiles", &ExitKeepPlaylistFiles, false},
                      {"SmartRule", &SmartRule, false}};
    // The first usable element wins. An empty text or a number without digits does not set done,
    // so the member keeps its default and a later element of that name can still fill it.
    for (const CKelXmlNode* c = common->GetFirstChild(); c; c = common->GetNextChild(c)) {
        for (TextItem& t : texts)
            if (!t.done && c->GetName().IsEqual(t.name) && !c->GetText().IsEmpty()) {
                *t.member = Text(c);
                t.done = true;
            }
        for (IntItem& i : ints) {
            long long v = 0;
            if (!i.done && c->GetName().IsEqual(i.name) && ParseLeadingInt(c->GetText().ToByteArray(), &v)) {
                *i.member = int(v);
                i.done = true;
            }
        }
    }
    // The literal text "(null)" counts as unset, just like an empty folder. This runs after the
    // loop so that it also catches a value just read.
    auto reset = [this](QString& folder, const char* name) {
        if (folder.isEmpty() || folder == QLatin1String("(null)"))
            folder = DefaultFolder(name);
    };
    reset(CapPicFolder, "Screenshot");
    reset(CutRecordFolder, "Cut");
    reset(BackupFolder, "Backup");
}

// The config is written first, and if that fails the list files are not touched. A list that
// cannot be written is only logged, and the result is still true.
bool CPlayerConfig::Save()
{
    const QString path = ConfigFilePath();
    EnsureFolder(path);
    // Empty when lists are not kept or no list container is set; ListNum is then written as 0.
    const QStringList names = ExitKeepPlaylistFiles && m_lists ? m_lists->ListNames() : QStringList();

    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    Line(out, 0, QStringLiteral("<Config>"));
    Line(out, 1, QStringLiteral("<Setting>"));
    Line(out, 2, QStringLiteral("<Common>"));
    Value(out, 3, "Language", Language);
    Value(out, 3, "CapPicFormat", CapPicFormat);
    Value(out, 3, "CapPicFolder", CapPicFolder);
    Value(out, 3, "CutRecordFormat", CutRecordFormat);
    Value(out, 3, "CutRecordSize", CutRecordSize);
    Value(out, 3, "CutRecordFolder", CutRecordFolder);
    Value(out, 3, "BackupFormat", BackupFormat);
    Value(out, 3, "BackupFolder", BackupFolder);
    Value(out, 3, "ExitKeepPlaylistFiles", ExitKeepPlaylistFiles);
    Value(out, 3, "Stick", Stick);
    Value(out, 3, "SmartRule", SmartRule);
    Line(out, 2, QStringLiteral("</Common>"));
    Line(out, 1, QStringLiteral("</Setting>"));
    Line(out, 1, QStringLiteral("<Play>"));
    Line(out, 2, QStringLiteral("<PlayFileLists>"));
    Value(out, 3, "ListNum", names.size());
    if (ExitKeepPlaylistFiles) {
        for (const QString& n : names)
            Value(out, 3, "ListItem", n);
        Value(out, 3, "CurrentListName", CurrentListName);
    }
    Line(out, 2, QStringLiteral("</PlayFileLists>"));
    Line(out, 1, QStringLiteral("</Play>"));
    Line(out, 1, QStringLiteral("<UrlRecords>"));
    // Collected before writing because ItemCount stands ahead of the records and must count only
    // those that could be protected.
    QStringList stored;
    for (const QString& url : qAsConst(urlRecords)) {
        bool ok = false;
        const QString sealed = UrlSecret::Protect(url, &ok);
        if (ok)
            stored.append(sealed);
        else
            Debug("A URL whose password cannot be protected is not stored");
    }
    Value(out, 2, "ItemCount", stored.size());
    for (const QString& url : qAsConst(stored))
        Value(out, 3, "Url", url);
    Line(out, 1, QStringLiteral("</UrlRecords>"));
    Line(out, 0, QStringLiteral("</Config>"));
    if (!WriteWhole(path, out)) {
        Debug("Save config failed ...");
        return false;
    }

    if (ExitKeepPlaylistFiles) {
        for (const QString& n : names) {
            const QString listPath = PlayListPath(n);
            EnsureFolder(listPath);
            // names has entries only if m_lists is set, so the pointer is valid inside this loop.
            // A name that FindList does not know gets an empty file.
            const CKelPlayFileList* list = m_lists->FindList(n);
            if (!WriteWhole(listPath, list ? PlayListText(n, list) : QByteArray()))
                qCDebug(lcPlayer, "Save playlist %s failed ( error: open , path: %s)...", qUtf8Printable(n),
                        qUtf8Printable(listPath));
        }
    }
    return true;
}

// ParseFileItem rejects an entry that lacks one of the nine elements, so each is written even when
// its value is empty or zero. The items go to a buffer of their own because FileNum comes first
// and counts only the entries kept.
QByteArray CPlayerConfig::PlayListText(const QString& name, const CKelPlayFileList* list) const
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    Line(out, 0, QStringLiteral("<PlayList>"));
    Value(out, 1, "ListName", name);
    QByteArray items;
    int count = 0;
    for (const CKelFile* e = list->First(); e; e = list->Next(e)) {
        bool ok = false;
        const QString uri = UrlSecret::Protect(e->source.ToQString(), &ok);
        if (!ok) {
            Debug("A play-list entry whose password cannot be protected is not stored");
            continue;
        }
        ++count;
        CKelString ts, te;
        e->startTime.BuildISO8601(ts);
        e->endTime.BuildISO8601(te);
        Line(items, 2, QStringLiteral("<FileItem>"));
        Value(items, 3, "Uri", uri);
        Value(items, 3, "TimeS", ts.ToQString());
        Value(items, 3, "TimeE", te.ToQString());
        // Passed as text because the numeric overload of Value takes a signed number, and a length
        // of 2^63 or more would come out negative.
        Value(items, 3, "Length", QString::number(qulonglong(e->length)));
        Value(items, 3, "Width", e->width);
        Value(items, 3, "Height", e->height);
        Value(items, 3, "Codev", e->videoCodec);
        Value(items, 3, "Codea", e->audioCodec);
        // Written as a signed number and cast back through int32_t on reading: 4294967295 is
        // stored as -1 and returns as 4294967295.
        Value(items, 3, "FrameRate", qint32(e->frameRate));
        Line(items, 2, QStringLiteral("</FileItem>"));
    }
    Value(out, 1, "FileNum", count);
    Line(out, 1, QStringLiteral("<PlayFiles>"));
    out += items;
    Line(out, 1, QStringLiteral("</PlayFiles>"));
    Line(out, 0, QStringLiteral("</PlayList>"));
    return out;
}

// readFailed is the caller's log text for a short read. In that case *out already holds the
// partial bytes, so use it only when the result is true.
bool CPlayerConfig::ReadWholeFile(const QString& path, const char* readFailed, QByteArray* out)
{
    if (!QFileInfo::exists(path)) {
        Debug("Config file does not exeist ...");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Debug("Open config file failed ...");
        return false;
    }
    const qint64 size = f.size();
    *out = f.readAll();
    if (out->size() < size) {
        Debug(readFailed);
        return false;
    }
    return true;
}

// Adds to playFileList without clearing it. Only the first PlayFiles element is read, and the
// result is true once it is found, even if entries in it were refused; false means no usable file
// or no such element.
bool CPlayerConfig::LoadPlayList(const QString& name)
{
    QByteArray bytes;
    if (!ReadWholeFile(PlayListPath(name), "Read playlist file failed ...", &bytes))
        return false;
    std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(bytes.constData(), bytes.size(), CKelXmlNode::Raw));
    if (!root) {
        Debug("Parse playlist xml file failed ...");
        return false;
    }
    for (const CKelXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c)) {
        if (!c->GetName().IsEqual("PlayFiles"))
            continue;
        for (const CKelXmlNode* i = c->GetFirstChild(); i; i = c->GetNextChild(i)) {
            if (!i->GetName().IsEqual("FileItem"))
                continue;
            // Add comes last in the condition, so a refused entry never reaches the list. Once Add
            // returns 0 the list keeps the entry; in the other cases it is deleted here.
            auto* entry = new CKelFile;
            // A local file of no length was never readable (an older list kept such rows): it
            // is not brought back.
            if (ParseFileItem(i, entry) == 0 && !(entry->kind == CKelFile::LocalFile && entry->length == 0)
                && playFileList.Add(entry) == 0)
                continue;
            delete entry;
        }
        return true;
    }
    Debug("Parse playlist file failed ...");
    return false;
}

// Returns 0 only when each of the nine elements gave a value. On -1 the entry may be partly filled
// and the caller must discard it.
int CPlayerConfig::ParseFileItem(const CKelXmlNode* item, CKelFile* entry)
{
    // The enum and the name table must keep the same order, since the index found by name drives
    // the switch and the done flags.
    enum { Uri, TimeS, TimeE, Length, Width, Height, Codev, Codea, FrameRate, Count };
    static const char* const names[Count] = {"Uri", "TimeS", "TimeE", "Length", "Width",
                                              "Height", "Codev", "Codea", "FrameRate"};
    bool done[Count] = {};
    bool refused = false;
    for (const CKelXmlNode* c = item->GetFirstChild(); c; c = item->GetNextChild(c)) {
        int k = 0;
        while (k < Count && !c->GetName().IsEqual(names[k]))
            ++k;
        if (k == Count || done[k])
            continue;
        const QByteArray text = c->GetText().ToByteArray();
        long long v = 0;
        // Inside the switch, continue goes on with the outer loop and leaves the element not done,
        // while break reaches the line that marks it done. An unusable value therefore counts as
        // missing unless a later element of that name supplies it.
        switch (k) {
        case Uri: {
            if (text.isEmpty())
                continue;
            bool ok = false;
            // The limit applies to UTF-8 bytes, not characters: 130 Cyrillic letters take 260
            // bytes and are refused. A refusal is final, even though the element is marked done.
            const QByteArray uri = UrlSecret::Open(Text(c), &ok).toUtf8();
            // An address the engine cannot take whole is not shortened into another one.
            if (!ok || uri.size() > 255)
                refused = true;
            else
                entry->ClassifySource(uri.constData());
            break;
        }
        case TimeS:
        case TimeE:
            // A stream has no span: its empty times are written as empty elements, which stand
            // for the empty time (else every stream entry would be dropped at the next start).
            if (text.isEmpty())
                (k == TimeS ? entry->startTime : entry->endTime).Empty();
            else
                (k == TimeS ? entry->startTime : entry->endTime).ParseISO8601(text.constData());
            break;
        case Length:
            if (text.isEmpty())
                continue;
            // Base 0 also accepts "0x10" as 16 and reads a leading zero as octal. Save writes
            // plain decimal, so its own files read back unchanged.
            entry->length = strtoull(text.constData(), nullptr, 0);
            break;
        // The casts keep only the low bits of each number: a codec of 264 becomes 8, and a width
        // of 65535 becomes -1.
        default:
            if (!ParseLeadingInt(text, &v))
                continue;
            if (k == Width)
                entry->width = int16_t(uint16_t(v));
            else if (k == Height)
                entry->height = int16_t(uint16_t(v));
            else if (k == Codev)
                entry->videoCodec = uint8_t(v);
            else if (k == Codea)
                entry->audioCodec = uint8_t(v);
            else
                entry->frameRate = uint32_t(int32_t(v));
            break;
        }
        done[k] = true;
    }
    if (refused)
        return -1;
    for (bool d : done)
        if (!d)
            return -1;
    return 0;
}

// Rewrites the file as UTF-8 with forward slashes, so "D:\rec" becomes "D:/rec". The text is
// decoded with the system's codec unless a byte order mark says otherwise. Load ignores the
// result, as it has already taken its values from the file before this call.
bool CPlayerConfig::NormaliseIniFile(const QString& path)
{
    // The temporary file sits in the same folder, so the rename stays within one file system.
    const QString temp = QStringLiteral("%1/temp.temp").arg(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream in(&file);
    in.setCodec(QTextCodec::codecForLocale());
    QString text = in.readAll();
    file.close();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty text skips the stream, so an empty file stays empty and gets no byte order mark.
    if (!text.isEmpty()) {
        QTextStream ts(&out);
        ts.setCodec("UTF-8");
        ts.setGenerateByteOrderMark(true);
        ts << text;
        // The stream buffers its text; the flush hands it to the file so that the error check
        // below can notice a failed write.
        ts.flush();
    }
    const bool written = out.error() == QFileDevice::NoError;
    out.close();
    if (!written || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// Parts that cannot be read stay 0: "255,128" gives 255,128,0 and an empty text gives opaque
// black. A part outside 0 to 255 makes the QColor invalid.
QColor CPlayerConfig::ParseColour(const QString& text)
{
    int r = 0, g = 0, b = 0;
    sscanf(text.toUtf8().constData(), "%d,%d,%d", &r, &g, &b);
    return QColor(r, g, b, 255);
}

// Takes the path of a file and creates the folder that holds it, parents included. An existing
// folder counts as success.
bool CPlayerConfig::EnsureFolder(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    return QDir(folder).exists() || QDir().mkpath(folder);
}

// The key becomes a locale language, then the part of the locale name before the underscore:
// "Portugal" gives Portuguese, then "pt", then sight_pt.qm. An unknown key ends at sight_en.qm.
QString CPlayerConfig::LanguageFilePath(const QString& key) const
{
    // The suite's translations are named by language code (res/translations/sight_<code>.qm).
    const QString code = QLocale(QLocale::Language(LocaleLanguageOfKey(key))).name().section(QLatin1Char('_'), 0, 0);
    return programFolder + QStringLiteral("/res/translations/sight_") + code + QStringLiteral(".qm");
}

// Expects the display name as held in Language and finds the key through LanguageTable, so Load
// must have run.
bool CPlayerConfig::LoadLanguage(const QString& displayName)
{
    const QPair<QString, QString>* entry = nullptr;
    for (const auto& e : qAsConst(LanguageTable))
        if (e.second == displayName) {
            entry = &e;
            break;
        }
    if (!entry) {
        Debug("Language file does not exists ...");
        return false;
    }
    const QString path = LanguageFilePath(entry->first);
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        Debug("Sorry, language file does not exists ...");
        return false;
    }
    // The application is the parent because an installed translator has to outlive this call. Qt
    // searches the latest one installed first, so a new language takes precedence over earlier
    // ones.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        Debug("Language file load failed ...");
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// Compares only the start of the key, with case, so a key such as "Chinese_Simplified" also
// matches "Chinese". Unknown keys count as English.
int CPlayerConfig::LocaleLanguageOfKey(const QString& key)
{
    static const QPair<const char*, int> table[] = {
        {"Chinese", QLocale::Chinese}, {"English", QLocale::English}, {"Russian", QLocale::Russian},
        {"Italian", QLocale::Italian}, {"Turkish", QLocale::Turkish}, {"Persian", QLocale::Persian},
        {"Portugal", QLocale::Portuguese}, {"Spanish", QLocale::Spanish}, {"Polish", QLocale::Polish},
        {"Czech", QLocale::Czech}, {"French", QLocale::French}};
    for (const auto& t : table)
        if (key.startsWith(QLatin1String(t.first)))
            return t.second;
    return QLocale::English;
}

// AnyLanguage means the current display name is not in the table; a listed name whose key is
// unknown gives English instead.
int CPlayerConfig::LocaleLanguage() const
{
    for (const auto& e : LanguageTable)
        if (e.second == Language)
            return LocaleLanguageOfKey(e.first);
    return QLocale::AnyLanguage;
}

void CPlayerConfig::ApplyFont()
{
    // A default QFont starts from the application's font, so only the family changes and the size
    // stays.
    QFont font;
    font.setFamily(appFontFamily);
    QApplication::setFont(font);
}

QString CPlayerConfig::SkinStyleSheetPath() const
{
    return programFolder + QStringLiteral("/data/skin/qss/picture.qss");
}

void CPlayerConfig::ApplySkin()
{
    QFile f(SkinStyleSheetPath());
    f.open(QIODevice::ReadOnly);
    QString sheet = QString::fromUtf8(f.readAll());
    // Relative paths in the sheet would be resolved against the working directory, so each "data/"
    // is made absolute with the program folder.
    sheet.replace(QLatin1String("data/"), programFolder + QStringLiteral("/data/"));
    qApp->setStyleSheet(sheet);
}

// capacity includes the closing zero: with 8, at most 7 bytes are copied. Longer text is cut and
// still returns 0; -1 means nothing was written.
int CPlayerConfig::ToLocal8Bit(const QString& text, char* buffer, int capacity)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (!buffer || !codec || capacity < 1)
        return -1;
    const QByteArray bytes = codec->fromUnicode(text);
    const int n = qMin(bytes.size(), capacity - 1);
    memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = '\0';
    return 0;
}

// text must end with a zero byte. On -1 the target keeps its old value.
int CPlayerConfig::FromLocal8Bit(const char* text, QString& target)
{
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (!text || !codec)
        return -1;
    target = codec->toUnicode(text);
    return 0;
}

// divisor is the assumed width of one character, and margin the characters given up for the dots.
// With width 200, divisor 10 and margin 3 the limit is 20, so a text of 25 characters becomes 17
// plus "...". A zero divisor leaves the text alone.
void CPlayerConfig::ElideText(QString& text, unsigned width, uint8_t divisor, int margin)
{
    if (!divisor)
        return;
    const unsigned limit = width / divisor;
    if (unsigned(text.size()) <= limit)
        return;
    // Signed on purpose: a margin above the limit must give a negative count, which keeps the text
    // whole, and not wrap to a huge one.
    const int count = int(limit) - margin;
    const QString head = count < 0 ? text : text.left(count);
    if (head != text)
        text = head + QStringLiteral("...");
}

QString CPlayerConfig::SizeText(uint32_t bytes)
{
    return SizeText64(bytes);
}

QString CPlayerConfig::SizeText64(quint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    quint64 value = bytes, rest = 0;
    int unit = 0;
    // Three steps at most keep unit inside the table, so sizes beyond GB stay in GB: 5 * 1024^4
    // bytes give "5120.0 GB".
    for (int i = 0; i < 3 && value > 1024; ++i) {
        rest = value % 1024;
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1.%2 %3").arg(value).arg(rest).arg(QLatin1String(units[unit]));
}

// Only the start's date is shown; the end appears as a time alone, even if it falls on another
// day.
CKelString CPlayerConfig::TimeRangeText(const CKelTime& start, const CKelTime& end, bool withDate)
{
    const PackedDeviceTime s = start.ToPacked(), e = end.ToPacked();
    // Cuts one field out of the packed time: seconds at bit 0, minutes at 6, hours at 12, day at
    // 17, month at 22, and years since 2000 from bit 26. For 13:05:09 the low bits are 13*4096 +
    // 5*64 + 9 = 53577; shifting by 6 gives 837, and masking with 0x3F gives 5.
    auto f = [](PackedDeviceTime v, int shift, unsigned mask) { return int((v >> shift) & mask); };
    CKelString text;
    if (withDate)
        text.Format("%04d/%02d/%02d  %02d:%02d:%02d_%02d:%02d:%02d", int(s >> 26) + 2000, f(s, 22, 0xF),
                    f(s, 17, 0x1F), f(s, 12, 0x1F), f(s, 6, 0x3F), f(s, 0, 0x3F), f(e, 12, 0x1F), f(e, 6, 0x3F),
                    f(e, 0, 0x3F));
    else
        text.Format("%02d:%02d:%02d_%02d:%02d:%02d", f(s, 12, 0x1F), f(s, 6, 0x3F), f(s, 0, 0x3F), f(e, 12, 0x1F),
                    f(e, 6, 0x3F), f(e, 0, 0x3F));
    return text;
}

// Case matters: "a.dav" matches and "a.DAV" does not.
bool CPlayerConfig::IsDavFile(const QString& name)
{
    return name.endsWith(QLatin1String("dav"), Qt::CaseSensitive);
}

void CPlayerConfig::ShowInExplorer(const QString& path)
{
    Platform::ShowInFileManager(path);
}
