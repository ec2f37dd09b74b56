/*
 * Runs the video wall page: a filtered group tree on the left, the applied wall on the right, and
 * the list of stored walls laid over it on demand. Data initialisation builds the tree, loads the
 * walls from their file and applies the first one. Applying gives the screens their cells at once,
 * then posts one request per decoder whose answer comes back to the screens, guarded by a round
 * number against later applies. A timer polls the decoders of the current wall. The wall vector
 * and the list view are kept in the same order, because entries are removed from both by index.
 */
#include "videowall/PageVideoWall.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "groups/DornGroupTreeView.h"
#include "videowall/DecoderRequests.h"
#include "videowall/DecoderView.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/WallConfigFile.h"
#include "videowall/WallListView.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSTreeModel.h>
#include <SightInfra/VMSUtility.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimerEvent>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcVideoWall, "dorn.videowall.page")

namespace {

// This group stays in the tree even when it holds no video item; other groups without one are left
// out.
constexpr unsigned DefaultGroupId = 99999999;

// Looked up on each call and null without an application object, so no handle is cached across a
// change of it.
DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

} // namespace

// The form comes first, because BuildGroupTree needs the tree widget it creates. Walls are not
// loaded here but on the data initialisation event for groups.
PageVideoWall::PageVideoWall(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageVideoWall"), QSet<int>{3, 5}, false)
    , m_wallFile(WallConfigFile::DefaultPath())
{
    setObjectName(QStringLiteral("PageVideoWall"));
    BuildForm();
    // Ticks do nothing until a wall is current, as PollScreens returns early. From then on -1 in
    // m_timer stands for "no timer running".
    m_timer = startTimer(3000, Qt::CoarseTimer);
    m_wallList = new WallListView(this);
    m_wallList->setObjectName(QStringLiteral("wallList"));
    m_wallList->hide();
    connect(m_wallList, &WallListView::onDelete, this, &PageVideoWall::OnWallDelete);
    connect(m_wallList, &WallListView::onUpdate, this, &PageVideoWall::OnWallUpdate);
    connect(m_wallList, &WallListView::onApply, this, &PageVideoWall::OnWallApply);
    SetLabelText(tr("K9304_Wall_VideoWall"));
    const QPixmap icon =
        VMSUtility::clip(90, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/videowall/videowall_small.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    BuildGroupTree();
}

PageVideoWall::~PageVideoWall()
{
    if (m_timer >= 0)
        killTimer(m_timer);
}

void PageVideoWall::BuildForm()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    m_grpEdt = new QLineEdit(this);
    m_grpEdt->setObjectName(QStringLiteral("grpEdt"));
    m_grpEdt->setMinimumHeight(32);
    m_grpEdt->setPlaceholderText(tr("K9228_ANPR_Filter"));
    m_tree = new DornGroupTreeView(this);
    m_tree->setObjectName(QStringLiteral("grpTreeView"));
    m_tree->setFixedWidth(270);
    left->addWidget(m_grpEdt);
    left->addWidget(m_tree, 1);
    auto* leftBox = new QWidget(this);
    leftBox->setFixedWidth(270);
    leftBox->setLayout(left);
    outer->addWidget(leftBox);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    outer->addWidget(line);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(tr("K9304_Wall_VideoWall"), this);
    label->setObjectName(QStringLiteral("videowallLbl"));
    m_selectWallBtn = new autoFitPushButton(this);
    m_selectWallBtn->setObjectName(QStringLiteral("selectWallBtn"));
    m_selectWallBtn->setMinimumWidth(160);
    m_selectWallBtn->setFixedHeight(30);
    m_selectWallBtn->SetFulltextWithIcon(true);
    m_selectWallBtn->setLayoutDirection(Qt::RightToLeft);
    m_selectWallBtn->setFullText(tr("K9307_Wall_SelectVideoWall"));
    m_addVideoWallBtn = new QPushButton(QStringLiteral("+"), this);
    m_addVideoWallBtn->setObjectName(QStringLiteral("addVideoWallBtn"));
    m_addVideoWallBtn->setFixedSize(30, 30);
    m_addVideoWallBtn->setStyleSheet(QStringLiteral("QPushButton{min-width:30px;max-width:30px;padding:0px;}"));
    top->addWidget(label);
    top->addWidget(m_selectWallBtn);
    top->addStretch();
    top->addWidget(m_addVideoWallBtn);
    right->addLayout(top);

    m_gridWidget = new QWidget(this);
    m_gridWidget->setObjectName(QStringLiteral("gridWidget"));
    m_gridLayout = new QGridLayout(m_gridWidget);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    // The note and the wall view take turns in cell (0, 0) of this grid; ShowWallArea swaps them.
    m_infoWidget = new QWidget(m_gridWidget);
    m_infoWidget->setObjectName(QStringLiteral("infoWidget"));
    m_infoWidget->setMaximumSize(640, 200);
    auto* info = new QVBoxLayout(m_infoWidget);
    auto* infoLbl = new QLabel(tr("K9308_Wall_VideoWallNote"), m_infoWidget);
    infoLbl->setObjectName(QStringLiteral("infoLbl"));
    infoLbl->setAlignment(Qt::AlignCenter);
    infoLbl->setWordWrap(true);
    auto* bigBtn = new autoFitPushButton(m_infoWidget);
    bigBtn->setObjectName(QStringLiteral("addVideoWallBigBtn"));
    bigBtn->setMaximumSize(240, 120);
    bigBtn->setMinimumSize(120, 110);
    bigBtn->setIconSize(QSize(100, 100));
    bigBtn->setIcon(QIcon(QStringLiteral(":res/default/image/videowall/unbind.png")));
    info->addWidget(infoLbl);
    info->addWidget(bigBtn, 0, Qt::AlignHCenter);
    m_gridLayout->addWidget(m_infoWidget, 0, 0, Qt::AlignCenter);
    right->addWidget(m_gridWidget, 1);

    auto* splits = new QHBoxLayout;
    splits->setSpacing(10);
    const QString icons[5] = {QStringLiteral(":res/default/image/preview/ico-1.png"),
                              QStringLiteral(":res/default/image/preview/ico-4.png"),
                              QStringLiteral(":res/default/image/preview/ico-8.png"),
                              QStringLiteral(":res/default/image/preview/ico-9.png"),
                              QStringLiteral(":res/default/image/preview/ico-16.png")};
    // The order of these buttons matters: OnWallSplit uses a button's index in m_splitBtns to pick
    // the split mode.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("btn%1").arg(i + 1));
        b->setFixedSize(40, 40);
        b->setStyleSheet(QStringLiteral("QPushButton{min-width:40px;max-width:40px;padding:0px;}"));
        b->setIcon(QIcon(icons[i]));
        b->setIconSize(QSize(30, 30));
        splits->addWidget(b);
        m_splitBtns.append(b);
        connect(b, &QPushButton::clicked, this, &PageVideoWall::OnWallSplit);
    }
    splits->addStretch();
    // The decoding switch of the form stays hidden.
    m_switchDecoderBtn = new QPushButton(this);
    m_switchDecoderBtn->setObjectName(QStringLiteral("switchDecoderBtn"));
    m_switchDecoderBtn->setCheckable(true);
    m_switchDecoderBtn->hide();
    right->addLayout(splits);
    outer->addLayout(right, 1);

    // Hidden while there is no wall, when the big button in the note does the same job. Both lead
    // to OnAddVideoWallClick.
    m_addVideoWallBtn->hide();
    connect(m_addVideoWallBtn, &QPushButton::clicked, this, &PageVideoWall::OnAddVideoWallClick);
    connect(bigBtn, &QPushButton::clicked, this, &PageVideoWall::OnAddVideoWallClick);
    connect(m_selectWallBtn, &QPushButton::clicked, this, &PageVideoWall::OnShowWallListClick);
    connect(m_switchDecoderBtn, &QPushButton::clicked, this, &PageVideoWall::OnSwitchDecoderClick);
    connect(m_grpEdt, &QLineEdit::textChanged, this, &PageVideoWall::OnSearchTextChanged);
}

