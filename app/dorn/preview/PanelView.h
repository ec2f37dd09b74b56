#pragma once

#include "core/DornDispatcher.h"

#include <QWidget>

class DornViewTreeView;
class IKelRef;
class IVMSData;
class IVMSDataPanelVIEW;
namespace INFRA {
class LineEditIgnoreDrop;
class VMSTreeModel;
}
using INFRA::LineEditIgnoreDrop;
using INFRA::VMSTreeModel;
class QAbstractItemView;
class QVBoxLayout;
class VMSViewTreeDelegate;

// A widget that loads its records from the store on demand.
class IVMSDataWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual int LoadData() = 0;
    virtual int UnloadData() = 0;
};

// What the saved-views panel asks of the live page that owns it.
class IViewPanelOwner
{
public:
    virtual ~IViewPanelOwner() = default;
    virtual void NotifyPlayStatus() = 0;
};

struct Ui_PanelView
{
    QVBoxLayout* verticalLayout = nullptr;
    LineEditIgnoreDrop* lineEditSearch = nullptr;
    DornViewTreeView* treeViewView = nullptr;
    void setupUi(QWidget* form);
};

// The saved-views tab: a filter over a tree of the stored views with their channels. Views
// open by double-click or drag; rows offer delete, rename and "save the current cells here".
// The tree follows the server's notices only.
class PanelView : public IVMSDataWidget, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 32;

    explicit PanelView(QWidget* parent = nullptr);
    ~PanelView() override;

    int LoadData() override;
    int UnloadData() override { return 0; }
    IVMSData* GetCurrentData() const;
    void SetPage(IViewPanelOwner* page) { m_page = page; }
    void SetTrackChannelStatus(bool on) { trackChannelStatus = on; }
    void SetActionButtonsVisible(bool visible);
    void SetChannelStatus(IVMSData* record, int status);
    void SetGroupChannelStatus(unsigned groupId, unsigned chnId, int status);
    // Id of the view marked as opened last (0 for none).
    unsigned ViewStatusId() const { return m_viewStatusId; }

    DornViewTreeView* Tree() const { return tree; }
    void FilterViews(const QString& text);
    void StartRename(const QModelIndex& index);
    void RenameCurrentView(const QString& name);
    void DeleteCurrentView();

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

signals:
    void saveView();
    void on_treeViewView_pressed(IVMSData* record);
    void on_treeViewView_doubleClicked(IVMSData* record);
    void SignalGroupTreeInit();

public slots:
    void on_treeViewView_pressed(const QModelIndex& index);
    void on_treeViewView_doubleClicked(const QModelIndex& index);
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void on_lineEditSearch_textChanged(const QString& text);
    void OnItemEditing(const QString& text);
    void OnItemEdited();
    void onPlayStatusChanged(uint groupId, uint chnId, int status);
    void onViewStatusChanged(bool clear = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadViews();
    void OnSyncData(int code, IVMSData* data, IKelRef* second);
    void RefreshChannelStatus(IVMSData* view);
    IVMSDataPanelVIEW* FindViewByName(const QString& name, IVMSData** holder) const;
    template <class F>
    void ForEachChannelRow(F f);

    Ui_PanelView* ui;
    QString renameFrom;
    VMSTreeModel* model = nullptr;
    DornViewTreeView* tree = nullptr;
    VMSViewTreeDelegate* delegate = nullptr;
    IViewPanelOwner* m_page = nullptr;
    bool trackChannelStatus = false;
    QString editedText;
    unsigned m_viewStatusId = 0;
};
