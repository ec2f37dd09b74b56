#pragma once

#include <QMap>
#include <QPixmap>
#include <QString>

#include "SightInfra/VMSPermWidget.h"

namespace INFRA {

// Base of the module pages that the main window shows in its tabs. A page carries its page id
// (the id the control panel registered it under), an optional sub id that selects an entry inside
// the page, the tab's text and icons, and the hooks through which its container tells it what
// happens to it. The container calls Load/Unload; pages override the On* hooks.
class PageBase : public VMSPermWidget
{
    Q_OBJECT
public:
    explicit PageBase(int pageId, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PageBase() override;

    int GetId() const { return m_pageId; }

    virtual void SetSubID(int subId) { m_subId = subId; }
    virtual int GetSubID() const { return m_subId; }

    // Tab icon per state (0 normal, 2 selected).
    void SetIcon(int state, const QPixmap& pixmap);
    QPixmap GetIcon(int state) const;
    void SetLabelText(const QString& text);
    QString GetLabelText() const { return m_labelText; }

    // Set when the server went away, so the page skips work that needs it while closing.
    void SetIsServerExit(bool exiting) { m_serverExit = exiting; }
    bool GetIsServerExit() const { return m_serverExit; }

    // Window that the page opened beside the main window (null when none).
    void SetAuxiliaryWindow(QWidget* window) { m_auxiliary = window; }
    QWidget* GetAuxiliaryWindow() const { return m_auxiliary; }

    // True while a live page is shown full screen.
    bool GetPreviewFullScreen() const { return m_fullScreen; }

    // Called by the container when it shows or hides the page; IsOpened is true in between.
    void Load();
    void Unload();
    bool IsOpened() const { return m_opened; }

    virtual void OnLoad() {}
    virtual void OnUnload() {}
    // The page was asked for again while it is open in a tab or window (a page shown under several
    // ids then shows the entry of its new sub id).
    virtual void OnOpenedAgain() {}
    virtual void OnUISettled() {}
    virtual void OnUIDismissed() {}
    virtual void OnFullScreen();
    virtual void ExitFullScreen();
    // Key of the monitor (IVMSScreenManager) that holds the page's centre; -1 when none does.
    int GetScreen() const;
    // Last call before the program exits.
    virtual void OnTeardown() {}
    // The current user's rights changed.
    virtual void OnApplyPermissionRoles() {}

signals:
    void SigLabelTextChanged(const QString& text);
    void SigIconChanged(int state);

protected:
    void SetPreviewFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

private:
    int m_pageId;
    int m_subId = -1;
    QString m_labelText;
    QMap<int, QPixmap> m_icons;
    QWidget* m_auxiliary = nullptr;
    bool m_serverExit = false;
    bool m_opened = false;
    bool m_fullScreen = false;
};

} // namespace INFRA
