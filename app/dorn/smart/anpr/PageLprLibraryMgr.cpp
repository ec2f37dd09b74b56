/*
 * Manages the plate libraries of a chosen device: a tree of libraries on the left and the plates
 * of the clicked library on the right. Library and plate requests are queued as runs. StartNext
 * takes one at a time, lets its prepare step fill the shared buffers in m_task, runs the work and
 * passes the result code to its done step. Add, update, import and bulk delete read the library
 * again within the same run, and the table is then refilled from m_task. The tree model's current
 * library id decides where a change goes.
 */
#include "smart/anpr/PageLprLibraryMgr.h"
#include "smart/anpr/LprDeviceCombo.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprPLibModel.h"
#include "smart/anpr/LprPlateDialogs.h"
#include "smart/anpr/LprTableModels.h"

#include "PlateFileActions.h"

#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPagedFilterModel.h>

#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cstring>

Q_LOGGING_CATEGORY(lcLprLibrary, "dorn.smart.anpr.library")

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Copies at most width - 1 bytes of UTF-8, cut at a character boundary, into a zeroed field,
// so that every text ends in a zero byte.
void PutText(char* field, size_t width, const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (size_t(bytes.size()) > width - 1) {
        // The byte at the cut is tested: 10 in its top two bits marks the inside of a UTF-8
        // character, so the cut moves back to that character's first byte. With width 5, three
        // letters and a euro sign are 6 bytes; the cut starts at 4, inside the sign, moves to 3,
        // and only the three letters remain.
        int cut = int(width - 1);
        while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(field, 0, width);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

// Counterpart of PutText for fields the device filled: the search ends at the field's width, so a
// field without a zero byte is read whole and no further.
QString TextOf(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

bool TextIsTrue(const QString& text)
{
    // Qt's string rule applies: an empty text, 0 and false in any letter case are false, and other
    // texts are true.
    return QVariant(text).toBool();
}

// An edit record as a plate item of a request.
void FillItem(LprPlateItem* item, int plateId, int itemNo, const PlateEditRecord& r)
{
    item->plateId = plateId;
    item->itemNo = itemNo;
    PutText(item->validity, sizeof item->validity, r.validity);
    // The period is written only for a plate with limited validity; the edit record's times are
    // otherwise ignored.
    if (TextIsTrue(r.validity)) {
        PutText(item->start, sizeof item->start, r.startTime);
        PutText(item->end, sizeof item->end, r.endTime);
    }
    PutText(item->plate, sizeof item->plate, r.plate);
    PutText(item->owner, sizeof item->owner, r.owner);
}

// The tree's delegate: the buttons of a node's mask, on the row under the mouse; the line
// editor's text goes to the page, which renames on the device first.
class LibraryTreeDelegate : public VMSDelegate
{
public:
    LibraryTreeDelegate(QAbstractItemView* view, QObject* parent) : VMSDelegate(view, parent, true)
    {
        SetUseEditor(1);
        SetActionAlign(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Bit 0 stands for delete, bit 1 for rename and bit 2 for add. BuildDeviceNode hands out 4 for
    // a recorder's own node, 3 for its libraries and 0 for other devices, which then show no
    // buttons.
    static unsigned MaskOf(const QModelIndex& index)
    {
        IVMSDataPLIB* node = LprPLibModel::NodeOf(index);
        return node ? node->GetActionMask() : 0;
    }

    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(option.state & QStyle::State_MouseOver) || !index.isValid())
            return nullptr;
        // One list for each of the 8 possible masks, filled on first use. They are static because
        // the caller gets a pointer that must outlive this call. Buttons follow bit order, so mask
        // 3 gives delete as button 0 and edit as button 1; OnLibraryAction counts the bits in the
        // same order to find out which was pressed.
        static QVector<ActionInfo> lists[8];
        static const ActionInfo all[3] = {
            ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), tr("K0008_Delete")),
            ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), tr("K6936_Modify")),
            ActionInfo(20, QStringLiteral(":res/default/image/anpr/addplib.png"), tr("K0007_Add"))};
        const unsigned mask = MaskOf(index) & 7u;
        if (mask == 0)
            return nullptr;
        QVector<ActionInfo>& list = lists[mask];
        if (list.isEmpty()) {
            for (int bit = 0; bit < 3; ++bit) {
                if (mask & (1u << bit))
                    list.append(all[bit]);
            }
        }
        return &list;
    }

    // Leaves the model alone on purpose. The text travels by signal to RenameLibrary, which writes
    // it into the tree only after the device has accepted it. The cast is needed because this
    // override is const and emitting the signal is not.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            emit const_cast<LibraryTreeDelegate*>(this)->SingnalEditItemFinished(edit->text(), index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            IVMSDataPLIB* node = LprPLibModel::NodeOf(index);
            // The editor starts from the node's stored name, not from the text the model displays.
            edit->setText(node ? node->GetName().ToQString() : QString());
        }
    }

private:
    // The class has no Q_OBJECT of its own, so its texts are looked up in the page's translation
    // context.
    static QString tr(const char* key) { return QCoreApplication::translate("PageLprLibraryMgr", key); }
};

// Carries the edit signal to the page given as context. The signal code becomes the kind of edit,
// where OnPlateEdited takes 1 as add and 2 as update.
int OnEditSignal(void* context, unsigned code, void*, void* record, void*)
{
    if (context && record)
        static_cast<PageLprLibraryMgr*>(context)->OnPlateEdited(int(code), *static_cast<PlateEditRecord*>(record));
    return 0;
}

// Only the page and the path are required; the dialog may be null, and ImportPlates then works
// without one.
int OnImportSignal(void* context, unsigned, void*, void* dialog, void* path)
{
    if (context && path)
        static_cast<PageLprLibraryMgr*>(context)->ImportPlates(static_cast<LprImportPlate*>(dialog),
                                                               *static_cast<QString*>(path));
    return 0;
}

// The signals are given the addresses of these callbacks, so the pair lives on the heap and must
// stay in place until both are detached.
struct SignalHooks
{
    IKelCallback edit;
    IKelCallback import;
};

QHash<const PageLprLibraryMgr*, SignalHooks*>& Hooks()
{
    static QHash<const PageLprLibraryMgr*, SignalHooks*> hooks;
    return hooks;
}

} // namespace

