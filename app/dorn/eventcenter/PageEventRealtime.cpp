/*
 * Shows the live events held by the shared RealtimeEventStore in a filtered, paged table, with
 * notes, picture and video preview for the row clicked. Store signals change the page's own model,
 * the proxy filters and pages that model, and the navigator is refreshed after each such change.
 * Indexes from the table are proxy indexes and must pass through SourceRow before the model is
 * asked. Notes and pictures arrive later through EventDetailLoad, so handlers look an event up
 * again by id instead of keeping a pointer. A page in dock mode also feeds the alarm popup and
 * delays its repaint behind the other lists in its window.
 */
#include "eventcenter/PageEventRealtime.h"

#include "eventcenter/AlarmPopup.h"
#include "eventcenter/AlarmPreview.h"
#include "eventcenter/EventCodes.h"
#include "eventcenter/EventDelegate.h"
#include "eventcenter/EventDetailLoad.h"
#include "eventcenter/EventHandleDelegate.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/EventNotes.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/EventVideoOPT.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/PagePicView.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/EventHandleMsgWidget.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kPageId = 108;

// Kept in a function-local static, so it is constructed on first use, whoever asks first. It
// starts empty, which RunDialog reads as "run the dialog itself".
PageEventRealtime::DialogRunner& Runner()
{
    static PageEventRealtime::DialogRunner runner;
    return runner;
}

// Same pattern as Runner(): one handler shared by the pages of the process. While it is set,
// OnActionTriggered hands row actions to it and starts no playback or download.
PageEventRealtime::ActionHandler& Actions()
{
    static PageEventRealtime::ActionHandler handler;
    return handler;
}

// The single way this code opens the handling dialogs, so an installed runner replaces exec for
// both the single and the batch dialog. OnEventHandle treats a result of 1 as confirmed and
// anything else as cancelled.
int RunDialog(EventHandleMsgWidget* dialog, int mode)
{
    if (Runner())
        return Runner()(dialog, mode);
    return dialog->exec(mode);
}

using EventPage::ServerHandle;

using EventPage::OperatorName;

using EventNotes::WireText;

using EventPage::Toast;

