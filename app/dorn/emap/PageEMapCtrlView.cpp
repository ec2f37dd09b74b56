// The e-map page: its form and texts, the dispatcher's data events, the queries of groups, maps
// and binders, and the graph of links between maps.
#include "emap/PageEMapCtrlView.h"
#include "emap/PageEMapCtrlViewSupport.h"

#include "cells/PreviewDlg.h"
#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "core/TaskRun.h"
#include "core/VMSAppEvent.h"
#include "emap/AddHotzone.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EMapLogging.h"
#include "emap/EmGalleryItem.h"
#include "emap/EmGalleryWidget.h"
#include "emap/PicEditDlg.h"
#include "groups/DornGroupTreeViewEmap.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSTreeModel.h>
#include <SightInfra/VMSUtility.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace EMapCtrlSupport;

// Gives null when no application object exists; the handle is fetched anew on each call rather
// than kept in the page.
DORN_HANDLE PageEMapCtrlView::Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

PageEMapCtrlView::PageEMapCtrlView(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageEMapCtrlView"), QSet<int>{12, 3, 5}, false)
{
    BuildForm();
    m_groupAddedTask = new TaskRun(this);
    m_groupRemovedTask = new TaskRun(this);
    SetLabelText(tr("K0030_EMap"));
    const QPixmap icon =
        VMSUtility::clip(120, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    setObjectName(QStringLiteral("pageemapctrlview"));
    setProperty("uitype", QStringLiteral("LayeredWidget"));
    SetupPage();
    m_events = new MessageCenter(false, this);
    // Alarms are for a page on screen: OnLoad lets them in, OnUnload stops them.
    m_events->Disable();
    connect(m_events, &MessageCenter::OnMessage, this, &PageEMapCtrlView::OnVMSEvent);
    connect(m_groupAddedTask, &TaskRun::SignalDoTask, this, &PageEMapCtrlView::OnDoTask);
    connect(m_groupRemovedTask, &TaskRun::SignalDoTask, this, &PageEMapCtrlView::OnDoTask);
}

PageEMapCtrlView::~PageEMapCtrlView()
{
    // The dialogs go first, then the message source, while the page's own members still exist, so
    // that no message can reach OnVMSEvent on a half-destroyed page. The picker may never have
    // been created; deleting a null pointer does nothing.
    DeletePreviewDialogs();
    delete m_events;
    m_events = nullptr;
    delete m_hotzonePicker;
}

void PageEMapCtrlView::BuildForm()
{
    resize(1224, 720);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget_3"));
    top->setFixedHeight(4);
    outer->addWidget(top);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(row, 1);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget_4"));
    bottom->setFixedHeight(9);
    outer->addWidget(bottom);

    auto* groupPanel = new QWidget(this);
    groupPanel->setObjectName(QStringLiteral("widget"));
    groupPanel->setFixedWidth(270);
    auto* gl = new QVBoxLayout(groupPanel);
    gl->setSpacing(4);
    gl->setContentsMargins(4, 0, 0, 4);
    m_btnDevice = new AutoPushButton(groupPanel);
    m_btnDevice->setObjectName(QStringLiteral("pushButtonDevice"));
    m_btnDevice->setStyleSheet(QString());
    m_filter = new QLineEdit(groupPanel);
    m_filter->setObjectName(QStringLiteral("lineEdit"));
    m_tree = new DornGroupTreeViewEmap(groupPanel);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setMinimumWidth(265);
    gl->addWidget(m_btnDevice);
    gl->addWidget(m_filter);
    gl->addWidget(m_tree, 1);
    row->addWidget(groupPanel);
    auto* spacer = new QWidget(this);
    spacer->setObjectName(QStringLiteral("widget_spacer"));
    spacer->setFixedWidth(6);
    row->addWidget(spacer);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    row->addLayout(right, 1);
    m_widgetOverview = new QWidget(this);
    m_widgetOverview->setObjectName(QStringLiteral("widgetoverview"));
    m_widgetMap = new QWidget(this);
    m_widgetMap->setObjectName(QStringLiteral("widgetMap"));
    auto* ml = new QHBoxLayout(m_widgetMap);
    ml->setSpacing(0);
    ml->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_widgetOverview, 1);
    right->addWidget(m_widgetMap, 1);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setMaximumHeight(45);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(3, 1, 3, 0);
    bl->setSpacing(6);
    right->addWidget(bar);
    auto button = [&](const char* name, int minW, int maxW) {
        auto* b = new AutoPushButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(minW);
        b->setMaximumWidth(maxW);
        // Remembers the designed maximum, because FitBarButtons overwrites the real one. Without
        // this copy a button widened for a long text could not return to its normal limit when a
        // shorter text follows.
        b->setProperty("barMaxWidth", maxW);
        return b;
    };
    m_btnPreview = button("pushButtonMapPreview", 120, 140);
    m_btnEdit = button("pushButtonMapEdit", 120, 140);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    modes->addWidget(m_btnPreview);
    modes->addWidget(m_btnEdit);
    bl->addLayout(modes);
    m_btnModify = button("pushButtonModifyMap", 110, 120);
    m_btnDelete = button("pushButtonDeleteMap", 90, 100);
    m_btnAddArea = button("pushButtonAddArea", 90, 100);
    m_btnEditArea = button("pushButtonEditArea", 90, 100);
    m_btnDelArea = button("pushButtonDelArea", 90, 100);
    for (QWidget* w : {static_cast<QWidget*>(m_btnModify), static_cast<QWidget*>(m_btnDelete),
                       static_cast<QWidget*>(m_btnAddArea), static_cast<QWidget*>(m_btnEditArea),
                       static_cast<QWidget*>(m_btnDelArea)})
        bl->addWidget(w);
    bl->addStretch(1);
    m_btnOverview = button("btnoverview", 80, 100);
    m_btnSave = button("pushButtonSave", 80, 100);
    bl->addWidget(m_btnOverview);
    bl->addWidget(m_btnSave);
}

void PageEMapCtrlView::ApplyTexts()
{
    m_btnDevice->setText(tr("K0453_DevGroup"));
    m_filter->setPlaceholderText(tr("K9228_ANPR_Filter"));
    m_btnPreview->setFullText(tr("K5202_PreviewMode"));
    m_btnEdit->setFullText(tr("K5203_EditMode"));
    m_btnModify->setFullText(tr("K5204_ModifyMap"));
    m_btnDelete->setFullText(tr("K5205_DeleteMap"));
    m_btnAddArea->setFullText(tr("K5206_AddArea"));
    m_btnEditArea->setFullText(tr("K5212_ModifyItem"));
    m_btnDelArea->setFullText(tr("K5211_DeleteItem"));
    m_btnSave->setFullText(tr("K2350_Save"));
    // Asks about visibility relative to the page, so the answer stays right while the page itself
    // is off screen. isVisible() would then be false even with the overview panel open, and the
    // button would get the wrong text.
    m_btnOverview->setFullText(m_widgetOverview->isVisibleTo(this) ? tr("K0121_EMClsOverview") : tr("K0120_EmOverview"));
    FitBarButtons();
}

void PageEMapCtrlView::FitBarButtons()
{
    // The bar's widths suit short texts; a longer text (a language's, or the close-overview
    // text) widens its button so that it shows whole.
    for (AutoPushButton* b : {m_btnPreview, m_btnEdit, m_btnModify, m_btnDelete, m_btnAddArea, m_btnEditArea,
                              m_btnDelArea, m_btnOverview, m_btnSave}) {
        if (!b)
            continue;
        // The style sheet's font and padding count: polish before measuring.
        b->ensurePolished();
        // Compares with the stored design width, not the current maximum: a button designed for
        // 100 whose text needs 130 gets 130, and drops back to 100 once its text needs only 90.
        b->setMaximumWidth(qMax(b->property("barMaxWidth").toInt(), b->sizeHint().width()));
    }
}

void PageEMapCtrlView::SetupPage()
{
    // Relies on the widgets that BuildForm created, so the constructor must call BuildForm before
    // this method.
    ApplyTexts();
    m_mapView = new EMapImageCtrl(m_widgetMap);
    m_mapView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapView->setPage(this);
    m_widgetMap->layout()->addWidget(m_mapView);
    // The model belongs to the tree's setup and is only borrowed here; CurrentGroupId and
    // LoadGroups read rows through this pointer.
    m_treeModel = m_tree->TreeModel();
    m_tree->setItemDelegate(new VMSDelegate(m_tree, m_tree, true));
    connect(m_tree, &QTreeView::clicked, this, &PageEMapCtrlView::selectGroup);
    connect(m_btnDelete, &QPushButton::clicked, this, &PageEMapCtrlView::DeletePic);
    connect(m_btnModify, &QPushButton::clicked, this, &PageEMapCtrlView::EditPic);
    connect(m_btnSave, &QPushButton::clicked, this, &PageEMapCtrlView::OnSave);
    connect(m_btnAddArea, &QPushButton::clicked, this, &PageEMapCtrlView::OnAddHotZone);
    connect(m_btnDelArea, &QPushButton::clicked, this, &PageEMapCtrlView::DeleteHotZone);
    connect(m_btnPreview, &QPushButton::clicked, this, &PageEMapCtrlView::EnterPreviewMode);
    connect(m_btnEdit, &QPushButton::clicked, this, &PageEMapCtrlView::EnterEditMode);
    connect(m_filter, &QLineEdit::textChanged, this, &PageEMapCtrlView::OnTextChanged);
    connect(m_btnOverview, &QPushButton::clicked, this, &PageEMapCtrlView::OnOverview);
    connect(m_mapView, &EMapImageCtrl::showPreview, this, &PageEMapCtrlView::showPreview);
    connect(m_mapView, &EMapImageCtrl::showMap, this, &PageEMapCtrlView::showMapSlot);
    connect(m_mapView, &EMapImageCtrl::onBacktolastMap, this, &PageEMapCtrlView::BacktolastMap);
    connect(m_mapView, &EMapImageCtrl::SignalClearItems, this, &PageEMapCtrlView::OnClearItems);
    m_btnOverview->setCursor(Qt::PointingHandCursor);
    m_widgetOverview->hide();
    m_overview = new EmGalleryWidget(m_widgetOverview);
    connect(m_overview->GetView(), &EmGalleryView::SignalItemClicked, this, &PageEMapCtrlView::OnOverviewNav);
    connect(m_overview->GetView(), &EmGalleryView::SignalOnSceneRefresh, this, &PageEMapCtrlView::OnOverviewRefresh);
    m_btnPreview->setCheckable(true);
    m_btnEdit->setCheckable(true);
    // The checked button must agree with m_editMode, which starts as false; the edit buttons are
    // hidden below for the same reason.
    m_btnPreview->setChecked(true);
    m_btnEditArea->hide();
    m_btnModify->hide();
    ShowEditButtons(false);
    installEventFilter(this);
}

QWidget* PageEMapCtrlView::OverviewArea() const
{
    return m_widgetOverview;
}

QWidget* PageEMapCtrlView::MapArea() const
{
    return m_widgetMap;
}

void PageEMapCtrlView::Notify(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

// --- Dispatcher ---------------------------------------------------------------------------

int PageEMapCtrlView::OnServerReady(VMSAppEvent*)
{
    return 0;
}

int PageEMapCtrlView::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroups();
    // Must follow LoadGroups, which selects the first group that this call reads. Selecting a row
    // from code does not emit clicked, so selectGroup is not run through that connection and the
    // binder id has to be taken here.
    m_binderId = CurrentGroupBinderId();
    RefreshMode();
    RebuildItemMapIndex();
    return DornDispatcher::OnDataInitEvent(event);
}

void PageEMapCtrlView::LoadGroups()
{
    auto groups = Make<IVMSList>();
    DornGetGroupList(Server(), groups.Get());
    // The default group's name is replaced by the translated one before InitData hands the list to
    // the tree, so that the tree is filled with the translated text.
    for (IVMSData* d : groups->GetTable()) {
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->IsDefault())
            g->SetName(tr("K6927_DefaultGroup"));
    }
    m_tree->InitData(groups.Get());
    // The first row is looked up under the tree's root index, not the model's top level. With no
    // groups the index is invalid and nothing is selected, which CurrentGroupId reports as -1.
    const QModelIndex first = m_treeModel->index(0, 0, m_tree->RootIndex());
    if (first.isValid())
        m_tree->setCurrentIndex(first);
    BuildMapGraph();
}