PageLprLibraryMgr::PageLprLibraryMgr(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageLprLibraryMgr"), QSet<int>{1}, false)
    , m_devices(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
{
    // The form comes first and the signals last, because a signal may call a handler that works on
    // the models and buttons BuildForm creates.
    BuildForm();
    auto* hooks = new SignalHooks{IKelCallback(this, OnEditSignal), IKelCallback(this, OnImportSignal)};
    Hooks().insert(this, hooks);
    PlateEditSignal().Attach(&hooks->edit);
    PlateImportSignal().Attach(&hooks->import);
}

PageLprLibraryMgr::~PageLprLibraryMgr()
{
    // The order matters. Detaching first stops new edits and imports from reaching the page,
    // emptying the queue leaves nothing to start, and a run in progress is waited for because it
    // still works on this page and its m_task buffers. Only then are the plate rows cleared.
    if (SignalHooks* hooks = Hooks().take(this)) {
        PlateEditSignal().Detach(&hooks->edit);
        PlateImportSignal().Detach(&hooks->import);
        delete hooks;
    }
    m_pending.clear();
    if (m_busy)
        m_busy->wait();
    m_plateModel->Clear(true);
}

QPushButton* PageLprLibraryMgr::Button(const char* name) const
{
    return findChild<QPushButton*>(QLatin1String(name));
}

void PageLprLibraryMgr::BuildForm()
{
    setObjectName(QStringLiteral("PageLprLibraryMgr"));
    resize(1293, 796);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("wgtleft"));
    left->setFixedWidth(276);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(8, 4, 8, 8);
    m_title = new QLabel(tr("K10769_LicensePlateDatabase"), left);
    m_title->setObjectName(QStringLiteral("labtitle"));
    m_title->setFixedHeight(30);
    QFont font = m_title->font();
    font.setPointSize(10);
    m_title->setFont(font);
    leftLayout->addWidget(m_title);
    m_deviceCombo = new QComboBox(left);
    m_deviceCombo->setObjectName(QStringLiteral("comboBox"));
    m_deviceCombo->setFixedHeight(28);
    leftLayout->addWidget(m_deviceCombo);
    m_tree = new QTreeView(left);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setIconSize(QSize(20, 20));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setTextElideMode(Qt::ElideRight);
    // The rename editor therefore opens only through the edit call in OnLibraryAction, not by a
    // double click or a key.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(m_tree, 1);
    outer->addWidget(left);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(8, 4, 8, 8);
    auto* bar = new QWidget(right);
    bar->setObjectName(QStringLiteral("widget_4"));
    bar->setMinimumHeight(35);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* key, int minWidth) {
        auto* b = new AutoPushButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(tr(key));
        b->setMinimumWidth(minWidth);
        barLayout->addWidget(b);
        return static_cast<QPushButton*>(b);
    };
    m_btnAdd = button("btnAdd", QT_TR_NOOP("K0007_Add"), 90);
    m_btnDel = button("btnDel", QT_TR_NOOP("K0008_Delete"), 90);
    m_btnImport = button("btnImport", QT_TR_NOOP("K3771_Import"), 90);
    m_btnExport = button("btnExport", QT_TR_NOOP("K3723_Export"), 90);
    m_btnDownload = button("btnDownload", QT_TR_NOOP("K9698_ANPR_DownloadTemplate"), 90);
    m_btnClearEx = button("btnClearEx", QT_TR_NOOP("K9599_ANPR_ClearExpireddata"), 150);
    barLayout->addStretch();
    m_filterEdit = new QLineEdit(bar);
    m_filterEdit->setObjectName(QStringLiteral("lineEdit"));
    m_filterEdit->setMinimumWidth(230);
    m_filterEdit->setPlaceholderText(tr("K9228_ANPR_Filter"));
    barLayout->addWidget(m_filterEdit);
    rightLayout->addWidget(bar);
    m_table = new QTableView(right);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setFocusPolicy(Qt::NoFocus);
    rightLayout->addWidget(m_table, 1);
    outer->addWidget(right, 1);

    // The plate table.
    m_plateModel = new LprVlmModel(nullptr, this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    // Column -1 makes the filter look at all columns, so a word may match the plate, the owner or
    // any other shown text.
    m_filter->setFilterKeyColumn(-1);
    m_filter->setSourceModel(m_plateModel);
    // The page size equals the cap FillPlateTable puts on its rows, so a whole library fits on
    // page 1.
    m_filter->SetPageInfo(1, LprPlateList::MaxPlates);
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({2}, 8, true);
    m_header->setFixedHeight(45);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_filter);
    // Narrower than the form's 180 for owner, times and status, so that every title, the
    // operations column's included, stays whole at 1280 pixels.
    const int widths[7] = {40, 40, 120, 160, 170, 170, 130};
    // A title wider than its column (a font or language of its own) widens the column.
    for (int c = 0; c < 7; ++c) {
        const QString title = m_plateModel->headerData(c, Qt::Horizontal).toString();
        // Sortable columns get 32 pixels beyond the title and the others 16. A title 150 pixels
        // wide on sortable column 2 needs 182, which beats the 120 in the table above. Column 0
        // keeps its 40, and column 7 is not in the loop because the last section stretches.
        const int room = m_header->fontMetrics().horizontalAdvance(title) + (m_header->IsSortable(c) ? 32 : 16);
        m_table->setColumnWidth(c, c == 0 ? widths[c] : qMax(widths[c], room));
    }
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setSortingEnabled(true);
    // The rows come in the device's order until the operator sorts the plate column.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_plateDelegate = new LprVlmDelegate(m_table, this);
    // The position in this list is the button number OnPlateAction receives: 0 edits and 1
    // deletes. The list is static because the lambda below returns its address.
    static QList<ActionInfo> rowButtons{
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), tr("K6936_Modify")),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), tr("K0008_Delete"))};
    m_plateDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        return index.column() == 7 ? &rowButtons : nullptr;
    });
    m_table->setItemDelegate(m_plateDelegate);

    // The library tree: a hidden empty root; the device node is its only child.
    m_libModel = new LprPLibModel(this);
    m_libModel->SetRoot(IVMSDataPLIB::CreateObject(), false);
    // The creation reference is given up once the model holds the root.
    m_libModel->Root()->Release();
    // The current id has three meanings on this page: 0 is no choice, -1 is the device node, and a
    // positive number is a library. Plate changes go out only for a positive id.
    m_libModel->SetCurrentLibraryId(0);
    m_tree->setModel(m_libModel);
    m_treeDelegate = new LibraryTreeDelegate(m_tree, this);
    m_tree->setItemDelegate(m_treeDelegate);

    connect(m_filterEdit, &QLineEdit::textChanged, this, &PageLprLibraryMgr::OnFilterChanged);
    connect(m_plateDelegate, &VMSDelegate::SignalActionTriggered, this, &PageLprLibraryMgr::OnPlateAction);
    connect(m_plateModel, &VMSDataModel::SignalItemCheckStateChange, this, &PageLprLibraryMgr::OnPlateCheckChanged);
    connect(m_plateModel, &QAbstractItemModel::dataChanged, this, &PageLprLibraryMgr::OnPlateCheckChanged);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, [this](bool checked) {
        // Works on the plate model, not on the filter, so rows the filter hides are not spared.
        // CheckedShownPlates leaves hidden rows out again before a delete or an export.
        m_plateModel->SetAllItemCheckState(checked);
        OnPlateCheckChanged();
    });
    connect(m_treeDelegate, &VMSDelegate::SignalActionTriggered, this, &PageLprLibraryMgr::OnLibraryAction);
    connect(m_treeDelegate, &VMSDelegate::SingnalEditItemFinished, this,
            [this](QString text, QModelIndex index) { RenameLibrary(text, index); });
    connect(m_deviceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PageLprLibraryMgr::OnDeviceChanged);
    connect(m_tree, &QTreeView::clicked, this, &PageLprLibraryMgr::OnLibraryClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, [this] {
        // The value returned by the dialog is not used. A new plate reaches the page through the
        // edit signal and OnPlateEdited.
        LprCUPlateInLib dialog(1, nullptr);
        RunDialog(&dialog);
    });
    connect(m_btnDel, &QPushButton::clicked, this, &PageLprLibraryMgr::DeleteCheckedPlates);
    connect(m_btnImport, &QPushButton::clicked, this, &PageLprLibraryMgr::OpenImportDialog);
    connect(m_btnExport, &QPushButton::clicked, this, &PageLprLibraryMgr::ExportCheckedPlates);
    connect(m_btnDownload, &QPushButton::clicked, this, [this] { PlateFileActions::SaveTemplate(this, m_ask); });
    connect(m_btnClearEx, &QPushButton::clicked, this, &PageLprLibraryMgr::ClearExpiredPlates);
    // Puts the page in its empty state with the action buttons off. It touches the table, the
    // header and the tree model, so it has to come after all of them.
    ClearLibraries();
}

