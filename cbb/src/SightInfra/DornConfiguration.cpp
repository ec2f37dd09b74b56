#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace Dorn {

namespace {

// A record's fields in its group of the settings file. Each record names its fields once (the
// *Fields functions below) for reading and for writing alike; a read keeps a field's value where
// the file has none, and a bounded number is kept within its bounds.
class FieldGroup
{
public:
    FieldGroup(QSettings& s, const QString& group) : m_s(s) { m_s.beginGroup(group); }
    ~FieldGroup() { m_s.endGroup(); }
    FieldGroup(const FieldGroup&) = delete;
    FieldGroup& operator=(const FieldGroup&) = delete;

protected:
    QSettings& m_s;
};

class FieldReader : public FieldGroup
{
public:
    using FieldGroup::FieldGroup;
    void operator()(const char* key, int& v) { v = m_s.value(QLatin1String(key), v).toInt(); }
    void operator()(const char* key, bool& v) { v = m_s.value(QLatin1String(key), v).toBool(); }
    void operator()(const char* key, QString& v) { v = m_s.value(QLatin1String(key), v).toString(); }
    void operator()(const char* key, int& v, int low, int high)
    {
        v = qBound(low, m_s.value(QLatin1String(key), v).toInt(), high);
    }
};

class FieldWriter : public FieldGroup
{
public:
    using FieldGroup::FieldGroup;
    template <class T>
    void operator()(const char* key, const T& v)
    {
        m_s.setValue(QLatin1String(key), v);
    }
    void operator()(const char* key, const int& v, int, int) { m_s.setValue(QLatin1String(key), v); }
};

template <class Record, class Io>
void CommonFields(Record& r, Io&& io)
{
    io("logKeepDays", r.logKeepDays, 1, 7);
    io("startWithSystem", r.startWithSystem);
    io("startWithLastState", r.startWithLastState);
    io("autoFullScreen", r.autoFullScreen);
    io("verifyOnExit", r.verifyOnExit);
}

template <class Record, class Io>
void FileSaveFields(Record& r, Io&& io)
{
    io("recordPath", r.recordPath);
    io("videoNameRule", r.videoNameRule);
    io("savePath", r.savePath);
    io("picturePath", r.picturePath);
    io("pictureNameRule", r.pictureNameRule);
    io("snapshotPath", r.snapshotPath);
}

template <class Record, class Io>
void VideoFields(Record& r, Io&& io)
{
    io("recordformat", r.recordFormat);
    io("picformat", r.pictureFormat);
    io("videoratio", r.displayScale);
    io("quality", r.playQuality);
    io("framerate", r.frameRate);
    io("recfileduration", r.recordFileMinutes);
    io("harddecoder", r.hardDecoder);
    io("smartreg", r.showSmartRules);
    io("playmode", r.playMode);
    io("playdelay", r.playDelay);
    io("snapshotinterval", r.snapshotInterval);
    io("snapshots", r.snapshotCount);
    io("audiooutput", r.audioOutput);
    io("audioinput", r.audioInput);
}

template <class Record, class Io>
void PlaybackFields(Record& r, Io&& io)
{
    io("recordformat", r.recordFormat);
    io("mergemode", r.mergeMode);
    io("source", r.playbackSource);
    io("eventplaytime", r.eventPlaySeconds);
    io("recorderpriority", r.recorderPriority);
    io("offpreview", r.previewOffDuringPlayback);
    io("smartrecord", r.smartRecordPlayback);
    io("skipnonfocus", r.skipNonFocus);
    io("nonfocusspeed", r.nonFocusSpeed);
    io("focusspeed", r.focusSpeed);
    io("advance", r.leadSeconds, 0, 600);
    io("delay", r.lagSeconds, 0, 600);
}

} // namespace

int OptionRecord::save()
{
    if (m_file.isEmpty())
        return -1;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSettings s(m_file, QSettings::IniFormat);
    Write(s);
    s.sync();
    const int result = s.status() == QSettings::NoError ? 0 : -1;
    Saved(result);
    return result;
}