// Brings the page in line with one change in the store. The branches show what the codes mean: 0
// is an added object, 1 a removed one and 2 a modified one. The result is 0 when the event was
// taken, or when there is no event or the page is not yet initialised, and -1 when the category is
// not handled or the payload does not fit.
int PageEMapCtrlView::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !IsInitialised())
        return 0;
    const int category = event->GetSingleId();
    const int code = event->GetCode();
    IVMSData* payload = event->GetData();
    // Runs before the category is looked at, so an open picker reloads its maps after an added,
    // removed or modified object of whatever kind.
    if (m_hotzonePicker && code >= 0 && code <= 2)
        m_hotzonePicker->LoadMaps(m_binderId);
    const bool mapObject =
        payload && (payload->GetObjectID() == VMSType::Map || payload->GetObjectID() == VMSType::MapBinder);
    // A map-category event can also carry a group. Whatever is neither a map nor a binder takes
    // the group path, while a map event without payload falls through to the map branch and is
    // refused there.
    if (category == VMSCategory::Group || (category == VMSCategory::Map && payload && !mapObject)) {
        auto* group = VMSDataCast<IVMSDataGRP>(payload);
        if (!group)
            return -1;
        if (code == 0) {
            // The filtered group arrives with a reference that is ours. Adopt takes it over
            // without adding another, so it is released at the end of the block.
            auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
            m_tree->AddGroup(filtered.Get());
            m_groupAddedTask->Trigger();
        } else if (code == 2) {
            // A modification needs the old record as well, since ReplaceGroup is given both. This
            // is checked before the index or the tree is touched, so an event without it changes
            // neither.
            auto* previous = dynamic_cast<IVMSData*>(event->GetSecond());
            if (!previous)
                return -1;
            RebuildItemMapIndex();
            auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
            // The filtered record replaces the row's data, so the translated name set in
            // LoadGroups has to be set again here.
            if (filtered->IsDefault())
                filtered->SetName(tr("K6927_DefaultGroup"));
            // The tree rebuilds the group's row: the selection is put back on the same group.
            const int current = CurrentGroupId();
            m_tree->ReplaceGroup(previous, filtered.Get(), true);
            const QModelIndex again = GroupIndex(current);
            if (again.isValid() && CurrentGroupId() != current)
                m_tree->setCurrentIndex(again);
            if (group->GetEMapBinderID() > 0)
                ShowMap(int(group->GetEMapBinderID()), false);
            selectGroup(m_tree->currentIndex());
            RefreshTreeItemStates(filtered.Get());
            RefreshItemStates(nullptr);
        } else if (code == 1) {
            m_tree->RemoveGroup(group);
            m_groupRemovedTask->Trigger();
            // The binder is read only after RemoveGroup, so that it comes from the row that is
            // current once the removed group has gone, not from the group just deleted.
            ShowMap(CurrentGroupBinderId(), true);
            EnterPreviewMode();
        }
        return 0;
    }
    if (category == VMSCategory::Map) {
        if (!payload)
            return -1;
        // The tree's map rows show map names: a renamed (or replaced) map gets its new name.
        if (payload->GetObjectID() == VMSType::Map)
            m_tree->RefreshMapNodes();
        if (auto* binder = VMSDataCast<IVMSDataEMAPBinder>(payload)) {
            if (code == 0) {
                // An id of 0 stands for "no binder" throughout this page, so such a record cannot
                // be linked to a group.
                if (binder->GetID() == 0)
                    return -1;
                LinkGroupToBinder(binder);
            } else if (code == 1) {
                BuildMapGraph();
            } else if (code == 2) {
                // The graph comes before the display: changed hot zones alter which maps lead to
                // which, and LinkableMaps answers from the graph alone. The shown binder is then
                // reloaded with its history reset, whichever binder changed.
                BuildMapGraph();
                ShowMap(m_binderId, true);
                RefreshMode();
            }
        }
        return 0;
    }
    if (category == VMSCategory::Channel)
        return 0;
    return -1;
}