int PageLprLibraryMgr::RunDialog(QDialog* dialog)
{
    // A runner set in m_runDialog takes the place of the modal loop; Confirm offers the same kind
    // of replacement for its question.
    return m_runDialog ? m_runDialog(dialog) : dialog->exec();
}

bool PageLprLibraryMgr::Confirm()
{
    if (m_confirm)
        return m_confirm();
    return INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K9718_ANPR_DeleteNote"),
                                          QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void PageLprLibraryMgr::FailureToast(int code)
{
    INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(tr("K4711_Fail")).arg(code),
                                               INFRA::NotifierManager::Failure, QStringLiteral("#"));
}

// --- Devices -----------------------------------------------------------------------------

int PageLprLibraryMgr::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDevices();
    return DornDispatcher::OnDataInitEvent(event);
}

void PageLprLibraryMgr::LoadDevices()
{
    m_devices->Clear();
    DornBatchGetDev(Server(), m_devices.Get());
    // Counts down because a removal shifts the entries behind it. With a null in the middle of
    // three, entry 2 is tested first, entry 1 is removed, and entry 0 still has its index.
    // Counting up would skip the entry after each removed one.
    for (int i = m_devices->GetCount() - 1; i >= 0; --i) {
        if (!m_devices->GetDataByIndex(i))
            m_devices->DelAt(i);
    }
    RefreshDeviceCombo();
}

int PageLprLibraryMgr::OnDataChangeEvent(VMSAppEvent* event)
{
    // Only changes with id 1 concern the device list. The combo is refilled for codes 0 to 2, and
    // the event goes on to the dispatcher in every case.
    if (event && event->GetSingleId() == 1) {
        LprDeviceCombo::ApplyDeviceChange(m_devices.Get(), event);
        const int code = event->GetCode();
        if (code >= 0 && code <= 2)
            RefreshDeviceCombo();
    }
    return DornDispatcher::OnDataChangeEvent(event);
}

void PageLprLibraryMgr::RefreshDeviceCombo()
{
    LprDeviceCombo::Fill(m_deviceCombo, m_devices.Get(), true);
    // Called directly because the combo reports only a changed row; the libraries are to be read
    // again even when the same row stays selected.
    OnDeviceChanged(m_deviceCombo->currentIndex());
}

IVMSDataDEV* PageLprLibraryMgr::SelectedDevice() const
{
    // The combo's items carry the device as a plain pointer. A row without one, or no row at all,
    // gives null.
    return static_cast<IVMSDataDEV*>(m_deviceCombo->currentData().value<void*>());
}

// --- Busy runs ---------------------------------------------------------------------------

bool PageLprLibraryMgr::Busy() const
{
    // The page counts as busy while a run is active, while one waits in the queue, and while an
    // import file is being read, which happens outside the queue.
    return m_busy || !m_pending.empty() || m_reading;
}

void PageLprLibraryMgr::Queue(QWidget* widget, std::function<void()> prepare, int (PageLprLibraryMgr::*work)(void*),
                              bool reload, void (PageLprLibraryMgr::*done)(int))
{
    QueueThen(widget, std::move(prepare), work, reload, [this, done](int result) { (this->*done)(result); });
}

// On an idle page the run starts at once, so its prepare step has already been called when this
// returns. Otherwise it waits its turn, and whatever prepare captured must still be valid by then.
void PageLprLibraryMgr::QueueThen(QWidget* widget, std::function<void()> prepare, int (PageLprLibraryMgr::*work)(void*),
                                  bool reload, std::function<void(int)> done)
{
    m_pending.push_back(Run{widget, std::move(prepare), work, reload, std::move(done)});
    if (!m_busy)
        StartNext();
}

void PageLprLibraryMgr::StartNext()
{
    if (m_busy || m_pending.empty())
        return;
    Run run = std::move(m_pending.front());
    m_pending.pop_front();
    // The request is filled now, when the one before it has returned: the buffers are the
    // context's and only one request uses them at a time.
    if (run.prepare)
        run.prepare();
    // Device and library are noted when the run starts, not when it was queued. The work uses
    // these two members, so a new choice in the combo or the tree does not redirect it halfway,
    // and the retained reference keeps the device alive if the list drops it.
    m_runDevice = KelRefPtr<IVMSDataDEV>::Retain(SelectedDevice());
    m_runLibrary = m_libModel->CurrentLibraryId();
    const auto work = run.work;
    // The work functions take a single pointer; here it is only a flag, where non-null asks
    // RunPlateTask to read the library again.
    void* arg = run.reload ? reinterpret_cast<void*>(1) : nullptr;
    m_busy = INFRA::BusyLoading::run(run.widget ? run.widget.data() : this, [this, work, arg] { return (this->*work)(arg); });
    const auto done = run.done;
    connect(m_busy, &INFRA::BusyLoading::returned, this, [this, done](int result) {
        // Cleared before done is called, so that done can queue a follow-up which starts straight
        // away. AddLibrary does so by loading the libraries again. If that happens, the StartNext
        // below finds m_busy set and returns; otherwise it takes the next waiting run.
        m_busy = nullptr;
        done(result);
        StartNext();
    });
}