void OptionRecord::load()
{
    if (m_file.isEmpty())
        return;
    QSettings s(m_file, QSettings::IniFormat);
    Read(s);
}

void CommonOption::reset(bool withSave)
{
    logKeepDays = 7;
    startWithSystem = false;
    startWithLastState = false;
    autoFullScreen = false;
    verifyOnExit = false;
    if (withSave)
        save();
}

void CommonOption::Read(QSettings& s)
{
    CommonFields(*this, FieldReader(s, QStringLiteral("CommonOption")));
    m_lastRun.Read(s);
}

void CommonOption::Write(QSettings& s) const
{
    CommonFields(*this, FieldWriter(s, QStringLiteral("CommonOption")));
    m_lastRun.Write(s);
}

void IVMSLastRun::Read(QSettings& s)
{
    Clear();
    s.beginGroup(QStringLiteral("LastRun"));
    m_currentPage = s.value(QStringLiteral("currentPage"), m_currentPage).toInt();
    m_winState = s.value(QStringLiteral("winState"), m_winState).toInt();
    m_x = s.value(QStringLiteral("x"), 0).toInt();
    m_y = s.value(QStringLiteral("y"), 0).toInt();
    m_w = s.value(QStringLiteral("width"), 0).toInt();
    m_h = s.value(QStringLiteral("height"), 0).toInt();
    const QStringList pages = s.value(QStringLiteral("pages")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& page : pages) {
        bool ok = false;
        const int id = page.trimmed().toInt(&ok);
        if (ok)
            m_lastPages.insert(id);
    }
    // Auxiliary windows as one JSON object: {"<page id>": {"x": .., "y": .., ...}}.
    const QJsonObject aux = QJsonDocument::fromJson(s.value(QStringLiteral("auxiliary")).toString().toUtf8()).object();
    for (auto it = aux.constBegin(); it != aux.constEnd(); ++it) {
        bool ok = false;
        const int id = it.key().toInt(&ok);
        if (!ok || !it.value().isObject())
            continue;
        const QJsonObject o = it.value().toObject();
        QVariantMap entry;
        for (const char* key : {"isFullScreen", "isMaximized"}) {
            if (o.contains(QLatin1String(key)))
                entry.insert(QLatin1String(key), o.value(QLatin1String(key)).toBool());
        }
        for (const char* key : {"x", "y", "width", "height"}) {
            if (o.contains(QLatin1String(key)))
                entry.insert(QLatin1String(key), o.value(QLatin1String(key)).toInt());
        }
        m_auxiliary.insert(id, entry);
    }
    s.endGroup();
}

void IVMSLastRun::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("LastRun"));
    s.setValue(QStringLiteral("currentPage"), m_currentPage);
    s.setValue(QStringLiteral("winState"), m_winState);
    s.setValue(QStringLiteral("x"), m_x);
    s.setValue(QStringLiteral("y"), m_y);
    s.setValue(QStringLiteral("width"), m_w);
    s.setValue(QStringLiteral("height"), m_h);
    QStringList pages;
    for (int id : m_lastPages)
        pages.append(QString::number(id));
    s.setValue(QStringLiteral("pages"), pages.join(QLatin1Char(',')));
    QJsonObject aux;
    for (auto it = m_auxiliary.cbegin(); it != m_auxiliary.cend(); ++it)
        aux.insert(QString::number(it.key()), QJsonObject::fromVariantMap(it.value()));
    s.setValue(QStringLiteral("auxiliary"), QString::fromUtf8(QJsonDocument(aux).toJson(QJsonDocument::Compact)));
    s.endGroup();
}

QString FileSaveOption::DefaultRecordPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/Videos");
    return base + QStringLiteral("/SightClient");
}

QString FileSaveOption::DefaultPicturePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/Pictures");
    return base + QStringLiteral("/SightClient");
}

