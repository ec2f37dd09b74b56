/*
 * Assembles an embeddable live panel and turns what the user and the device data do into signals
 * for its owner. Build lays out the form, the video panel, the group tree and the layout editor,
 * and wires them together; the layout picker and the device tree are made when first needed. Drops
 * and double-clicks leave through OnDrap, while layout choices are applied directly to the panel.
 * m_customLayout ties picker, editor and panel together: it holds the id of the custom layout on
 * show, and edits to other layouts are ignored. Device changes are matched to cells by device id
 * and come out as close or restart requests.
 */
#include "preview/GroupPanelWidget.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DeviceChanWidget.h"
#include "devices/FaceSmartDevCreator.h"
#include "groups/GroupChanWidget.h"
#include "preview/CustomizeGrid.h"
#include "preview/PagePreviewForm.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("GroupPanelWidget", key);
}

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

// Page id -1 is used when the embedder gives none. Both constructors otherwise differ only in the
// dispatcher's name.
GroupPanelWidget::GroupPanelWidget(QWidget* parent)
    : INFRA::PageBase(-1, parent), DornDispatcher(QStringLiteral("GroupPanelWidget#1"), QSet<int>{1}, false), m_ui(new Ui_PagePreview)
{
    Build();
}

GroupPanelWidget::GroupPanelWidget(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent), DornDispatcher(QStringLiteral("GroupPanelWidget#2"), QSet<int>{1}, false), m_ui(new Ui_PagePreview)
{
    Build();
}

// Deleting the panel also takes it out of its Qt parent, so the parent's own cleanup doesn't
// delete it again. The form's widgets are children of this widget and go with it.
GroupPanelWidget::~GroupPanelWidget()
{
    delete m_panel;
    m_panel = nullptr;
    delete m_ui;
}

INFRA::VideoDisplayPanel* GroupPanelWidget::CreateVideoPanel(QWidget* container)
{
    return new INFRA::VideoDisplayPanel(container);
}

void GroupPanelWidget::Build()
{
    // Has to come first: every m_ui member used below is created by it.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("VideoWidget"));
    for (QToolButton* b : {m_ui->btnSelectView, m_ui->closeAllChannels, m_ui->btnFullScreen, m_ui->btnShowOrHide,
                           m_ui->btnSaveView, m_ui->btnPreviousScreen, m_ui->btnNextScreen})
        b->setCursor(Qt::PointingHandCursor);
    m_ui->btn_ptz->setText(Tr("K0027_PtzConfig"));
    m_ui->closeAllChannels->setToolTip(Tr("K0842_CloseAllWindow"));
    m_ui->btnFullScreen->setToolTip(Tr("K3543_FullScreen"));
    m_ui->btnSelectView->setToolTip(Tr("K0869_SelectViews"));

    m_panel = CreateVideoPanel(m_ui->wGraphicsViewCtrl);
    auto* box = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_panel);
    m_panel->SetGridLayout(4, 4, -1, -1);

    m_groupTree = new GroupChanWidget(nullptr, this);
    m_groupTree->setObjectName(QStringLiteral("groupTree"));
    m_ui->wLeftCtrlBox->AddTab(QString(), Tr("K0453_DevGroup"))->AddClient(m_groupTree);
    // The panel's drops go through OnDrap, the same way out that double-clicks in the device tree
    // take.
    connect(m_panel, &INFRA::VideoPanel::SignalDataDroped, this, [this](int index, const QString& data) { OnDrap(index, data); });
    connect(m_panel, &INFRA::VideoPanel::signalPlayStatusChanged, m_groupTree, &GroupChanWidget::onPlayStatusChanged);

    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    // Clamped to 1..256: a setting of 500 gives 256, and text that is no number reads as 0 and
    // gives 1.
    m_maxWindowNum = qBound(1, settings.value(QStringLiteral("PagePreview/SupportWinNum"), QStringLiteral("128")).toInt(), 256);
    m_ui->btnShowOrHide->setStyleSheet(QStringLiteral("background-image:url(:res/default/image/preview/btn_gud_retract.png);"));
    // eventFilter handles Escape for the panel and for this widget, and the first Show for the
    // container.
    m_panel->installEventFilter(this);
    installEventFilter(this);
    m_ui->wGraphicsViewCtrl->installEventFilter(this);

    // Made up front, unlike the picker, because OnEditLayouts uses it without a null check.
    m_editor = new CustomizeGrid(this, QStringLiteral("gp_layout_editor"));
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &GroupPanelWidget::OnCustomizedLayoutChanged);
    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &GroupPanelWidget::OnLayoutButton);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &GroupPanelWidget::OnFullScreenButton);
    // Connected signal to signal: no cell is closed here, the embedder has to act on it.
    connect(m_ui->closeAllChannels, &QToolButton::clicked, this, &GroupPanelWidget::SignalCloseAllWnd);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &GroupPanelWidget::OnSidePanelButton);
    connect(m_ui->btn_ptz_up, &QPushButton::clicked, this, &GroupPanelWidget::OnPtzExpand);
    connect(m_ui->btn_ptz, &QPushButton::clicked, this, &GroupPanelWidget::OnPtzShowOrHide);
}

