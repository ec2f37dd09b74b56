#include "smart/SmartPreviewWidget.h"

#include "smart/SmartPreviewWidgetForm.h"

#include "cells/CellLayout.h"
#include "cells/PreviewCellInfo.h"
#include "cells/PreviewCellPanel.h"
#include "core/CVMSApplication.h"
#include "devices/DeviceChanWidget.h"
#include "devices/FaceSmartDevCreator.h"
#include "groups/GroupChanWidget.h"
#include "preview/CustomizeGrid.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>

#include <QKeyEvent>
#include <QIcon>
#include <QSettings>

namespace {

DORN_HANDLE Server()
{
    return CVMSApplication::GetInstance() ? CVMSApplication::GetInstance()->GetServerHandle() : nullptr;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("SmartPreviewWidget", key);
}

void Toast(const char* text)
{
    INFRA::NotifierManager::instance()->notify(Tr("K2356_Fail"), Tr(text), 1, QStringLiteral("#"));
}

bool MayView(unsigned itemId, unsigned groupId)
{
    __AolAct act;
    act.kind = 1;
    act.a = itemId;
    act.b = groupId;
    return INFRA::VMSPermWidget::VerifyUserPermission(UA_MainView, act, nullptr);
}

const QIcon& RetractIcon()
{
    static const QIcon icon(QStringLiteral(":res/default/image/btn_gud_retract.bmp"));
    return icon;
}

const QIcon& ExpandIcon()
{
    static const QIcon icon(QStringLiteral(":res/default/image/btn_gud_expand.bmp"));
    return icon;
}

CellLayout LayoutOfStored(IVMSDataPanelLayout* stored)
{
    QList<CellRect> rects;
    for (const PanelGridRect& r : stored->GetLayout())
        rects.append(CellRect(r.col, r.row, r.colspan, r.rowspan));
    CellLayout layout(int(stored->GetID()), stored->GetWidth(), stored->GetHeight(), rects);
    layout.builtIn = false;
    return layout;
}

} // namespace

SmartPreviewWidget::SmartPreviewWidget(QWidget* parent, int pageId)
    : INFRA::PageBase(pageId, parent), DornDispatcher(QStringLiteral("SmartPreviewWidget"), {}, false),
      m_ui(new Ui_SmartPreviewWidget)
{
    m_ui->setupUi(this);
    InitUi();
    setObjectName(QStringLiteral("SmartPreviewWidget"));
    installEventFilter(this);
}

SmartPreviewWidget::~SmartPreviewWidget()
{
    delete m_ui;
}

QBoxLayout* SmartPreviewWidget::GetMainLayout() const
{
    return m_ui->panelviewlayout;
}