// --- Libraries ---------------------------------------------------------------------------

void PageLprLibraryMgr::OnDeviceChanged(int index)
{
    // Row 0 stands for no device, so it empties the page without a request.
    if (m_deviceCombo->count() == 0 || m_deviceCombo->currentText().isEmpty() || index == 0) {
        ClearLibraries();
        return;
    }
    // No prepare step is given because LoadLibraries fills its own requests.
    Queue(this, nullptr, &PageLprLibraryMgr::LoadLibraries, false, &PageLprLibraryMgr::OnLibrariesLoaded);
}

// Reads the library list, then the plates of each library just to learn how many there are: three
// libraries cost four requests. The counts go into the list buffer, from which BuildDeviceNode
// takes them. The plate buffer is reused for every library, so afterwards it does not belong to
// any library the operator chose.
int PageLprLibraryMgr::LoadLibraries(void*)
{
    std::memset(static_cast<void*>(m_task.libraryRequest), 0, sizeof(LprLibReq));
    std::memset(static_cast<void*>(m_task.libraryList), 0, sizeof(LprLibList));
    m_task.libraryRequest->operation = LprLibReq::List;
    ++m_requests;
    const int rc = m_task.RunLibraryOp(m_runDevice.Get());
    if (rc != 0) {
        qCDebug(lcLprLibrary, "library list: %d", rc);
        return rc;
    }
    for (int i = 0; i < m_task.LibraryCount(); ++i) {
        LprLibItem& lib = m_task.libraryList->entries[i];
        m_task.PrepareOp(LprPlateGet);
        m_task.query->libraryId = lib.number;
        ++m_requests;
        // A library whose plates cannot be read counts as 0 and does not fail the whole load. The
        // device's number is held between 0 and MaxPlates.
        lib.count = m_task.RunPlateOp(m_runDevice.Get()) == 0 ? qBound(0, int(m_task.plateList->count), int(LprPlateList::MaxPlates)) : 0;
    }
    return 0;
}

void PageLprLibraryMgr::OnLibrariesLoaded(int)
{
    // The operator may have gone back to the empty row while the request ran; the answer is then
    // dropped.
    if (!SelectedDevice())
        return;
    // Takes the old device node out first, since the rest of the page expects the device as the
    // root's only child.
    ClearLibraries();
    BuildDeviceNode();
    m_tree->expandAll();
}

// Builds the whole branch before inserting it, so the tree model gets a single insertion. Each
// node's creation reference is released once its parent or the model has it.
void PageLprLibraryMgr::BuildDeviceNode()
{
    IVMSDataDEV* dev = SelectedDevice();
    const bool recorder = dev && dev->GetType() == 1;
    auto* node = IVMSDataPLIB::CreateObject();
    node->SetName(dev ? dev->GetName().toUtf8().constData() : "");
    node->SetDevice(dev);
    // With -1 OnLibraryClicked can tell the device from a library.
    node->SetLibraryId(-1);
    node->SetActionMask(recorder ? 4 : 0);
    // On the device node this field holds the number of libraries, not of plates.
    node->SetPlateCount(m_task.LibraryCount());
    for (int i = 0; i < m_task.LibraryCount(); ++i) {
        const LprLibItem& lib = m_task.libraryList->entries[i];
        auto* child = IVMSDataPLIB::CreateObject(node);
        child->SetName(TextOf(lib.name, sizeof lib.name).toUtf8().constData());
        child->SetDevice(dev);
        child->SetPlateCount(lib.count);
        child->SetLibraryId(lib.number);
        child->SetActionMask(recorder ? 3 : 0);
        node->AddChild(child);
        child->Release();
    }
    m_libModel->InsertNode(QModelIndex(), node);
    node->Release();
}

IVMSDataPLIB* PageLprLibraryMgr::DeviceNode() const
{
    IVMSDataPLIB* root = m_libModel->Root();
    return root && root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
}

// The node is removed first and the current id is reset last, so later code finds neither a device
// node nor a library to send changes to.
void PageLprLibraryMgr::ClearLibraries()
{
    if (DeviceNode())
        m_libModel->RemoveNode(m_libModel->index(0, 0));
    ClearPlates();
    m_btnAdd->setEnabled(false);
    m_btnImport->setEnabled(false);
    m_btnClearEx->setEnabled(false);
    m_libModel->SetCurrentLibraryId(0);
}

void PageLprLibraryMgr::ClearPlates()
{
    // Unticks the header box along with the rows; it would otherwise go on showing the ticks of
    // the previous library.
    m_header->setChecked(Qt::Unchecked);
    m_plateModel->SetupModelData(nullptr);
    m_btnDel->setEnabled(false);
    m_btnExport->setEnabled(false);
}

void PageLprLibraryMgr::OnLibraryAction(QAbstractItemView*, const QModelIndex& index, int button)
{
    // The view reports the same release as a click on the row: a button press is no click on
    // the library (it would load the library and close the rename editor).
    m_actionClick = true;
    // Clears the mark again on the next pass of the event loop, in case no click on the row
    // follows to use it up.
    QTimer::singleShot(0, this, [this] { m_actionClick = false; });
    const unsigned mask = LibraryTreeDelegate::MaskOf(index);
    int kind = -1;
    // Finds the set bit that belongs to the pressed button. With mask 3 and button 1, bit 0 is
    // passed over as button 0 and bit 1 matches, so the name is edited. With mask 4 and button 0
    // the first set bit is bit 2, so a library is added.
    for (int bit = 0, seen = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        if (seen++ == button) {
            kind = bit;
            break;
        }
    }
    if (kind == 0)
        DeleteLibrary(index);
    else if (kind == 1)
        m_tree->edit(index);
    else if (kind == 2)
        AddLibrary();
}

// Takes the lowest free number: with NewLibrary1 and NewLibrary3 present the answer is
// NewLibrary2. The result is empty when all numbers up to MaxLibraries are in use.
QString PageLprLibraryMgr::NextLibraryName(const QStringList& names)
{
    for (int i = 1; i <= MaxLibraries; ++i) {
        const QString name = QStringLiteral("NewLibrary%1").arg(i);
        if (!names.contains(name))
            return name;
    }
    return QString();
}