// --- Groups -------------------------------------------------------------------------------------

void PageVideoWall::BuildGroupTree()
{
    // Fetches the groups, strips the items that do not belong on this page, drops groups left
    // empty, and then replaces the content of the tree. Item states are set last, since
    // RefreshItemStatus looks for nodes that InitData has created.
    auto groups = Make<IVMSList>();
    DornGetGroupList(Server(), groups.Get(), 0);
    QList<IVMSData*> drop;
    for (IVMSData* d : groups->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        if (!g)
            continue;
        FilterGroupChannels(g);
        if (g->GetID() != DefaultGroupId && g->GetVideoItemCount() == 0)
            drop.append(d);
    }
    auto shown = Make<IVMSList>();
    for (IVMSData* d : groups->GetTable())
        if (!drop.contains(d))
            shown->Add(d);
    // A later data initialisation fills an emptied tree.
    QList<KelRefPtr<IVMSData>> old;
    // The old groups are collected before any is removed, because removal shifts the rows being
    // walked. The retained references keep each group alive while it is taken out.
    for (int r = 0; r < m_tree->TreeModel()->rowCount(m_tree->RootIndex()); ++r)
        if (IVMSData* g = m_tree->TreeModel()->NodeByIndex(m_tree->TreeModel()->index(r, 0, m_tree->RootIndex())))
            old.append(KelRefPtr<IVMSData>::Retain(g));
    for (const KelRefPtr<IVMSData>& g : old)
        m_tree->RemoveGroup(g.Get());
    m_tree->SetItemTypes(DornGroupTreeView::VideoItems);
    m_tree->InitData(shown.Get());
    // The tree is rebuilt on later initialisations, so the delegate is created only when none of
    // this type is in place.
    if (!m_tree->itemDelegate() || !qobject_cast<VMSDelegate*>(m_tree->itemDelegate()))
        m_tree->setItemDelegate(new VMSDelegate(m_tree, m_tree, true));
    for (IVMSData* d : shown->GetTable())
        RefreshGroupStatus(VMSDataCast<IVMSDataGRP>(d));
}

