/*
 * Shows the server's stored views as a two-level tree, views on top and their channels below, and
 * sends renames and deletions to the server without changing the tree itself. The rows change when
 * the server's notice comes back through OnDataChangeEvent to OnSyncData. A rename spans several
 * events: StartRename opens the editor, the delegate reports the typed text, and the next mouse
 * press seen by eventFilter submits it. Channel and play status live on the tree nodes and are set
 * by walking the channel rows. Most actions work on the tree's current row, so that row must be
 * set before they are called.
 */
#include "preview/PanelView.h"
#include "core/DornLogging.h"

#include "core/VMSAppEvent.h"
#include "core/VMSViewTreeDelegate.h"
#include "preview/DornViewTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSTreeModel.h>

#include <QEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

// Null until the application object exists; it is fetched for each call instead of being stored.
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Callers in this panel pass kind 0 for success and 1 for failure.
void Toast(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind);
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("PanelView", key);
}

} // namespace

void Ui_PanelView::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("PanelView"));
    form->resize(243, 220);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(3);
    verticalLayout->setContentsMargins(6, 6, 6, 6);
    lineEditSearch = new LineEditIgnoreDrop(form);
    lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    treeViewView = new DornViewTreeView(form);
    treeViewView->setObjectName(QStringLiteral("treeViewView"));
    treeViewView->setContextMenuPolicy(Qt::CustomContextMenu);
    // No click or key opens an editor by itself; only the explicit edit() in StartRename does.
    treeViewView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalLayout->addWidget(lineEditSearch);
    verticalLayout->addWidget(treeViewView);
}

PanelView::PanelView(QWidget* parent)
    : IVMSDataWidget(parent), DornDispatcher(QStringLiteral("PanelView"), QSet<int>{10}, true), ui(new Ui_PanelView)
{
    ui->setupUi(this);
    ui->lineEditSearch->setPlaceholderText(Tr("K0624_Filter"));
    tree = ui->treeViewView;
    model = tree->Model();
    delegate = new VMSViewTreeDelegate(tree);
    delegate->SetView(tree);
    delegate->SetActionAlign(Qt::AlignRight);
    tree->setItemDelegate(delegate);
    delegate->SetEditWithText(true);
    connect(delegate, &VMSViewTreeDelegate::SignalEditing, this, &PanelView::OnItemEditing);
    connect(delegate, &VMSViewTreeDelegate::SignalEdited, this, &PanelView::OnItemEdited);
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &PanelView::OnTreeAction);
    connect(ui->lineEditSearch, &QLineEdit::textChanged, this, &PanelView::on_lineEditSearch_textChanged);
    // The signal taking a record and the slot taking an index share one name, so qOverload has to
    // pick the slot. The slot then emits the record version for outside listeners.
    connect(tree, &QAbstractItemView::pressed, this, qOverload<const QModelIndex&>(&PanelView::on_treeViewView_pressed));
    connect(tree, &QAbstractItemView::doubleClicked, this,
            qOverload<const QModelIndex&>(&PanelView::on_treeViewView_doubleClicked));
    // A press on any of these widgets must end a running rename, so the same filter watches the
    // tree, its viewport, the search field, the panel and its parent.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    ui->lineEditSearch->installEventFilter(this);
    installEventFilter(this);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

PanelView::~PanelView()
{
    delete ui;
}

int PanelView::LoadData()
{
    LoadViews();
    return 0;
}

// Replaces the tree's content with the server's full list of views.
void PanelView::LoadViews()
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::View, list.Get());
    tree->setUserRole(Qt::UserRole);
    tree->setDragEnabled(true);
    tree->InitData(list.Get());
    tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Costs one server query per channel row, so it runs only when status tracking was switched
    // on, which must happen before loading to have an effect here.
    if (trackChannelStatus)
        for (int i = 0; i < list->GetCount(); ++i)
            RefreshChannelStatus(list->GetDataByIndex(i));
}

// May return a channel's record when a channel row is current. Rename and delete therefore cast
// the result to a view and do nothing if that fails.
IVMSData* PanelView::GetCurrentData() const
{
    if (model->rowCount() == 0)
        return nullptr;
    return tree->RecordAt(tree->currentIndex());
}

