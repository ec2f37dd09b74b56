#include <SightInfra/Customization.h>
#include <test/SightInfraTest.h>

#include <QCoreApplication>

namespace INFRA {

Customization::Customization(const QString& file)
    : m_file(file.isEmpty() ? DefaultFile() : file)
{
}

namespace {
QString& TestFile()
{
    static QString file;
    return file;
}
} // namespace

QString Customization::DefaultFile()
{
    if (!TestFile().isEmpty())
        return TestFile();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/custom.ini");
}

QMap<QString, QColor> Customization::GetUxColor() const
{
    QMap<QString, QColor> colours;
    QSettings s(m_file, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("UxColor"));
    const QStringList keys = s.childKeys();
    for (const QString& key : keys) {
        const QColor c(s.value(key).toString().trimmed());
        if (c.isValid())
            colours.insert(key, c);
    }
    return colours;
}

QColor Customization::GetUxColor(const QString& key, const QColor& def) const
{
    QSettings s(m_file, QSettings::IniFormat);
    const QVariant v = s.value(QStringLiteral("UxColor/") + key);
    if (!v.isValid())
        return def;
    const QColor c(v.toString().trimmed());
    return c.isValid() ? c : def;
}

QFont Customization::GetFont() const
{
    QSettings s(m_file, QSettings::IniFormat);
    QFont font;
    const QString family = s.value(QStringLiteral("Font/Family")).toString();
    if (!family.isEmpty())
        font.setFamily(family);
    const int size = s.value(QStringLiteral("Font/PointSize"), 0).toInt();
    if (size > 0)
        font.setPointSize(size);
    return font;
}

QVariant Customization::GetValue(const QString& key, const QVariant& def) const
{
    QSettings s(m_file, QSettings::IniFormat);
    return s.value(key, def);
}

QString Customization::Text(const char* key, const char* def) const
{
    QSettings s(m_file, QSettings::IniFormat);
    const QString v = s.value(QLatin1String(key)).toString();
    return v.isEmpty() ? QString::fromUtf8(def) : v;
}

int Customization::Int(const char* key, int def) const
{
    QSettings s(m_file, QSettings::IniFormat);
    bool ok = false;
    const int v = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? v : def;
}

QString Customization::GetClientName() const { return Text("Client/Name", "SightClient"); }
QString Customization::GetSightServer() const { return Text("Server/SightServer", "SightServer"); }
QString Customization::GetEventServerName() const { return Text("Server/EventServer", "SightEvents"); }
QString Customization::GetRecorderServerName() const { return Text("Server/RecorderServer", "SightRecorder"); }
QString Customization::GetEventServerLnkName() const { return Text("Server/EventServerLnk", "SightEvents"); }
QString Customization::GetRecorderServerLnkName() const { return Text("Server/RecorderServerLnk", "SightRecorder"); }
QString Customization::GetPlayerName() const { return Text("Client/PlayerName", "SightPlayer"); }
QString Customization::GetPlayerTitle() const { return Text("Client/PlayerTitle", "SightPlayer"); }
int Customization::GetAutoBackupPlayer() const { return Int("Client/AutoBackupPlayer", 0); }
QString Customization::GetProtocol() const { return Text("Client/Protocol", "Private"); }
int Customization::GetDefaultPort() const { return Int("Client/DefaultPort", 37777); }
QString Customization::GetDefaultUser() const { return Text("Client/DefaultUser", "admin"); }
QString Customization::GetDefaultPassword() const { return Text("Client/DefaultPassword", ""); }
QString Customization::GetHelpContent() const
{
    // A build without help sets the key to an empty value; only a missing key takes the default.
    QSettings s(m_file, QSettings::IniFormat);
    return s.value(QStringLiteral("Client/HelpContent"), QStringLiteral("help/index.html")).toString();
}
QString Customization::GetOpenSource() const { return Text("Client/OpenSource", "help/opensource.txt"); }
QString Customization::GetCloudWebAddr() const { return Text("Client/CloudWebAddr", ""); }

int Customization::GetShowSmartDetect() const { return Int("Feature/ShowSmartDetect", 1); }
int Customization::GetShowFaceSmart() const { return Int("Feature/ShowFaceSmart", 1); }
int Customization::GetShowFaceSearch() const { return Int("Feature/ShowFaceSearch", 1); }
int Customization::GetShowBroadcast() const { return Int("Feature/ShowBroadcast", 1); }
int Customization::GetShowANPR() const { return Int("Feature/ShowANPR", 1); }
int Customization::GetShowPeopleCounting() const { return Int("Feature/ShowPeopleCounting", 1); }
int Customization::GetShowAlarmPopup() const { return Int("Feature/ShowAlarmPopup", 1); }
int Customization::GetShowVideoWall() const { return Int("Feature/ShowVideoWall", 1); }
int Customization::GetShowPlate() const { return Int("Feature/ShowPlate", 1); }
int Customization::GetMaintenancePosition() const { return Int("Feature/MaintenancePosition", 0); }
int Customization::GetShowTLS() const { return Int("Feature/ShowTLS", 1); }
int Customization::GetUseManaulDisc() const { return Int("Feature/UseManaulDisc", 1); }
int Customization::GetShowEditEyePwd() const { return Int("Feature/ShowEditEyePwd", 1); }
int Customization::GetSupportOnvifSetting() const { return Int("Feature/SupportOnvifSetting", 1); }
int Customization::GetGroupTreeOrder() const { return Int("Feature/GroupTreeOrder", 0); }
int Customization::GetVideoGridHintMode() const { return Int("Feature/VideoGridHintMode", 0); }
int Customization::GetNoStreamShowVideoLost() const { return Int("Feature/NoStreamShowVideoLost", 0); }
int Customization::GetHideLogoShowErrorInfo() const { return Int("Feature/HideLogoShowErrorInfo", 0); }
int Customization::GetCruiseShowLogo() const { return Int("Feature/CruiseShowLogo", 1); }
int Customization::GetEventTriggerWndFlash() const { return Int("Feature/EventTriggerWndFlash", 1); }
int Customization::GetCloudAutoLogin() const { return Int("Feature/CloudAutoLogin", 1); }
int Customization::GerSavePassword() const { return Int("Feature/SavePassword", 1); }
int Customization::GetAwsEnable() const { return Int("Feature/AwsEnable", 0); }
int Customization::GetVideoEncryption() const { return Int("Feature/VideoEncryption", 0); }
int Customization::GetPlaybackStreamType() const { return Int("Feature/PlaybackStreamType", 2); }
int Customization::GetSubStreamPriority() const { return Int("Feature/SubStreamPriority", 0); }
// The Persian-calendar switch lives in [Basic], spelt as the builds have always spelt it.
int Customization::GetPresianCalendar() const { return Int("Basic/presianCalendar", 0); }

} // namespace INFRA

namespace SightInfraTest {
void SetCustomizationFile(const QString& path)
{
    INFRA::TestFile() = path;
}
} // namespace SightInfraTest