// Removes items whose device is a decoder, and items of cloud devices with a login type other than
// 4. Decoders are offered in the add dialog's tree instead.
void PageVideoWall::FilterGroupChannels(IVMSDataGRP* group)
{
    if (!group)
        return;
    // Ids are noted first and deleted afterwards: deleting inside the loop would move later items
    // to lower indexes and skip some.
    QList<unsigned> noted;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            continue;
        auto dev = Make<IVMSDataDEV>();
        // An item whose device cannot be fetched stays in the group, as nothing is known that
        // would rule it out.
        if (DornGetDev(Server(), item->GetDevId(), dev.Get()) != 0)
            continue;
        if (dev->GetType() == IVMSDataDEV::Decoder || (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4))
            noted.append(item->GetID());
    }
    for (unsigned id : noted)
        group->DeleteItem(VMSType::GroupVideoItem, id);
}

void PageVideoWall::RefreshGroupStatus(IVMSDataGRP* group)
{
    // Without a root the model holds no nodes to update.
    if (!group || !m_tree->TreeModel()->GetRoot(false))
        return;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        RefreshItemStatus(group->GetVideoItemByIndex(i));
}

// Takes an item from a freshly fetched group and finds its counterpart in the tree's own
// hierarchy. An item that the tree does not show, such as a filtered one, has no node and is
// ignored.
void PageVideoWall::RefreshItemStatus(IVMSData* object)
{
    auto* item = dynamic_cast<IVMSDataGRPItem*>(object);
    auto* root = VMSDataCast<IVMSDataHIR>(m_tree->TreeModel()->GetRoot(false));
    IVMSDataHIR* node = root && item ? root->Child(item, false, true) : nullptr;
    if (!node)
        return;
    // The node's status counts from one lower than the item's state: state 1 becomes status 0. The
    // viewport is repainted because the node is changed directly, past the model.
    node->SetChnStatus(item->GetState() - 1);
    m_tree->viewport()->update();
}

void PageVideoWall::OnSearchTextChanged(const QString& text)
{
    // The typed text is taken literally: a group is "without the text" when its name does not
    // hold it, whatever characters it has.
    const QRegularExpression without(QStringLiteral("^((?!%1).)*$").arg(QRegularExpression::escape(text)),
                                     QRegularExpression::CaseInsensitiveOption);
    // The pattern matches names without the text, so a failed match means a hit: "cam" typed
    // against "CAM 1" gives no match, and the group counts as found. Empty text finds every
    // non-empty name.
    QAbstractItemModel* model = m_tree->model();
    const QModelIndex root = m_tree->RootIndex();
    for (int g = 0; g < model->rowCount(root); ++g) {
        const QModelIndex group = model->index(g, 0, root);
        const bool groupMatches = !without.match(group.data(Qt::DisplayRole).toString()).hasMatch();
        bool anyShown = false;
        for (int c = 0; c < model->rowCount(group); ++c) {
            const QModelIndex chn = model->index(c, 0, group);
            // The user role carries the object's address as an integer. When it is not a group
            // item, the displayed text serves as the name.
            auto* object = reinterpret_cast<IVMSData*>(quintptr(chn.data(Qt::UserRole).toLongLong()));
            auto* item = dynamic_cast<IVMSDataGRPItem*>(object);
            const QString name = item ? item->GetName() : chn.data(Qt::DisplayRole).toString();
            // Channel names are compared with case, unlike the group names above.
            const bool shown = name.contains(text, Qt::CaseSensitive);
            m_tree->setRowHidden(c, group, !shown);
            anyShown = anyShown || shown;
        }
        // A group stays visible through its own name or through a channel that is shown, so a
        // channel hit is never lost under a hidden parent.
        m_tree->setRowHidden(g, root, !(groupMatches || anyShown));
    }
}