int PageEMapCtrlView::OnDataResetEvent(VMSAppEvent* event)
{
    if (event)
        m_treeModel->Clear();
    return DornDispatcher::OnDataResetEvent(event);
}

// Completes the creation of a binder by writing its id into the group it names. The graph is
// rebuilt first, so the new binder has a node even when the group cannot be found and the method
// stops early.
void PageEMapCtrlView::LinkGroupToBinder(IVMSDataEMAPBinder* binder)
{
    BuildMapGraph();
    auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, binder->GetGroupId()));
    if (!stored)
        return;
    auto group = Make<IVMSDataGRP>();
    // The id is set on a copy, which is then sent to the server. The fetched record stays as it
    // was, so the page does not run ahead of the store by editing that object directly.
    group->Copy(stored.Get(), 1);
    group->SetEMapBinderID(binder->GetID());
    DornModifyGroup(Server(), group.Get());
}

// --- Queries ------------------------------------------------------------------------------

int PageEMapCtrlView::CurrentGroupId() const
{
    // Resolves the selected row to a group id. A group row gives its own id, and a row directly
    // below a group gives its parent's, so selecting a map or camera still names the group. Only
    // one level up is searched. The result is -1 without a selection or node, and 0 when no group
    // is found or there is no model; real ids are above 0.
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return -1;
    if (!m_treeModel)
        return 0;
    IVMSData* object = m_treeModel->NodeByIndex(index);
    if (!object)
        return -1;
    if (object->GetObjectID() == VMSType::Group)
        return int(object->GetID());
    IVMSData* parent = m_treeModel->NodeByIndex(index.parent());
    if (parent && parent->GetObjectID() == VMSType::Group)
        return int(parent->GetID());
    return 0;
}