// The list order agrees with the numbers OnActionTriggered tests: 0 is playback, 1 is download, so
// entries must not be reordered on their own. The list is built at the first call, and its texts
// stay in the language in force then. The caller gets a pointer to the shared list and must not
// delete it.
QList<ActionInfo>* RowActions()
{
    static QList<ActionInfo> actions{
        ActionInfo(20, QStringLiteral(":res/default/image/event/playback.png"), QObject::tr("K3533_Play"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/event/download.png"), QObject::tr("K0069_strDownLoad"), -1)};
    return &actions;
}

// The initial state is set before the constructor connects any slot, so ticking a box here does
// not start a filter run.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A lite button differs by the dynamic property "uitype", which style sheet rules can select on;
// it is set before the button is first shown.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, bool lite = false)
{
    // Buttons that ask for room for their whole text.
    auto* button = new autoFitPushButton(text, parent);
    button->SetFulltextWithIcon(true);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setObjectName(QLatin1String(name));
    if (lite)
        button->setProperty("uitype", QStringLiteral("LiteButton"));
    return button;
}

using EventPage::SetupTable;

} // namespace

// Input and result of one batch run. The counted references keep the checked events alive while
// the run lasts, even if the store trims them meanwhile. The page owns the object through m_batch,
// and the run receives it as a plain void pointer.
struct PageEventRealtime::BatchInput
{
    QString text;
    QString user;
    QList<KelRefPtr<IVMSEvent>> events;
    std::set<unsigned> handled;
};

// Replaces the runner for the whole process, not for one page. An empty runner brings back the
// dialog's own exec.
void PageEventRealtime::SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

void PageEventRealtime::SetActionHandler(ActionHandler handler)
{
    Actions() = std::move(handler);
}

namespace {
// The dock's list repaints after the window's pass that painted the other lists; should that pass
// never come (the window went away), it repaints after this long all the same.
constexpr int kDockRepaintFallbackMs = 1000;
} // namespace

// Sets up in dependency order: BuildForm creates the widgets, then come models and proxies, then
// the store connections and the rows already held, and last the buttons' slots. Code that touches
// a widget or m_model has to stay below the step that makes it.
PageEventRealtime::PageEventRealtime(QWidget* parent, bool dockMode)
    : INFRA::PageBase(kPageId, parent)
    , DornDispatcher(QStringLiteral("PageEventRealtime"), {3, 1}, dockMode)
    , m_dockMode(dockMode)
{
    setObjectName(QStringLiteral("PageEventRealtime"));
    m_detailLoad = new EventDetailLoad(this, [this](const EventDetailLoad::Answer& a) { ShowDetailAnswer(a); });
    BuildForm();

    // Event table.
    m_eventHeader = EventPage::MakeEventHeader(m_eventTable);
    m_model = new EventModel(nullptr, this, 1);
    // The newest event heads the list, so what arrives lands on the first page.
    m_model->SetRevertion(true);
    SetupTable(m_eventTable);
    m_delegate = EventPage::MakeEventDelegate(m_eventTable, this, RowActions);
    m_proxy = EventPage::MakeEventProxy(m_model, this);
    connect(m_eventFilter, &QLineEdit::textChanged, this, &PageEventRealtime::OnEventFiltering);
    connect(m_eventHeader, &INFRA::TableHeaderView::checkStausChange, this,
            &PageEventRealtime::OnHeaderCheckStateChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PageEventRealtime::OnTableItemCheckStateChange);
    // The page listens to its own signal: OnTableItemCheckStateChange sends the checked count, and
    // the slot sets the batch button from it.
    connect(this, &PageEventRealtime::OnSigTableItemChecked, this, &PageEventRealtime::OnTableItemChecked);
    // Before the table's selection model hears of it: a current row that leaves the page (a
    // newer event pushed it to the next one) is let go, not handed to its neighbour, so the
    // handling buttons never act on a row the operator did not click.
    connect(m_proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        QItemSelectionModel* selection = m_eventTable->selectionModel();
        const QModelIndex current = selection ? selection->currentIndex() : QModelIndex();
        if (current.isValid() && !parent.isValid() && current.row() >= first && current.row() <= last)
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
    // Qt calls slots in the order they were connected, and the table's selection model connects to
    // the proxy here. Moving this line above the connection would let the selection model pick a
    // neighbouring row first.
    m_eventTable->setModel(m_proxy);
    m_eventTable->installEventFilter(this);
    m_eventTable->viewport()->installEventFilter(this);
    m_navigator->SetModel(m_proxy);
    EventPage::SetEventColumns(m_eventTable, m_eventHeader,
                               {{0, 40}, {1, 100}, {2, 80}, {3, 120}, {4, 180}, {5, 180}, {6, 100}, {9, 180}, {10, 180}});
    m_eventTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &PageEventRealtime::OnActionTriggered);

    // Note table.
    const EventPage::NoteTable notes = EventPage::SetupNoteTable(m_handleLogTable, this);
    m_logHeader = notes.header;
    m_noteModel = notes.model;
    m_noteDelegate = notes.delegate;

    // Store.
    RealtimeEventStore* store = RealtimeEventStore::Instance();
    // Direct connections run the slots inside the store's emit. The signals carry bare event
    // pointers, and a queued call could meet events the store has already let go.
    connect(store, &RealtimeEventStore::EventsReplaced, this, &PageEventRealtime::OnSharedEventsReplaced,
            Qt::DirectConnection);
    connect(store, &RealtimeEventStore::EventUpdated, this, &PageEventRealtime::OnSharedEventUpdated,
            Qt::DirectConnection);
    connect(store, &RealtimeEventStore::EventsCleared, this, &PageEventRealtime::OnSharedEventsCleared,
            Qt::DirectConnection);
    // The page may be created after events have arrived, so it starts from what the store holds.
    // These rows are copied without asking AcceptEvent; the filter installed next hides those that
    // the boxes reject.
    store->CopyRowsTo(m_model);
    ApplyFilter();

    connect(m_btnDetail, &QPushButton::clicked, this, &PageEventRealtime::OnEventDetailShow);
    connect(m_btnClear, &QPushButton::clicked, this, &PageEventRealtime::OnEventClear);
    connect(m_btnHandle, &QPushButton::clicked, this, &PageEventRealtime::OnEventHandle);
    connect(m_btnBatchHandle, &QPushButton::clicked, this, &PageEventRealtime::OnEventBatchHandle);
    // Connected to clicked, not toggled: OnLinkageActionChanged sets this box from the manager's
    // state, and with toggled that would call OnStopAudio again and flip the state back.
    connect(m_btnCloseSound, &QCheckBox::clicked, this, &PageEventRealtime::OnStopAudio);
    connect(m_btnEmail, &QPushButton::clicked, this, &PageEventRealtime::OnSendEmail);
    connect(m_eventTable, &QTableView::clicked, this, &PageEventRealtime::OnEventRowClicked);
    connect(m_eventTable, &QTableView::clicked, this, &PageEventRealtime::OnEventLineSelected);
    connect(m_autoPreview, &QCheckBox::stateChanged, this, &PageEventRealtime::OnAutoPreviewChecked);

    m_videoPanel = new INFRA::VideoDisplayPanel(m_videoWidget);
    m_videoPanel->SetGridLayout(1, 1);
    m_videoWidget->layout()->addWidget(m_videoPanel);
    m_batchDialog = new EventHandleMsgWidget(this, true);
    connect(m_batchDialog, &EventHandleMsgWidget::SigEventHandleOnConfirmed, this,
            &PageEventRealtime::OnEventBatchHandleConfirmed);

    // Nothing is checked yet. OnTableItemCheckStateChange enables these buttons once at least one
    // row is checked.
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    m_btnBatchHandle->setEnabled(false);

    // Bit 0 of the manager's function mask is the sound state this box mirrors. Without a manager
    // the box simply starts ticked.
    if (IVMSLinkAgeManager* manager = Manager()) {
        connect(manager, &IVMSLinkAgeManager::SignalFuncChanged, this, &PageEventRealtime::OnLinkageActionChanged);
        m_btnCloseSound->setChecked(manager->GetFunc() & 1);
    } else {
        m_btnCloseSound->setChecked(true);
    }
    for (QCheckBox* box : {m_chkIPC, m_chkNVR, m_chkUVR, m_chkUrgent, m_chkImportant, m_chkNormal})
        connect(box, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    for (QWidget* w : {static_cast<QWidget*>(m_btnBatchHandle), static_cast<QWidget*>(m_btnClear),
                       static_cast<QWidget*>(m_btnCloseSound)}) {
        // WA_Hover makes Qt send HoverEnter and HoverLeave to these widgets; eventFilter turns
        // them into tooltips.
        w->setAttribute(Qt::WA_Hover);
        w->installEventFilter(this);
    }
}

// The order matters. A batch run still going uses the page and m_batch, so it is waited for before
// m_batch is deleted. The preview is stopped while its panel still exists, since child widgets go
// later, in the QWidget destructor. The alarm preview was created without a parent, so nobody else
// deletes it with the page.
PageEventRealtime::~PageEventRealtime()
{
    if (m_busy)
        m_busy->wait();
    delete m_batch;
    StopPreview();
    delete m_alarmPreview.data();
}

// Builds the form from top to bottom: filter bar, event list with navigator, handling bar, detail
// area. It connects nothing; the constructor does that afterwards. Object names are set because
// style sheets and lookups by name depend on them, so renaming one can change the look without any
// build error.
void PageEventRealtime::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_wrapper = new QWidget(this);
    m_wrapper->setObjectName(QStringLiteral("wgtwrapper"));
    outer->addWidget(m_wrapper);
    auto* layout = new QVBoxLayout(m_wrapper);

    m_filterBar = new QWidget(m_wrapper);
    m_filterBar->setObjectName(QStringLiteral("wgtfilter"));
    // Two lines: the actions and the text filter, then the device-type and urgency boxes.
    auto* bar = new QVBoxLayout(m_filterBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    auto* filter = new QHBoxLayout;
    filter->setSpacing(6);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(6);
    bar->addLayout(filter);
    bar->addLayout(kinds);
    m_btnBatchHandle = MakeButton(m_filterBar, "m_BtnBatchHandle", tr("K5009_BatchHandle"), true);
    m_btnClear = MakeButton(m_filterBar, "m_BtnClear", tr("K3550_Clear"), true);
    // Created without text; eventFilter supplies a tooltip that depends on the state. The
    // constructor replaces the tick with the manager's sound state.
    m_btnCloseSound = MakeCheck(m_filterBar, "btnclosesound", QString(), true);
    filter->addWidget(m_btnBatchHandle);
    filter->addWidget(m_btnClear);
    filter->addWidget(m_btnCloseSound);
    filter->addStretch(1);
    kinds->addWidget(MakeLabel(m_filterBar, "label", tr("K0402_DeviceType")));
    m_chkIPC = MakeCheck(m_filterBar, "m_ChkIPC", QStringLiteral("IPC"), true);
    m_chkNVR = MakeCheck(m_filterBar, "m_ChkNVR", QStringLiteral("NVR"), true);
    m_chkUVR = MakeCheck(m_filterBar, "m_ChkUVR", QStringLiteral("DVR"), true);
    kinds->addWidget(m_chkIPC);
    kinds->addWidget(m_chkNVR);
    kinds->addWidget(m_chkUVR);
    kinds->addSpacing(16);
    kinds->addWidget(MakeLabel(m_filterBar, "label_2", tr("K5005_EventUrgentType")));
    m_chkUrgent = MakeCheck(m_filterBar, "m_ChkUrgent", tr("K5006_Urgent"), true);
    m_chkImportant = MakeCheck(m_filterBar, "m_ChImportant", tr("K5007_Important"), true);
    m_chkNormal = MakeCheck(m_filterBar, "m_ChkNormal", tr("K5008_Normal"), true);
    kinds->addWidget(m_chkUrgent);
    kinds->addWidget(m_chkImportant);
    kinds->addWidget(m_chkNormal);
    kinds->addStretch(1);
    // Made after the device and urgency boxes but added to the first line, behind the stretch, so
    // it sits at the right end of the action buttons' row.
    m_eventFilter = new QLineEdit(m_filterBar);
    m_eventFilter->setObjectName(QStringLiteral("m_EventFilter"));
    m_eventFilter->setPlaceholderText(tr("K0624_Filter"));
    m_eventFilter->setMinimumSize(274, 32);
    filter->addWidget(m_eventFilter);
    layout->addWidget(m_filterBar);

    m_eventsArea = new QWidget(m_wrapper);
    m_eventsArea->setObjectName(QStringLiteral("wgtevents"));
    auto* events = new QVBoxLayout(m_eventsArea);
    events->setContentsMargins(0, 0, 0, 0);
    m_eventTable = new QTableView(m_eventsArea);
    m_eventTable->setObjectName(QStringLiteral("m_EventTable"));
    events->addWidget(m_eventTable, 1);
    m_navigator = new INFRA::PageNavigator(m_eventsArea, 0, 20, 1);
    m_navigator->setObjectName(QStringLiteral("pageNavigatorEvtRealtime"));
    m_navigator->setMinimumHeight(18);
    events->addWidget(m_navigator);
    layout->addWidget(m_eventsArea, 1);

    auto* handleBar = new QWidget(m_wrapper);
    handleBar->setObjectName(QStringLiteral("wgthandle"));
    auto* handle = new QHBoxLayout(handleBar);
    handle->setContentsMargins(0, 0, 0, 0);
    handle->addWidget(MakeLabel(handleBar, "label_3", tr("K5012_EventDetail")));
    handle->addWidget(MakeLabel(handleBar, "m_Lbl", QStringLiteral("    :   ")));
    m_lblIcon = MakeLabel(handleBar, "m_LblIcon", QString());
    m_lblIcon->setFixedSize(20, 20);
    m_lblIcon->setScaledContents(true);
    m_lblEvtName = MakeLabel(handleBar, "m_LblEvtName", QString());
    m_lblDevice = MakeLabel(handleBar, "m_LblDevice", QString());
    handle->addWidget(m_lblIcon);
    handle->addWidget(m_lblEvtName);
    handle->addWidget(m_lblDevice);
    handle->addStretch(1);
    m_btnEmail = MakeButton(handleBar, "btnemail", tr("K5013_SendEMail"));
    m_btnEmail->setMinimumWidth(110);
    m_btnHandle = MakeButton(handleBar, "m_BtnHandle", tr("K5014_Handle"));
    m_btnDetail = MakeButton(handleBar, "btndetail", QString(), true);
    m_btnDetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
    handle->addWidget(m_btnEmail);
    handle->addWidget(m_btnHandle);
    handle->addWidget(m_btnDetail);
    layout->addWidget(handleBar);

    m_detail = new QWidget(m_wrapper);
    m_detail->setObjectName(QStringLiteral("wgtdetail"));
    m_detail->setMinimumHeight(220);
    auto* detail = new QHBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    auto* previewBox = new QWidget(m_detail);
    previewBox->setObjectName(QStringLiteral("autoprewidget"));
    auto* preview = new QVBoxLayout(previewBox);
    auto* previewTitle = new QHBoxLayout;
    previewTitle->addWidget(MakeLabel(previewBox, "label_4", tr("K0437_Preview")));
    previewTitle->addStretch(1);
    m_autoPreview = MakeCheck(previewBox, "m_ckBoxAutoPreview", QStringLiteral("Auto"), true);
    previewTitle->addWidget(m_autoPreview);
    preview->addLayout(previewTitle);
    m_videoWidget = new QWidget(previewBox);
    m_videoWidget->setObjectName(QStringLiteral("m_VideoWidget"));
    auto* videoLayout = new QVBoxLayout(m_videoWidget);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    preview->addWidget(m_videoWidget, 1);
    auto* picBox = new QWidget(m_detail);
    picBox->setObjectName(QStringLiteral("widget_7"));
    auto* pic = new QVBoxLayout(picBox);
    pic->addWidget(MakeLabel(picBox, "label_5", tr("K5015_Pic")));
    m_picWidget = new PagePicView(picBox);
    m_picWidget->setObjectName(QStringLiteral("m_PicWidget"));
    pic->addWidget(m_picWidget, 1);
    auto* noteBox = new QWidget(m_detail);
    noteBox->setObjectName(QStringLiteral("widget_9"));
    auto* notes = new QVBoxLayout(noteBox);
    notes->addWidget(MakeLabel(noteBox, "label_6", tr("K5016_HandleLog")));
    m_handleLogTable = new QTableView(noteBox);
    m_handleLogTable->setObjectName(QStringLiteral("m_HandleLogTable"));
    notes->addWidget(m_handleLogTable, 1);
    detail->addWidget(previewBox, 1);
    detail->addWidget(picBox, 1);
    detail->addWidget(noteBox, 1);
    layout->addWidget(m_detail);
}

// Walks from the application to its facility to the manager and gives null when a link is missing
// or of another type. It is looked up anew at each call, and callers have to handle null.
IVMSLinkAgeManager* PageEventRealtime::Manager() const
{
    auto* app = qobject_cast<CVMSApplication*>(INFRA::Applicatioin::GetApp());
    auto* facility = app ? qobject_cast<VMSFacility*>(app->GetFacility()) : nullptr;
    return facility ? facility->GetManager() : nullptr;
}

// --- dock-mode operations ---

void PageEventRealtime::SetCompactLayout()
{
    m_wrapper->layout()->setContentsMargins(0, 0, 0, 0);
    m_eventsArea->layout()->setContentsMargins(0, 0, 0, 0);
    // The new name lets style rules meant for the compact list apply. After this call a lookup for
    // "m_EventTable" no longer finds the table.
    m_eventTable->setObjectName(QStringLiteral("tblquickevent"));
}

void PageEventRealtime::ShowDetailArea(bool show)
{
    // Hides the toggle button together with the area, so the operator cannot reopen it.
    // m_detailShown is not changed here; it follows the button alone.
    m_detail->setVisible(show);
    m_btnDetail->setVisible(show);
}

void PageEventRealtime::ShowFilterBar(bool show)
{
    m_filterBar->setVisible(show);
}

void PageEventRealtime::ShowNavigator(bool show)
{
    m_navigator->setVisible(show);
}

bool PageEventRealtime::IsDetailVisible() const
{
    // isVisibleTo answers relative to the page, so the result is still true when the page itself
    // is hidden but its detail area would appear with it.
    return m_detail->isVisibleTo(const_cast<PageEventRealtime*>(this)) && !m_detail->isHidden();
}

// --- filter ---

bool PageEventRealtime::AcceptEvent(IVMSEvent* event) const
{
    // An event has to pass both tests, device type and priority. Type 1 with priority 2, for
    // instance, needs both m_chkNVR and m_chkNormal ticked. Values no box stands for are let
    // through: an event of type 7 and priority 9 is shown whatever the boxes say.
    if (!event)
        return false;
    switch (event->GetDeviceType()) {
    case 0: if (!m_chkIPC->isChecked()) return false; break;
    case 1: if (!m_chkNVR->isChecked()) return false; break;
    case 2: if (!m_chkUVR->isChecked()) return false; break;
    default: break;
    }
    // The cast keeps the low byte alone, so a priority of 258 (0x102) counts as 2 and falls under
    // m_chkNormal.
    switch (quint8(event->GetPriority())) {
    case 0: return m_chkUrgent->isChecked();
    case 1: return m_chkImportant->isChecked();
    case 2: return m_chkNormal->isChecked();
    default: return true;
    }
}

void PageEventRealtime::ApplyFilter()
{
    // The function reads the boxes when it runs, not when it is installed. It gets a source row,
    // so it asks the model directly without SourceRow.
    m_proxy->setFilterFunc([this](int sourceRow, const QModelIndex&) {
        return AcceptEvent(EventAtSourceRow(sourceRow));
    });
    Refilter();
}

// Setting the pattern the proxy already has makes it test its rows again. That is how a changed
// box takes effect while the text filter stays the same.
void PageEventRealtime::Refilter()
{
    m_proxy->setFilterRegExp(m_proxy->filterRegExp());
    RefreshPaging();
}

// Called last by the paths that change rows or filter. Without it the navigator would go on
// showing the page count from before the change.
void PageEventRealtime::RefreshPaging()
{
    m_navigator->GetPageInfo();
    m_navigator->UpdatePageInfo();
}

// Splits the text at white space and joins the words with "|", so a row matches when it contains
// at least one of them: "cam 12" becomes ".*cam.*|.*12.*". Escaping makes special characters
// literal, so "a.b" does not match "axb". Empty or blank text gives an empty pattern, which
// matches everything.
QString PageEventRealtime::BuildFilterPattern(const QString& text)
{
    QStringList parts;
    const QStringList words = text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts);
    for (const QString& word : words)
        parts << QStringLiteral(".*") + QRegularExpression::escape(word) + QStringLiteral(".*");
    return parts.join(QLatin1Char('|'));
}

// Matching is case-sensitive: "Gate" does not find "gate".
void PageEventRealtime::OnEventFiltering(QString text)
{
    m_proxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    RefreshPaging();
}

// Returns a borrowed pointer, or null when the row's data is not an event. Callers that go on
// working with the event while other code may run take a reference or remember its id.
IVMSEvent* PageEventRealtime::EventAtSourceRow(int row) const
{
    return dynamic_cast<IVMSEvent*>(m_model->GetRowData(row));
}

// Proxy rows count positions after filtering and paging, so row 0 of the second page is another
// row in the model. An invalid index gives -1, as happens when the table has no current row.
int PageEventRealtime::SourceRow(const QModelIndex& proxyIndex) const
{
    return proxyIndex.isValid() ? m_proxy->MapToSourceRow(proxyIndex) : -1;
}

// --- store ---

QString PageEventRealtime::FormatEventText(IVMSEvent* event) const
{
    if (!event || !m_model)
        return QString();
    // Joins time, event name, channel with device, and priority, six spaces apart. Channel "Gate"
    // on device "NVR1" appears as "Gate_NVR1"; both names are trimmed first so that no blanks
    // surround the underscore.
    const QString gap(6, QLatin1Char(' '));
    return EventModel::TimeText(event->GetTimeS()) + gap + EventCodeName(event->GetEvent()) + gap
           + event->GetChannelName().trimmed() + QLatin1Char('_') + event->GetDeviceName().trimmed() + gap
           + EventPriorityName(event);
}

void PageEventRealtime::OnSharedEventInserted(IVMSEvent* event)
{
    if (!event || !AcceptEvent(event))
        return;
    m_model->OnInsert(event);
    Announce(event);
    RefreshPaging();
}

void PageEventRealtime::Announce(IVMSEvent* event)
{
    // The text is for the dock's title bar; a list nobody listens to does not format it.
    if (isSignalConnected(QMetaMethod::fromSignal(&PageEventRealtime::OnSigEvtData)))
        emit OnSigEvtData(FormatEventText(event));
    // Returns at once unless the operator has switched the alarm preview on for this page.
    ShowAlarmPreview(event);
    // An event is announced by each list that accepts it. Limiting the popup to the dock's list
    // keeps the other pages from handing the same event to it again.
    if (m_dockMode) {
        if (auto* popup = qobject_cast<AlarmPopup*>(AlarmPopup::GetInstance()))
            AlarmPopup::Process(popup, event);
    }
}

// Applies one block from the store: removals first, then the insertions its filter accepts, then
// the announcements. The pointers are used during the call and not stored here beyond what the
// model does with them.
void PageEventRealtime::OnSharedEventsReplaced(const QVector<IVMSEvent*>& removed, const QVector<IVMSEvent*>& inserted)
{
    // Every list follows the same block, and a busy block changes every row each list shows.
    // The dock's list takes the block at once but repaints shortly after, so that its paint and
    // the alarm centre's do not hold the window in one pass.
    QWidget* viewport = m_eventTable->viewport();
    // m_repaintLagging keeps a second block from starting another wait; its rows join the paint
    // already held back. A hidden viewport needs no delay, and one whose updates someone else has
    // switched off is left alone, because EndRepaintLag would switch them on.
    if (m_dockMode && !m_repaintLagging && viewport->isVisible() && viewport->updatesEnabled()) {
        m_repaintLagging = true;
        viewport->setUpdatesEnabled(false);
        // The dock's list is let go after the window's repaint pass in which the other lists of
        // the window painted their rows of this block, so it paints in a pass after theirs. A
        // pass is asked for here too, in case no other list changed. A timer would not do: on a
        // busy loop it runs when the others' paint is still to come, and both paint in one pass.
        m_lagWindow = window();
        m_lagWindow->installEventFilter(this);
        QCoreApplication::postEvent(m_lagWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        // This timer is not cancelled when the wait ends by itself. EndRepaintLag then finds
        // nothing to do, unless a later block has begun a new wait, which it ends a little early.
        QTimer::singleShot(kDockRepaintFallbackMs, this, &PageEventRealtime::EndRepaintLag);
    }
    // One removal per run of adjacent rows and one insertion for the block: the proxy and the
    // table then change once for the whole block, not once per event.
    if (!removed.isEmpty() && m_model->GetRowCount() > 0) {
        // The trimmed events are the oldest, at the end of the newest-first rows: look for them
        // from there and stop once all are found.
        QSet<unsigned> ids;
        // A set makes each row's test cheap and counts an id once, so the loop below can compare
        // sizes to know that it is done. An event the filter rejected on arrival has no row; the
        // search then runs on to row 0.
        ids.reserve(removed.size());
        for (IVMSEvent* event : removed)
            ids.insert(event->GetID());
        QVector<int> rows;
        rows.reserve(ids.size());
        for (int r = m_model->GetRowCount() - 1; r >= 0 && rows.size() < ids.size(); --r) {
            // The walk goes from high rows to low ones, so prepending leaves the numbers
            // ascending, as the grouping below needs.
            if (ids.contains(m_model->GetRowData(r)->GetID()))
                rows.prepend(r);
        }
        // Works from the back so that a deletion does not shift rows still to be deleted. With
        // rows 5, 6, 9 the first turn deletes one row at 9; the second starts at 6, steps back to
        // 5 because the two are adjacent, and deletes two rows at 5.
        for (int end = rows.size(); end > 0;) {
            int start = end - 1;
            while (start > 0 && rows[start - 1] == rows[start] - 1)
                --start;
            m_model->OnDeleteRows(rows[start], end - start);
            end = start;
        }
    }
    QVector<IVMSData*> accepted;
    accepted.reserve(inserted.size());
    for (IVMSEvent* event : inserted) {
        if (event && AcceptEvent(event))
            accepted.append(event);
    }
    m_model->OnInsert(accepted);
    // The cast down is valid because accepted was filled from IVMSEvent pointers just above.
    // Announcing waits until the whole block is in the model.
    for (IVMSData* event : qAsConst(accepted))
        Announce(static_cast<IVMSEvent*>(event));
    if (!removed.isEmpty() || !accepted.isEmpty()) {
        // Cleared by eventFilter when this viewport is painted. The dock's list reads it on the
        // other pages to learn whether they still have to draw their rows.
        m_blockUnpainted = true;
        RefreshPaging();
    }
}

void PageEventRealtime::OnSharedEventUpdated(IVMSEvent* event)
{
    if (!event)
        return;
    // A change can move an event across the filter, so four cases arise. With m_chkUrgent the one
    // urgency box ticked, an event going from priority 2 to 0 gains a row and one going from 0 to
    // 2 loses it. An accepted event with a row is updated in place, and a rejected one without a
    // row needs nothing.
    const bool hasRow = m_model->FindDataByID(event->GetID()) >= 0;
    if (AcceptEvent(event)) {
        if (hasRow)
            m_model->UpdateRow(event);
        else
            m_model->OnInsert(event);
    } else if (hasRow) {
        m_model->OnDelete(static_cast<IVMSData*>(event));
    }
    // Filtered again on the page the operator is on: an event that changed is no reason to go
    // back to the first page.
    m_proxy->invalidate();
    RefreshPaging();
}

void PageEventRealtime::OnSharedEventRemoved(IVMSEvent* event)
{
    if (!event)
        return;
    m_model->OnDelete(static_cast<IVMSData*>(event));
    // The proxy follows a removed row by itself; setting the pattern again would filter all
    // 512 rows once more for every event that arrives once the store is full.
    RefreshPaging();
}

void PageEventRealtime::OnSharedEventsCleared()
{
    // Requests still open are dropped first; otherwise a late answer would fill the notes and
    // picture of an event that is gone.
    m_detailLoad->Forget();
    m_model->Clear(false);
    m_noteModel->Clear(true);
    m_picWidget->SetPicture(nullptr, 0);
    StopPreview();
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    RefreshPaging();
}

// Empties the shared store, so the other lists lose their rows too. This page's own model is
// cleared when the store reports back through OnSharedEventsCleared.
void PageEventRealtime::OnEventClear()
{
    RealtimeEventStore::Instance()->Clear();
}

// Pauses the shared store, not just this page.
void PageEventRealtime::OnStopAlarmUpdate(bool bChecked)
{
    RealtimeEventStore::Instance()->SetPaused(bChecked);
}

// --- detail ---

void PageEventRealtime::OnEventLineSelected(QModelIndex)
{
}

// The button toggles m_detailShown, and its icon points down while the area is shown. Hiding the
// area also has an effect elsewhere: PreviewEvent starts no video and a click on a row asks for no
// picture.
void PageEventRealtime::OnEventDetailShow()
{
    if (m_detailShown) {
        m_btnDetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/up_normal.png")));
        m_detail->hide();
        m_detailShown = false;
    } else {
        m_btnDetail->setIcon(QIcon(QStringLiteral(":res/default/image/event/down_normal.png")));
        m_detail->show();
        m_detailShown = true;
    }
}

// The proxy index is turned into a source row once and passed to the three steps. The picture is
// asked for only while the detail area is shown, but the notes are loaded either way.
void PageEventRealtime::OnEventRowClicked(QModelIndex index)
{
    const int row = SourceRow(index);
    ShowEventDetail(row);
    LoadNotes(row, !m_detail->isHidden());
    if (m_autoPreview->isChecked())
        PreviewEvent(row, 1);
}

void PageEventRealtime::ShowEventDetail(int row)
{
    IVMSEvent* event = EventAtSourceRow(row);
    if (!event)
        return;
    DORN_HANDLE h = ServerHandle();
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(
        static_cast<IVMSDataDEV*>(DornGetVMSObject(h, VMSType::Device, event->GetDevID())));
    // The labels change only for a device that is found and online and whose channels can be
    // queried; otherwise they keep their text.
    if (!device || device->GetOnline() != 1)
        return;
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornQueryDataByObj(h, VMSType::Channel, channels.Get(), VMSType::Device, device->GetID(), false) < 0)
        return;
    // A cloud device is shown by name, other devices by address. Login type 4 is the exception:
    // such a device shows its address although it is a cloud device.
    const bool cloudName = device->GetCloud() != 0 && device->GetCloudLoginType() != 4;
    m_lblDevice->setText(QStringLiteral("   :   ") + (cloudName ? device->GetName() : device->GetAddress()));
    m_lblIcon->setPixmap(QPixmap(EventCodeIcon(event->GetEvent(), event->GetCode())));
    m_lblEvtName->setText(EventCodeName(event->GetEvent()));
}

// Unticking ends the running video. Ticking starts the current row at once, so the operator need
// not click it again.
void PageEventRealtime::OnAutoPreviewChecked(int state)
{
    if (state != Qt::Checked) {
        StopPreview();
        return;
    }
    const QModelIndex current = m_eventTable->currentIndex();
    if (current.isValid())
        PreviewEvent(SourceRow(current), 1);
}

// Plays the channel of the event in the panel's first cell. Returns -1 when the row holds no event
// or the user lacks permission, and 0 in the other cases, including those where nothing plays, so
// 0 does not prove that a video runs.
int PageEventRealtime::PreviewEvent(int row, int stream)
{
    IVMSEvent* event = EventAtSourceRow(row);
    if (!event)
        return -1;
    if (!INFRA::VMSPermWidget::VerifyUserPermission(1, __AolAct{1, event->GetDevID(), 0, 0}, nullptr)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    DORN_HANDLE h = ServerHandle();
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(
        static_cast<IVMSDataDEV*>(DornGetVMSObject(h, VMSType::Device, event->GetDevID())));
    if (!device || device->GetOnline() != 1)
        return 0;
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornQueryDataByObj(h, VMSType::Channel, channels.Get(), VMSType::Device, device->GetID(), false) < 0)
        return 0;
    // The channel is already playing: clicking another event of it must not restart the picture.
    if (event->GetDevID() == m_previewDevId && event->GetChnID() == m_previewChannel)
        return 0;
    // This also resets the remembered device and channel. If a check below ends the call early,
    // the next click on the same channel is therefore tried again rather than taken as already
    // playing.
    StopPreview();
    // Channel ids count from 1 and list positions from 0, so channel 1 is read at index 0.
    const int index = event->GetChnID() - 1;
    auto* channel = static_cast<IVMSDataCHN*>(channels->GetDataByIndex(index));
    QString streamUrl = channel ? channel->GetStreamURL(stream) : QString();
    // A channel that carries no address of its own plays over the device's own service.
    if (channel && streamUrl.isEmpty() && device->GetProtocal().compare(QLatin1String("vesk"), Qt::CaseInsensitive) == 0)
        streamUrl = QStringLiteral("vesk://%1:%2/mode=real&idc=%3&ids=%4")
                        .arg(device->GetAddress()).arg(device->GetIPPort()).arg(event->GetChnID()).arg(stream);
    // Checked after the old preview was stopped, so a click that cannot play leaves an empty
    // panel, not the video of another event.
    if (m_detail->isHidden() || !channel || streamUrl.isEmpty())
        return 0;
    IVMSDataPanelGrid record;
    record.SetDevID(int(device->GetID()));
    record.SetStreamPwd(device->GetPwd().toUtf8());
    record.SetChanIndex(index);
    record.SetStream(1);
    record.SetRealStream(1);
    record.SetAccessKey(device->GetAccessKey().toUtf8());
    // The address is parsed as already encoded, while the setters take plain text and encode it.
    // An "@" in a password thus becomes %40 and cannot be mistaken for the end of the login part.
    // With no user name on the device, the address is used as it came.
    QUrl url = QUrl::fromEncoded(streamUrl.toUtf8());
    if (!device->GetUser().isEmpty()) {
        url.setUserName(device->GetUser());
        url.setPassword(device->GetPwd());
    }
    // The full URL stays in the cell's record: it is never written to a log.
    record.SetStreamURL(url.toEncoded());
    INFRA::VideoGrid* cell = m_videoPanel->GetIndexGrid(0);
    if (!cell)
        return 0;
    cell->SetGridData(&record);
    cell->PlayLive(record.GetStreamURL());
    // Remembered only once playback was asked for; this pair is what the early return above
    // compares with.
    m_previewDevId = event->GetDevID();
    m_previewChannel = event->GetChnID();
    return 0;
}

// Returns -1 while the panel has not been created. Resetting the pair to 0 matters as much as
// closing the panel: without it, PreviewEvent would take the same channel as still playing and do
// nothing.
int PageEventRealtime::StopPreview()
{
    if (!m_videoPanel)
        return -1;
    m_previewDevId = 0;
    m_previewChannel = 0;
    m_videoPanel->ClosePanel();
    return 0;
}

void PageEventRealtime::OnAlarmPreview(bool bChecked)
{
    // Created at the first switch and without a parent, so it is a window of its own. Switching
    // off closes its channels and hides it; the window itself is kept for the next time.
    if (!m_alarmPreview)
        m_alarmPreview = new AlarmPreview(nullptr);
    m_alarmPreviewOn = bChecked;
    if (!bChecked) {
        static_cast<AlarmPreview*>(m_alarmPreview.data())->CloseAll();
        m_alarmPreview->hide();
    }
}

void PageEventRealtime::ShowAlarmPreview(IVMSEvent* event)
{
    if (!m_alarmPreviewOn || !m_alarmPreview || !event)
        return;
    const quint64 key = IVMSEvent::GetEventID(EventGroupCode(event->GetEvent()), event->GetChnID());
    // Built now and captured by value, because the event may have left the store by the time the
    // answer arrives.
    const QString title = event->GetChannelName().trimmed() + QLatin1Char('_') + event->GetDeviceName().trimmed()
                          + QStringLiteral("  ") + EventCodeName(event->GetEvent());
    // The event's entry comes from the event service: the preview opens with its answer.
    EventDetailLoad::AskPreviewText(this, event->GetDevID(), key, [this, title](const QString& text) {
        OpenAlarmPreview(text, title);
    });
}

void PageEventRealtime::OpenAlarmPreview(const QString& text, const QString& title)
{
    // Switched off while the entry was asked: nothing opens.
    if (!m_alarmPreviewOn || !m_alarmPreview || text.isEmpty())
        return;
    if (text.split(QLatin1Char(','), Qt::KeepEmptyParts).isEmpty())
        return;
    // Shown when there is something to open, so switching the preview on does not by itself bring
    // up an empty window.
    if (m_alarmPreview->isHidden())
        m_alarmPreview->show();
    static_cast<AlarmPreview*>(m_alarmPreview.data())->OpenChannels(text, title);
}

// --- linkage ---

void PageEventRealtime::OnStopAudio()
{
    IVMSLinkAgeManager* manager = Manager();
    if (!manager)
        return;
    // Flips bit 0 and keeps the other bits: 5 becomes 4, and 4 becomes 5. Switching off also stops
    // the sound now playing, since clearing the bit is a separate step. The box is brought in line
    // through SignalFuncChanged.
    const int func = manager->GetFunc();
    if (!(func & 1)) {
        manager->SetFunc(func | 1);
    } else {
        manager->StopSound();
        manager->SetFunc(func & ~1);
    }
}

void PageEventRealtime::OnLinkageActionChanged(int act)
{
    m_btnCloseSound->setChecked(act & 1);
}

void PageEventRealtime::OnSendEmail()
{
    IVMSLinkAgeManager* manager = Manager();
    // Runs over the model's rows, not the table's, so checked events on other pages are mailed as
    // well. Failures are reported one by one: three events that fail give three messages.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (!m_model->IsRowChecked(row))
            continue;
        // The reference holds the event while the mail call runs, even if its row goes meanwhile.
        auto event = KelRefPtr<IVMSEvent>::Retain(EventAtSourceRow(row));
        if (!event)
            continue;
        event->SetWriteLog(true);
        event->SetNotify(true);
        if (!manager || manager->SendEventMail(event.Get(), true) < 0)
            Toast(tr("K2356_Fail"), tr("K5039_SendEmailFail"), 1);
    }
}

void PageEventRealtime::OnActionTriggered(QAbstractItemView*, QModelIndex index, int action)
{
    const int row = SourceRow(index);
    if (row < 0)
        return;
    auto event = KelRefPtr<IVMSEvent>::Retain(EventAtSourceRow(row));
    if (!event)
        return;
    // An installed handler takes over completely, for action numbers unknown to the code below
    // too.
    if (Actions()) {
        Actions()(event.Get(), action);
        return;
    }
    KelRefPtr<EventVideoOPT> op;
    if (action == 0)
        op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoPlayback::Create(event.Get()));
    else if (action == 1)
        op = KelRefPtr<EventVideoOPT>::Adopt(EventVideoDownload::Create(event.Get()));
    // Stays null for an action other than 0 and 1, and nothing is started then.
    if (op)
        op->Run(nullptr);
}