int PageVideoWall::OnServerReady(VMSAppEvent*)
{
    return 0;
}

int PageVideoWall::OnDataInitEvent(VMSAppEvent* event)
{
    // Only an initialisation that includes groups rebuilds the tree and reloads the walls. The
    // splash message and the base class handling below happen for other events as well.
    if (event && event->HasId(VMSCategory::Group)) {
        BuildGroupTree();
        LoadWallConfig();
    }
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K9304_Wall_VideoWall")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int PageVideoWall::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    switch (event->GetSingleId()) {
    case VMSCategory::Group: return GroupChanged(event);
    case VMSCategory::Channel: return ChannelChanged(event);
    default: return 0;
    }
}

int PageVideoWall::GroupChanged(VMSAppEvent* event)
{
    auto* given = VMSDataCast<IVMSDataGRP>(event->GetData());
    if (!given)
        return -1;
    // Adopt takes over the returned reference, so the filtered group is released on each way out
    // of this method.
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(given->FilterZeroChannel(true));
    if (!group)
        return -1;
    switch (event->GetCode()) {
    case 0:
        FilterGroupChannels(group.Get());
        // The same rule as in BuildGroupTree: a group without video items is not added unless it
        // is the default one.
        if (group->GetID() != DefaultGroupId && group->GetVideoItemCount() == 0)
            return -1;
        m_tree->AddGroup(group.Get());
        RefreshGroupStatus(group.Get());
        break;
    case 1:
        if (m_tree->ContainsGroup(group.Get()))
            m_tree->RemoveGroup(group.Get());
        break;
    case 2: {
        FilterGroupChannels(group.Get());
        auto* old = dynamic_cast<IVMSData*>(event->GetSecond());
        if (!old)
            return -1;
        // Replaced in place of the old object, then the states are set again because the nodes now
        // come from the new group.
        m_tree->ReplaceGroup(old, group.Get(), true);
        RefreshGroupStatus(group.Get());
        break;
    }
    default:
        break;
    }
    return 0;
}

int PageVideoWall::ChannelChanged(VMSAppEvent* event)
{
    // Only code 2, a change to an existing channel, alters a status; adding and removing reach the
    // tree through group events.
    if (event->GetCode() != 2)
        return 0;
    if (!event->GetSecond() || !event->GetData())
        return -1;
    const unsigned channelId = event->GetData()->GetID();
    auto groups = Make<IVMSList>();
    DornGetGroupList2(Server(), groups.Get(), 0);
    // A channel may lie in several groups, so the search does not stop at the first hit.
    for (IVMSData* d : groups->GetTable())
        if (auto* g = VMSDataCast<IVMSDataGRP>(d))
            if (IVMSDataGRPVideoItem* item = g->GetVideoItem(channelId))
                RefreshItemStatus(item);
    return 0;
}

// --- Walls --------------------------------------------------------------------------------------

VideoWallPtr PageVideoWall::Find(int wid, int* index) const
{
    // The index is written only on a hit, so a caller's start value, such as the -1 in
    // OnWallDelete, survives a miss. The returned shared pointer keeps the wall alive after it
    // leaves the list.
    for (int i = 0; i < m_walls.size(); ++i)
        if (m_walls[i]->id == wid) {
            if (index)
                *index = i;
            return m_walls[i];
        }
    return nullptr;
}