int PageEMapCtrlView::CurrentGroupBinderId() const
{
    // Both "none" results, -1 and 0, become binder 0 here, as does a failed lookup, so callers
    // need only one test.
    const int groupId = CurrentGroupId();
    if (groupId <= 0)
        return 0;
    auto group = Make<IVMSDataGRP>();
    if (DornGetGroup(Server(), unsigned(groupId), group.Get()) != 0)
        return 0;
    return int(group->GetEMapBinderID());
}

// An id of 0 or below gives a null string, a failed lookup an empty one that is not null.
// isEmpty() is true for both; only isNull() tells them apart. GroupName follows the same rule.
QString PageEMapCtrlView::MapName(int mapId) const
{
    if (mapId <= 0)
        return QString();
    auto map = Make<IVMSDataEMAP>();
    return DornGetEMap(Server(), unsigned(mapId), map.Get()) == 0 ? map->GetName() : QStringLiteral("");
}

QString PageEMapCtrlView::GroupName(int groupId) const
{
    if (groupId <= 0)
        return QString();
    auto group = Make<IVMSDataGRP>();
    return DornGetGroup(Server(), unsigned(groupId), group.Get()) == 0 ? group->GetName() : QStringLiteral("");
}

// Takes two lookups, since the binder holds only the map's id and the map record holds the name.
// If either fails the result is empty.
QString PageEMapCtrlView::BinderMapName(int binderId) const
{
    auto binder = Make<IVMSDataEMAPBinder>();
    if (DornGetEMapBinder(Server(), unsigned(binderId), binder.Get()) != 0)
        return QStringLiteral("");
    auto map = Make<IVMSDataEMAP>();
    if (DornGetEMap(Server(), unsigned(binder->GetMapId()), map.Get()) != 0)
        return QStringLiteral("");
    return map->GetName();
}