// --- handling ---

void PageEventRealtime::OnHeaderCheckStateChange(bool checkstate)
{
    // Goes to the source model, so the check is not limited to the page on display. The count is
    // then taken again by the slot that also serves single rows, which ignores both arguments.
    m_model->SetAllItemCheckState(checkstate);
    OnTableItemCheckStateChange(m_eventTable, QModelIndex());
}

void PageEventRealtime::OnTableItemCheckStateChange(QAbstractItemView*, QModelIndex)
{
    const int checked = m_model->GetDetailCheckedCount();
    const int rows = m_model->GetRowCount();
    // Header states are 0 for none, 1 for some and 2 for all: 3 checked of 20 rows give 1, 20 of
    // 20 give 2. The test for more than zero keeps an empty list, where 0 equals 0, from showing
    // as fully checked.
    if (checked == rows && checked > 0) {
        m_eventHeader->setChecked(2);
        m_btnHandle->setEnabled(true);
        m_btnEmail->setEnabled(true);
    } else if (checked > 0) {
        m_eventHeader->setChecked(1);
        m_btnHandle->setEnabled(true);
        m_btnEmail->setEnabled(true);
    } else {
        m_eventHeader->setChecked(0);
        m_btnHandle->setEnabled(false);
        m_btnEmail->setEnabled(false);
    }
    emit OnSigTableItemChecked(checked);
}