void PageVideoWall::LoadWallConfig()
{
    // A later data initialisation reads the file anew into an empty list.
    while (!m_walls.isEmpty()) {
        m_walls.removeLast();
        // After removeLast the new size equals the index just removed: with three walls it is 2,
        // which is the list view's last row.
        m_wallList->RemoveAt(m_walls.size());
    }
    // Wall ids given out by this page start at 1, so 0 means that no wall is applied. Without this
    // reset OnWallApply would skip a reloaded wall that has the former id.
    m_current = 0;
    for (const VideoWallPtr& wall : WallConfigFile::Load(m_wallFile)) {
        m_walls.append(wall);
        m_wallList->AddWall(wall);
        ShowWallArea();
    }
    if (!m_walls.isEmpty())
        OnWallApply(m_walls.first()->id);
}

void PageVideoWall::SaveWallConfig()
{
    WallConfigFile::Save(m_wallFile, m_walls);
}

void PageVideoWall::ShowWallArea()
{
    if (!m_walls.isEmpty()) {
        // The view is created with the first wall and then only hidden and shown, so the saving
        // connection is made once.
        if (!m_wallView) {
            m_wallView = new DecoderView(this);
            m_wallView->setObjectName(QStringLiteral("wallView"));
            // A screen split anew or a window bound or cleared by the operator: the wall file
            // keeps it, so that the layout comes back after a restart.
            connect(m_wallView, &DecoderView::cellChanged, this, [this] { SaveWallConfig(); });
        }
        m_wallView->show();
        // The note leaves the cell before the view enters it; otherwise both would share (0, 0).
        m_gridLayout->removeWidget(m_infoWidget);
        m_infoWidget->hide();
        m_gridLayout->addWidget(m_wallView, 0, 0);
        m_addVideoWallBtn->show();
    } else {
        m_addVideoWallBtn->hide();
        if (m_wallView) {
            m_gridLayout->removeWidget(m_wallView);
            m_wallView->hide();
        }
        m_gridLayout->addWidget(m_infoWidget, 0, 0, Qt::AlignCenter);
        m_infoWidget->show();
    }
}

// A set m_runDialog takes the place of exec. It must return only when the dialog is finished,
// because callers read the outcome right afterwards.
void PageVideoWall::RunDialog(PageAddVideoWall& dialog)
{
    if (m_runDialog)
        m_runDialog(dialog);
    else
        dialog.exec(INFRA::ShowWaitClose);
}

void PageVideoWall::OnAddVideoWallClick()
{
    // The new id follows that of the last wall: after a list ending in 3 comes 4.
    const int id = m_walls.isEmpty() ? 1 : m_walls.last()->id + 1;
    auto wall = std::make_shared<VideoWall>();
    wall->id = id;
    wall->name = QStringLiteral("Video Wall %1").arg(id);
    {
        PageAddVideoWall dialog(id, this);
        dialog.SetWallName(wall->name);
        dialog.SetWall(wall);
        RunDialog(dialog);
        // The wall joins the lists only now, so a cancelled dialog leaves no trace. The record is
        // judged through the local pointer, since a cancel drops the dialog's own.
        if (dialog.Result() == 1 && !wall->cells.isEmpty()) {
            m_wallList->AddWall(wall);
            m_walls.append(wall);
            ShowWallArea();
            SaveWallConfig();
        }
    }
    // The first wall is applied without being asked for. If it was there before and is already
    // current, OnWallApply returns at once.
    if (m_walls.size() == 1)
        OnWallApply(m_walls.first()->id);
}

// Takes the wall out of the vector and the list view at the same index, then applies the last
// remaining wall or goes back to the note. The file is written at the end, when the list is final.
void PageVideoWall::OnWallDelete(int wid)
{
    int i = -1;
    if (VideoWallPtr wall = Find(wid, &i)) {
        // The screens of the applied wall let go of its cells first.
        if (wid == m_current && m_wallView)
            m_wallView->ClearChildren();
        m_walls.removeAt(i);
        m_wallList->RemoveAt(i);
        if (wid == m_current)
            m_current = 0;
    }
    if (!m_walls.isEmpty()) {
        OnWallApply(m_walls.last()->id);
    } else {
        ShowWallArea();
        m_selectWallBtn->setFullText(tr("K9307_Wall_SelectVideoWall"));
        m_current = 0;
        // Nothing is left to poll. OnWallApply starts a timer again with the next wall.
        if (m_timer >= 0) {
            killTimer(m_timer);
            m_timer = -1;
        }
    }
    SaveWallConfig();
}

