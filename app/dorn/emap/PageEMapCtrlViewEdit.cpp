// The e-map page's editing and panels: adding, changing and deleting maps and saving, the
// preview and edit modes, the overview of maps, the tree filter and the live previews.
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

namespace {
// Set once ShowOverviewPanel has built the scene for the first time. Later openings just move the
// highlight, and OnOverviewRefresh rebuilds without looking at this flag.
bool s_overviewBuilt = false;
} // namespace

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
    // A null rectangle makes copy() take the whole image.
    const QPixmap pixmap = QPixmap::fromImage(image.copy(QRect()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Whatever format the chosen file had, the map stores JPG. ShowMap decodes with that format
    // name fixed, so the two must change together.
    if (!pixmap.save(&buffer, "JPG", -1))
        return false;
    // The picture is kept as base64 text inside the map object. ShowMap reverses this with
    // BASE64Decode before it loads the image.
    map->Data().BASE64Encode(bytes);
    // Width and height come from the decoded image, in pixels, and are set after encoding has
    // succeeded, so a failed call leaves the map's size untouched.
    map->SetWidth(image.width());
    map->SetHeight(image.height());
    return true;
}

// Creates a map in the tree's current group from what the operator enters in the dialog. The group
// right is tested before the dialog opens, and the name before the picture is read, so nothing is
// stored until every check has passed. Cancelling returns false without a message.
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
    // The new map is tied to the group that was current before the dialog opened.
    map->InsertGrpids(unsigned(groupId));
    if (DornCreateEMap(Server(), map.Get()) != 0) {
        Notify(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1);
        return false;
    }
    return true;
}

// Changes the map behind the shown binder. The binder gives the map id, the stored map fills the
// dialog, and the answers go into a copy that is written back. A missing group, binder or map ends
// the call before any dialog appears.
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
    // The edits go into a copy, so values the dialog does not offer are carried over from the
    // stored map.
    map->Copy(stored.Get(), 1);
    // A path of "#" means no new picture was chosen, and the copied picture data then stays as it
    // is. Any other path is read and encoded again.
    if (dlg.m_picPath != QLatin1String("#")) {
        // The copied picture has to go before the new one is encoded into the same buffer.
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

// Removes the shown map after a confirmation: first the map, then its binder, then the group's
// link to that binder. The binder must be read before it is deleted, because it is what holds the
// map id.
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
        // A binder may have no map, in which case its map id is not positive and just the binder
        // is deleted.
        if (binder->GetMapId() > 0)
            DornDeleteEMap(Server(), unsigned(binder->GetMapId()));
        DornDeleteEMapBinder(Server(), unsigned(m_binderId));
    }
    auto group = Make<IVMSDataGRP>();
    if (DornGetGroup(Server(), unsigned(m_groupId), group.Get()) != 0)
        return false;
    // Binder id 0 stands for no map; ShowMap clears the view for it. Without this step the group
    // would still point to the deleted binder.
    group->SetEMapBinderID(0);
    return DornModifyGroup(Server(), group.Get()) == 0;
}

// Writes the items now on the map view into the binder. The stored binder is read first because it
// serves twice: as the base of the copy that is saved, and as the source of points that were
// withheld from this user.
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
    // The copied points are dropped and rebuilt from the view, otherwise items the user removed
    // would be saved again.
    binder->ClearItems();
    for (EMapItem* item : m_mapView->items()) {
        // The sector's width is stored halved: a sector 120 wide is saved as 60.
        EMapPointItem p(unsigned(item->itemId()), unsigned(item->groupId()), item->position().x(),
                        item->position().y(), 0, item->sector()->startAngle(), item->sector()->endAngle(),
                        item->sector()->width() / 2);
        // The item types are the kinds AddMapItem uses: 1 for a camera, 2 for an alarm input and 3
        // for a hot zone. Other types are not saved.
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
        // Three tests must hold: the group still has the camera, the user may not use it, and the
        // view does not show it. The last one prevents a second copy of a point that the loop over
        // the view has already added.
        if (group->GetVideoItem(p.id) && !MayUse(p.id, p.groupId, false) && !m_mapView->findItem(int(p.id), 1))
            binder->AddVideoChn(p);
    }
    for (int i = 0; group && i < stored->GetAlarmPortCount(); ++i) {
        const EMapPointItem p = stored->FindAlarmPortByIndex(i);
        // The same rule for alarm inputs, with true as MayUse's last argument and 2 as the view's
        // kind.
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
    // RefreshMode reads this flag, so it has to be set before the call.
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

// Brings map, buttons and view in line with m_editMode. Switching to preview reloads the binder
// from the store, which moves shown items back to their stored places; switching to edit keeps the
// view as it is.
void PageEMapCtrlView::RefreshMode()
{
    if (!m_editMode)
        ShowMap(m_binderId, false);
    // Tested after ShowMap, which may have cleared the map and set m_binderId to 0. Without a map
    // there is nothing to edit, so the buttons stay hidden even in edit mode.
    ShowEditButtons(m_editMode && m_binderId > 0);
    ApplyEditMode();
}

void PageEMapCtrlView::ShowEditButtons(bool visible)
{
    // The casts give the list one element type, since the buttons are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(m_btnModify), static_cast<QWidget*>(m_btnDelete),
                       static_cast<QWidget*>(m_btnAddArea), static_cast<QWidget*>(m_btnDelArea),
                       static_cast<QWidget*>(m_btnSave)})
        w->setVisible(visible);
    // This button stays hidden whatever the argument says.
    m_btnEditArea->hide();
    FitBarButtons();
}