void PageEventRealtime::OnTableItemChecked(int rowcount)
{
    m_btnBatchHandle->setEnabled(rowcount != 0);
}

void PageEventRealtime::OnEventHandle()
{
    // Checked rows take precedence over the current one. The single dialog appears only when
    // nothing is checked.
    if (m_model->GetDetailCheckedCount() > 0) {
        OnEventBatchHandle();
        return;
    }
    const QModelIndex current = m_eventTable->currentIndex();
    if (!current.isValid())
        return;
    IVMSEvent* event = EventAtSourceRow(SourceRow(current));
    if (!event)
        return;
    // Both ids are taken before the dialog opens. The dialog runs its own event loop, events keep
    // arriving meanwhile, and the pointer may no longer be valid afterwards. The callback captures
    // the ids for the same reason.
    const unsigned evtDevId = event->GetEVTDeviceID();
    const unsigned eventId = event->GetID();
    EventHandleMsgWidget dialog(this, false);
    if (RunDialog(&dialog, 2) != 1)
        return;
    EventNotes::SendNote(this, &m_notePending, evtDevId, eventId, dialog.GetNotes(),
                         [this, evtDevId, eventId](const KelRefPtr<IVMSEventNote>& note) {
        if (!note)
            return;
        // The note shows where its event is still the one shown.
        IVMSEvent* shown = EventAtSourceRow(SourceRow(m_eventTable->currentIndex()));
        if (shown && shown->GetID() == eventId) {
            m_noteModel->OnInsert(note.Get());
            // Notes still asked of the server may have been read before this one: asked again.
            if (m_detailLoad->Pending())
                m_detailLoad->Load(evtDevId, eventId, true, false);
        }
        // The row shows the event handled. Looked up again by id: the event may have left the
        // list meanwhile.
        const int row = m_model->FindDataByID(eventId);
        // If the event is gone there is no row to change, although the note itself was stored. The
        // count is raised locally, so the column is right without asking the server again.
        if (IVMSEvent* handled = EventAtSourceRow(row)) {
            handled->SetNoteNum(handled->GetNoteNum() + 1);
            m_model->RefreshColume(EventModel::ColHandled);
        }
    });
}