void PageVideoWall::OnWallUpdate(int wid)
{
    VideoWallPtr wall = Find(wid);
    if (!wall)
        return;
    {
        PageAddVideoWall dialog(wid, this);
        // Given before SetWall on purpose: the dialog has no record yet, so this default text does
        // not overwrite the wall's stored name.
        dialog.SetWallName(QStringLiteral("Video Wall %1").arg(wid));
        dialog.SetWall(wall, true);
        RunDialog(dialog);
    }
    ShowWallArea();
    // The screens show the wall anew, also when it is the applied one.
    if (wid == m_current) {
        if (m_wallView)
            m_wallView->ClearChildren();
        // OnWallApply refuses the id that is already current, so it is reset to force the edited
        // wall back onto the screens.
        m_current = 0;
    }
    OnWallApply(wid);
}

// Does nothing for an unknown id or the wall already shown; callers that want a repeat set
// m_current to 0 first. The screens are filled here, while the decoders are asked in the
// background.
void PageVideoWall::OnWallApply(int wid)
{
    VideoWallPtr wall = Find(wid);
    if (!wall || wid == m_current)
        return;
    // The timer is stopped here and started anew at the end, so the new wall gets a full 3000 ms
    // before its first poll.
    if (m_timer >= 0) {
        killTimer(m_timer);
        m_timer = -1;
    }
    m_wallList->MarkApplied(wid);
    ShowWallArea();
    m_wallView->ClearChildren();
    m_wallView->LayoutGrid(wall->columns, wall->rows);
    // If two cells claim the same position, the first in the record wins. Cells with a position
    // beyond the grid find no screen below and are not shown.
    QMap<uint32_t, WallCellPtr> byPosition;
    for (const WallCellPtr& c : qAsConst(wall->cells))
        if (c && !byPosition.contains(c->position))
            byPosition.insert(c->position, c);
    // The screens get their cells at once; each decoder of the wall is brought to them on its
    // worker lane, one request for all its screens, and the screens follow its answer.
    QMap<uint32_t, QVector<DecoderView*>> byDecoder;
    for (DecoderView* screen : m_wallView->Children()) {
        screen->SetCell(nullptr);
        const WallCellPtr cell = byPosition.value(uint32_t(screen->Index()));
        if (!cell)
            continue;
        screen->SetCell(cell);
        byDecoder[cell->decoderId].append(screen);
    }
    // Answers carry the round they were asked in. If one wall is applied in round 4 and another in
    // round 5, late answers of round 4 no longer match and are dropped.
    const int round = ++m_applyRound;
    for (auto it = byDecoder.constBegin(); it != byDecoder.constEnd(); ++it)
        ApplyOnDecoder(round, it.key(), *wall, it.value());
    m_current = wid;
    m_selectWallBtn->setFullText(wall->name);
    m_timer = startTimer(3000, Qt::CoarseTimer);
}