void PageEMapCtrlView::ApplyEditMode()
{
    m_mapView->setEditMode(m_editMode);
}

void PageEMapCtrlView::OnOverview()
{
    // isVisibleTo() tells whether the panel would show if the page did, so the toggle also works
    // while the page itself is hidden.
    if (m_widgetOverview->isVisibleTo(this))
        ShowMapPanel();
    else
        ShowOverviewPanel();
}

// Swaps the overview for the map. ShowMap calls this as well, so opening a map from the overview
// closes the overview.
void PageEMapCtrlView::ShowMapPanel()
{
    m_widgetOverview->hide();
    m_widgetMap->show();
    m_btnPreview->show();
    m_btnEdit->show();
    ShowEditButtons(m_editMode && m_binderId > 0);
    m_btnOverview->setFullText(tr("K0120_EmOverview"));
    // ShowEditButtons has already fitted the bar, but the overview button's text has changed
    // since, so it is fitted once more.
    FitBarButtons();
}

// Swaps the map for the overview. The editing and mode buttons act on a single map and are hidden
// here; ShowMapPanel brings them back according to the current mode.
void PageEMapCtrlView::ShowOverviewPanel()
{
    m_widgetMap->hide();
    m_overview->move(0, 0);
    m_widgetOverview->show();
    // The overview is sized by hand to its container, here and again in resizeEvent.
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
    // BuildOverview sets the highlight on maps that have their own entry in the graph. This pass
    // also covers nodes that were created just as parents.
    MarkCurrentOverviewNode();
}

void PageEMapCtrlView::OnOverviewNav(EmGalleryItem* node)
{
    if (!node)
        return;
    const int binderId = node->data(EmGalleryItem::BinderRole).toInt();
    // A map picked in the overview starts a new trail. With a history of [5, 7], picking 9 clears
    // it and ShowMap then leaves [9].
    m_history.clear();
    OpenMap(binderId);
}

// Searches the scene by the binder id stored under BinderRole. The result is null while the
// overview has no node for that map.
EmGalleryItem* PageEMapCtrlView::FindOverviewNode(int binderId) const
{
    for (EmGalleryItem* node : m_overview->GetView()->Nodes()) {
        if (node->data(EmGalleryItem::BinderRole).toInt() == binderId)
            return node;
    }
    return nullptr;
}