void GroupPanelWidget::OnDrap(int gindex, QString data)
{
    emit SignalDataDroped(gindex, data);
}

void GroupPanelWidget::OnLayoutButton()
{
    // Made on the first click and then kept, so its signals are connected just once.
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        connect(m_picker, &ViewSelectWnd::selectView, this, &GroupPanelWidget::OnSelectGridView);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &GroupPanelWidget::OnSelectCustomizedGrid);
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &GroupPanelWidget::OnEditLayouts);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    const QPoint at = m_ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    // Resize before move, as the move reads the height back. With the button at (500, 900) and a
    // height of 300 the picker goes to (355, 550), its lower edge 50 pixels above the button's
    // top.
    m_picker->resize(300, 300);
    m_picker->move(at.x() - 145, at.y() - 50 - m_picker->height());
    // Limit, count, current layout and tips are set at each opening, since layouts may have been
    // edited or switched while the picker was hidden.
    m_picker->SetMaxWindowNum(m_maxWindowNum);
    m_picker->SetCustomizedGridCount(ViewSelectWnd::CustomizedGridCount());
    const INFRA::VideoPanelLayout layout = m_panel->GetGridLayout();
    // Marked as custom only when the panel's layout isn't a system one and a custom layout was
    // picked through this widget.
    m_picker->SetCurrentLayout(!layout.IsSysLayout() && m_customLayout != 0, unsigned(layout.GetLayoutID()));
    m_picker->UpdateCustomizedGridTips();
    m_picker->show();
    m_picker->raise();
}

void GroupPanelWidget::OnSelectGridView(uint id)
{
    const INFRA::VideoPanelLayout layout = INFRA::VideoPanelLayout::GetPredefinedLayout(int(id));
    // An unknown id changes nothing; the custom layout on show stays the current one.
    if (!layout.IsValidLayout())
        return;
    // With 0 here, later edits of the custom layout shown before no longer reach the panel.
    m_customLayout = 0;
    m_panel->SetGridLayout(layout);
}

void GroupPanelWidget::OnSelectCustomizedGrid(uint position)
{
    // Positions count from 1 and the lookup from 0, so position 1 reads entry 0. An id of 0 means
    // there is no such layout.
    const unsigned id = ViewSelectWnd::CustomizedGridIdAt(int(position) - 1);
    if (id == 0)
        return;
    // Set before the call, which returns at once for any id other than m_customLayout.
    m_customLayout = id;
    OnCustomizedLayoutChanged(int(id));
}

// Serves both a fresh choice in the picker and an edit reported by the editor. With layout 7 on
// show, an edit of layout 9 stops at the first test, while an edit of 7 is read again from the
// server and applied.
void GroupPanelWidget::OnCustomizedLayoutChanged(int id)
{
    if (m_customLayout == 0 || unsigned(id) != m_customLayout)
        return;
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Layout, unsigned(id)));
    auto* rec = VMSDataCast<IVMSDataPanelLayout>(obj.Get());
    if (!rec)
        return;
    INFRA::VideoPanelLayout layout;
    layout.CopyFrom(rec);
    // Set after CopyFrom so that the copy can't overwrite them. OnLayoutButton reads both back
    // from the panel to mark the current layout in the picker.
    layout.SetSysLayout(false);
    layout.SetLayoutId(id);
    if (layout.IsValidLayout())
        m_panel->SetGridLayout(layout);
}

void GroupPanelWidget::OnEditLayouts()
{
    m_editor->LoadCustomizedGrids();
    m_editor->exec(INFRA::ShowAppModal);
}

void GroupPanelWidget::OnSidePanelButton()
{
    m_sidePanelShown = !m_sidePanelShown;
    // The same button serves both modes: it acts on the device tree when that mode is on and the
    // tree exists, otherwise on the tool box.
    QWidget* side = m_deviceTreeMode && m_deviceTree ? m_deviceTree : m_ui->wLeftCtrlBox;
    side->setVisible(m_sidePanelShown);
    m_ui->btnShowOrHide->setStyleSheet(
        m_sidePanelShown ? QStringLiteral("background-image:url(:res/default/image/btn_gud_retract.bmp);")
                         : QStringLiteral("background-image:url(:res/default/image/btn_gud_expand.bmp);"));
}

// The tool box and the PTZ area trade space. What to do is read from the box's visibility, not
// from a flag: a visible box is hidden and the height limits rise to 10000, in effect none; a
// hidden box returns and the limits go back to 236 and 199.
void GroupPanelWidget::OnPtzExpand()
{
    const bool expand = m_ui->wLeftCtrlBox->isVisible();
    m_ui->wLeftCtrlBox->setVisible(!expand);
    m_ui->widget_ptz->setMaximumHeight(expand ? 10000 : 236);
    // Only direct children are limited, and the button row is left out so it keeps its own height.
    for (QWidget* w : m_ui->widget_ptz->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != m_ui->widget_ptzbutton)
            w->setMaximumHeight(expand ? 10000 : 199);
}

