#include "emap/PageEMapCtrlView.h"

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

namespace {
bool s_overviewBuilt = false;

// A group's video or alarm-in item, or null.
IVMSDataGRPItem* GroupItem(IVMSData* d)
{
    if (!d || (d->GetObjectID() != VMSType::GroupVideoItem && d->GetObjectID() != VMSType::GroupAlarmInItem))
        return nullptr;
    return static_cast<IVMSDataGRPItem*>(d);
}
int s_blinkInterval = PageEMapCtrlView::BlinkIntervalMs;
QSet<int> s_flashingBinders;

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

__AolAct ItemAct(unsigned id, unsigned groupId, unsigned alarm)
{
    __AolAct a;
    a.kind = 1;
    a.a = id;
    a.b = groupId;
    a.c = alarm;
    return a;
}

bool MayUse(unsigned id, unsigned groupId, bool alarm)
{
    return INFRA::VMSPermWidget::VerifyUserPermission(UA_EMap, ItemAct(id, groupId, alarm ? 1 : 0), nullptr);
}

int ItemObjectType(int kind)
{
    switch (kind) {
    case 1: return VMSType::GroupVideoItem;
    case 2: return VMSType::GroupAlarmInItem;
    case 3: return VMSType::MapBinder;
    default: return 0;
    }
}
} // namespace

DORN_HANDLE PageEMapCtrlView::Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

void PageEMapCtrlView::SetBlinkInterval(int ms)
{
    s_blinkInterval = ms > 0 ? ms : BlinkIntervalMs;
}

const QSet<int>& PageEMapCtrlView::FlashingBinders()
{
    return s_flashingBinders;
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
        b->setMaximumWidth(qMax(b->property("barMaxWidth").toInt(), b->sizeHint().width()));
    }
}

void PageEMapCtrlView::SetupPage()
{
    ApplyTexts();
    m_mapView = new EMapImageCtrl(m_widgetMap);
    m_mapView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mapView->setPage(this);
    m_widgetMap->layout()->addWidget(m_mapView);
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
    m_binderId = CurrentGroupBinderId();
    RefreshMode();
    RebuildItemMapIndex();
    return DornDispatcher::OnDataInitEvent(event);
}

void PageEMapCtrlView::LoadGroups()
{
    auto groups = Make<IVMSList>();
    DornGetGroupList(Server(), groups.Get());
    for (IVMSData* d : groups->GetTable()) {
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->IsDefault())
            g->SetName(tr("K6927_DefaultGroup"));
    }
    m_tree->InitData(groups.Get());
    const QModelIndex first = m_treeModel->index(0, 0, m_tree->RootIndex());
    if (first.isValid())
        m_tree->setCurrentIndex(first);
    BuildMapGraph();
}

int PageEMapCtrlView::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !IsInitialised())
        return 0;
    const int category = event->GetSingleId();
    const int code = event->GetCode();
    IVMSData* payload = event->GetData();
    if (m_hotzonePicker && code >= 0 && code <= 2)
        m_hotzonePicker->LoadMaps(m_binderId);
    const bool mapObject =
        payload && (payload->GetObjectID() == VMSType::Map || payload->GetObjectID() == VMSType::MapBinder);
    if (category == VMSCategory::Group || (category == VMSCategory::Map && payload && !mapObject)) {
        auto* group = VMSDataCast<IVMSDataGRP>(payload);
        if (!group)
            return -1;
        if (code == 0) {
            auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
            m_tree->AddGroup(filtered.Get());
            m_groupAddedTask->Trigger();
        } else if (code == 2) {
            auto* previous = dynamic_cast<IVMSData*>(event->GetSecond());
            if (!previous)
                return -1;
            RebuildItemMapIndex();
            auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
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
                if (binder->GetID() == 0)
                    return -1;
                LinkGroupToBinder(binder);
            } else if (code == 1) {
                BuildMapGraph();
            } else if (code == 2) {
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

void PageEMapCtrlView::LinkGroupToBinder(IVMSDataEMAPBinder* binder)
{
    BuildMapGraph();
    auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, binder->GetGroupId()));
    if (!stored)
        return;
    auto group = Make<IVMSDataGRP>();
    group->Copy(stored.Get(), 1);
    group->SetEMapBinderID(binder->GetID());
    DornModifyGroup(Server(), group.Get());
}

// --- Queries ------------------------------------------------------------------------------

int PageEMapCtrlView::CurrentGroupId() const
{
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
    const int groupId = CurrentGroupId();
    if (groupId <= 0)
        return 0;
    auto group = Make<IVMSDataGRP>();
    if (DornGetGroup(Server(), unsigned(groupId), group.Get()) != 0)
        return 0;
    return int(group->GetEMapBinderID());
}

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
    if (item)
        item->AddRef();
    return item;
}

bool PageEMapCtrlView::MapNameExists(const QString& name) const
{
    auto list = Make<IVMSList>();
    const int count = DornGetEMapList(Server(), list.Get());
    for (int i = 0; i < count && i < list->GetCount(); ++i) {
        if (auto* map = VMSDataCast<IVMSDataEMAP>(list->GetTable().at(i)); map && map->GetName() == name)
            return true;
    }
    return false;
}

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
    return group->GetVideoItemCount() == 0 && group->GetAlarmInItemCount() == 0;
}

// --- Link graph ---------------------------------------------------------------------------