void FileSaveOption::reset(bool withSave)
{
    recordPath = DefaultRecordPath();
    videoNameRule = 0;
    savePath = recordPath;
    picturePath = DefaultPicturePath();
    pictureNameRule = 0;
    snapshotPath = picturePath;
    if (withSave)
        save();
}

void FileSaveOption::Read(QSettings& s)
{
    FileSaveFields(*this, FieldReader(s, QStringLiteral("FileSaveOption")));
}

void FileSaveOption::Write(QSettings& s) const
{
    FileSaveFields(*this, FieldWriter(s, QStringLiteral("FileSaveOption")));
}

void VideoOption::reset(bool withSave)
{
    recordFormat = 3;
    pictureFormat = 0;
    displayScale = 0;
    playQuality = 0;
    frameRate = 25;
    recordFileMinutes = 30;
    hardDecoder = 0;
    showSmartRules = true;
    playMode = 1;
    playDelay = 5;
    snapshotInterval = 1;
    snapshotCount = 2;
    audioOutput.clear();
    audioInput.clear();
    if (withSave)
        save();
}

void VideoOption::Read(QSettings& s)
{
    VideoFields(*this, FieldReader(s, QStringLiteral("VideoOption")));
}

void VideoOption::Write(QSettings& s) const
{
    VideoFields(*this, FieldWriter(s, QStringLiteral("VideoOption")));
}

void PlaybackOption::reset(bool withSave)
{
    recordFormat = 3;
    mergeMode = 0;
    playbackSource = 0;
    eventPlaySeconds = 1;
    recorderPriority = false;
    previewOffDuringPlayback = true;
    smartRecordPlayback = true;
    skipNonFocus = false;
    nonFocusSpeed = 8;
    focusSpeed = 1;
    leadSeconds = 5;
    lagSeconds = 5;
    if (withSave)
        save();
}

void PlaybackOption::Read(QSettings& s)
{
    PlaybackFields(*this, FieldReader(s, QStringLiteral("PlaybackOption")));
}

void PlaybackOption::Write(QSettings& s) const
{
    PlaybackFields(*this, FieldWriter(s, QStringLiteral("PlaybackOption")));
}

} // namespace Dorn

namespace {
DornConfiguration* g_config = nullptr;
QMutex g_configMutex;
// Counts teardowns, so a notice queued for a store that is gone never reaches its successor.
quint64 g_generation = 0;
} // namespace

bool DornConfiguration::IsUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void DornConfiguration::PostNotice(unsigned code)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    quint64 generation = 0;
    {
        QMutexLocker lock(&g_configMutex);
        generation = g_generation;
    }
    QMetaObject::invokeMethod(
        app,
        [code, generation] {
            DornConfiguration* config = nullptr;
            {
                QMutexLocker lock(&g_configMutex);
                if (generation == g_generation)
                    config = g_config;
            }
            if (config)
                config->Notify(code);
        },
        Qt::QueuedConnection);
}

void DornConfiguration::OnSwitchConfig(int row)
{
    if (row < 0 || row > 0xFF)
        return;
    Notify(NoticeSwitchPage | unsigned(row));
}

DornConfiguration* DornConfiguration::GetDornConfig()
{
    QMutexLocker lock(&g_configMutex);
    if (!g_config)
        g_config = new DornConfiguration();
    return g_config;
}

void DornConfiguration::Teardown()
{
    QMutexLocker lock(&g_configMutex);
    delete g_config;
    g_config = nullptr;
    ++g_generation;
}

QString DornConfiguration::FilePath()
{
    return QFileInfo(ClientCfg::FilePath()).absolutePath() + QStringLiteral("/PageConfig.ini");
}

DornConfiguration::DornConfiguration()
{
    ClientCfg::AdoptEarlierFiles();
    const QString file = FilePath();
    m_common.SetFile(file);
    m_file.SetFile(file);
    m_video.SetFile(file);
    m_playback.SetFile(file);
    m_toolbar.SetFile(file);
    m_toolbar.load();
    m_common.load();
    m_file.load();
    m_video.load();
    m_playback.load();
}