// Works by the height limit alone: folded, 35 pixels of the area can still show, so it is never
// hidden outright here.
void GroupPanelWidget::OnPtzShowOrHide()
{
    m_ptzShown = !m_ptzShown;
    m_ui->widget_ptz->setMaximumHeight(m_ptzShown ? 236 : 35);
}

void GroupPanelWidget::OnFullScreenButton()
{
    emit SignalFullScreen(nullptr);
}

void GroupPanelWidget::SetDeviceTreeMode(int mode)
{
    m_deviceTreeMode = mode == 118;
    if (!m_deviceTreeMode)
        return;
    m_ui->wLeftCtrlBox->hide();
    m_ui->widget_ptz->hide();
    // The tree is made once; entering the mode again only shows the one already there.
    if (!m_deviceTree) {
        // Face-analysis devices with their video channels, in the side column's place.
        auto* tree = new DeviceChanWidget(this);
        tree->setObjectName(QStringLiteral("faceDeviceTree"));
        tree->setFixedWidth(276);
        tree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Creator and flags are set before the possible fill below, so the first nodes are already
        // built with them.
        tree->SetNodeCreator(new FaceSmartDevCreator);
        tree->SetNodeFlags(4);
        // A double-clicked device or channel is offered like a drop on the current cell.
        connect(tree, &DeviceChanWidget::OnAddChannel, this,
                [this](const QString& info) { OnDrap(m_panel ? m_panel->GetCurrentGrid() : 0, info); });
        m_ui->verticalLayout_left->addWidget(tree, 1);
        m_deviceTree = tree;
        // Made after the device data was ready: it would wait for the next reload to fill.
        const QSet<int> ready = DornDispatcher::GetReadySet();
        if (ready.contains(VMSCategory::Device) && ready.contains(VMSCategory::Channel) && !tree->IsInitialised())
            tree->OnDataInitEvent(nullptr);
    }
    // Follows the side panel's current state, so entering the mode doesn't open a column the user
    // has folded away.
    m_deviceTree->setVisible(m_sidePanelShown);
}

// Decides whether streams of a changed device must end or start again, and asks the embedder to do
// it for each cell showing that device. A removal closes; a change restarts only when the old
// record came along and something needed for the connection differs. Returns 0 on every path.
int GroupPanelWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetSingleId() != VMSCategory::Device || !m_panel)
        return 0;
    auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData());
    if (!dev)
        return 0;
    const bool removed = event->GetCode() == int(VMSNotice::Removed);
    auto* old = VMSDataCast<IVMSDataDEV>(dynamic_cast<IVMSData*>(event->GetSecond()));
    bool restart = false;
    if (!removed && old) {
        // A cloud device is compared by access URL and key, unless its login type is 4. That type
        // and devices without cloud are compared by key, password and user, and also restart on
        // coming online: online state 0 to 1 restarts, 1 to 0 doesn't.
        if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
            restart = dev->GetAccessUrl() != old->GetAccessUrl() || dev->GetAccessKey() != old->GetAccessKey();
        else
            restart = dev->GetAccessKey() != old->GetAccessKey() || dev->GetPwd() != old->GetPwd() || dev->GetUser() != old->GetUser() ||
                      (dev->IsOnline() == 1 && old->IsOnline() != 1);
        // Applies to both kinds of device, on top of the tests above.
        restart = restart || dev->IsPwdChanged() != old->IsPwdChanged();
    }
    if (!removed && !restart)
        return 0;
    for (int i = 0; i < m_panel->GridCount(); ++i) {
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false);
        IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
        // Cells without data are passed over. A device open in three cells gives three signals,
        // one for each.
        if (!r || unsigned(r->GetDevID()) != dev->GetID())
            continue;
        if (removed)
            emit SignalCloseWnd2(cell);
        else
            emit SignalRestartWnd(cell);
    }
    return 0;
}

bool GroupPanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Sent whether or not the panel is in full screen, which this widget doesn't track. Returning
    // true keeps the key from going any further.
    if (event->type() == QEvent::KeyPress && (watched == m_panel || watched == this) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit SignalExitFullScreen();
        return true;
    }
    // Once only: the two extra pixels each way are a real size change, so Qt sends the container a
    // resize event. The Show event itself still goes on to the base class.
    if (watched == m_ui->wGraphicsViewCtrl && event->type() == QEvent::Show && m_firstShow) {
        m_firstShow = false;
        m_ui->wGraphicsViewCtrl->resize(m_ui->wGraphicsViewCtrl->size() + QSize(2, 2));
    }
    return INFRA::PageBase::eventFilter(watched, event);
}

void GroupPanelWidget::resizeEvent(QResizeEvent* event)
{
    // The base class goes first; then a visible tool box is put back to the top edge, keeping its
    // x.
    INFRA::PageBase::resizeEvent(event);
    if (m_ui->wLeftCtrlBox->isVisible())
        m_ui->wLeftCtrlBox->move(m_ui->wLeftCtrlBox->x(), 0);
}