// The dialog is reused, so the text of the last batch is cleared first. Its result is not looked
// at here: confirming emits SigEventHandleOnConfirmed, and the dialog stays open during the run
// until OnEventBatchHandleReturned accepts it.
void PageEventRealtime::OnEventBatchHandle()
{
    m_batchDialog->ClearContent();
    RunDialog(m_batchDialog, 1);
}

// Starts the batch run. Text, user and events are gathered here beforehand, so the run works from
// BatchInput and reads neither the widgets nor the model.
void PageEventRealtime::OnEventBatchHandleConfirmed()
{
    // A second confirmation during a run is ignored; going on would delete the m_batch that the
    // run is using.
    if (m_busy)
        return;
    m_btnBatchHandle->setEnabled(false);
    m_handledIds.clear();
    delete m_batch;
    m_batch = new BatchInput;
    m_batch->text = m_batchDialog->GetNotes();
    m_batch->user = OperatorName();
    m_batch->events = EventNotes::CheckedEvents(m_model);
    // The page keeps ownership of m_batch. It is freed when the run returns, or by the destructor
    // after waiting for the run.
    m_busy = INFRA::BusyLoading::animate(m_batchDialog, this, &PageEventRealtime::OnEventBatchHandleLoading2, m_batch);
    m_busy->EnableProgress(true);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PageEventRealtime::OnEventBatchHandleReturned);
    connect(this, &PageEventRealtime::OnSigBatchHandlePercent, m_busy.data(), &INFRA::BusyLoading::percent);
}