void PageEMapCtrlView::BuildMapGraph()
{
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

QSet<int> PageEMapCtrlView::LinkableMaps(int a)
{
    QVector<int> work;
    for (MapLinkNode& node : m_mapGraph) {
        if (node.binderId == a) {
            node.mark = 0;
            work += node.parents;
        } else if (node.parents.contains(a)) {
            node.mark = 0;
        }
    }
    while (!work.isEmpty()) {
        const int id = work.takeLast();
        const auto it = m_mapIndex.constFind(id);
        if (it == m_mapIndex.constEnd())
            continue;
        MapLinkNode& node = m_mapGraph[*it];
        if (node.mark == 1) {
            node.mark = 0;
            work += node.parents;
        }
    }
    QSet<int> result;
    for (MapLinkNode& node : m_mapGraph) {
        if (node.mark == 1)
            result.insert(node.binderId);
        node.mark = 1;
    }
    return result;
}

bool PageEMapCtrlView::IsLinkableMap(int b)
{
    return LinkableMaps(m_binderId).contains(b);
}

void PageEMapCtrlView::RemoveMapLink(int b)
{
    const auto it = m_mapIndex.constFind(b);
    if (it != m_mapIndex.constEnd())
        m_mapGraph[*it].parents.removeOne(m_binderId);
}

// --- Store operations ---------------------------------------------------------------------

bool PageEMapCtrlView::EncodePicture(const QString& path, IVMSDataEMAP* map) const
{
    // Only a regular file within the dialog's limit, read once; the size is read first: a
    // picture too large to hold is never decoded.
    QByteArray file;
    if (!Platform::ReadRegularFile(path, file, PicEditDlg::MaxFileBytes) || !PicEditDlg::PictureSizeAllowed(file))
        return false;
    const QImage image = QImage::fromData(file);
    if (image.isNull())
        return false;
    const QPixmap pixmap = QPixmap::fromImage(image.copy(QRect()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!pixmap.save(&buffer, "JPG", -1))
        return false;
    map->Data().BASE64Encode(bytes);
    map->SetWidth(image.width());
    map->SetHeight(image.height());
    return true;
}

bool PageEMapCtrlView::AddPic()
{
    const int groupId = CurrentGroupId();
    if (groupId < 1)
        return false;
    if (!HasGroupRight(groupId)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return false;
    }
    PicEditDlg dlg(this);
    dlg.m_addMode = true;
    if (dlg.exec(INFRA::ShowAppModal) == 0)
        return false;
    if (MapNameExists(dlg.m_name)) {
        Notify(tr("K2356_Fail"), tr("K6878_MapNameExist"), 1);
        return false;
    }
    auto map = Make<IVMSDataEMAP>();
    if (!EncodePicture(dlg.m_picPath, map.Get())) {
        // The file changed or went after it was chosen: no map, and the operator is told.
        Notify(tr("K2356_Fail"), tr("K5222_ChooseAValidPicture"), 1);
        return false;
    }
    map->SetName(dlg.m_name);
    map->SetDescription(dlg.m_desc);
    map->InsertGrpids(unsigned(groupId));
    if (DornCreateEMap(Server(), map.Get()) != 0) {
        Notify(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1);
        return false;
    }
    return true;
}

bool PageEMapCtrlView::EditPic()
{
    const int groupId = CurrentGroupId();
    if (groupId <= 0)
        return false;
    if (!HasGroupRight(groupId)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return false;
    }
    auto binder = Make<IVMSDataEMAPBinder>();
    if (DornGetEMapBinder(Server(), unsigned(m_binderId), binder.Get()) != 0 || binder->GetMapId() <= 0)
        return false;
    auto stored = Make<IVMSDataEMAP>();
    if (DornGetEMap(Server(), unsigned(binder->GetMapId()), stored.Get()) != 0)
        return false;
    PicEditDlg dlg(this);
    dlg.m_addMode = false;
    dlg.SetEMap(stored.Get());
    if (dlg.exec(INFRA::ShowAppModal) == 0)
        return false;
    auto map = Make<IVMSDataEMAP>();
    map->Copy(stored.Get(), 1);
    if (dlg.m_picPath != QLatin1String("#")) {
        map->Data().Empty(false);
        if (!EncodePicture(dlg.m_picPath, map.Get()))
            return false;
    }
    map->SetName(dlg.m_name);
    map->SetDescription(dlg.m_desc);
    if (DornUpdateEMap(Server(), map.Get()) == DornResult::NameExists) {
        Notify(tr("K2356_Fail"), tr("K6878_MapNameExist"), 1);
        return false;
    }
    ShowMap(m_binderId, false);
    return true;
}

bool PageEMapCtrlView::DeletePic()
{
    if (m_binderId < 1)
        return false;
    if (INFRA::MessageBox::Warning(this, tr("K0008_Delete"), tr("K5216_ConfirmDelMap"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (!HasGroupRight(CurrentGroupId())) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return false;
    }
    auto binder = Make<IVMSDataEMAPBinder>();
    if (DornGetEMapBinder(Server(), unsigned(m_binderId), binder.Get()) == 0) {
        if (binder->GetMapId() > 0)
            DornDeleteEMap(Server(), unsigned(binder->GetMapId()));
        DornDeleteEMapBinder(Server(), unsigned(m_binderId));
    }
    auto group = Make<IVMSDataGRP>();
    if (DornGetGroup(Server(), unsigned(m_groupId), group.Get()) != 0)
        return false;
    group->SetEMapBinderID(0);
    return DornModifyGroup(Server(), group.Get()) == 0;
}

void PageEMapCtrlView::OnSave()
{
    if (!HasGroupRight(m_groupId)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    auto stored = Make<IVMSDataEMAPBinder>();
    if (DornGetEMapBinder(Server(), unsigned(m_binderId), stored.Get()) != 0) {
        Notify(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1);
        return;
    }
    auto binder = Make<IVMSDataEMAPBinder>();
    binder->Copy(stored.Get(), 1);
    binder->ClearItems();
    for (EMapItem* item : m_mapView->items()) {
        EMapPointItem p(unsigned(item->itemId()), unsigned(item->groupId()), item->position().x(),
                        item->position().y(), 0, item->sector()->startAngle(), item->sector()->endAngle(),
                        item->sector()->width() / 2);
        switch (item->itemType()) {
        case 1: binder->AddVideoChn(p); break;
        case 2: binder->AddAlarmPort(p); break;
        case 3: binder->AddHotZone(p); break;
        default: break;
        }
    }
    // Stored points of cameras and alarm inputs this user may not see were never shown: they
    // are not his to remove. Points of items the group no longer holds still go.
    auto groupObj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(m_groupId)));
    const auto* group = VMSDataCast<IVMSDataGRP>(groupObj.Get());
    for (int i = 0; group && i < stored->GetVideoChnCount(); ++i) {
        const EMapPointItem p = stored->FindVideoChnByIndex(i);
        if (group->GetVideoItem(p.id) && !MayUse(p.id, p.groupId, false) && !m_mapView->findItem(int(p.id), 1))
            binder->AddVideoChn(p);
    }
    for (int i = 0; group && i < stored->GetAlarmPortCount(); ++i) {
        const EMapPointItem p = stored->FindAlarmPortByIndex(i);
        if (group->GetAlarmInItem(p.id) && !MayUse(p.id, p.groupId, true) && !m_mapView->findItem(int(p.id), 2))
            binder->AddAlarmPort(p);
    }
    if (DornUpdateEMapBinder(Server(), binder.Get()) != 0)
        Notify(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1);
    else
        Notify(tr("K4503_Success"), tr("K0646_SaveSuccess"), 0);
}

// --- Modes and panels ---------------------------------------------------------------------

void PageEMapCtrlView::EnterPreviewMode()
{
    m_btnPreview->setChecked(true);
    m_btnEdit->setChecked(false);
    m_editMode = false;
    RefreshMode();
}

void PageEMapCtrlView::EnterEditMode()
{
    m_btnPreview->setChecked(false);
    m_btnEdit->setChecked(true);
    m_editMode = true;
    RefreshMode();
}

void PageEMapCtrlView::RefreshMode()
{
    if (!m_editMode)
        ShowMap(m_binderId, false);
    ShowEditButtons(m_editMode && m_binderId > 0);
    ApplyEditMode();
}

void PageEMapCtrlView::ShowEditButtons(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(m_btnModify), static_cast<QWidget*>(m_btnDelete),
                       static_cast<QWidget*>(m_btnAddArea), static_cast<QWidget*>(m_btnDelArea),
                       static_cast<QWidget*>(m_btnSave)})
        w->setVisible(visible);
    m_btnEditArea->hide();
    FitBarButtons();
}

void PageEMapCtrlView::ApplyEditMode()
{
    m_mapView->setEditMode(m_editMode);
}

void PageEMapCtrlView::OnOverview()
{
    if (m_widgetOverview->isVisibleTo(this))
        ShowMapPanel();
    else
        ShowOverviewPanel();
}

void PageEMapCtrlView::ShowMapPanel()
{
    m_widgetOverview->hide();
    m_widgetMap->show();
    m_btnPreview->show();
    m_btnEdit->show();
    ShowEditButtons(m_editMode && m_binderId > 0);
    m_btnOverview->setFullText(tr("K0120_EmOverview"));
    FitBarButtons();
}

void PageEMapCtrlView::ShowOverviewPanel()
{
    m_widgetMap->hide();
    m_overview->move(0, 0);
    m_widgetOverview->show();
    m_overview->resize(m_widgetOverview->size());
    ShowEditButtons(false);
    m_btnPreview->hide();
    m_btnEdit->hide();
    if (!s_overviewBuilt) {
        BuildOverview();
        s_overviewBuilt = true;
    }
    MarkCurrentOverviewNode();
    m_btnOverview->setFullText(tr("K0121_EMClsOverview"));
    FitBarButtons();
}

void PageEMapCtrlView::OnOverviewRefresh()
{
    BuildOverview();
    MarkCurrentOverviewNode();
}

void PageEMapCtrlView::OnOverviewNav(EmGalleryItem* node)
{
    if (!node)
        return;
    const int binderId = node->data(EmGalleryItem::BinderRole).toInt();
    m_history.clear();
    OpenMap(binderId);
}

EmGalleryItem* PageEMapCtrlView::FindOverviewNode(int binderId) const
{
    for (EmGalleryItem* node : m_overview->GetView()->Nodes()) {
        if (node->data(EmGalleryItem::BinderRole).toInt() == binderId)
            return node;
    }
    return nullptr;
}

void PageEMapCtrlView::BuildOverview()
{
    EmGalleryView* view = m_overview->GetView();
    view->ClearScene();
    auto nodeFor = [&](int binderId) {
        EmGalleryItem* node = FindOverviewNode(binderId);
        if (!node) {
            node = view->NewNode();
            const QString name = BinderMapName(binderId);
            if (!name.isEmpty())
                node->SetName(name);
            node->setData(EmGalleryItem::BinderRole, binderId);
            view->AddSceneItem(node);
        }
        return node;
    };
    for (const MapLinkNode& m : qAsConst(m_mapGraph)) {
        EmGalleryItem* node = nodeFor(m.binderId);
        node->SetHighlighted(m.binderId == m_binderId);
        for (int parent : m.parents) {
            EmGalleryItem* from = nodeFor(parent);
            bool shared = false;
            for (EmGalleryEdge* e : from->Edges())
                shared = shared || node->Edges().contains(e);
            if (!shared)
                view->AddSceneItem(view->NewEdge(from, node));
        }
    }
    view->Shuffle();
}

void PageEMapCtrlView::MarkCurrentOverviewNode()
{
    for (EmGalleryItem* node : m_overview->GetView()->Nodes()) {
        node->SetHighlighted(node->data(EmGalleryItem::BinderRole).toInt() == m_binderId);
        node->update();
    }
}

void PageEMapCtrlView::resizeEvent(QResizeEvent* event)
{
    INFRA::PageBase::resizeEvent(event);
    m_overview->resize(m_widgetOverview->size());
}

// --- Tree filter --------------------------------------------------------------------------

void PageEMapCtrlView::OnTextChanged(const QString& text)
{
    const QModelIndex root = m_tree->RootIndex();
    const QModelIndex start = m_treeModel->index(0, 0, root);
    if (!start.isValid())
        return;
    // The typed text is matched literally: pattern characters have no meaning here.
    const QString escaped = QRegularExpression::escape(text);
    auto filterChildren = [&](const QModelIndex& group) {
        bool any = false;
        for (int r = 0; r < m_treeModel->rowCount(group); ++r) {
            const QModelIndex child = m_treeModel->index(r, 0, group);
            auto* item = GroupItem(m_treeModel->NodeByIndex(child));
            const bool match = item && item->GetName().contains(text, Qt::CaseSensitive);
            // The map binder row follows its group: shown while the text is empty.
            const bool show = item ? match : text.isEmpty();
            m_tree->setRowHidden(r, group, !show);
            any = any || match;
        }
        return any;
    };
    const QModelIndexList without = m_treeModel->match(start, Qt::DisplayRole, QStringLiteral("^((?!%1).)*$").arg(escaped),
                                                       -1, Qt::MatchRegularExpression);
    for (const QModelIndex& g : without) {
        if (g.parent() != root)
            continue;
        const bool any = filterChildren(g);
        m_tree->setRowHidden(g.row(), root, !any);
    }
    const QModelIndexList with = m_treeModel->match(start, Qt::DisplayRole, text, -1, Qt::MatchContains);
    for (const QModelIndex& g : with) {
        if (g.parent() != root)
            continue;
        filterChildren(g);
        m_tree->setRowHidden(g.row(), root, false);
    }
}

// --- Live preview -------------------------------------------------------------------------

QPoint PageEMapCtrlView::PreviewPlace(const QPoint& pos, const QSize& size)
{
    // At the click point, moved in as far as needed to stay whole on the screen of the click.
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pos;
    const QRect room = screen->availableGeometry();
    const int x = qMax(room.left(), qMin(pos.x(), room.right() + 1 - size.width()));
    const int y = qMax(room.top(), qMin(pos.y(), room.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

void PageEMapCtrlView::showPreview(int videoid, int grpid, QPoint pos)
{
    auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(FindVideoItem(grpid, videoid));
    if (!item)
        return;
    for (PreviewDlg* dlg : m_previews) {
        auto* shown = VMSDataCast<IVMSDataGRPVideoItem>(dlg->GetData());
        if (shown && shown->GetID() == item->GetID() && shown->GetDevId() == item->GetDevId()) {
            dlg->SetData(item.Get());
            dlg->resize(400, 300);
            dlg->exec(INFRA::ShowNonModal);
            dlg->move(PreviewPlace(pos, dlg->frameGeometry().size()));
            dlg->raise();
            dlg->activateWindow();
            return;
        }
    }
    if (int(m_previews.size()) >= MaxPreviews) {
        delete m_previews.front();
        m_previews.pop_front();
    }
    auto* dlg = new PreviewDlg(nullptr);
    dlg->setWindowFlag(Qt::Tool);
    dlg->SetData(item.Get());
    dlg->SetTitle(item->GetName());
    dlg->resize(400, 300);
    dlg->setFixedWidth(400);
    dlg->exec(INFRA::ShowNonModal);
    dlg->move(PreviewPlace(pos, dlg->frameGeometry().size()));
    dlg->raise();
    dlg->activateWindow();
    m_previews.push_back(dlg);
}

void PageEMapCtrlView::DeletePreviewDialogs()
{
    for (PreviewDlg* dlg : m_previews)
        delete dlg;
    m_previews.clear();
}

void PageEMapCtrlView::OnUIDismissed()
{
    for (PreviewDlg* dlg : m_previews) {
        if (dlg->isVisible())
            dlg->hide();
    }
}

void PageEMapCtrlView::OnUISettled()
{
    for (PreviewDlg* dlg : m_previews) {
        if (dlg->isHidden() && !dlg->IsIdle())
            dlg->show();
        dlg->raise();
    }
}

bool PageEMapCtrlView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowActivate)
        OnUISettled();
    // Shown, the buttons have their style's font: measure their texts again.
    if (watched == this && event->type() == QEvent::Show)
        FitBarButtons();
    return INFRA::PageBase::eventFilter(watched, event);
}

void PageEMapCtrlView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitBarButtons();
    INFRA::PageBase::changeEvent(event);
}

void PageEMapCtrlView::OnLoad()
{
    if (!m_events)
        return;
    m_events->Enable();
    INFRA::PageBase::OnLoad();
}

void PageEMapCtrlView::OnUnload()
{
    if (m_events)
        m_events->Disable();
    m_blinking.clear();
    if (m_blinkTimerOn)
        StopBlinkTimer();
    DeletePreviewDialogs();
    INFRA::PageBase::OnUnload();
}

void PageEMapCtrlView::OnDoTask()
{
    RebuildItemMapIndex();
}

// --- Display and navigation ---------------------------------------------------------------

QModelIndex PageEMapCtrlView::GroupIndex(int groupId) const
{
    for (int r = 0; r < m_treeModel->rowCount(m_tree->RootIndex()); ++r) {
        const QModelIndex i = m_treeModel->index(r, 0, m_tree->RootIndex());
        IVMSData* d = m_treeModel->NodeByIndex(i);
        if (d && d->GetObjectID() == VMSType::Group && int(d->GetID()) == groupId)
            return i;
    }
    return QModelIndex();
}

void PageEMapCtrlView::ClearTreeMarks()
{
    const QModelIndex g = GroupIndex(m_groupId);
    IVMSDataHIR* node = m_treeModel->HierarchyNode(g);
    if (!node)
        return;
    for (const KelRefPtr<IVMSDataHIR>& child : node->Children())
        child->SetPlayStatus(0);
}

void PageEMapCtrlView::ShowMap(int binderId, bool resetHistory)
{
    ClearTreeMarks();
    ShowMapPanel();
    m_mapView->showBackButton(false);
    auto binder = Make<IVMSDataEMAPBinder>();
    auto map = Make<IVMSDataEMAP>();
    if (binderId <= 0 || DornGetEMapBinder(Server(), unsigned(binderId), binder.Get()) != 0 ||
        binder->GetMapId() <= 0 || DornGetEMap(Server(), unsigned(binder->GetMapId()), map.Get()) != 0) {
        ClearMap();
        return;
    }
    if (binderId != m_binderId || !m_mapView->hasMap()) {
        CKelString bytes;
        QImage image;
        if (bytes.BASE64Decode(map->Data().GetBuffer(), map->Data().GetLength()) &&
            PicEditDlg::PictureSizeAllowed(bytes.ToByteArray()))
            image.loadFromData(bytes.ToByteArray(), "JPG");
        if (image.isNull()) {
            ClearMap();
            return;
        }
        m_mapView->setPicture(image);
    }
    const bool changed = binderId != m_binderId;
    m_groupId = int(binder->GetGroupId());
    m_mapId = binder->GetMapId();
    m_lastBinderId = m_binderId;
    m_binderId = binderId;
    ShowEditButtons(m_editMode);
    if (changed)
        m_blinking.clear();
    BuildMapGraph();
    bool refused = false;
    for (int i = 0; i < binder->GetVideoChnCount(); ++i) {
        const EMapPointItem p = binder->FindVideoChnByIndex(i);
        if (MayUse(p.id, p.groupId, false))
            AddMapItem(1, p, false, true);
        else
            refused = true;
    }
    for (int i = 0; i < binder->GetAlarmPortCount(); ++i) {
        const EMapPointItem p = binder->FindAlarmPortByIndex(i);
        if (MayUse(p.id, p.groupId, true))
            AddMapItem(2, p, false, true);
        else
            refused = true;
    }
    for (int i = 0; i < binder->GetHotZoneCount(); ++i)
        AddMapItem(3, binder->FindHotZoneByIndex(i), false, true);
    if (refused)
        Notify(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
    if (resetHistory)
        m_history.clear();
    if (m_history.isEmpty() || m_history.last() != binderId)
        m_history.append(binderId);
    RefreshItemStates(nullptr);
    m_mapView->updateSectorVisibility();
    ApplyEditMode();
}

void PageEMapCtrlView::ClearMap()
{
    m_mapView->clearPicture();
    m_binderId = 0;
    m_groupId = CurrentGroupId();
    m_mapId = 0;
    ShowEditButtons(false);
    DeletePreviewDialogs();
}

int PageEMapCtrlView::OpenMap(int binderId)
{
    auto binder = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(binderId)));
    auto* b = VMSDataCast<IVMSDataEMAPBinder>(binder.Get());
    if (!b)
        return -1;
    auto group = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, b->GetGroupId()));
    if (!group)
        return -1;
    const QModelIndex index = GroupIndex(int(b->GetGroupId()));
    if (index.isValid()) {
        ShowMap(binderId, false);
        m_tree->setCurrentIndex(index);
    }
    return 0;
}