void PanelView::SetActionButtonsVisible(bool visible)
{
    delegate->SetActionButtonsVisible(visible);
    tree->viewport()->update();
}

// Visits the second level only, and skips rows without a hierarchy node. The callback must not add
// or remove rows, because the row numbers are being counted during the walk.
template <class F>
void PanelView::ForEachChannelRow(F f)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex view = model->index(r, 0);
        for (int c = 0; c < model->rowCount(view); ++c) {
            const QModelIndex chn = model->index(c, 0, view);
            if (IVMSDataHIR* node = model->HierarchyNode(chn))
                f(node, chn);
        }
    }
}

// A channel can be listed under several views, so every row with the same record id is updated.
// The node stores the status one lower than passed: 1 becomes 0.
void PanelView::SetChannelStatus(IVMSData* record, int status)
{
    if (!record)
        return;
    ForEachChannelRow([&](IVMSDataHIR* node, const QModelIndex&) {
        if (node->GetSafeData() && node->GetSafeData()->GetID() == record->GetID())
            node->SetChnStatus(status - 1);
    });
}

// The channel id is first translated through the server's group into a channel index, because the
// rows are matched by group id and index. An unknown group or channel changes nothing.
void PanelView::SetGroupChannelStatus(unsigned groupId, unsigned chnId, int status)
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chnId) : nullptr;
    if (!item)
        return;
    ForEachChannelRow([&](IVMSDataHIR* node, const QModelIndex&) {
        auto* rec = dynamic_cast<IVMSDataGRPItem*>(node->GetSafeData());
        if (rec && rec->GetGroupId() == groupId && rec->GetChnIndex() == item->GetChnIndex())
            node->SetChnStatus(status);
    });
}

// Finds its rows in the same way as SetGroupChannelStatus, but sets the play status and asks for
// one repaint after all rows are done.
void PanelView::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    KelRefPtr<IVMSData> obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chnId) : nullptr;
    if (!item)
        return;
    ForEachChannelRow([&](IVMSDataHIR* node, const QModelIndex&) {
        auto* rec = dynamic_cast<IVMSDataGRPItem*>(node->GetSafeData());
        if (rec && rec->GetGroupId() == groupId && rec->GetChnIndex() == item->GetChnIndex())
            node->SetPlayStatus(status);
    });
    tree->viewport()->update();
}

void PanelView::onViewStatusChanged(bool clear)
{
    if (!tree->currentIndex().isValid())
        return;
    m_viewStatusId = 0;
    if (!clear) {
        // The current row may be a channel, so this climbs to the top-level row to mark the view
        // it belongs to.
        QModelIndex top = tree->currentIndex();
        while (top.parent().isValid())
            top = top.parent();
        if (IVMSData* rec = tree->RecordAt(top))
            m_viewStatusId = rec->GetID();
        tree->viewport()->update();
    }
}

// Does nothing unless the record is found as a top-level row, which also rules out a channel
// record passed by mistake.
void PanelView::RefreshChannelStatus(IVMSData* view)
{
    if (!trackChannelStatus || !view)
        return;
    const QModelIndex row = model->IndexOf(view, QModelIndex());
    if (!row.isValid() || row.parent().isValid())
        return;
    for (int c = 0; c < model->rowCount(row); ++c) {
        IVMSDataHIR* node = model->HierarchyNode(model->index(c, 0, row));
        IVMSData* rec = node ? node->GetSafeData() : nullptr;
        if (!rec)
            continue;
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        // The status is read as an unsigned byte before 1 is subtracted: 0 gives -1, 1 gives 0 and
        // 255 gives 254. If the query fails, the node keeps its old status.
        if (DornGetChn(Server(), rec->GetID(), chn.Get()) == 0)
            node->SetChnStatus(int(quint8(chn->GetChnStatus())) - 1);
    }
}

void PanelView::on_treeViewView_pressed(const QModelIndex& index)
{
    emit on_treeViewView_pressed(tree->RecordAt(index));
}

void PanelView::on_treeViewView_doubleClicked(const QModelIndex& index)
{
    emit on_treeViewView_doubleClicked(tree->RecordAt(index));
}