void SmartPreviewWidget::InitUi()
{
    m_panel = new PreviewCellPanel(m_ui->wGraphicsViewCtrl);
    m_panel->SetGridLayout(2, 2, -1, -1);
    auto* box = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_panel);

    m_editor = new CustomizeGrid(this, QStringLiteral("gp_layout_editor"));
    m_editor->hide();

    m_ui->wLeftCtrlBox->SetHeaderAlign(Qt::AlignLeft);
    INFRA::ToolBoxWidget* tab = m_ui->wLeftCtrlBox->AddTab(QString(), Tr("K0453_DevGroup"));
    tab->ShowNoIcon();
    m_groupTree = new GroupChanWidget(tab, this);
    m_groupTree->setObjectName(QStringLiteral("groupTree"));
    m_groupTree->SetExpandsOnDoubleClick(false);
    m_groupTree->SetGroupActivatable(true);
    m_groupTree->SetShowChannelState(true);
    m_groupTree->SetAllGroupsMode(false);
    tab->AddClient(m_groupTree);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tab->SetEnableClick(false);
    m_ui->wLeftCtrlBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_ui->wLeftCtrlBox->SetCollapse(0, false);

    m_ui->btnShowOrHide->setFixedSize(6, 40);
    m_ui->btnShowOrHide->setStyleSheet(QStringLiteral("background-image:url(:res/default/image/preview/btn_gud_retract.png);"));

    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    m_maxWindowNum = settings.value(QStringLiteral("PagePreview/SupportWinNum"), QStringLiteral("128")).toInt();

    UpdatePageLabel();
    ShowFaceButtons(0);
    ToggleTree();
    const QList<QPair<QToolButton*, const char*>> tips = {
        {m_ui->btnCloseAll, "K0842_CloseAllWindow"},     {m_ui->btnFullScreen, "K3543_FullScreen"},
        {m_ui->btnSelectView, "K0869_SelectViews"},      {m_ui->btnSnapshotAll, "K9233_ANPR_Snapshotall"},
        {m_ui->btnFaceSnapshot, "K8000_FaceSnap"},       {m_ui->btnFaceCompare, "K6872_FaceCompare"}};
    for (const auto& t : tips) {
        t.first->setToolTip(Tr(t.second));
        t.first->setToolTipDuration(10000);
    }
    // The buttons carry no text: each shows its picture, as the other pages' tool bars do.
    const QList<QPair<QToolButton*, const char*>> pictures = {
        {m_ui->btnCloseAll, "playback/closeall.png"},       {m_ui->btnSnapshotAll, "playback/snapshotall.png"},
        {m_ui->btnSelectView, "playback/selectview.png"},   {m_ui->btnFullScreen, "playback/fullscreen.png"},
        {m_ui->btnFaceSnapshot, "smart/face.png"},          {m_ui->btnFaceCompare, "preview/facecompare.png"},
        {m_ui->btnPreviousScreen, "playback/prev.png"},     {m_ui->btnNextScreen, "playback/next.png"}};
    for (const auto& p : pictures)
        p.first->setIcon(QIcon(QStringLiteral(":res/default/image/") + QLatin1String(p.second)));

    connect(m_groupTree, &GroupChanWidget::OnAddChannel, this, &SmartPreviewWidget::OnAddChannel);
    connect(m_panel, &PreviewCellPanel::sigDataDropped, this, &SmartPreviewWidget::OnAddChannelIndex);
    connect(m_panel, &CellPanel::sigFullScreen, this, &SmartPreviewWidget::sigFullScreen);
    connect(m_panel, &CellPanel::sigCellCloseAll, this, &SmartPreviewWidget::sigClearPanel);
    connect(m_panel, &CellPanel::sigPageInfoChanged, this, &SmartPreviewWidget::UpdatePageLabel);
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &SmartPreviewWidget::OnLayoutChanged);
    connect(m_ui->btnCloseAll, &QToolButton::clicked, this, &SmartPreviewWidget::OnCloseAll);
    connect(m_ui->btnPreviousScreen, &QToolButton::clicked, this, [this] { m_panel->PrevPage(); UpdatePageLabel(); });
    connect(m_ui->btnNextScreen, &QToolButton::clicked, this, [this] { m_panel->NextPage(); UpdatePageLabel(); });
    connect(m_ui->btnSnapshotAll, &QToolButton::clicked, m_panel, &PreviewCellPanel::SnapshotAll);
    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &SmartPreviewWidget::OnSelectView);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &SmartPreviewWidget::sigFullScreen);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &SmartPreviewWidget::ToggleTree);
}

void SmartPreviewWidget::InitForPage(int pageId)
{
    if (pageId != 118)
        return;
    m_ui->wLeftCtrlBox->hide();
    m_deviceTree = new DeviceChanWidget(this);
    m_deviceTree->setFixedWidth(276);
    m_deviceTree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* creator = new FaceSmartDevCreator;
    creator->SetFlags(4);
    m_deviceTree->SetNodeCreator(creator);
    connect(m_deviceTree, &DeviceChanWidget::OnAddChannel, this, &SmartPreviewWidget::OnAddChannel);
    m_ui->verticalLayout_left->addWidget(m_deviceTree);
}

void SmartPreviewWidget::EnableSmartOverlay(IKelCallback* callback)
{
    m_panel->EnableSmartOverlay(callback);
}

void SmartPreviewWidget::SetShowChannelState(bool on)
{
    m_groupTree->SetShowChannelState(on);
}

void SmartPreviewWidget::ShowDeviceTree(bool show)
{
    if (!m_deviceTree)
        return;
    m_ui->wLeftCtrlBox->hide();
    m_deviceTree->setVisible(show);
}

void SmartPreviewWidget::ShowFaceButtons(int mode)
{
    if (mode == 1) {
        m_ui->btnFaceSnapshot->show();
    } else if (mode == 2) {
        m_ui->btnFaceSnapshot->show();
        m_ui->btnFaceCompare->show();
    } else {
        m_ui->btnFaceSnapshot->hide();
        m_ui->btnFaceCompare->hide();
    }
}