int PageLprLibraryMgr::RunLibraryTask(void*)
{
    ++m_requests;
    return m_task.RunLibraryOp(m_runDevice.Get());
}

void PageLprLibraryMgr::AddLibrary()
{
    if (m_busy)
        return;
    // The limit is checked against the list last read from the device, which DeleteLibrary keeps
    // up to date.
    if (m_task.LibraryCount() >= MaxLibraries) {
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K9724_ANPR_FileName"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
        return;
    }
    QStringList names;
    if (IVMSDataPLIB* device = DeviceNode()) {
        for (int i = 0; i < device->ChildCount(); ++i)
            names << device->ChildAt(i)->GetName().ToQString();
    }
    const QString name = NextLibraryName(names);
    if (name.isEmpty())
        return;
    QueueThen(
        this,
        [this, name] {
            m_task.libraryRequest->operation = LprLibReq::Add;
            PutText(m_task.libraryRequest->name, sizeof m_task.libraryRequest->name, name);
        },
        &PageLprLibraryMgr::RunLibraryTask, false,
        [this](int rc) {
            if (rc != 0) {
                FailureToast(rc);
                return;
            }
            // Reads the whole list again, because the new library's number is known only from the
            // device's list. This rebuilds the tree and leaves no library chosen.
            OnDeviceChanged(m_deviceCombo->currentIndex());
        });
}

void PageLprLibraryMgr::DeleteLibrary(const QModelIndex& index)
{
    IVMSDataPLIB* node = LprPLibModel::NodeOf(index);
    if (!node || m_busy || !Confirm())
        return;
    // The id and a persistent index are kept instead of the node, which may be gone when the
    // device answers. The persistent index follows its row when others move and turns invalid when
    // the row is removed.
    const int id = node->GetLibraryId();
    const QPersistentModelIndex row(index);
    QueueThen(
        this,
        [this, id] {
            m_task.libraryRequest->operation = LprLibReq::Delete;
            m_task.libraryRequest->library = id;
        },
        &PageLprLibraryMgr::RunLibraryTask, false,
        [this, id, row](int rc) {
            if (rc != 0) {
                FailureToast(rc);
                return;
            }
            // Takes the library out of the local list too, so the device node's count and the
            // limit in AddLibrary are right without another request.
            m_task.RemoveLibrary(id);
            // The tree may have been filled again meanwhile: its row goes only if it is still there.
            if (row.isValid() && LprPLibModel::NodeOf(row) && LprPLibModel::NodeOf(row)->GetLibraryId() == id)
                m_libModel->RemoveNode(row);
            if (IVMSDataPLIB* device = DeviceNode())
                device->SetPlateCount(m_task.LibraryCount());
            // The table showed the deleted library's plates, so it is emptied and the choice is
            // reset. If another library is open, its table stays untouched.
            if (m_libModel->CurrentLibraryId() == id) {
                ClearPlates();
                m_libModel->SetCurrentLibraryId(0);
                m_tree->clearSelection();
            }
        });
}

// Checks the name locally and then queues the change. A return of 0 means that the name was
// unchanged or that the request was queued, not that the device agreed; the device's answer is
// handled in the done step. Negative values are -1 for a wrong node or a busy page, -1000 for
// length, -2000 for a name in use and -3000 for characters that are not allowed.
int PageLprLibraryMgr::RenameLibrary(const QString& text, const QModelIndex& index)
{
    IVMSDataPLIB* device = DeviceNode();
    IVMSDataPLIB* node = index.isValid() ? LprPLibModel::NodeOf(index) : nullptr;
    // Captures nothing, so a copy of it can go into the done step and run after this method has
    // returned.
    auto warn = [](const QString& message) {
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), message, INFRA::NotifierManager::Failure,
                                                   QStringLiteral("#"));
    };
    if (!device || !node || node == device) {
        FailureToast(-1);
        return -1;
    }
    if (text == node->GetName().ToQString())
        return 0;
    // Length is counted in UTF-8 bytes, not characters: 31 pass and 32 are refused. This test
    // comes first, so eleven characters of three bytes each, 33 in all, are reported as too long
    // and not as wrong characters.
    if (text.toUtf8().size() > 31) {
        warn(tr("K9743_ANPR_lengthnote").arg(32));
        return -1000;
    }
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(text).hasMatch()) {
        FailureToast(-3000);
        return -3000;
    }
    for (int i = 0; i < device->ChildCount(); ++i) {
        IVMSDataPLIB* other = device->ChildAt(i);
        // The comparison respects letter case, so two names that differ only in case are both
        // accepted here.
        if (other != node && other->GetName().ToQString() == text) {
            warn(tr("K9742_ANPR_PlatenameNote"));
            return -2000;
        }
    }
    // Tested after the name itself, so a bad name gets its own message even while a request is
    // running.
    if (m_busy) {
        FailureToast(-1);
        return -1;
    }
    const int id = node->GetLibraryId();
    const QPersistentModelIndex row(index);
    QueueThen(
        this,
        [this, id, text] {
            m_task.libraryRequest->operation = LprLibReq::Update;
            m_task.libraryRequest->library = id;
            PutText(m_task.libraryRequest->name, sizeof m_task.libraryRequest->name, text);
        },
        &PageLprLibraryMgr::RunLibraryTask, false,
        [this, id, row, text, warn](int rc) {
            if (rc == 0) {
                // The new name enters the tree only now. The id is compared because the tree may
                // have been rebuilt during the request and the row could belong to another
                // library.
                if (row.isValid() && LprPLibModel::NodeOf(row) && LprPLibModel::NodeOf(row)->GetLibraryId() == id)
                    m_libModel->setData(row, text, Qt::EditRole);
            } else if (rc == -1000) {
                // A length or duplicate code returned by the run gets the same notice as the local
                // check.
                warn(tr("K9743_ANPR_lengthnote").arg(32));
            } else if (rc == -2000) {
                warn(tr("K9742_ANPR_PlatenameNote"));
            } else {
                FailureToast(rc);
            }
        });
    return 0;
}

// --- Plates ------------------------------------------------------------------------------