// The body of the batch run. The outcome is left in input->handled, not in the return value, which
// is 0 even when no note was stored; OnEventBatchHandleReturned therefore checks the set. Progress
// goes out as a signal instead of a direct call on a widget.
int PageEventRealtime::OnEventBatchHandleLoading2(void* p)
{
    auto* input = static_cast<BatchInput*>(p);
    if (!input)
        return 0;
    input->handled = EventNotes::StoreBatch(input->events, input->user, input->text,
                                            [this](double percent) { emit OnSigBatchHandlePercent(percent); });
    // Written also when nothing was sent.
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    log->GetValue().logType = 1;
    log->GetValue().module = 11;
    log->GetValue().operation = 7;
    log->SetUser(input->user);
    DornWriteLog(ServerHandle(), log.Get());
    return 0;
}

int PageEventRealtime::OnEventBatchHandleLoading(void* p)
{
    auto* input = static_cast<BatchInput*>(p);
    if (!input)
        return 0;
    DORN_EVT_HANDLE e = DornEVTGetHandle(ServerHandle());
    const int count = input->events.size();
    for (int i = 0; i < count; ++i) {
        IVMSEvent* event = input->events[i].Get();
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetUser(input->user);
        note->SetNote(WireText(input->text));
        note->SetEVTDeviceID(event->GetEVTDeviceID());
        note->SetEventID(event->GetID());
        if (DornEAddNote(e, event->GetEVTDeviceID(), note.Get(), 5000) == 0)
            input->handled.insert(event->GetID());
        // Counts tried events, including refused ones, so the bar reaches the end: the first of 4
        // gives 25, the last 100. With no events the loop is skipped and nothing is divided by
        // zero.
        emit OnSigBatchHandlePercent((i + 1) * 100.0 / count);
    }
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    log->GetValue().logType = 1;
    log->GetValue().module = 11;
    log->GetValue().operation = 7;
    DornWriteLog(ServerHandle(), log.Get());
    return 0;
}