// --- opening channels ----------------------------------------------------------------------------

void SmartPreviewWidget::OnAddChannel(QString info)
{
    const int selected = m_panel->GetSelectedIndex();
    if (m_panel->IsCellWorking(selected)) {
        m_panel->StopSelectedCell();
        return;
    }
    OnAddChannelIndex(selected, info);
}

void SmartPreviewWidget::OnAddChannelIndex(int start, QString info)
{
    const std::string json = info.toUtf8().toStdString();
    auto dev = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
    if (dev->LoadJsonString(json) == 0) {
        const int source = dev->GetSoruceType();
        if (source != 0 && source != 1)
            return;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(Server(), dev->GetDevId(), list.Get());
        int denied = 0;
        if (source == 0) {
            for (int i = 0; i < list->GetCount(); ++i)
                if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
                    OpenDeviceChannel(dev->GetDevId(), chn->GetID(), chn->GetChnIndex(), start + i, &denied);
        } else {
            for (int i = 0; i < list->GetCount(); ++i) {
                auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i));
                if (chn && unsigned(chn->GetChnIndex()) == dev->GetChnIndex()) {
                    OpenDeviceChannel(dev->GetDevId(), chn->GetID(), chn->GetChnIndex(), start, &denied);
                    break;
                }
            }
        }
        if (denied > 0)
            Toast("K4755_ErrNoPri");
        return;
    }
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    if (msg->LoadJsonString(json) != 0)
        return;
    switch (msg->GetSoruceType()) {
    case 0:
        if (!msg->GetIDs().isEmpty())
            OpenGroup(msg->GetIDs().first(), start);
        break;
    case 1:
        OpenGroupItems(msg->GetGroupId(), msg->GetIDs(), start);
        break;
    default:
        VMSDBG_Printf_f(0x7fff, 2, "SmartPreviewWidget::OnAddChannelIndex", "!OnAddChannel- error data[2]\n");
        break;
    }
}

void SmartPreviewWidget::OpenDeviceChannel(unsigned devId, unsigned chnId, int chnIndex, int cell, int* denied)
{
    auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, devId));
    if (!dev)
        return;
    // A device-tree channel has no group item: its right is tested on the channel itself.
    if (!MayView(chnId, 0)) {
        ++*denied;
        return;
    }
    PreviewCellInfo entry(0, devId, chnId, chnIndex, 0, 0, 1, 1, 0);
    emit sigPreviewOpen();
    emit sigCellPlayInfo(devId, chnId, uint(chnIndex));
    m_panel->OpenChannels(cell, {entry});
    UpdatePageLabel();
}

void SmartPreviewWidget::OpenGroup(unsigned groupId, int start)
{
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    if (!group)
        return;
    QVector<PreviewCellInfo> entries;
    int denied = 0;
    const int n = group->GetVideoItemCount();
    for (int i = 0; i < n; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            continue;
        if (!MayView(item->GetID(), item->GetGroupId())) {
            ++denied;
            continue;
        }
        entries.append(PreviewCellInfo(groupId, item->GetDevId(), item->GetID(), item->GetChnIndex(), item->GetStreamType(), 0, 1, 1, 0));
    }
    Finish(entries, n, denied, start);
}

void SmartPreviewWidget::OpenGroupItems(unsigned groupId, const QList<unsigned>& ids, int start)
{
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    DornGetGroup(Server(), groupId, group.Get());
    QVector<PreviewCellInfo> entries;
    int denied = 0;
    for (unsigned id : ids) {
        if (!MayView(id, groupId)) {
            ++denied;
            continue;
        }
        IVMSDataGRPVideoItem* item = group->GetVideoItem(id);
        if (!item)
            continue;
        entries.append(PreviewCellInfo(groupId, item->GetDevId(), item->GetID(), item->GetChnIndex(), item->GetStreamType(), 0, 1, 1, 0));
    }
    Finish(entries, ids.size(), denied, start);
}

void SmartPreviewWidget::Finish(const QVector<PreviewCellInfo>& entries, int n, int denied, int start)
{
    if (denied == n && n > 0) {
        Toast("K4755_ErrNoPri");
        return;
    }
    if (denied > 0)
        Toast("K0215_TheresChannelNoAuth");
    Open(entries, start);
}