void PageLprLibraryMgr::OnLibraryClicked(const QModelIndex& index)
{
    if (m_actionClick) {
        m_actionClick = false;
        return;
    }
    IVMSDataPLIB* node = LprPLibModel::NodeOf(index);
    if (!node || node->GetLibraryId() < 0) {
        ClearPlates();
        m_libModel->SetCurrentLibraryId(-1);
        // Plate changes go only to a library: with the device node clicked they are off.
        m_btnAdd->setEnabled(false);
        m_btnImport->setEnabled(false);
        m_btnClearEx->setEnabled(false);
        return;
    }
    const int id = node->GetLibraryId();
    // A second click on the open library sends nothing.
    if (id == m_libModel->CurrentLibraryId())
        return;
    // Set before queueing, because StartNext notes the current id as the run's library.
    m_libModel->SetCurrentLibraryId(id);
    Queue(
        this,
        [this, id] {
            m_task.PrepareOp(LprPlateGet);
            m_task.query->libraryId = id;
        },
        &PageLprLibraryMgr::RunPlateTask, false, &PageLprLibraryMgr::OnPlateTaskReturned);
}

// Runs the prepared operation and, if asked, reads the library again in the same run, so no other
// request can slip in between. A failed change skips the reading, and its code is returned.
int PageLprLibraryMgr::RunPlateTask(void* reload)
{
    ++m_requests;
    const int rc = m_task.RunPlateOp(m_runDevice.Get());
    if (rc != 0 || !reload)
        return rc;
    const int done = m_task.operation;
    m_task.PrepareOp(LprPlateGet);
    // Remembers what was done before the reading: after an import, operation says get and
    // previousOperation says import. OnPlateTaskReturned needs both, and it also reads the add
    // result, which the preparation of a read must therefore leave intact.
    m_task.previousOperation = done;
    m_task.query->libraryId = m_runLibrary;
    ++m_requests;
    return m_task.RunPlateOp(m_runDevice.Get());
}

void PageLprLibraryMgr::OnPlateTaskReturned(int result)
{
    if (result != 0) {
        FailureToast(result);
        return;
    }
    // Only an answer that ends in a plate list may fill the table; plateList holds nothing new
    // after other operations.
    if (m_task.operation != LprPlateGet)
        return;
    const int count = qBound(0, int(m_task.plateList->count), int(LprPlateList::MaxPlates));
    // With false the count is set outright; DeletePlate passes true to change it by a difference.
    m_libModel->UpdatePlateCount(false, count);
    m_tree->viewport()->update();
    const int refusals = qBound(0, int(m_task.addResult->refused), int(LprPlateAddResult::MaxRefusals));
    // Gathers the failed rows from two sources: those refused before sending, which have a
    // negative check code, and those the device refused. With 5 rows read, one refused locally and
    // one by the device, two are reported as failed and 3 as imported.
    if (m_task.previousOperation == LprPlateImport) {
        QVector<IVMSDataIMP*> failed;
        for (IVMSDataIMP* r : m_task.ImportRecords()) {
            if (r->GetCheckCode() < 0) {
                r->SetResultCode(r->GetCheckCode());
                failed.append(r);
            }
        }
        for (int i = 0; i < refusals; ++i) {
            const LprPlateAddStatus& s = m_task.addResult->refusals[i];
            for (IVMSDataIMP* r : m_task.ImportRecords()) {
                // The device names a refused plate by its position in the request, which is the ID
                // SendImport gave the row. Rows refused locally are passed over, since they were
                // not sent.
                if (r->GetCheckCode() >= 0 && int(r->GetID()) == s.position) {
                    r->SetResultCode(s.code);
                    failed.append(r);
                    break;
                }
            }
        }
        emit sigImportDetail(m_importRead - failed.size(), failed);
    } else if (m_task.previousOperation == LprPlateAdd && refusals > 0) {
        // An add carries a single plate, so the first refusal is the one that concerns it.
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), PlateResultText(m_task.addResult->refusals[0].code),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
    }
    FillPlateTable();
}

void PageLprLibraryMgr::FillPlateTable()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const int count = qBound(0, int(m_task.plateList->count), int(LprPlateList::MaxPlates));
    for (int i = 0; i < count; ++i) {
        const LprPlateItem& p = m_task.plateList->items[i];
        auto row = KelRefPtr<IVMSDataVLM>::Adopt(IVMSDataVLM::CreateObject());
        // The plate key is what update and delete requests send back to name the plate; the ID is
        // only its item number.
        row->SetPlateKey(p.plateId);
        row->SetID(unsigned(p.itemNo));
        row->SetValidity(TextOf(p.validity, sizeof p.validity).toUtf8().constData());
        row->SetStatus(TextOf(p.status, sizeof p.status).toUtf8().constData());
        row->SetStartTime(TextOf(p.start, sizeof p.start).toUtf8().constData());
        row->SetEndTime(TextOf(p.end, sizeof p.end).toUtf8().constData());
        row->SetPlate(TextOf(p.plate, sizeof p.plate).toUtf8().constData());
        row->SetOwner(TextOf(p.owner, sizeof p.owner).toUtf8().constData());
        list->Add(row.Get());
    }
    // Resets the header box and the delete and export buttons before the new, unticked rows come
    // in.
    ClearPlates();
    m_plateModel->SetupModelData(list.Get());
    const bool library = m_libModel->CurrentLibraryId() > 0;
    m_btnAdd->setEnabled(library);
    m_btnImport->setEnabled(library);
    // Clearing expired plates needs a library that holds at least one plate.
    m_btnClearEx->setEnabled(library && count > 0);
}