void PanelView::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    switch (action) {
    case VMSViewTreeDelegate::ActDelete: DeleteCurrentView(); break;
    case VMSViewTreeDelegate::ActEdit: StartRename(index); break;
    case VMSViewTreeDelegate::ActSave: emit saveView(); break;
    default: break;
    }
}

void PanelView::on_lineEditSearch_textChanged(const QString& text)
{
    // Spaces around the text are dropped, so an entry of blanks only shows everything again.
    FilterViews(text.trimmed());
}

// Splits the views by whether their name contains the text. With "Door", a view "Lobby" holding
// "Door 1" and "Hall" stays visible with only "Door 1", while a view "Doors" stays even if none of
// its channels match.
void PanelView::FilterViews(const QString& text)
{
    auto channelShown = [&](const QModelIndex& chn) {
        auto* rec = dynamic_cast<IVMSDataGRPItem*>(tree->RecordAt(chn));
        return rec && rec->GetName().contains(text, Qt::CaseSensitive);
    };
    const QModelIndex first = model->index(0, 0);
    if (!first.isValid())
        return;
    // The operator's text is taken literally: escaped before it enters the expression.
    const QString notContaining = QStringLiteral("^((?!%1).)*$").arg(QRegularExpression::escape(text));
    // The search starts at row 0 with no hit limit and does not descend, so it returns top-level
    // rows only. An empty text leaves this list empty.
    const QModelIndexList without =
        text.isEmpty() ? QModelIndexList()
                       : model->match(first, Qt::DisplayRole, QRegularExpression(notContaining, QRegularExpression::CaseInsensitiveOption),
                                      -1, Qt::MatchRegularExpression);
    for (const QModelIndex& view : without) {
        bool any = false;
        for (int c = 0; c < model->rowCount(view); ++c) {
            const bool shown = channelShown(model->index(c, 0, view));
            tree->setRowHidden(c, view, !shown);
            any = any || shown;
        }
        // A view whose name does not match is kept only for the sake of a matching channel.
        tree->setRowHidden(view.row(), QModelIndex(), !any);
    }
    // Every name contains the empty text, so clearing the filter brings all views here and unhides
    // them with their channels.
    const QModelIndexList with = model->match(first, Qt::DisplayRole, text, -1, Qt::MatchContains);
    for (const QModelIndex& view : with) {
        tree->setRowHidden(view.row(), QModelIndex(), false);
        for (int c = 0; c < model->rowCount(view); ++c)
            tree->setRowHidden(c, view, !text.isEmpty() && !channelShown(model->index(c, 0, view)));
    }
}

void PanelView::StartRename(const QModelIndex& index)
{
    renameFrom = tree->GetItemText(index);
    // RenameCurrentView works on the current row, so the row being edited has to become current.
    tree->setCurrentIndex(index);
    tree->edit(index);
    // Cleared after the editor has opened, so only text reported from then on counts; if nothing
    // is typed, the next press submits nothing.
    editedText.clear();
}

void PanelView::OnItemEditing(const QString& text)
{
    editedText = text;
}

// Only logs: the end of editing does not store the name, the next mouse press does.
void PanelView::OnItemEdited()
{
    qCDebug(lcDornPreview) << "view name edited:" << editedText;
}

// A non-empty renameFrom means a rename is open. The filter runs before the watched widget handles
// the press, so the current row is still the edited one even when the click selects another.
bool PanelView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !renameFrom.isEmpty()) {
        const QString name = editedText.trimmed();
        if (!name.isEmpty() && name != renameFrom)
            RenameCurrentView(name);
        // Cleared even if the name was empty, unchanged or refused, so one rename is submitted at
        // most once although several widgets are watched.
        renameFrom.clear();
    }
    return IVMSDataWidget::eventFilter(watched, event);
}

// Asks the server for a fresh list instead of searching the tree. The match gets an extra
// reference because the list releases its own on return; the caller must take over holder, which
// stays untouched when nothing is found.
IVMSDataPanelVIEW* PanelView::FindViewByName(const QString& name, IVMSData** holder) const
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetViewList(Server(), list.Get());
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* view = VMSDataCast<IVMSDataPanelVIEW>(list->GetDataByIndex(i));
        if (view && view->GetName() == name) {
            view->AddRef();
            *holder = view;
            return view;
        }
    }
    return nullptr;
}