void SmartPreviewWidget::Open(const QVector<PreviewCellInfo>& entries, int start)
{
    emit sigPreviewOpen();
    for (const PreviewCellInfo& e : entries)
        emit sigCellPlayInfo(e.deviceId, e.channelId, uint(e.channelIndex));
    m_panel->OpenChannels(start, entries);
    UpdatePageLabel();
}

// --- layouts -------------------------------------------------------------------------------------

void SmartPreviewWidget::OnSelectView()
{
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        connect(m_picker, &ViewSelectWnd::selectView, this, &SmartPreviewWidget::OnSelectLayout);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &SmartPreviewWidget::OnSelectCustomizedGrid);
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &SmartPreviewWidget::OnEditCustomizeGrid);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    const QPoint at = m_ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    QRect r;
    r.setLeft(at.x() - 145);
    r.setRight(r.left() + 300);
    r.setBottom(at.y() - 50);
    r.setTop(r.bottom() - 300);
    m_picker->setGeometry(r);
    m_picker->SetMaxWindowNum(m_maxWindowNum);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, list.Get());
    m_picker->SetCustomizedGridCount(list->GetCount());
    m_picker->SetCurrentLayout(!m_panel->GetCurrentLayout().builtIn, unsigned(m_panel->GetCurrentLayout().id));
    m_picker->UpdateCustomizedGridTips();
    m_picker->show();
    m_picker->setFocus();
    m_picker->raise();
}

void SmartPreviewWidget::OnSelectLayout(uint id)
{
    if (const CellLayout* layout = GetCellLayoutById(int(id)))
        m_panel->SetLayout(*layout, -1, -1);
    UpdatePageLabel();
}

void SmartPreviewWidget::OnSelectCustomizedGrid(uint n)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, list.Get());
    if (auto* stored = VMSDataCast<IVMSDataPanelLayout>(list->GetDataByIndex(int(n) - 1)))
        m_panel->SetLayout(LayoutOfStored(stored), -1, -1);
    UpdatePageLabel();
}

void SmartPreviewWidget::OnLayoutChanged(int id)
{
    const CellLayout& current = m_panel->GetCurrentLayout();
    if (current.builtIn || current.id != id)
        return;
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Layout, unsigned(id)));
    if (auto* stored = VMSDataCast<IVMSDataPanelLayout>(obj.Get()))
        m_panel->SetLayout(LayoutOfStored(stored), -1, -1);
    UpdatePageLabel();
}

void SmartPreviewWidget::OnEditCustomizeGrid()
{
    m_editor->LoadCustomizedGrids();
    m_editor->exec(1);
}

void SmartPreviewWidget::OnCloseAll()
{
    m_panel->ResetCells();
    UpdatePageLabel();
}

void SmartPreviewWidget::ToggleTree()
{
    QWidget* target = m_deviceTree ? static_cast<QWidget*>(m_deviceTree) : m_ui->wLeftCtrlBox;
    // The flag, not isVisible: the widget may not be on screen yet.
    if (m_treeShown) {
        target->hide();
        m_treeShown = false;
        m_ui->btnShowOrHide->setIcon(ExpandIcon());
    } else {
        target->show();
        m_treeShown = true;
        m_ui->btnShowOrHide->setIcon(RetractIcon());
    }
}

void SmartPreviewWidget::UpdatePageLabel()
{
    m_ui->labelPage->setText(QStringLiteral("%1/%2").arg(m_panel->GetCurrentPage()).arg(m_panel->GetPageCount()));
}

void SmartPreviewWidget::resizeEvent(QResizeEvent* e)
{
    // The side column follows the widget's height; a maximum, not a fixed height, so that the
    // layout's margins around it cannot make the widget grow with every resize.
    m_ui->wLeftCtrlBox->move(0, 0);
    m_ui->wLeftCtrlBox->setMaximumHeight(height());
    if (QWidget* tab = m_ui->wLeftCtrlBox->GetTab(0))
        tab->setMaximumHeight(qMax(0, height() - 10));
    INFRA::PageBase::resizeEvent(e);
}

bool SmartPreviewWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == this && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        emit sigExitFullScreen();
    return INFRA::PageBase::eventFilter(watched, e);
}