void PageLprLibraryMgr::OnPlateCheckChanged()
{
    const int rows = m_plateModel->GetRowCount();
    const int checked = m_plateModel->GetDetailCheckedCount();
    // With 5 rows, 5 ticks give a full mark, 2 a partial one and 0 none. The test for rows above 0
    // keeps an empty table from showing a full mark, as 0 ticks would equal 0 rows.
    m_header->setChecked(rows > 0 && checked == rows ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    m_btnDel->setEnabled(checked > 0);
    m_btnExport->setEnabled(checked > 0);
}

void PageLprLibraryMgr::OnPlateEdited(int code, const PlateEditRecord& record)
{
    if ((code != 1 && code != 2) || m_libModel->CurrentLibraryId() <= 0)
        return;
    // The record lives only during the commit: the request takes a copy.
    const PlateEditRecord copy = record;
    if (code == 1) {
        // The library id is read in the prepare step. StartNext notes the run's library directly
        // after it, so the change and the reading that follows go to the same library.
        Queue(
            this,
            [this, copy] {
                m_task.PrepareOp(LprPlateAdd);
                m_task.addRequest->libraryId = m_libModel->CurrentLibraryId();
                m_task.addRequest->count = 1;
                // A new plate has no key yet, so it goes out with id 0 as item 1.
                FillItem(&m_task.addRequest->items[0], 0, 1, copy);
            },
            &PageLprLibraryMgr::RunPlateTask, true, &PageLprLibraryMgr::OnPlateTaskReturned);
    } else {
        Queue(
            this,
            [this, copy] {
                m_task.PrepareOp(LprPlateUpdate);
                // The key from the edit record tells the device which plate to change, so the
                // plate text itself can be changed too.
                m_task.updateRequest->plateId = copy.key;
                m_task.updateRequest->libraryId = m_libModel->CurrentLibraryId();
                FillItem(&m_task.updateRequest->item, copy.key, 1, copy);
            },
            &PageLprLibraryMgr::RunPlateTask, true, &PageLprLibraryMgr::OnPlateTaskReturned);
    }
}

void PageLprLibraryMgr::OnPlateAction(QAbstractItemView*, const QModelIndex& index, int button)
{
    // The table shows the filter's rows. Sorting and filtering give them other numbers than the
    // plate model uses, so the index is translated before a row is looked up.
    const int row = m_filter->mapToSource(index).row();
    if (button == 0)
        EditPlate(row);
    else if (button == 1)
        DeletePlate(row);
}

void PageLprLibraryMgr::EditPlate(int sourceRow)
{
    auto* plate = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(sourceRow));
    if (!plate)
        return;
    // Mode 2 edits an existing plate. The change comes back through the edit signal, as it does
    // for the add dialog.
    LprCUPlateInLib dialog(2, nullptr);
    dialog.SetPlate(plate);
    RunDialog(&dialog);
}

// Deletes one plate without reading the library again: when the device has agreed, the row is
// taken out of the table locally. Key and text are copied now because the row object may be gone
// by then.
void PageLprLibraryMgr::DeletePlate(int sourceRow)
{
    auto* plate = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(sourceRow));
    const int library = m_libModel->CurrentLibraryId();
    if (!plate || library <= 0 || m_busy || !Confirm())
        return;
    const auto key = plate->GetPlateKey();
    const QString text = plate->GetPlate().ToQString();
    QueueThen(
        this,
        [this, library, key, text] {
            m_task.PrepareOp(LprPlateDelete);
            m_task.deleteRequest->libraryId = library;
            m_task.deleteRequest->count = 1;
            m_task.deleteRequest->rowPlateId = key;
            m_task.deleteRequest->items[0].plateId = key;
            m_task.deleteRequest->items[0].sequence = 1;
            PutText(m_task.deleteRequest->items[0].plate, sizeof m_task.deleteRequest->items[0].plate, text);
        },
        &PageLprLibraryMgr::RunPlateTask, false,
        [this, library, key](int rc) {
            // If the operator has opened another library meanwhile, the plate is not in this table
            // and nothing is changed.
            if (rc != 0 || m_libModel->CurrentLibraryId() != library)
                return;
            // The row of the plate now: the table may have changed while the device answered.
            int row = -1;
            for (int r = 0; r < m_plateModel->GetRowCount() && row < 0; ++r) {
                auto* p = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(r));
                if (p && p->GetPlateKey() == key)
                    row = r;
            }
            if (row < 0)
                return;
            m_plateModel->OnDelete(row);
            // Lowers the library's count by one, for example from 12 to 11, since no new list is
            // read.
            m_libModel->UpdatePlateCount(true, -1);
            m_tree->viewport()->update();
            if (m_plateModel->GetRowCount() == 0)
                ClearPlates();
            else
                OnPlateCheckChanged();
        });
}

QList<IVMSDataVLM*> PageLprLibraryMgr::CheckedShownPlates() const
{
    QList<IVMSDataVLM*> out;
    for (int r = 0; r < m_plateModel->GetRowCount(); ++r) {
        // A ticked row the filter hides has no counterpart in the filter and is left out, so
        // delete and export touch only what the operator can see. The pointers returned belong to
        // the plate model and are of use only until the table is filled again.
        if (!m_plateModel->IsRowChecked(r) || !m_filter->mapFromSource(m_plateModel->index(r, 0)).isValid())
            continue;
        if (auto* p = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(r)))
            out.append(p);
    }
    return out;
}

void PageLprLibraryMgr::DeleteCheckedPlates()
{
    const QList<IVMSDataVLM*> rows = CheckedShownPlates();
    if (rows.isEmpty() || !Confirm())
        return;
    const int library = m_libModel->CurrentLibraryId();
    if (library <= 0)
        return;
    // Keys and texts are copied because the request is filled when its run starts, and the table
    // may hold other rows by then.
    QVector<QPair<int, QString>> plates;
    for (IVMSDataVLM* p : rows)
        plates.append({p->GetPlateKey(), p->GetPlate().ToQString()});
    Queue(
        this,
        [this, library, plates] {
            m_task.PrepareOp(LprPlateDelete);
            m_task.deleteRequest->libraryId = library;
            // The request has room for MaxPlates items, and the loop below runs to this limited
            // count. Sequence numbers start at 1.
            m_task.deleteRequest->count = qMin(plates.size(), int(LprPlateDelReq::MaxPlates));
            for (int k = 0; k < m_task.deleteRequest->count; ++k) {
                LprPlateDelItem& e = m_task.deleteRequest->items[k];
                e.plateId = plates[k].first;
                e.sequence = k + 1;
                PutText(e.plate, sizeof e.plate, plates[k].second);
            }
        },
        &PageLprLibraryMgr::RunPlateTask, true, &PageLprLibraryMgr::OnPlateTaskReturned);
}

void PageLprLibraryMgr::ClearExpiredPlates()
{
    const int library = m_libModel->CurrentLibraryId();
    if (library <= 0)
        return;
    Queue(
        this,
        [this, library] {
            m_task.PrepareOp(LprPlateDelete);
            m_task.deleteRequest->libraryId = library;
            // No plates are listed; the expired field alone says what to delete, and which plates
            // have expired is left to the device. The reading that follows shows what remains.
            PutText(m_task.deleteRequest->expired, sizeof m_task.deleteRequest->expired, QStringLiteral("true"));
        },
        &PageLprLibraryMgr::RunPlateTask, true, &PageLprLibraryMgr::OnPlateTaskReturned);
}

void PageLprLibraryMgr::ExportCheckedPlates()
{
    const QList<IVMSDataVLM*> rows = CheckedShownPlates();
    if (rows.isEmpty())
        return;
    QVector<PlateFileRow> out;
    for (IVMSDataVLM* p : rows)
        out.append(PlateFileRow{p->GetPlate().ToQString(), p->GetOwner().ToQString(), p->GetStartTime().ToQString(),
                                p->GetEndTime().ToQString(), p->GetStatus().ToQString()});
    // Everything comes from the rows already loaded, so an export sends no request to the device.
    PlateFileActions::ExportPlates(this, out, m_ask);
}