namespace {

// What the apply asks of a decoder for one screen of the wall, and what it found.
struct ScreenApply
{
    int position = 0; // 1-based screen
    // Position, output, split and sources are copied from the cell so that the worker touches no
    // widget or cell. The worker fills in the fields further down.
    uint32_t outputId = 0;
    uint32_t splitMode = 0;
    QMap<int, uint32_t> sources;
    // Found:
    bool reached = false; // the decoder's wall record holds the screen
    uint32_t windowId = 0;
    bool split = false;   // the window shows the split (kept or set anew)
    QVector<int> bound;   // windows given their source again
};

// Turns a split mode into its window count: 0 gives 1, 1 gives 4, 2 gives 9, 3 gives 16 and 4
// gives 8. An unknown mode gives 0, so loops over its windows do not run.
int WindowsOf(uint32_t splitMode)
{
    static const int windows[5] = {1, 4, 9, 16, 8};
    return splitMode <= 4 ? windows[splitMode] : 0;
}

// The decoder's side of an apply (a worker): its wall gets the wall's layout unless it has it
// already (the client may have been restarted, the decoder not), windows that no screen of the
// wall uses are emptied, each screen's output goes to its window, the split is kept when the
// decoder shows it already and set anew otherwise, and windows that lost their source get it
// again.
void ApplyOnDecoderWorker(unsigned decoderId, int rows, int columns, QVector<ScreenApply>* screens)
{
    const QByteArray url = DecoderCalls::CgiUrl(decoderId);
    // A decoder that stops answering part-way is asked nothing more: each further call would wait
    // out its time-out, and what the operator asks of the decoder waits behind them.
    bool silent = false;
    // Each request goes through here except BindChannel, which checks and sets the same flag
    // itself. Once silent, later calls report a time-out at once without contacting the decoder.
    auto call = [&](const std::function<int(KEL_CGI)>& c) {
        if (silent)
            return int(KelDeviceError::TimedOut);
        const int rc = DecoderCalls::On(url, c);
        silent = rc == KelDeviceError::TimedOut;
        return rc;
    };
    KelCGIWallConfig config{};
    if (call([&](KEL_CGI cgi) { return KelCGIGetWallConfig(cgi, &config); }) != 0) {
        qCDebug(lcVideoWall) << "no wall configuration from decoder" << decoderId;
        return;
    }
    if (config.count0 != rows || config.count1 != columns) {
        call([&](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, rows, columns); });
        // Read again after the layout change, because the window ids of the old layout may no
        // longer hold.
        config = KelCGIWallConfig{};
        if (call([&](KEL_CGI cgi) { return KelCGIGetWallConfig(cgi, &config); }) != 0)
            return;
    }
    QVector<KelCGIWallWindowEntry> windows;
    call([&](KEL_CGI cgi) { return DecoderCalls::Windows(cgi, &windows); });
    // Holds zero-based record numbers, while positions count from 1: on a wall of 2 rows and 3
    // columns, position 5 is record 4 and position 7 is left out.
    QSet<int> used;
    for (const ScreenApply& s : qAsConst(*screens))
        if (s.position >= 1 && s.position <= rows * columns)
            used.insert(s.position - 1);
    call([&](KEL_CGI cgi) { return DecoderCalls::UnbindAll(cgi, config, used); });
    // Brings the local copy in line with the unbinding just requested, without reading the
    // configuration once more.
    for (int i = 0; i < 100; ++i)
        if (!used.contains(i))
            config.records[i].source = -1;
    for (ScreenApply& s : *screens) {
        // Records are indexed by position less one, and the bounds check keeps the index within
        // the 100 entries. A screen passed over here stays "not reached", and the answer leaves it
        // alone.
        const int record = s.position - 1;
        if (record < 0 || record >= 100)
            continue;
        s.reached = true;
        s.windowId = uint32_t(config.records[record].windowId);
        const int windowId = int(s.windowId);
        // Binding the output is skipped when the window already has it, so a picture that is
        // running is not disturbed.
        const bool shown = config.records[record].source == int(s.outputId);
        if (!shown)
            call([&](KEL_CGI cgi) { return KelCGIBindOutputToWall(cgi, int(s.outputId), windowId); });
        const KelCGIWallWindowEntry* entry = nullptr;
        for (const KelCGIWallWindowEntry& e : qAsConst(windows))
            if (uint32_t(e.windowId) == s.windowId)
                entry = &e;
        // Kept only if the output was already there and the split agrees. With no entry for the
        // window, its state is unknown and the split is set anew.
        if (shown && entry && uint32_t(entry->splitMode) == s.splitMode) {
            // The decoder shows the screen as it was left; a source the record does not know
            // (left by another wall) goes.
            for (int window = 1; window <= WindowsOf(s.splitMode); ++window)
                if (entry->states[window - 1].state != 0 && !s.sources.contains(window))
                    call([&](KEL_CGI cgi) { return KelCGISetClearWindow(cgi, 0, windowId, window); });
        } else {
            const int split = int(s.splitMode);
            if (call([&](KEL_CGI cgi) { return KelCGISetPreviewMode(cgi, windowId, split); }) != 0)
                continue;
            // A split set anew makes the states read earlier stale. Without the entry, the loop
            // below binds each source again instead of trusting them.
            entry = nullptr;
        }
        s.split = true;
        // Windows whose source the decoder lost get it again.
        for (auto it = s.sources.constBegin(); it != s.sources.constEnd(); ++it) {
            // A source outside the split is passed over: with mode 1 there are four windows, so
            // one noted for window 6 is not bound.
            if (it.key() < 1 || it.key() > WindowsOf(s.splitMode))
                continue;
            // With a kept split, only windows whose state is 0 get their source again; the others
            // are still running.
            if (silent || (entry && entry->states[it.key() - 1].state != 0))
                continue;
            const int rc = DecoderCalls::BindChannel(decoderId, windowId, it.key(), it.value());
            silent = rc == KelDeviceError::TimedOut;
            if (rc == 0)
                s.bound.append(it.key());
        }
    }
}

} // namespace