void PanelView::RenameCurrentView(const QString& name)
{
    auto* current = VMSDataCast<IVMSDataPanelVIEW>(GetCurrentData());
    if (!current)
        return;
    // The new name goes on a copy, so the tree keeps showing the old one until the server confirms
    // the change with a notice.
    KelRefPtr<IVMSDataPanelVIEW> rec = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
    rec->Copy(current, 1);
    rec->SetName(name);
    IVMSData* holder = nullptr;
    IVMSDataPanelVIEW* same = FindViewByName(name, &holder);
    // Takes over the reference added by FindViewByName and keeps the found view alive for the
    // comparison below.
    KelRefPtr<IVMSData> held = KelRefPtr<IVMSData>::Adopt(holder);
    // Finding the view itself under this name is no conflict; only a different id is.
    if (same && same->GetID() != current->GetID()) {
        Toast(Tr("K2356_Fail"),
              QStringLiteral("%1 %2 %3 %4=%5")
                  .arg(name, Tr("K0635_ModifyGroupFailed"), Tr("K0613_GroupNameExist"), Tr("K0074_ErrorCode"))
                  .arg(1),
              1);
        return;
    }
    // Exactly 32 UTF-16 units are still accepted, 33 are refused before the server is called.
    if (name.size() > MaxNameLength) {
        Toast(Tr("K2356_Fail"), Tr("K8688_NameLength").arg(MaxNameLength), 1);
        return;
    }
    const int rc = DornUpdateView(Server(), rec.Get());
    if (rc == 0)
        Toast(Tr("K2354_Success"), Tr("K0844_ModifyViewSuccess"), 0);
    else
        Toast(Tr("K2356_Fail"),
              QStringLiteral("%1 %2 %3 %4=%5")
                  .arg(current->GetName(), Tr("K0845_ModifyViewFailed"), QString(), Tr("K0074_ErrorCode"))
                  .arg(rc),
              1);
}

void PanelView::DeleteCurrentView()
{
    auto* view = VMSDataCast<IVMSDataPanelVIEW>(GetCurrentData());
    if (!view)
        return;
    if (INFRA::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0833_DeleteView"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // Success is a positive result here, unlike DornUpdateView, where it is 0. The row goes when
    // the removal notice arrives.
    if (DornDeleteView(Server(), view->GetID()) <= 0)
        Toast(Tr("K2356_Fail"), Tr("K0831_DeleteViewFailed"), 1);
    else
        Toast(Tr("K2354_Success"), Tr("K0832_DeleteViewSuccess"), 0);
}

// The tree is filled before the base class handles the event, and its result is returned.
int PanelView::OnDataInitEvent(VMSAppEvent* event)
{
    LoadData();
    return DornDispatcher::OnDataInitEvent(event);
}

int PanelView::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    OnSyncData(event->GetCode(), event->GetData(), event->GetSecond());
    return 0;
}

// Code 0 adds a view, 1 removes it and 2 replaces it. Records that are not views are ignored, as
// are other codes and a replacement without its second record.
void PanelView::OnSyncData(int code, IVMSData* data, IKelRef* second)
{
    if (!VMSDataCast<IVMSDataPanelVIEW>(data))
        return;
    if (code == 0) {
        // A view stored while the panel loaded is listed already (as new as the notice's)
        // when its notice comes; its row, and the selection on it, stay.
        if (model->IndexOf(data, QModelIndex()).isValid())
            return;
        tree->AddView(data);
        tree->collapse(model->IndexOf(data, QModelIndex()));
    } else if (code == 1) {
        tree->RemoveView(data);
        return;
    } else if (code == 2 && second) {
        tree->ReplaceView(dynamic_cast<IVMSData*>(second), data);
    } else {
        return;
    }
    // Reached after an add or a replacement only. The page, if one is set, is asked to announce
    // its play status again, and the channel status is fetched for the rows now in the tree.
    if (m_page)
        m_page->NotifyPlayStatus();
    RefreshChannelStatus(data);
}