void PageEMapCtrlView::showMapSlot(int binderid)
{
    if (OpenMap(binderid) != -1)
        m_mapView->showBackButton(true);
}

void PageEMapCtrlView::BacktolastMap()
{
    qCDebug(lcDornEMap) << "map history" << m_history;
    if (m_history.size() > 1)
        m_history.removeLast();
    if (m_history.isEmpty())
        return;
    const int binderId = m_history.last();
    auto binder = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(binderId)));
    auto* b = VMSDataCast<IVMSDataEMAPBinder>(binder.Get());
    if (!b)
        return;
    const QModelIndex index = GroupIndex(int(b->GetGroupId()));
    if (index.isValid()) {
        ShowMap(binderId, false);
        m_tree->setCurrentIndex(index);
    }
    if (m_history.size() > 1)
        m_mapView->showBackButton(true);
}

void PageEMapCtrlView::selectGroup(const QModelIndex&)
{
    ShowMap(CurrentGroupBinderId(), true);
    ApplyEditMode();
}

void PageEMapCtrlView::AddMapItem(int kind, const EMapPointItem& point, bool fromView, bool loading)
{
    if (EMapItem* existing = m_mapView->findItem(int(point.id), kind)) {
        m_mapView->placeItem(existing, int(point.x), int(point.y), fromView);
        return;
    }
    QString name;
    IVMSData* data = nullptr;
    switch (ItemObjectType(kind)) {
    case VMSType::GroupVideoItem: {
        IVMSDataGRPVideoItem* item = FindVideoItem(int(point.groupId), int(point.id));
        if (!item)
            return;
        if (int(item->GetGroupId()) != m_groupId) {
            item->Release();
            return;
        }
        name = item->GetName();
        data = item;
        break;
    }
    case VMSType::GroupAlarmInItem: {
        IVMSDataGRPAlarmInItem* item = FindAlarmInItem(int(point.groupId), int(point.id));
        if (!item)
            return;
        if (int(item->GetGroupId()) != m_groupId) {
            item->Release();
            return;
        }
        name = item->GetName();
        data = item;
        break;
    }
    case VMSType::MapBinder: {
        IVMSData* obj = DornGetVMSObject(Server(), VMSType::MapBinder, point.id);
        auto* binder = VMSDataCast<IVMSDataEMAPBinder>(obj);
        if (!binder) {
            if (obj)
                obj->Release();
            return;
        }
        name = MapName(binder->GetMapId());
        if (!loading) {
            if (!IsLinkableMap(int(point.id))) {
                obj->Release();
                return;
            }
            const auto it = m_mapIndex.constFind(int(point.id));
            if (it != m_mapIndex.constEnd())
                m_mapGraph[*it].parents.append(m_binderId);
        }
        data = obj;
        break;
    }
    default:
        return;
    }
    m_mapView->addItem(name, kind, point, data, fromView);
}

