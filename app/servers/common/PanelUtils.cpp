#include "PanelUtils.h"

#include <Platform/Platform.h>
#include <SightInfra/Customization.h>
#include <SightInfra/ServerExiting.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcPanel, "sight.panel")

namespace {

QString g_programSettings = QStringLiteral("SightServer.ini");
QString g_programFolder;

const char LanguageList[] = "./Languages/languages.ini";

QString ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString StoredLanguage(const QString& def)
{
    QSettings settings(PanelUtils::SettingsPath(PanelUtils::ProgramSettings()), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(QStringLiteral("skin/language"), def).toString();
}

void StoreLanguage(const QString& key)
{
    QSettings settings(PanelUtils::SettingsPath(PanelUtils::ProgramSettings()), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(QStringLiteral("skin/language"), key);
}

} // namespace

PanelUtils* PanelUtils::instance()
{
    static PanelUtils utils;
    return &utils;
}

QString PanelUtils::SettingsPath(const QString& fileName)
{
    return Platform::SuiteConfigFolder() + QLatin1Char('/') + fileName;
}

void PanelUtils::SetProgramSettings(const QString& fileName)
{
    g_programSettings = fileName;
}

QString PanelUtils::ProgramSettings()
{
    return g_programSettings;
}

void PanelUtils::SetAutoRun(bool on)
{
    if (!VMSUtility::AutoRunWithSystem(on))
        qCWarning(lcPanel) << "the start-at-logon entry could not be" << (on ? "written" : "removed");
}

bool PanelUtils::IsAutoRun()
{
    return VMSUtility::AutoRunWithSystem();
}

QString PanelUtils::FormatRunTime(quint64 ms)
{
    const quint32 days = static_cast<quint32>(ms / 86400000ULL);
    const quint64 rest = ms % 86400000ULL;
    const int hours = static_cast<int>(rest / 3600000ULL);
    const int minutes = static_cast<int>((rest % 3600000ULL) / 60000ULL);
    const int seconds = static_cast<int>((rest % 60000ULL) / 1000ULL);
    const QString clock = QString::asprintf("%02d:%02d:%02d", hours, minutes, seconds);
    if (days == 0)
        return clock;
    return QString::number(days) + QLatin1Char(' ') + QObject::tr("K6590_Day") + QLatin1Char(' ') + clock;
}

QString PanelUtils::GetLocalIPAddress()
{
    const QString target = ReadCustomSetting(QStringLiteral("Basic/PublicAddress"), QStringLiteral("8.8.8.8")).toString();
    return Platform::GetLocalIPAddress(target);
}

QString PanelUtils::FirstIPv4Address()
{
    return Platform::FirstIPv4Address();
}

QString PanelUtils::AppDirPath()
{
    if (g_programFolder.isEmpty())
        g_programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return g_programFolder;
}

void PanelUtils::SetProgramFolder(const QString& folder)
{
    g_programFolder = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QVariant PanelUtils::ReadCustomSetting(const QString& key, const QVariant& def)
{
    QSettings custom(QDir::currentPath() + QStringLiteral("/custom.ini"), QSettings::IniFormat);
    custom.setIniCodec("UTF-8");
    return custom.value(key, def);
}

QString PanelUtils::CustomDisplayName(const QString& name)
{
    return ReadCustomSetting(QStringLiteral("Basic/") + name, name).toString();
}

QString PanelUtils::LanguageFile(const QString& key)
{
    return AppDirPath() + QStringLiteral("./Languages") + QStringLiteral("/%1.qm").arg(key);
}

bool PanelUtils::LoadLanguage(const QString& key)
{
    const QString file = LanguageFile(key);
    qCDebug(lcPanel) << "----------------->langFile:" << file;
    if (!QFileInfo::exists(file))
        return false;
    auto* translator = new QTranslator(qApp);
    translator->load(file);
    return QCoreApplication::installTranslator(translator);
}

void PanelUtils::InitLanguage()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString key = StoredLanguage(QString());
    if (key.isEmpty() || !LoadLanguage(key))
        LoadLanguage(QStringLiteral("English"));
}

void PanelUtils::AddLanguageFiles(QComboBox* box, const QString& folder)
{
    QSettings list(QString::fromLatin1(LanguageList), QSettings::IniFormat);
    list.setIniCodec("UTF-8");
    list.beginGroup(QStringLiteral("Languages"));
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (entry.isDir()) {
            AddLanguageFiles(box, entry.filePath());
            continue;
        }
        const QString shown = list.value(entry.baseName()).toString();
        if (!shown.isEmpty())
            box->addItem(shown, QVariant());
    }
}

void PanelUtils::ReadLanguageSettings(QComboBox* box, QObject* receiver, const char* slot)
{
    AddLanguageFiles(box, QStringLiteral("./Languages"));
    QSettings list(QString::fromLatin1(LanguageList), QSettings::IniFormat);
    list.setIniCodec("UTF-8");
    const QString shown = list.value(QStringLiteral("Languages/") + StoredLanguage(QStringLiteral("English"))).toString();
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == shown)
            box->setCurrentIndex(i);
    QObject::connect(box, SIGNAL(currentTextChanged(QString)), receiver, slot);
}