void PageEventRealtime::OnEventBatchHandleReturned(int recode)
{
    if (m_batch) {
        // The ids are copied out before the batch is freed, since the steps below still need them.
        m_handledIds = m_batch->handled;
        delete m_batch;
        m_batch = nullptr;
    }
    m_btnBatchHandle->setEnabled(true);
    m_batchDialog->accept();
    // One stored note is enough for success: with 3 of 5 stored, the success message appears and
    // those 3 events are counted. Failure is reported when no note was stored or the run returned
    // an error.
    if (recode != 0 || m_handledIds.empty()) {
        Toast(tr("K4711_Fail"), tr("K4711_Fail"), 1);
        return;
    }
    CountHandled();
    // Loads the notes of the current row again, because its event may be among those just handled.
    LoadNotes(SourceRow(m_eventTable->currentIndex()));
    Toast(tr("K4712_Success"), tr("K4712_Success"), 0);
}

void PageEventRealtime::CountHandled()
{
    EventNotes::CountHandled(m_model, m_handledIds);
    m_eventTable->viewport()->update();
}

void PageEventRealtime::LoadNotes(int row, bool picture)
{
    IVMSEvent* event = EventAtSourceRow(row);
    if (!event)
        return;
    // Cleared before asking, so the notes of the previous event do not stand beside the new one
    // while the server is working. The picture is cleared only if a new one is requested.
    m_noteModel->Clear(true);
    if (picture)
        m_picWidget->SetPicture(nullptr, 0);
    // The notes and the picture come from the event's server: they fill in once it answers.
    m_detailLoad->Load(event->GetEVTDeviceID(), event->GetID(), true, picture);
}