void PageEMapCtrlView::OnAddItem(const QPoint& pos, const QString& message)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    if (msg->LoadJsonString(message.toStdString()) != 0)
        qCDebug(lcDornEMap, "PageEMapCtrlView::OnAddItem !OnAddChannel- error data");
    const int source = msg->GetSoruceType();
    const unsigned group = msg->GetGroupId();
    if (msg->GetIDs().isEmpty())
        return;
    const unsigned id = msg->GetIDs().first();
    if (!MayUse(id, group, source == 2)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    EMapPointItem point;
    point.id = id;
    point.groupId = group;
    point.x = pos.x();
    point.y = pos.y();
    if (source == 1) {
        AddMapItem(1, point, true, false);
        // The tree's item carries the channel's state (the stored group keeps none).
        IVMSDataHIR* node = m_treeModel->HierarchyNode(GroupIndex(int(group)));
        IVMSDataGRPItem* shown = nullptr;
        if (node) {
            for (const KelRefPtr<IVMSDataHIR>& child : node->Children()) {
                auto* item = GroupItem(child->GetSafeData());
                if (item && item->GetObjectID() == VMSType::GroupVideoItem && item->GetID() == id)
                    shown = item;
            }
        }
        if (shown) {
            RefreshItemState(shown);
        } else {
            auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(FindVideoItem(int(group), int(id)));
            RefreshItemState(item.Get());
        }
    } else if (source == 2 || source == 3) {
        AddMapItem(source, point, true, false);
    } else {
        qCDebug(lcDornEMap, "PageEMapCtrlView::OnAddItem !OnAddChannel- error data[2]");
        return;
    }
    m_mapView->updateSectorVisibility();
}