QString PanelUtils::ChangeLanguage(const QString& shownName)
{
    QSettings list(QString::fromLatin1(LanguageList), QSettings::IniFormat);
    list.setIniCodec("UTF-8");
    list.beginGroup(QStringLiteral("Languages"));
    QString key;
    for (const QString& k : list.childKeys()) {
        if (list.value(k).toString() == shownName) {
            key = k;
            break;
        }
    }
    if (!key.isEmpty() && LoadLanguage(key)) {
        StoreLanguage(key);
        return key;
    }
    LoadLanguage(QStringLiteral("English"));
    StoreLanguage(QStringLiteral("English"));
    return QStringLiteral("English");
}

QString PanelUtils::BuildStyleSheet(const QString& defaultQss, const QString& pictureQss)
{
    const INFRA::Customization custom;
    QString sheet = defaultQss;
    const QMap<QString, QColor> colours = custom.GetUxColor();
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        sheet.replace(QLatin1Char('#') + it.key() + QLatin1Char('#'), it.value().name(), Qt::CaseSensitive);
    return sheet + pictureQss;
}

void PanelUtils::LoadStyleSheet()
{
    const INFRA::Customization custom;
    QApplication::setFont(custom.GetFont());
    const QString folder = QCoreApplication::applicationDirPath();
    qApp->setStyleSheet(BuildStyleSheet(ReadWhole(folder + QStringLiteral("/res/default/qss/default.qss")),
                                        ReadWhole(folder + QStringLiteral("/res/default/qss/picture.qss"))));
}

QString PanelUtils::SaveFileName(const QString& baseName, const QDateTime& when)
{
    return baseName + when.toString(QStringLiteral(" yyyyMMddHHmmss"));
}

QString PanelUtils::AskSaveFileName(const QString& filter, const QString& baseName)
{
    QFileDialog dialog(nullptr);
    dialog.setObjectName(QStringLiteral("PanelSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(VMSUtility::DefaultSaveFolder());
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    // A filter of one kind ("*.xml") names the kind the file gets, proposed and typed alike.
    QString suffix;
    if (filter.startsWith(QLatin1String("*.")) && !filter.contains(QLatin1Char(' ')) && !filter.contains(QLatin1Char(';')))
        suffix = filter.mid(2);
    dialog.setDefaultSuffix(suffix);
    const QString proposed = SaveFileName(baseName, QDateTime::currentDateTime());
    dialog.selectFile(suffix.isEmpty() ? proposed : proposed + QLatin1Char('.') + suffix);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

INFRA::ServerExiting* PanelUtils::ShowExitNotice(QSystemTrayIcon* tray, SingleApp* guard, int deadlineMs)
{
    auto* notice = new INFRA::ServerExiting(QObject::tr("K4604_LbWarning"), QObject::tr("K4536_ServerExiting"));
    notice->setParent(nullptr, notice->windowFlags() | Qt::Window);
    notice->show();
    notice->raise();
    if (tray)
        tray->hide();
    if (guard)
        guard->KillByTime(deadlineMs, false);
    return notice;
}

bool PanelUtils::StartCrashHandler(const QString& programFolder, QChar letter)
{
    const QString handler = QStringLiteral("%1/vmscrashrpt/bin/vms_crash_handler_x64.exe").arg(programFolder);
    const QString database = QStringLiteral("%1/vmscrashrpt/%2").arg(programFolder).arg(letter);
    return Platform::StartCrashReporter(Platform::ExeName(handler), database, database, 5000);
}