void PageEventRealtime::ShowDetailAnswer(const EventDetailLoad::Answer& answer)
{
    // An answer may bring notes, a picture or both. A missing part leaves its view as it is, which
    // after LoadNotes means as cleared there.
    if (answer.notes)
        m_noteModel->SetupModelData(answer.notes.Get());
    if (answer.picture)
        m_picWidget->SetPicture(answer.picture->FrameGetData(), quint32(answer.picture->FrameGetLength()));
}

// --- page and dispatcher ---

void PageEventRealtime::OnLoad()
{
    // Drops open requests before clearing, so an answer from an earlier visit cannot fill the
    // notes again.
    m_detailLoad->Forget();
    m_noteModel->Clear(true);
    m_btnHandle->setEnabled(false);
    m_btnEmail->setEnabled(false);
    m_eventTable->clearSelection();
}

void PageEventRealtime::OnUnload()
{
    // Ends the video when the page is left, so no stream runs for a panel nobody sees.
    StopPreview();
}

int PageEventRealtime::OnServerReady(VMSAppEvent*)
{
    return 0;
}

int PageEventRealtime::OnDataChangeEvent(VMSAppEvent* event)
{
    return event ? 0 : -1;
}

int PageEventRealtime::OnDataInitEvent(VMSAppEvent* event)
{
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0025_AlarmManager")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int PageEventRealtime::OnDataResetEvent(VMSAppEvent* event)
{
    // The rows belong to the old data, so the shared store is emptied before the base class
    // handles the reset.
    RealtimeEventStore::Instance()->Clear();
    return DornDispatcher::OnDataResetEvent(event);
}

void PageEventRealtime::showEvent(QShowEvent* event)
{
    EventPage::WidenColumns(m_eventTable, m_handleLogTable, tr("K0001_Username"));
    INFRA::PageBase::showEvent(event);
}

void PageEventRealtime::EndRepaintLag()
{
    // Reached both from the check after a repaint pass and from the fallback timer. Whichever
    // comes first does the work, and the other finds the flag cleared.
    if (!m_repaintLagging)
        return;
    m_repaintLagging = false;
    if (m_lagWindow)
        m_lagWindow->removeEventFilter(this);
    m_lagWindow = nullptr;
    // Switching updates on again makes Qt schedule a repaint, so the rows that changed during the
    // wait are drawn without a further call.
    m_eventTable->viewport()->setUpdatesEnabled(true);
}

void PageEventRealtime::EndRepaintLagIfOthersPainted()
{
    if (!m_repaintLagging || !m_lagWindow)
        return;
    const QList<PageEventRealtime*> lists = m_lagWindow->findChildren<PageEventRealtime*>();
    // Lists that would keep the dock waiting for nothing are left out: itself, other dock lists,
    // and lists that are hidden and so get no paint. If one remains, the window's event filter
    // stays installed and the next pass leads back here, with the fallback timer as the limit.
    for (PageEventRealtime* other : lists) {
        if (other != this && !other->m_dockMode && other->m_blockUnpainted && other->m_eventTable->viewport()->isVisible())
            return; // a later pass paints it; this list waits for the one after
    }
    EndRepaintLag();
}

// Watches the table, its viewport, three filter bar controls and, during a repaint delay, the
// window. It observes without holding anything back: each event goes on to the base class.
bool PageEventRealtime::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_eventTable->viewport())
        m_blockUnpainted = false;
    // The filter sees the request before the window paints, so the other lists' flags are not yet
    // up to date. The zero timer puts the check after the pass.
    if (m_repaintLagging && watched == m_lagWindow && event->type() == QEvent::UpdateRequest) {
        // Looks once this pass is over.
        QTimer::singleShot(0, this, &PageEventRealtime::EndRepaintLagIfOthersPainted);
    }
    if (watched == m_eventTable && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)) {
        // A style sheet background leaves the table's viewport unfilled and draws the colour on
        // the table behind it, so each of the many repaints of a busy list filled the page's
        // whole stack of parents first. Once the style has polished the table and its viewport
        // (which is what turns the viewport's own filling off), the viewport fills itself with
        // the same colour again. A background that is not one plain colour keeps the style
        // sheet's way.
        QTimer::singleShot(0, this, [this] {
            QWidget* viewport = m_eventTable->viewport();
            const QBrush fill = viewport->palette().brush(viewport->backgroundRole());
            if (m_eventTable->testAttribute(Qt::WA_StyleSheet) && fill.style() == Qt::SolidPattern && fill.isOpaque()) {
                viewport->setAutoFillBackground(true);
                // The fill is the whole background: the style need not paint it a second time.
                viewport->setAttribute(Qt::WA_StyledBackground, false);
            }
        });
    }
    if (event->type() == QEvent::HoverEnter) {
        QString tip;
        if (watched == m_btnBatchHandle)
            tip = tr("K5009_BatchHandle");
        else if (watched == m_btnClear)
            tip = tr("K3550_Clear");
        else if (watched == m_btnCloseSound)
            tip = m_btnCloseSound->isChecked() ? tr("K8550_SoundClose") : tr("K8549_SoundOpen");
        // Hover events from a watched object other than the three controls leave the text empty
        // and show nothing.
        if (!tip.isEmpty())
            QToolTip::showText(QCursor::pos(), tip);
    } else if (event->type() == QEvent::HoverLeave) {
        QToolTip::hideText();
    }
    return INFRA::PageBase::eventFilter(watched, event);
}
