#pragma once

#include "SightInfra/VMSPermWidget.h"

#include <QMap>
#include <QPointer>

#include <map>
#include <memory>

class IKelCallback;
class PlaybackConfig;
class SysConfigPage;
class VideoConfig;
class Ui_SysConfig;

// Settings window: a page list, the stack of eight option pages and Default and Save under it.
// Each page's work is done by its controller (a SysConfigPage, by list row); the window switches
// between them and runs Save and Default on the page in front. Used as the control panel's
// configuration page and, with its page list hidden, as the side panel of the playback and live
// pages, each host with its own window and controllers.
class SysConfig : public INFRA::VMSPermWidget
{
    Q_OBJECT
public:
    explicit SysConfig(QWidget* parent = nullptr);
    ~SysConfig() override;

    Ui_SysConfig* Form() const { return m_ui.get(); }

    void HidePageList();
    void ShowPageList();
    // Brings forward the page whose controller has this id; nothing for an unknown id.
    void SwitchToPageId(int pageId);
    // The side panel's margins around the playback page's form.
    void SetPanelMargins();
    PlaybackConfig* GetPlaybackConfigPage() const;
    // The controller of the video page (row 3).
    VideoConfig* GetVideoConfigPage() const;
    SysConfigPage* PageAt(int row) const;
    int CurrentRow() const { return m_row; }
    // The user list is still being read for the backup row.
    bool BackupRightPending() const { return !m_backupLookup.isNull(); }
    // User-list reads of any window still running (a window closed meanwhile does not wait for
    // its read).
    static int BackupLookupsRunning();

    // The option store's notices: bit 1 (2) refills every page, bit 16 brings forward the list row
    // in the low 8 bits. Always 0.
    static int OnConfigNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    // Reload on every page, in row order.
    void ReloadAllPages();

public slots:
    virtual void OnSave();
    virtual void OnRestore();
    void OnSwitchPage(int index);

signals:
    // After every press of Save, whatever it gave.
    void sigSave();

protected:
    virtual void InitPages();
    // The page in front warns about unsaved edits, then shows the stored values again.
    virtual void CheckUnsaved();
    void hideEvent(QHideEvent* event) override;
    // Drops the controller and the stack page of a row, for windows that show fewer pages; the
    // row's list entry stays and is hidden by the caller.
    void RemovePage(int row);

private:
    // Reads the user list on a worker; the backup row shows once it allows the account.
    void LookUpBackupRight();

    std::unique_ptr<IKelCallback> m_changeCallback;
    std::unique_ptr<Ui_SysConfig> m_ui;
    std::map<int, std::unique_ptr<SysConfigPage>> m_pages;
    // Each row's page of the stack (the stack's index and the row part when pages are removed).
    QMap<int, QPointer<QWidget>> m_pageWidgets;
    int m_row = 0;
    QPointer<QWidget> m_backupLookup;
};