// Copies what the worker needs while still on the page's side, posts it to the decoder's lane and
// takes the findings back. Each screen passed in must have a cell, as the cells are read without a
// check.
void PageVideoWall::ApplyOnDecoder(int round, unsigned decoderId, const VideoWall& wall, const QVector<DecoderView*>& screens)
{
    // Held by both callbacks, so the data outlives this method. The same index i links it with
    // views and cells.
    auto asked = std::make_shared<QVector<ScreenApply>>();
    // These pointers turn null when a screen is destroyed before the answer arrives.
    QVector<QPointer<DecoderView>> views;
    QVector<WallCellPtr> cells;
    for (DecoderView* screen : screens) {
        ScreenApply s;
        s.position = screen->Index();
        s.outputId = screen->Cell()->outputId;
        s.splitMode = screen->Cell()->splitMode;
        s.sources = screen->Cell()->sources;
        asked->append(s);
        views.append(screen);
        cells.append(screen->Cell());
    }
    const int rows = wall.rows, columns = wall.columns;
    DecoderRequests::Post(
        decoderId, [decoderId, rows, columns, asked] { ApplyOnDecoderWorker(decoderId, rows, columns, asked.get()); }, this,
        [this, round, asked, views, cells] {
            // Another wall applied since, or this one again: that apply decides.
            if (round != m_applyRound)
                return;
            for (int i = 0; i < asked->size(); ++i) {
                const ScreenApply& s = asked->at(i);
                DecoderView* screen = views[i];
                // A screen that is gone, has been given another cell since, or was not found on
                // the decoder is left as it is.
                if (!screen || screen->Cell() != cells[i] || !s.reached)
                    continue;
                // The cell is shared with the wall record, so the window id found here is known
                // there too.
                cells[i]->windowId = s.windowId;
                if (s.split)
                    screen->ShowApplied(int(s.splitMode), s.bound);
            }
        });
}

// Ticks of other timers are ignored, as is a late one from a timer that has been replaced.
void PageVideoWall::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    PollScreens();
}

void PageVideoWall::PollScreens()
{
    if (!Find(m_current) || !m_wallView)
        return;
    // A decoder that has not answered what it was asked before is not polled this time: the lane
    // of a silent decoder does not fill up with polls in front of what the operator asks.
    QSet<unsigned> busy;
    // All decoders are checked before the first poll starts. Otherwise a poll started for one
    // screen could make the next screen on the same decoder look busy.
    for (DecoderView* screen : m_wallView->Children())
        if (screen->Cell() && DecoderRequests::Pending(screen->Cell()->decoderId) > 0)
            busy.insert(screen->Cell()->decoderId);
    for (DecoderView* screen : m_wallView->Children())
        if (screen->Cell() && !busy.contains(screen->Cell()->decoderId))
            screen->StartPoll();
}

void PageVideoWall::OnShowWallListClick()
{
    // Without a wall there is nothing to choose: no empty list is drawn over the page.
    if (m_walls.isEmpty())
        return;
    // The list is a child of the page like the grid widget, so the grid's position can be used
    // directly to lay it over the wall area. It is raised because the wall view may have been
    // created after it.
    m_wallList->show();
    m_wallList->setFocus();
    m_wallList->raise();
    m_wallList->move(m_gridWidget->pos());
    m_wallList->setFixedWidth(m_gridWidget->width());
}

void PageVideoWall::OnWallSplit()
{
    if (!m_wallView)
        return;
    DecoderView* screen = m_wallView->SelectedChild();
    if (!screen)
        return;
    // Maps the button order 1, 4, 8, 9, 16 to the split modes known to WindowsOf: the third button
    // has index 2 and picks mode 4, which is eight windows.
    static const int modes[5] = {0, 1, 4, 2, 3};
    // The sender tells which button was clicked; called any other way, the index is -1 and nothing
    // happens.
    const int i = m_splitBtns.indexOf(qobject_cast<QPushButton*>(sender()));
    if (i >= 0)
        screen->SetSplitMode(modes[i]);
}

void PageVideoWall::OnSwitchDecoderClick()
{
    // A checkable button has already toggled when clicked arrives, so isChecked gives the new
    // state.
    DecoderView::SetDecodingOnSelected(m_wallView, m_switchDecoderBtn->isChecked());
}
