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
    s.beginGroup(QStringLiteral("CommonOption"));
    logKeepDays = qBound(1, s.value(QStringLiteral("logKeepDays"), logKeepDays).toInt(), 7);
    startWithSystem = s.value(QStringLiteral("startWithSystem"), startWithSystem).toBool();
    startWithLastState = s.value(QStringLiteral("startWithLastState"), startWithLastState).toBool();
    autoFullScreen = s.value(QStringLiteral("autoFullScreen"), autoFullScreen).toBool();
    verifyOnExit = s.value(QStringLiteral("verifyOnExit"), verifyOnExit).toBool();
    s.endGroup();
    m_lastRun.Read(s);
}

void CommonOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("CommonOption"));
    s.setValue(QStringLiteral("logKeepDays"), logKeepDays);
    s.setValue(QStringLiteral("startWithSystem"), startWithSystem);
    s.setValue(QStringLiteral("startWithLastState"), startWithLastState);
    s.setValue(QStringLiteral("autoFullScreen"), autoFullScreen);
    s.setValue(QStringLiteral("verifyOnExit"), verifyOnExit);
    s.endGroup();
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
    s.beginGroup(QStringLiteral("FileSaveOption"));
    recordPath = s.value(QStringLiteral("recordPath"), recordPath).toString();
    videoNameRule = s.value(QStringLiteral("videoNameRule"), videoNameRule).toInt();
    savePath = s.value(QStringLiteral("savePath"), savePath).toString();
    picturePath = s.value(QStringLiteral("picturePath"), picturePath).toString();
    pictureNameRule = s.value(QStringLiteral("pictureNameRule"), pictureNameRule).toInt();
    snapshotPath = s.value(QStringLiteral("snapshotPath"), snapshotPath).toString();
    s.endGroup();
}

void FileSaveOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("FileSaveOption"));
    s.setValue(QStringLiteral("recordPath"), recordPath);
    s.setValue(QStringLiteral("videoNameRule"), videoNameRule);
    s.setValue(QStringLiteral("savePath"), savePath);
    s.setValue(QStringLiteral("picturePath"), picturePath);
    s.setValue(QStringLiteral("pictureNameRule"), pictureNameRule);
    s.setValue(QStringLiteral("snapshotPath"), snapshotPath);
    s.endGroup();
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
    s.beginGroup(QStringLiteral("VideoOption"));
    recordFormat = s.value(QStringLiteral("recordformat"), recordFormat).toInt();
    pictureFormat = s.value(QStringLiteral("picformat"), pictureFormat).toInt();
    displayScale = s.value(QStringLiteral("videoratio"), displayScale).toInt();
    playQuality = s.value(QStringLiteral("quality"), playQuality).toInt();
    frameRate = s.value(QStringLiteral("framerate"), frameRate).toInt();
    recordFileMinutes = s.value(QStringLiteral("recfileduration"), recordFileMinutes).toInt();
    hardDecoder = s.value(QStringLiteral("harddecoder"), hardDecoder).toInt();
    showSmartRules = s.value(QStringLiteral("smartreg"), showSmartRules).toBool();
    playMode = s.value(QStringLiteral("playmode"), playMode).toInt();
    playDelay = s.value(QStringLiteral("playdelay"), playDelay).toInt();
    snapshotInterval = s.value(QStringLiteral("snapshotinterval"), snapshotInterval).toInt();
    snapshotCount = s.value(QStringLiteral("snapshots"), snapshotCount).toInt();
    audioOutput = s.value(QStringLiteral("audiooutput"), audioOutput).toString();
    audioInput = s.value(QStringLiteral("audioinput"), audioInput).toString();
    s.endGroup();
}

void VideoOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("VideoOption"));
    s.setValue(QStringLiteral("recordformat"), recordFormat);
    s.setValue(QStringLiteral("picformat"), pictureFormat);
    s.setValue(QStringLiteral("videoratio"), displayScale);
    s.setValue(QStringLiteral("quality"), playQuality);
    s.setValue(QStringLiteral("framerate"), frameRate);
    s.setValue(QStringLiteral("recfileduration"), recordFileMinutes);
    s.setValue(QStringLiteral("harddecoder"), hardDecoder);
    s.setValue(QStringLiteral("smartreg"), showSmartRules);
    s.setValue(QStringLiteral("playmode"), playMode);
    s.setValue(QStringLiteral("playdelay"), playDelay);
    s.setValue(QStringLiteral("snapshotinterval"), snapshotInterval);
    s.setValue(QStringLiteral("snapshots"), snapshotCount);
    s.setValue(QStringLiteral("audiooutput"), audioOutput);
    s.setValue(QStringLiteral("audioinput"), audioInput);
    s.endGroup();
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
    s.beginGroup(QStringLiteral("PlaybackOption"));
    recordFormat = s.value(QStringLiteral("recordformat"), recordFormat).toInt();
    mergeMode = s.value(QStringLiteral("mergemode"), mergeMode).toInt();
    playbackSource = s.value(QStringLiteral("source"), playbackSource).toInt();
    eventPlaySeconds = s.value(QStringLiteral("eventplaytime"), eventPlaySeconds).toInt();
    recorderPriority = s.value(QStringLiteral("recorderpriority"), recorderPriority).toBool();
    previewOffDuringPlayback = s.value(QStringLiteral("offpreview"), previewOffDuringPlayback).toBool();
    smartRecordPlayback = s.value(QStringLiteral("smartrecord"), smartRecordPlayback).toBool();
    skipNonFocus = s.value(QStringLiteral("skipnonfocus"), skipNonFocus).toBool();
    nonFocusSpeed = s.value(QStringLiteral("nonfocusspeed"), nonFocusSpeed).toInt();
    focusSpeed = s.value(QStringLiteral("focusspeed"), focusSpeed).toInt();
    leadSeconds = qBound(0, s.value(QStringLiteral("advance"), leadSeconds).toInt(), 600);
    lagSeconds = qBound(0, s.value(QStringLiteral("delay"), lagSeconds).toInt(), 600);
    s.endGroup();
}

void PlaybackOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("PlaybackOption"));
    s.setValue(QStringLiteral("recordformat"), recordFormat);
    s.setValue(QStringLiteral("mergemode"), mergeMode);
    s.setValue(QStringLiteral("source"), playbackSource);
    s.setValue(QStringLiteral("eventplaytime"), eventPlaySeconds);
    s.setValue(QStringLiteral("recorderpriority"), recorderPriority);
    s.setValue(QStringLiteral("offpreview"), previewOffDuringPlayback);
    s.setValue(QStringLiteral("smartrecord"), smartRecordPlayback);
    s.setValue(QStringLiteral("skipnonfocus"), skipNonFocus);
    s.setValue(QStringLiteral("nonfocusspeed"), nonFocusSpeed);
    s.setValue(QStringLiteral("focusspeed"), focusSpeed);
    s.setValue(QStringLiteral("advance"), leadSeconds);
    s.setValue(QStringLiteral("delay"), lagSeconds);
    s.endGroup();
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
