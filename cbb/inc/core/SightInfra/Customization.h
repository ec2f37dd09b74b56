#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QSettings>
#include <QString>

namespace INFRA {

// Build customisation: names, colours, fonts and feature switches of one branded build, read
// from "custom.ini" in the program folder. Cheap to construct; callers make one on the stack
// where they need a value. A missing file or key gives the built-in default.
//
// Sections and keys:
//   [Client]   Name, PlayerName, PlayerTitle, AutoBackupPlayer, Protocol, DefaultPort,
//              DefaultUser, DefaultPassword, HelpContent, OpenSource, CloudWebAddr
//   [DeviceManager] IsShowRtsp (0/1: offer RTSP when adding a device by address; GetValue)
//   [Server]   SightServer, EventServer, RecorderServer, EventServerLnk, RecorderServerLnk
//   [Font]     Family, PointSize
//   [UxColor]  <colour key>=#RRGGBB or #AARRGGBB (keys such as UX_FONT, UX_CanvasBackground)
//   [Feature]  one integer switch per getter name without "Get" (ShowPlate=1, ...)
//   [Basic]    presianCalendar (0/1: Jalaali calendar pop-ups)
class Customization
{
public:
    // file: empty = "custom.ini" in the program folder.
    explicit Customization(const QString& file = QString());

    static QString DefaultFile();

    // Every colour of the [UxColor] section, ordered by key.
    QMap<QString, QColor> GetUxColor() const;
    // One colour; def when the key is missing or not a colour.
    QColor GetUxColor(const QString& key, const QColor& def = QColor(Qt::black)) const;

    QFont GetFont() const;

    QString GetClientName() const;        // "SightClient"
    QString GetSightServer() const;       // "SightServer"
    QString GetEventServerName() const;   // "SightEvents"
    QString GetRecorderServerName() const;// "SightRecorder"
    QString GetEventServerLnkName() const;
    QString GetRecorderServerLnkName() const;
    QString GetPlayerName() const;        // "SightPlayer"
    QString GetPlayerTitle() const;
    int GetAutoBackupPlayer() const;      // 0
    QString GetProtocol() const;          // "Private"
    int GetDefaultPort() const;           // 37777
    // Default device user of the add-device pages ("admin").
    QString GetDefaultUser() const;
    // Default device password of the add-device pages; empty unless the build sets one.
    QString GetDefaultPassword() const;
    QString GetHelpContent() const;
    QString GetOpenSource() const;
    QString GetCloudWebAddr() const;

    // Feature switches ([Feature]); 1 = on unless noted.
    int GetShowSmartDetect() const;
    int GetShowFaceSmart() const;
    int GetShowFaceSearch() const;
    int GetShowBroadcast() const;
    int GetShowANPR() const;
    int GetShowPeopleCounting() const;
    int GetShowAlarmPopup() const;
    int GetShowVideoWall() const;
    int GetShowPlate() const;
    int GetMaintenancePosition() const;   // 0
    int GetShowTLS() const;
    int GetUseManaulDisc() const;
    int GetShowEditEyePwd() const;
    int GetSupportOnvifSetting() const;
    int GetGroupTreeOrder() const;        // 0
    int GetVideoGridHintMode() const;     // 0
    int GetNoStreamShowVideoLost() const; // 0
    int GetHideLogoShowErrorInfo() const; // 0
    int GetCruiseShowLogo() const;
    int GetEventTriggerWndFlash() const;
    int GetCloudAutoLogin() const;
    int GerSavePassword() const;
    int GetAwsEnable() const;             // 0
    int GetVideoEncryption() const;       // 0
    int GetPlaybackStreamType() const;    // 2
    int GetSubStreamPriority() const;     // 0
    int GetPresianCalendar() const;       // 0

    // Any value of the file, for keys without a getter.
    QVariant GetValue(const QString& key, const QVariant& def = QVariant()) const;

private:
    QString Text(const char* key, const char* def) const;
    int Int(const char* key, int def) const;

    QString m_file;
};

} // namespace INFRA