void PageEMapCtrlView::OnAddHotZone()
{
    if (LinkableMaps(m_binderId).isEmpty()) {
        Notify(tr("K2356_Fail"), tr("K5218_NoHotZoneToAdd"), 1);
        return;
    }
    if (!HasGroupRight(CurrentGroupId())) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (!m_hotzonePicker)
        m_hotzonePicker = new AddHotzone(this, nullptr);
    m_hotzonePicker->LoadMaps(m_binderId);
    m_hotzonePicker->setFixedWidth(420);
    INFRA::HelperContainer* panel = INFRA::HelperWidget::RaiseHelper(this, m_hotzonePicker, true,
                                                                     Qt::WindowCloseButtonHint, Qt::Horizontal, true);
    if (!panel)
        return;
    panel->SetAutoDeleteClient(false);
    panel->SetTitle(tr("K5215_OptionalMap"));
    disconnect(m_hotzonePicker, &AddHotzone::onClose, nullptr, nullptr);
    connect(m_hotzonePicker, &AddHotzone::onClose, panel, &INFRA::HelperContainer::Close);
}

void PageEMapCtrlView::DeleteHotZone()
{
    const int index = m_mapView->selectedIndex();
    if (index < 0) {
        INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K6877_SelectAnArea"), QMessageBox::Yes);
        return;
    }
    if (INFRA::MessageBox::Warning(this, tr("K0008_Delete"), tr("K5217_ConfirmDelItem"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (HasGroupRight(CurrentGroupId()))
        m_mapView->deleteItem(index);
    else
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
}

QModelIndex PageEMapCtrlView::NodeIndex(const IVMSData* object) const
{
    if (!object)
        return QModelIndex();
    const QModelIndex g = GroupIndex(int(static_cast<const IVMSDataGRPItem*>(object)->GetGroupId()));
    if (!g.isValid())
        return QModelIndex();
    return m_treeModel->IndexOf(const_cast<IVMSData*>(object), g);
}

void PageEMapCtrlView::RefreshItemStates(IVMSDataGRP* group)
{
    QModelIndex g = group ? GroupIndex(int(group->GetID())) : GroupIndex(m_groupId);
    IVMSDataHIR* node = m_treeModel->HierarchyNode(g);
    if (!node)
        return;
    for (const KelRefPtr<IVMSDataHIR>& child : node->Children()) {
        auto* item = GroupItem(child->GetSafeData());
        if (item)
            RefreshItemState(item);
    }
    m_tree->viewport()->update();
}

void PageEMapCtrlView::RefreshItemState(IVMSDataGRPItem* item)
{
    if (!item)
        return;
    IVMSDataHIR* node = m_treeModel->HierarchyNode(NodeIndex(item));
    if (node)
        node->SetPlayStatus(0);
    const bool video = item->GetObjectID() == VMSType::GroupVideoItem;
    EMapItem* shown = nullptr;
    for (EMapItem* e : m_mapView->items()) {
        if (e->groupId() == int(item->GetGroupId()) && e->itemId() == int(item->GetID()) &&
            e->itemType() == (video ? 1 : 2))
            shown = e;
    }
    if (shown) {
        if (node)
            node->SetPlayStatus(1);
        // A blinking item keeps its phases; the blink ends on the normal icon.
        if (!m_blinking.contains(shown)) {
            if (video)
                shown->setState(item->GetState() == 2 ? 1 : 13);
            else
                shown->setState(item->GetState() == 2 ? 2 : 14);
        }
    }
    m_tree->viewport()->update();
}

void PageEMapCtrlView::RefreshTreeItemStates(IVMSDataGRP* group)
{
    if (!group)
        return;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        RefreshTreeItemState(group->GetVideoItemByIndex(i));
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
        RefreshTreeItemState(group->GetAlarmInItemByIndex(i));
}

void PageEMapCtrlView::RefreshTreeItemState(IVMSDataGRPItem* item)
{
    if (IVMSDataHIR* node = m_treeModel->HierarchyNode(NodeIndex(item)))
        node->SetChnStatus(item->GetState() - 1);
}

// --- Alarms -------------------------------------------------------------------------------

void PageEMapCtrlView::OnVMSEvent(void* d)
{
    if (!d)
        return;
    // The signal hands over one reference.
    auto data = KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(d));
    if (data->GetObjectID() == VMSType::List) {
        HandleEvents(static_cast<IVMSList*>(data.Get()));
    } else if (data->GetObjectID() == VMSType::Event) {
        auto list = Make<IVMSList>();
        list->Add(data.Get());
        HandleEvents(list.Get());
    }
}

void PageEMapCtrlView::HandleEvents(IVMSList* events)
{
    for (IVMSData* d : events->GetTable()) {
        auto* event = VMSDataCast<IVMSEvent>(d);
        if (!event || event->GetEventACTCopy().emap == 0)
            continue;
        const unsigned devId = event->GetDevID();
        const int eventId = int(event->GetID());
        int itemId = 0;
        int kind = 0;
        if (event->GetEventMode() == 3) {
            IVMSDataCHN* chn = nullptr;
            DornQueryChanByIDX(Server(), devId, event->GetChnID(), &chn);
            auto channel = KelRefPtr<IVMSDataCHN>::Adopt(chn);
            // An unknown channel skips this event only.
            if (!channel)
                continue;
            itemId = int(channel->GetID());
            kind = 3;
        } else if (event->GetEventMode() == 2) {
            auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, unsigned(m_groupId)));
            auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
            if (!group)
                continue;
            // An alarm input is numbered 512 + its index: in the channel number when the sender
            // put it there, else in the source number (the event service keeps alarm-input
            // events on channel 0 and names the input by its source).
            const int number = event->GetChnID() >= 512 ? int(event->GetChnID()) : int(event->GetSrcID());
            for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
                const IVMSDataGRPAlarmInItem* a = group->GetAlarmInItemByIndex(i);
                if (a->GetDevId() == devId && a->GetChnIndex() + 512 == number) {
                    itemId = int(a->GetID());
                    break;
                }
            }
            kind = 2;
        } else {
            continue;
        }
        // The overview flash looks the maps up by the resolved item id, the key of the indexes.
        if (event->GetCode() != 0) {
            const QSet<int> binders = (kind == 3 ? m_videoMaps : m_alarmMaps).value(itemId);
            for (int b : binders)
                FlashOverviewNode(b);
        }
        if (event->GetCode() == 1)
            StartItemAlarm(devId, itemId, kind, eventId);
        else if (event->GetCode() == 0)
            EndItemAlarm(devId, itemId, kind, eventId);
    }
}

