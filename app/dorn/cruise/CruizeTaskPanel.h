#pragma once

#include <SightInfra/VideoPanel.h>

class IVMSDataCruiseChan;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class IVMSList;

// The surface on which a cruise task is composed: the task's layout as windows that take dropped
// channels, groups and saved views and show what each window holds. It plays no video and stores
// nothing; the task is the caller's working copy (one reference held).
class CruizeTaskPanel : public INFRA::VideoDisplayPanel
{
    Q_OBJECT
public:
    explicit CruizeTaskPanel(QWidget* parent = nullptr);
    ~CruizeTaskPanel() override;

    // Holds task (null allowed) and selects the lowest window it uses (99999 without channels).
    void SetTask(IVMSDataCruiseTask* task);
    IVMSDataCruiseTask* GetTask() const { return m_task; }
    // The saved views a dropped view is looked up in; not owned.
    void SetViewList(IVMSList* list) { m_viewList = list; }
    void SetDefaultStreamType(int type) { m_defaultStreamType = type; }
    void SetDefaultInterval(int seconds) { m_defaultInterval = seconds; }
    int GetDefaultStreamType() const { return m_defaultStreamType; }
    int GetDefaultInterval() const { return m_defaultInterval; }
    bool IsModified() const { return m_modified; }
    // Empties the task's channels and selects window 0.
    void ResetChannels();
    // Applies a layout and makes every window of it.
    void ApplyLayout(const INFRA::VideoPanelLayout& layout);

    // A drop text (the group and view trees' drag message) on a window.
    void OnDropGridData(int window, QString info) override;
    void OnSelectGrid(int window) override;
    void OnDrawInstantMessage(QPainter* painter, QRect rect, INFRA::VideoPanelGrid* cell, int flags) override;
    void OnAddChannel(int window, const QString& info);
    // The lines an enlarged window of the given height shows for its channel names: as many
    // names as fit less one, then "..." when there are more names than lines.
    static QStringList EnlargedLines(const QStringList& names, int height, int lineHeight);

signals:
    void SignalGridViewChanged(IVMSDataCruiseTask* task, int window);
    void SignalGridViewClosed(IVMSDataCruiseTask* task, int window);

protected:
    void InitGridWidget(INFRA::VideoGrid* cell) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItemChannels(unsigned groupId, const QList<unsigned>& ids, int window, bool toggle);
    void AddGroupChannels(unsigned groupId, int window, bool toggle);
    void AddViewChannels(unsigned viewId);
    // A new channel of the task for window (id unused by the task, sequence after the window's).
    IVMSDataCruiseChan* NewChannel(int window, int sequenceWindow);
    int WindowAt(const QPoint& pos) const;

    IVMSDataCruiseTask* m_task = nullptr;
    IVMSList* m_viewList = nullptr;
    int m_defaultStreamType = 1;
    int m_defaultInterval = 5;
    bool m_modified = false;
};