// The item is reached through a group whose reference ends with this method. AddRef keeps the item
// alive beyond that, so a non-null result carries a reference that the caller must release, best
// by adopting it into a KelRefPtr.
IVMSDataGRPVideoItem* PageEMapCtrlView::FindVideoItem(int groupId, int itemId) const
{
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(groupId)));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(unsigned(itemId)) : nullptr;
    if (item)
        item->AddRef();
    return item;
}

IVMSDataGRPAlarmInItem* PageEMapCtrlView::FindAlarmInItem(int groupId, int itemId) const
{
    auto group = Make<IVMSDataGRP>();
    if (DornGetGroup(Server(), unsigned(groupId), group.Get()) != 0)
        return nullptr;
    IVMSDataGRPAlarmInItem* item = group->GetAlarmInItem(unsigned(itemId));
    // Same ownership as in FindVideoItem: the local group is released on return, and the added
    // reference goes to the caller.
    if (item)
        item->AddRef();
    return item;
}

bool PageEMapCtrlView::MapNameExists(const QString& name) const
{
    auto list = Make<IVMSList>();
    const int count = DornGetEMapList(Server(), list.Get());
    // Bounded by both the reported count and the real list size, so at() stays in range even if
    // the two differ. A negative count skips the loop and gives false. Names are compared exactly,
    // including upper and lower case.
    for (int i = 0; i < count && i < list->GetCount(); ++i) {
        if (auto* map = VMSDataCast<IVMSDataEMAP>(list->GetTable().at(i)); map && map->GetName() == name)
            return true;
    }
    return false;
}