void PageEMapCtrlView::StartItemAlarm(unsigned devId, int itemId, int kind, int eventId)
{
    for (EMapItem* zone : m_mapView->items()) {
        if (zone->itemType() != 3)
            continue;
        auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::MapBinder, unsigned(zone->itemId())));
        auto* target = VMSDataCast<IVMSDataEMAPBinder>(obj.Get());
        // An unknown target skips that zone only.
        if (!target)
            continue;
        for (int i = 0; i < target->GetVideoChnCount(); ++i) {
            if (int(target->FindVideoChnByIndex(i).id) == itemId)
                StartBlink(zone, eventId);
        }
    }
    const int viewKind = kind == 3 ? 1 : (kind == 2 ? 2 : 0);
    if (viewKind == 0)
        return;
    EMapItem* item = m_mapView->findItem(itemId, viewKind);
    if (!item)
        return;
    if (viewKind == 1) {
        auto v = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(FindVideoItem(item->groupId(), itemId));
        if (v && v->GetDevId() == devId)
            StartBlink(item, eventId);
    } else {
        auto a = KelRefPtr<IVMSDataGRPAlarmInItem>::Adopt(FindAlarmInItem(item->groupId(), itemId));
        if (a && a->GetDevId() == devId)
            StartBlink(item, eventId);
    }
}

