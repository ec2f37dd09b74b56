#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/PageBase.h>

#include <QMap>
#include <QSet>
#include <QString>

class CKelString;
class IVMSDataPreviewScreen;
class PageCommonSettings;
class SubPreviewButton;
class QEvent;
class QCloseEvent;
class QHBoxLayout;

// Home page of the main window (the first tab, never closed). It owns every module page of the
// client: it creates each one once while it is built, through the factory its module registered
// (ModuleRegistry; an empty page where none is), and registers it under one or more page ids,
// shows the buttons that open them, checks the user's right before a page is opened and emits
// SignalOpenPage, on which the main window shows the page in a tab. It also holds one live page
// and one button per preview screen of the current user and follows the server's notices for them.
class PageControlPanel : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageControlPanel(int pageId, QWidget* parent);
    ~PageControlPanel() override;

    // -4 for a null page; otherwise 0. An id that is registered already keeps its first page.
    int RegisterPage(int pageId, QObject* page);
    // Page registered under the id; null for a negative or unknown id.
    QObject* GetPage(int pageId);
    // Live page at the index in ascending screen-id order; null out of range.
    INFRA::PageBase* GetPageAt(int index);
    // Number of live pages.
    int GetPageCount();

    // Emits SignalOpenPage with the live page of the lowest screen id, when there is one.
    void OpenFirstPreview();
    void ExitAllFullScreen();

    // Passed on to the device manager form of the maintenance container (page id 2).
    void GetDeviceCgiUrl(unsigned devId, CKelString& url);
    void GetDeviceAccessUrl(unsigned devId, CKelString& url);

    // Whether the current user may open the page.
    bool CheckPageRight(INFRA::PageBase* page);

    // Unloads and deletes every page the panel ever registered.
    void OnTeardown() override;
    // Disables the buttons of the rights the user lacks.
    void OnApplyPermissionRoles() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // Loads the current user's preview screens (creates the default one for a user with none).
    void LoadPreviewScreens();
    // Adds the button and the live page of one screen; nothing for null or a known screen.
    void AddPreViewButton(IVMSDataPreviewScreen* screen);
    // False, with a toast, for an empty name.
    bool ValidatePreviewName(const QString& name, int screenNo);

    // Button of a screen (null when none); for the window's layout code and checks.
    SubPreviewButton* GetScreenButton(int screenId) const { return m_screenButtons.value(screenId); }
    QList<int> GetScreenIds() const { return m_screenButtons.keys(); }

signals:
    void SignalOpenPage(INFRA::PageBase* page);
    void SignalPreviewRemoved(INFRA::PageBase* page);
    void SignalReconnect(uint nDevId);
    void SignalDevLogin(uint nDevId);
    void SignalChannelStatusChanged(void* list);
    void SignalPreviewGroupTreeInit();

public slots:
    void OnOpenPage(int page, bool tip);
    void OnOpenPage(int page);
    void OnOpenPreview(int page);
    void OnDeletePreview();
    void OnSetPreviewScreen();
    void OnScreenRecall();
    void OnAddSubView();
    void OnOpenAlarmPopup();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Form;

    void InitPanel();
    void RegisterModulePages();
    void InitNavigationButtons();
    void Retranslate();
    void ShowFailToast(const QString& text);
    void RemoveScreenButton(SubPreviewButton* button);
    void DropLivePage(INFRA::PageBase* page);
    int ScreenIdOfSender() const;

    Form* m_form = nullptr;
    QMap<int, QObject*> m_pages;
    QMap<int, INFRA::PageBase*> m_livePages;
    QMap<int, SubPreviewButton*> m_screenButtons;
    QSet<QObject*> m_pageSet;
    PageCommonSettings* m_commonSettings = nullptr;
    bool m_alarmPopupCreated = false;
};
