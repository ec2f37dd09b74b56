#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Ids under which the modules register what the core builds of theirs. Core only names them;
// the module that owns a page or window registers its factory from its Register…Module().
namespace ModuleId {
// Control panel pages (created with their page id).
constexpr char PagePreview[] = "PagePreview";
constexpr char PageEventCenter[] = "PageEventCenter";
constexpr char PagePlayback[] = "PagePlaybackNew";
constexpr char PagePlaybackClassic[] = "PagePlaybackFrame";
constexpr char PageEMap[] = "PageEMapCtrlView";
constexpr char PageMonitorProject[] = "PageMonitorProject";
constexpr char PageBroadcast[] = "PageBroadcast";
constexpr char PageVideoWall[] = "PageVideoWall";
constexpr char PagePeopleCounting[] = "PagePeopleCounting";
constexpr char PageFaceSmart[] = "FaceTabWidget";
constexpr char PageFaceSearch[] = "FaceSmartSearch";
constexpr char PageAnpr[] = "PageAnpr";
constexpr char PageSmartDetect[] = "SmartDetectTabWidget";
// Sections of the maintenance container.
constexpr char DevManagerForm[] = "DevManagerForm";
constexpr char PageGroupManager[] = "PageGroupManager";
constexpr char PageUserManage[] = "PageUserManage";
constexpr char SysConfig[] = "SysConfig";
constexpr char EventManager[] = "EventManager";
constexpr char PageEventServerManager[] = "PageEventServerManager";
constexpr char RecordManager[] = "RecordManager";
constexpr char PageLogManager[] = "PageLogManager";
// Windows and services of the main window and the application.
constexpr char DownLoadDialog[] = "DownLoadDialog";
constexpr char CloudAccountDialog[] = "CloudAccountDialog";
constexpr char Facility[] = "VMSFacility";
// Widgets pages embed.
constexpr char GroupChanWidget[] = "GroupChanWidget"; // (parent) -> the group and channel picker, owned by parent
// Hooks: module calls that take and give an object.
constexpr char EventQuickAccessDock[] = "EventQuickAccessDock";    // () -> the dock, or null
constexpr char AlarmPopupGet[] = "AlarmPopup.Get";                  // () -> the popup, or null
constexpr char AlarmPopupCreate[] = "AlarmPopup.Create";            // (parent) -> the popup
constexpr char AlarmPopupDestroy[] = "AlarmPopup.Destroy";          // () -> null
constexpr char EventDownloadReceiver[] = "EventVideoDownload.SetReceiver"; // (receiver) -> null
} // namespace ModuleId

// Process-wide table of the factories and hooks the modules register at start-up. Core asks it
// by id instead of including a module: a missing id gives null, and the caller goes on as for a
// module that shows an empty page. Typed calls on what a factory made go through the small
// interfaces beside this file (IDownloadDialog, IDeviceManagerForm, ILivePage, IAppFacility,
// reached by dynamic_cast); signals and slots are connected by their names through
// ConnectChecked, which reports a name that does not match instead of failing silently.
// Registration happens on the UI thread before the main window is built.
class ModuleRegistry
{
public:
    using Factory = std::function<QObject*(int pageId, QWidget* parent)>;
    using Hook = std::function<QObject*(QObject* argument)>;

    // A later registration of an id replaces the earlier one.
    static void RegisterFactory(const QString& id, Factory factory);
    static void RegisterHook(const QString& id, Hook hook);
    // Shorthands: a page class built as Page(pageId, parent), a widget class as Widget(parent).
    template <class Page>
    static void RegisterPageClass(const QString& id)
    {
        RegisterFactory(id, [](int pageId, QWidget* parent) -> QObject* { return new Page(pageId, parent); });
    }
    template <class Widget>
    static void RegisterWidgetClass(const QString& id)
    {
        RegisterFactory(id, [](int, QWidget* parent) -> QObject* { return new Widget(parent); });
    }
    static bool HasFactory(const QString& id);
    static bool HasHook(const QString& id);

    // Null when no module registered the id.
    static QObject* Create(const QString& id, int pageId = 0, QWidget* parent = nullptr);
    template <class T>
    static T* CreateAs(const QString& id, int pageId = 0, QWidget* parent = nullptr)
    {
        QObject* object = Create(id, pageId, parent);
        T* typed = qobject_cast<T*>(object);
        if (object && !typed)
            delete object;
        return typed;
    }
    static QObject* Call(const QString& id, QObject* argument = nullptr);

    // Connects by SIGNAL()/SLOT() names; false (with a warning naming both ends) when either is
    // null or the names do not match.
    static bool ConnectChecked(const QObject* sender, const char* signal, const QObject* receiver, const char* method,
                               Qt::ConnectionType type = Qt::AutoConnection);

    // Forgets every registration (tests that run a core without modules).
    static void Clear();
};