void PageEMapCtrlView::EndItemAlarm(unsigned, int itemId, int kind, int eventId)
{
    const int viewKind = kind == 3 ? 1 : (kind == 2 ? 2 : 0);
    if (viewKind == 0)
        return;
    if (EMapItem* item = m_mapView->findItem(itemId, viewKind))
        StopBlink(item, eventId);
}

void PageEMapCtrlView::StartBlink(EMapItem* item, int eventId)
{
    m_blinking[item] = BlinkState{eventId, BlinkSteps};
    if (!m_blinkTimerOn) {
        m_blinkTimerId = startTimer(s_blinkInterval, Qt::CoarseTimer);
        m_blinkTimerOn = true;
    }
}

void PageEMapCtrlView::StopBlink(EMapItem* item, int eventId)
{
    auto it = m_blinking.find(item);
    if (it != m_blinking.end() && it->eventId == eventId)
        it->stepsLeft = 0;
}

void PageEMapCtrlView::StopBlinkTimer()
{
    if (m_blinkTimerId > 0)
        killTimer(m_blinkTimerId);
    m_blinkTimerId = -1;
    m_blinkTimerOn = false;
}

void PageEMapCtrlView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blinkTimerId || m_blinkTimerId < 0) {
        INFRA::PageBase::timerEvent(event);
        return;
    }
    if (m_blinking.isEmpty()) {
        StopBlinkTimer();
        return;
    }
    static const int phases[3][5] = {{1, 0, 4, 5, 4}, {2, 0, 7, 8, 7}, {3, 0, 12, 11, 10}};
    for (auto it = m_blinking.begin(); it != m_blinking.end();) {
        EMapItem* item = it.key();
        if (!item)
            break;
        const int type = item->itemType();
        if (type >= 1 && type <= 3)
            item->setState(phases[type - 1][it->stepsLeft % 5]);
        if (--it->stepsLeft < 0)
            it = m_blinking.erase(it);
        else
            ++it;
    }
}