// Draws the map graph: one node for a binder and one edge for a pair of linked maps. Nodes are
// created when first mentioned, as an entry or as a parent. If map 4 with parent 2 comes before
// map 2, node 2 is made for the edge and found again when its own entry is reached.
void PageEMapCtrlView::BuildOverview()
{
    EmGalleryView* view = m_overview->GetView();
    view->ClearScene();
    auto nodeFor = [&](int binderId) {
        EmGalleryItem* node = FindOverviewNode(binderId);
        if (!node) {
            node = view->NewNode();
            const QString name = BinderMapName(binderId);
            // A binder without a map name keeps the node's initial text.
            if (!name.isEmpty())
                node->SetName(name);
            // FindOverviewNode recognises the node by this value, which is what keeps nodeFor from
            // creating a second one.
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
            // An edge found at both ends already links the two maps. A parent listed twice, or two
            // maps linking to each other, therefore gives one line.
            bool shared = false;
            for (EmGalleryEdge* e : from->Edges())
                shared = shared || node->Edges().contains(e);
            if (!shared)
                view->AddSceneItem(view->NewEdge(from, node));
        }
    }
    // The arrangement comes last, when the nodes and edges are all in the scene.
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
    // Without a first row the tree is empty and there is nothing to filter.
    const QModelIndex start = m_treeModel->index(0, 0, root);
    if (!start.isValid())
        return;
    // The typed text is matched literally: pattern characters have no meaning here.
    const QString escaped = QRegularExpression::escape(text);
    // Hides the rows below a group that do not match and tells whether an item did. The binder row
    // does not count towards the result, so it cannot keep a group visible by itself. An empty
    // text is contained in any name and shows all items.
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
    // The lookahead makes this match names that do not contain the text. For "gate", the group
    // "Yard" is found here, while "Main gate" is left to the second search. The -1 asks for all
    // hits instead of the first.
    const QModelIndexList without = m_treeModel->match(start, Qt::DisplayRole, QStringLiteral("^((?!%1).)*$").arg(escaped),
                                                       -1, Qt::MatchRegularExpression);
    for (const QModelIndex& g : without) {
        if (g.parent() != root)
            continue;
        const bool any = filterChildren(g);
        // A group whose own name does not match stays visible as long as an item below it does.
        m_tree->setRowHidden(g.row(), root, !any);
    }
    // MatchContains compares plain text, so the unescaped input is right here.
    const QModelIndexList with = m_treeModel->match(start, Qt::DisplayRole, text, -1, Qt::MatchContains);
    for (const QModelIndex& g : with) {
        if (g.parent() != root)
            continue;
        filterChildren(g);
        // A group whose name matches is shown whatever its rows do, though the rows are still
        // filtered by their own names.
        m_tree->setRowHidden(g.row(), root, false);
    }
}

// --- Live preview -------------------------------------------------------------------------

QPoint PageEMapCtrlView::PreviewPlace(const QPoint& pos, const QSize& size)
{
    // At the click point, moved in as far as needed to stay whole on the screen of the click.
    QScreen* screen = QGuiApplication::screenAt(pos);
    // screenAt() returns null for a point outside all screens; the primary screen is then used,
    // and without any screen the point is returned unchanged.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pos;
    const QRect room = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. With a room from 0 to 1919 and a
    // window 400 wide, a click at 1700 gives 1919 + 1 - 400 = 1520. The outer qMax keeps the left
    // edge in view when the window is wider than the room.
    const int x = qMax(room.left(), qMin(pos.x(), room.right() + 1 - size.width()));
    const int y = qMax(room.top(), qMin(pos.y(), room.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

// Opens a small live window for a camera at the click point. A window already showing the same
// item and device is reused and moved; otherwise a new one is made, within the limit of
// MaxPreviews.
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
            // Moved after it is shown, because frameGeometry() includes the window frame just from
            // then on.
            dlg->move(PreviewPlace(pos, dlg->frameGeometry().size()));
            dlg->raise();
            dlg->activateWindow();
            return;
        }
    }
    // New windows are added at the back, so the front one is the oldest and makes room. Reusing a
    // window does not change its position in this queue.
    if (int(m_previews.size()) >= MaxPreviews) {
        delete m_previews.front();
        m_previews.pop_front();
    }
    // The window has no parent, so Qt does not delete it with the page. It is owned through
    // m_previews and deleted either above or in DeletePreviewDialogs.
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

// Hides the live windows without deleting them, so that OnUISettled can bring them back.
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
        // A hidden window that reports itself idle stays hidden.
        if (dlg->isHidden() && !dlg->IsIdle())
            dlg->show();
        dlg->raise();
    }
}

// Watches the page's own events and passes them all on to the base class, so nothing is swallowed
// here.
bool PageEMapCtrlView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowActivate)
        OnUISettled();
    // Shown, the buttons have their style's font: measure their texts again.
    if (watched == this && event->type() == QEvent::Show)
        FitBarButtons();
    return INFRA::PageBase::eventFilter(watched, event);
}

// New texts are applied on a language change. A new font or style changes the width of the texts,
// so the bar is fitted again.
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

// The events are switched off first, so that no new alarm starts a blink while blinks, timer and
// preview windows are being cleared away.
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
    // Refreshes the item-to-map indexes that HandleEvents uses to decide which overview nodes
    // flash.
    RebuildItemMapIndex();
}