void PageLprLibraryMgr::OpenImportDialog()
{
    if (m_libModel->CurrentLibraryId() <= 0)
        return;
    LprImportPlate dialog(nullptr);
    if (m_ask)
        dialog.SetPathAsker(m_ask);
    // The dialog lives on this function's stack, so the pointer is reset as soon as the dialog has
    // closed. The connection below ends with the dialog.
    m_importDialog = &dialog;
    connect(this, &PageLprLibraryMgr::sigImportDetail, &dialog, &LprImportPlate::OnImportDetail);
    RunDialog(&dialog);
    m_importDialog = nullptr;
    // A run still working on the import keeps its records; the next file or the page frees them.
    if (!m_busy)
        m_task.ReleaseImportRecords();
}

void PageLprLibraryMgr::ImportPlates(LprImportPlate* dialog, const QString& path)
{
    const int library = m_libModel->CurrentLibraryId();
    if (library <= 0 || m_busy || m_reading)
        return;
    // Frees the records of the previous file. This is allowed only because the test above has
    // ruled out a run that still uses them.
    m_task.ReleaseImportRecords();
    // A large file takes a while to read; the page stays responsive, and a file that cannot be
    // read (a FIFO, a folder) is refused without waiting.
    m_reading = true;
    // The dialog may be closed while the file is being read; the guarded pointer then turns null,
    // and the import goes on without it.
    QPointer<LprImportPlate> target(dialog);
    if (dialog)
        dialog->SetReading(true);
    struct Read
    {
        int result = 0;
        QVector<PlateImportRecord> rows;
    };
    auto* watcher = new QFutureWatcher<Read>(this);
    // The library is the one that was open when the file was picked, so a later click in the tree
    // does not send the plates elsewhere. The watcher is connected before it gets its future, so a
    // very short read cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<Read>::finished, this, [this, watcher, target, library] {
        const Read read = watcher->result();
        watcher->deleteLater();
        m_reading = false;
        if (target)
            target->SetReading(false);
        // A file that cannot be read shows its notice and leaves nothing; nothing is sent.
        if (read.result < 0) {
            PlateFileActions::TellReadFailure(read.result);
            return;
        }
        SendImport(target, library, read.rows);
    });
    watcher->setFuture(QtConcurrent::run([path] {
        Read read;
        // The background thread works only on its own copy of the path and its own result and does
        // not touch the page.
        read.result = PlateListFile::ReadImportFile(path, &read.rows);
        return read;
    }));
}

void PageLprLibraryMgr::SendImport(LprImportPlate* dialog, int library, const QVector<PlateImportRecord>& read)
{
    QVector<IVMSDataIMP*> records;
    records.reserve(read.size());
    for (const PlateImportRecord& r : read) {
        IVMSDataIMP* imp = IVMSDataIMP::CreateObject();
        imp->SetPlate(r.plate.toUtf8().constData());
        imp->SetOwner(r.owner.toUtf8().constData());
        imp->SetStartTime(r.start.toUtf8().constData());
        imp->SetEndTime(r.end.toUtf8().constData());
        imp->SetHasValidity(r.hasValidity);
        int check = r.status;
        // A plate that does not fit its field is refused here, like the file's own errors: a
        // cut plate would be another plate.
        if (check >= 0 && r.plate.toUtf8().size() > int(sizeof(LprPlateItem::plate)) - 1)
            check = -11;
        imp->SetCheckCode(check);
        records.append(imp);
    }
    // From here on m_task holds the records. The lists passed to sigImportDetail only borrow the
    // pointers.
    m_task.SetImportRecords(records);
    m_importRead = records.size();
    // Only accepted rows are numbered, without gaps: of four rows with the second refused, the
    // others get 1, 2 and 3. These numbers are what the device's refusals refer to.
    int sent = 0;
    for (IVMSDataIMP* r : records) {
        if (r->GetCheckCode() >= 0)
            r->SetID(unsigned(++sent));
    }
    if (sent == 0) {
        // Nothing to send: the refused rows are the answer.
        QVector<IVMSDataIMP*> failed;
        for (IVMSDataIMP* r : records) {
            r->SetResultCode(r->GetCheckCode());
            failed.append(r);
        }
        emit sigImportDetail(0, failed);
        return;
    }
    // The busy display belongs to the dialog if there is one, otherwise to the page.
    Queue(
        dialog ? static_cast<QWidget*>(dialog) : this,
        [this, library] {
            m_task.PrepareOp(LprPlateImport);
            m_task.addRequest->libraryId = library;
            int n = 0;
            // Walks the records in the order in which they were numbered, so an item's slot and
            // its number agree: slot 0 carries 1. Filling stops at the request's capacity.
            for (IVMSDataIMP* r : m_task.ImportRecords()) {
                if (r->GetCheckCode() < 0 || n >= LprPlateAddReq::MaxPlates)
                    continue;
                LprPlateItem& item = m_task.addRequest->items[n++];
                item.itemNo = int(r->GetID());
                const bool period = r->GetHasValidity();
                PutText(item.validity, sizeof item.validity, period ? QStringLiteral("true") : QStringLiteral("false"));
                // A plate without a period goes out with false, and its dates are not written.
                if (period) {
                    PutText(item.start, sizeof item.start, r->GetStartTime().ToQString());
                    PutText(item.end, sizeof item.end, r->GetEndTime().ToQString());
                }
                PutText(item.plate, sizeof item.plate, r->GetPlate().ToQString());
                PutText(item.owner, sizeof item.owner, r->GetOwner().ToQString());
            }
            // Set after the loop, as only then is it known how many rows were accepted.
            m_task.addRequest->count = n;
        },
        &PageLprLibraryMgr::RunPlateTask, true, &PageLprLibraryMgr::OnPlateTaskReturned);
}

// --- Filter ------------------------------------------------------------------------------

QString PageLprLibraryMgr::MakeFilterPattern(const QString& text)
{
    // Any of the words may match: AB 12 becomes .*AB.*|.*12.* and shows rows that contain either.
    // Words are escaped, so a dot typed by the operator is a plain dot. Blank input gives an empty
    // pattern, which lets every row through.
    QStringList parts;
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        parts << QStringLiteral(".*") + QRegularExpression::escape(word) + QStringLiteral(".*");
    return parts.join(QLatin1Char('|'));
}

void PageLprLibraryMgr::OnFilterChanged(const QString& text)
{
    m_filter->setFilterRegExp(MakeFilterPattern(text));
}