void PageEMapCtrlView::OnClearItems()
{
    StopBlinkTimer();
    m_blinking.clear();
}

void PageEMapCtrlView::RebuildItemMapIndex()
{
    m_videoMaps.clear();
    m_alarmMaps.clear();
    auto list = Make<IVMSList>();
    DornGetVMSObjectAll(Server(), VMSType::Group, list.Get());
    for (IVMSData* d : list->GetTable()) {
        auto* group = VMSDataCast<IVMSDataGRP>(d);
        if (!group)
            continue;
        const int binder = int(group->GetEMapBinderID());
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            m_videoMaps[int(group->GetVideoItemByIndex(i)->GetID())].insert(binder);
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            m_alarmMaps[int(group->GetAlarmInItemByIndex(i)->GetID())].insert(binder);
    }
}

void PageEMapCtrlView::FlashOverviewNode(int binderId)
{
    if (s_flashingBinders.contains(binderId))
        return;
    EmGalleryItem* node = FindOverviewNode(binderId);
    if (!node)
        return;
    auto* anim = new QPropertyAnimation(node, "background", this);
    anim->setKeyValueAt(0, QColor(Qt::yellow));
    anim->setKeyValueAt(1, node->IsHighlighted() ? QColor(Qt::red) : EmGalleryItem::NormalColour());
    anim->setEasingCurve(QEasingCurve::OutQuad);
    anim->setDuration(2000);
    anim->setProperty("binder", binderId);
    s_flashingBinders.insert(binderId);
    connect(anim, &QPropertyAnimation::finished, this, &PageEMapCtrlView::OnAlarmAnimationStoped);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageEMapCtrlView::OnAlarmAnimationStoped()
{
    if (QObject* s = sender())
        s_flashingBinders.remove(s->property("binder").toInt());
}
