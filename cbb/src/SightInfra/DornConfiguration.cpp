#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>

namespace Dorn {

int OptionRecord::save()
{
    if (m_file.isEmpty())
        return -1;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSettings s(m_file, QSettings::IniFormat);
    Write(s);
    s.sync();
    return s.status() == QSettings::NoError ? 0 : -1;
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

} // namespace Dorn

namespace {
DornConfiguration* g_config = nullptr;
QMutex g_configMutex;
} // namespace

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
}

QString DornConfiguration::FilePath()
{
    return QFileInfo(ClientCfg::FilePath()).absolutePath() + QStringLiteral("/PageConfig.ini");
}

DornConfiguration::DornConfiguration()
{
    const QString file = FilePath();
    m_common.SetFile(file);
    m_file.SetFile(file);
    m_common.load();
    m_file.load();
}