// One usable camera or alarm input is enough, and the search stops at the first. A group that
// cannot be fetched gives false.
bool PageEMapCtrlView::HasGroupRight(int groupId) const
{
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(groupId)));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    if (!group)
        return false;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (MayUse(item->GetID(), item->GetGroupId(), false))
            return true;
    }
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
        const IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
        if (MayUse(item->GetID(), item->GetGroupId(), true))
            return true;
    }
    // Reached only when no item was usable. A group with no items at all still counts as
    // permitted, because there is nothing in it to forbid; otherwise an empty group would be
    // locked for everyone.
    return group->GetVideoItemCount() == 0 && group->GetAlarmInItemCount() == 0;
}

// --- Link graph ---------------------------------------------------------------------------

void PageEMapCtrlView::BuildMapGraph()
{
    // Rebuilds the graph from the stored binders. Links are kept backwards, at the target: if
    // binder 5 has two hot zones leading to 7, node 7 gets the parents 5 and 5. m_mapIndex maps a
    // binder id to its position in m_mapGraph, so the two must be cleared and filled together, and
    // nodes must not be moved or removed in between.
    m_mapGraph.clear();
    m_mapIndex.clear();
    auto list = Make<IVMSList>();
    DornGetEMapBinderList(Server(), list.Get());
    for (IVMSData* d : list->GetTable()) {
        MapLinkNode node;
        node.binderId = int(d->GetID());
        m_mapIndex.insert(node.binderId, m_mapGraph.size());
        m_mapGraph.append(node);
    }
    // A second pass is needed because a zone may lead to a binder that comes later in the list;
    // its node has to exist first. Zones whose target has no node are left out.
    for (IVMSData* d : list->GetTable()) {
        auto* binder = VMSDataCast<IVMSDataEMAPBinder>(d);
        if (!binder)
            continue;
        for (int i = 0; i < binder->GetHotZoneCount(); ++i) {
            const int target = int(binder->FindHotZoneByIndex(i).id);
            const auto it = m_mapIndex.constFind(target);
            if (it != m_mapIndex.constEnd())
                m_mapGraph[*it].parents.append(int(binder->GetID()));
        }
    }
}

// Finds the binders a hot zone on map a may lead to. Left out are a itself, the maps it already
// links to directly, and the maps found by walking up its parents, since a link to one of those
// would close a circle. With links 1 to 2 and 2 to 3 and a separate 4, map 2 may link only to 4,
// while map 1 may link to 3 and 4. An id without a node, such as 0, rules nothing out, so all
// binders are returned.
QSet<int> PageEMapCtrlView::LinkableMaps(int a)
{
    QVector<int> work;
    for (MapLinkNode& node : m_mapGraph) {
        if (node.binderId == a) {
            node.mark = 0;
            work += node.parents;
        } else if (node.parents.contains(a)) {
            // Already linked from a, so not offered again. The parents are not queued, as this
            // node lies below a, not above it.
            node.mark = 0;
        }
    }
    while (!work.isEmpty()) {
        const int id = work.takeLast();
        const auto it = m_mapIndex.constFind(id);
        if (it == m_mapIndex.constEnd())
            continue;
        MapLinkNode& node = m_mapGraph[*it];
        // Mark 1 means not yet ruled out. Clearing it on the first visit keeps a node from being
        // expanded twice, so the walk ends even with repeated parents or maps that lead to each
        // other.
        if (node.mark == 1) {
            node.mark = 0;
            work += node.parents;
        }
    }
    QSet<int> result;
    for (MapLinkNode& node : m_mapGraph) {
        if (node.mark == 1)
            result.insert(node.binderId);
        // Puts the mark back for the next call, which expects every node to start at 1.
        node.mark = 1;
    }
    return result;
}

// Works out the whole set for the shown binder on each call. To test many maps in a row, call
// LinkableMaps once and look them up in its result.
bool PageEMapCtrlView::IsLinkableMap(int b)
{
    return LinkableMaps(m_binderId).contains(b);
}

void PageEMapCtrlView::RemoveMapLink(int b)
{
    // Takes out a single entry, matching one deleted hot zone. If the shown map has two zones
    // leading to b, one parent entry remains and b still counts as linked until the second is
    // removed too. Only the graph in memory changes; the next BuildMapGraph reads the stored
    // binders again.
    const auto it = m_mapIndex.constFind(b);
    if (it != m_mapIndex.constEnd())
        m_mapGraph[*it].parents.removeOne(m_binderId);
}
