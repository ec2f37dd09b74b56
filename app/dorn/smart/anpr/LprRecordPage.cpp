/*
 * Searches a device for plate records by channel, time span and plate, shows the answer as picture
 * cards or as a table, and exports it as JPG and CSV files. OnSearch copies the form into
 * m_criteria and m_state, a worker runs the search, and OnSearchReturned turns the answer into
 * records for the model. A page change then fetches the pictures of that page and fills the cards.
 * Searching, fetching and exporting go through RunBusy one at a time, because they share m_ctx,
 * m_results and m_state with the UI thread.
 */
#include "smart/anpr/LprRecordPage.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprDeviceCombo.h"
#include "smart/anpr/LprExportWidget.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/LprView.h"

#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSUtility.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLprRecords, "dorn.smart.anpr.records")

namespace {

// Gives null while there is no application object, so a caller has to reckon with a missing
// handle.
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

const char* const TimeFormat = "yyyy-MM-dd hh:mm:ss";

// The plate field of a search is 32 bytes: the editor takes no more UTF-8 than that.
class Utf8LengthValidator : public QValidator
{
public:
    Utf8LengthValidator(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString& input, int&) const override
    {
        // Counts encoded bytes, not characters: ten characters of three bytes make 30 and pass, an
        // eleventh makes 33 and is refused. Invalid, unlike Intermediate, makes the line edit
        // reject the input at once.
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

QPushButton* Button(const char* name, const QString& text, QWidget* parent, int minWidth)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(minWidth);
    return b;
}

QLabel* Caption(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QIcon AnprIcon(const char* name)
{
    return QIcon(QStringLiteral(":res/default/image/anpr/") + QLatin1String(name));
}

} // namespace

// BuildForm comes first because the rest of the constructor works on the widgets it creates. The
// set {1, 5} given to the dispatcher holds the same two categories that OnDataChangeEvent tells
// apart.
LprRecordPage::LprRecordPage(const LprRecordPageKind& kind, int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QString::fromLatin1(kind.name), QSet<int>{1, 5}, false)
    , m_results(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
    , m_devices(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
{
    BuildForm(kind);
    m_model = new LprPtrModel(nullptr, this);
    m_paged = new VMSPagedFilterModel(this);
    m_paged->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The table shows the paged model, which draws on m_model. Row numbers therefore differ: an
    // index from the table is one of m_paged, an index from a signal of m_model is one of the
    // whole answer.
    m_paged->setSourceModel(m_model);
    m_paged->SetPageInfo(1, kind.pageSize);
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({0, 2}, 6, true);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_paged);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_header->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setItemDelegate(new VMSTableDelegate(m_table, m_table));
    m_table->setAlternatingRowColors(true);
    // The row number keeps a narrow column of its own; the others share what is left, so that
    // the longest kind ("Successful Recognition") shows whole at 1280 pixels.
    const int widths[5] = {40, 60, 120, 180, 180};
    for (int c = 0; c < 5; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->setSectionResizeMode(1, QHeaderView::Fixed);
    for (int c = 2; c <= 4; ++c)
        m_header->setSectionResizeMode(c, QHeaderView::Stretch);
    // Column 0 holds the tick boxes; EnterExportMode shows it for the table view and
    // LeaveExportMode hides it again.
    m_table->setColumnHidden(0, true);
    m_navigator->SetModel(m_paged);
    m_navigator->InitCapacityCombo();
    // The choices start at 10 a page; a tab of more a page starts at its own.
    if (auto* sizes = m_navigator->findChild<QComboBox*>(QStringLiteral("cbCountPerPage"))) {
        // findText gives -1 for a page size the list does not offer; the combo box then keeps its
        // own choice.
        const int at = sizes->findText(QString::number(kind.pageSize));
        if (at >= 0)
            sizes->setCurrentIndex(at);
    }
    m_panel = new LprPassRecdPanel();
    m_panel->SetShowType(1);
    // Found by the object name that BuildForm gives it, so the two strings must stay the same.
    // Adding the panel to the layout also gives it a parent, which then owns it.
    QWidget* views = findChild<QWidget*>(QStringLiteral("wgtViews"));
    views->layout()->addWidget(m_panel);

    m_btnExportSel->hide();
    m_btnExportAll->hide();
    // Hidden before the reset below: OnPageChanged takes a visible Cancel button as the sign of
    // export mode.
    m_btnCancel->hide();
    // Stays off until a row is clicked or the panel reports through sigDetailEnable that a card
    // can be opened.
    m_btnDetail->setEnabled(false);
    m_btnP->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/thumbnail-off.png")));
    m_btnL->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/list-off.png")));
    // Runs ahead of the connections, so the changes it makes to the form and the navigator call no
    // slot of this page; it calls OnPageChanged itself.
    ResetCriteria();

    connect(m_deviceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LprRecordPage::OnDeviceChanged);
    connect(m_btnShowOrHide, &QToolButton::clicked, this, &LprRecordPage::ToggleLeftPanel);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, m_model, &LprPtrModel::SetAllItemCheckState);
    connect(m_btnP, &QToolButton::clicked, this, &LprRecordPage::OnViewButton);
    connect(m_btnL, &QToolButton::clicked, this, &LprRecordPage::OnViewButton);
    connect(m_btnSearch, &QPushButton::clicked, this, &LprRecordPage::OnSearch);
    connect(m_btnReset, &QPushButton::clicked, this, &LprRecordPage::ResetCriteria);
    for (QPushButton* b : {m_btnToday, m_btnLast3d, m_btnLast7d})
        connect(b, &QPushButton::clicked, this, &LprRecordPage::OnQuickRange);
    connect(m_btnExport, &QPushButton::clicked, this, &LprRecordPage::EnterExportMode);
    connect(m_btnDetail, &QPushButton::clicked, this, &LprRecordPage::OpenDetails);
    // The clicks of a double click also reach OnRowClicked, which selects the matching card;
    // OpenDetails then opens that card.
    connect(m_table, &QTableView::doubleClicked, this, &LprRecordPage::OpenDetails);
    connect(m_btnExportSel, &QPushButton::clicked, this, &LprRecordPage::OnExportButton);
    connect(m_btnExportAll, &QPushButton::clicked, this, &LprRecordPage::OnExportButton);
    connect(m_btnCancel, &QPushButton::clicked, this, &LprRecordPage::LeaveExportMode);
    connect(m_panel, &LprPassRecdPanel::sigExportItem, this, &LprRecordPage::OnExportItem);
    connect(m_panel, &LprPassRecdPanel::sigDetailEnable, m_btnDetail, &QPushButton::setEnabled);
    connect(m_model, &LprPtrModel::SignalItemCheckStateChange, this, &LprRecordPage::OnRowCheckChanged);
    connect(m_table, &QTableView::clicked, this, &LprRecordPage::OnRowClicked);
    connect(m_navigator, &INFRA::PageNavigator::SignalPageChanged, this, &LprRecordPage::OnPageChanged);
    connect(m_navigator, &INFRA::PageNavigator::SignalPageSizeChanged, this, &LprRecordPage::OnPageChanged);
    // Export asks for its target folder through this function. An empty string means the user
    // cancelled.
    m_askFolder = [](const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(nullptr, caption, start, QFileDialog::ShowDirsOnly);
    };
}

LprRecordPage::~LprRecordPage()
{
    // A worker uses the search context and the results: it ends before they go.
    if (m_busy)
        m_busy->wait();
}

// Creates and lays out the widgets without connecting them; the constructor does that once the
// models exist as well.
void LprRecordPage::BuildForm(const LprRecordPageKind& kind)
{
    setObjectName(QString::fromLatin1(kind.name));
    resize(kind.size);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("wgtleft"));
    m_left->setFixedWidth(276);
    auto* leftColumn = new QVBoxLayout(m_left);
    auto* title = Caption("labTitle", tr("K0478_Channel"), m_left);
    title->setFixedHeight(30);
    QFont titleFont = title->font();
    titleFont.setPointSize(10);
    title->setFont(titleFont);
    leftColumn->addWidget(title);
    m_deviceCombo = new QComboBox(m_left);
    m_deviceCombo->setObjectName(QStringLiteral("comboBox"));
    m_deviceCombo->setFixedHeight(28);
    leftColumn->addWidget(m_deviceCombo);
    m_tree = new LprDevModelView(m_left);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setIconSize(QSize(20, 20));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    leftColumn->addWidget(m_tree, 1);
    row->addWidget(m_left);
    m_btnShowOrHide = new QToolButton(this);
    m_btnShowOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    m_btnShowOrHide->setFixedSize(10, 40);
    m_btnShowOrHide->setIconSize(QSize(6, 40));
    m_btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/btn_gud_retract.bmp")));
    row->addWidget(m_btnShowOrHide, 0, Qt::AlignVCenter);

    auto* right = new QVBoxLayout();
    right->setContentsMargins(10, 8, 10, 4);
    auto* criteria = new QGridLayout();
    criteria->setHorizontalSpacing(8);
    m_timeS = new QDateTimeEdit(this);
    m_timeS->setObjectName(QStringLiteral("timeS"));
    m_timeE = new QDateTimeEdit(this);
    m_timeE->setObjectName(QStringLiteral("timeE"));
    for (QDateTimeEdit* e : {m_timeS, m_timeE}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QLatin1String(TimeFormat));
        // Wide enough for the whole date and time beside the calendar button.
        e->setFixedWidth(qMax(180, e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 34));
    }
    criteria->addWidget(Caption("labTimeS", tr("K8015_Starttime"), this), 0, 0);
    criteria->addWidget(m_timeS, 0, 1);
    criteria->addWidget(Caption("labTimeE", tr("K8016_EndTime"), this), 0, 2);
    criteria->addWidget(m_timeE, 0, 3);
    m_btnToday = Button("btnToday", tr("K9255_ANPR_Today"), this, 100);
    m_btnLast3d = Button("btnLast3d", tr("K9256_ANPR_Last3"), this, 100);
    m_btnLast7d = Button("btnLast7d", tr("K9257_ANPR_Last7"), this, 100);
    // Link-like buttons with little padding, so the row holds them whole beside the span.
    for (QPushButton* b : {m_btnToday, m_btnLast3d, m_btnLast7d}) {
        b->setFlat(true);
        b->setProperty("uitype", QStringLiteral("LiteButton"));
    }
    auto* quick = new QHBoxLayout();
    quick->addWidget(m_btnToday);
    quick->addWidget(m_btnLast3d);
    quick->addWidget(m_btnLast7d);
    quick->addStretch(1);
    criteria->addLayout(quick, 0, 4, 1, 2);
    m_plate = new QLineEdit(this);
    m_plate->setObjectName(QStringLiteral("leditplateno"));
    m_plate->setFixedWidth(180);
    m_plate->setValidator(new Utf8LengthValidator(32, m_plate));
    m_max = new QSpinBox(this);
    m_max->setObjectName(QStringLiteral("spinBox"));
    m_max->setRange(1, 500);
    // QSpinBox shows this text in place of its minimum; as the minimum is 1, the text reads the
    // same as the number.
    m_max->setSpecialValueText(QStringLiteral("1"));
    m_max->setFixedWidth(180);
    criteria->addWidget(Caption("labPlate", tr("K9235_ANPR_Plate"), this), 1, 0);
    criteria->addWidget(m_plate, 1, 1);
    criteria->addWidget(Caption("labMaximum", tr("K8018_Max"), this), 1, 2);
    criteria->addWidget(m_max, 1, 3);
    // The fields use columns 0 to 5, the quick buttons taking 4 and 5. The empty column 6 soaks up
    // the spare width, so the fields stay together on the left.
    criteria->setColumnStretch(6, 1);
    right->addLayout(criteria);
    m_criteriaGrid = criteria;

    auto* actions = new QHBoxLayout();
    m_btnSearch = Button("btnSearch", tr("K9263_ANPR_Search"), this, 100);
    m_btnReset = Button("btnReset", tr("K9264_ANPR_Reset"), this, 100);
    actions->addWidget(m_btnSearch);
    actions->addWidget(m_btnReset);
    actions->addStretch(1);
    m_btnExport = Button("btnExport", tr("K9260_ANPR_Export"), this, 80);
    m_btnDetail = Button("btnDetail", tr("K9238_ANPR_Details"), this, 80);
    m_btnExportSel = Button("btnExportSel", tr("K9261_ANPR_Export Selected"), this, 120);
    m_btnExportAll = Button("btnExportAll", tr("K9262_ANPR_Export All"), this, 80);
    m_btnCancel = Button("btnCancel", tr("K9254_ANPR_Cancle"), this, 80);
    for (QPushButton* b : {m_btnExport, m_btnDetail, m_btnExportSel, m_btnExportAll, m_btnCancel})
        actions->addWidget(b);
    m_btnP = new QToolButton(this);
    m_btnP->setObjectName(QStringLiteral("btnP"));
    m_btnL = new QToolButton(this);
    m_btnL->setObjectName(QStringLiteral("btnL"));
    for (QToolButton* b : {m_btnP, m_btnL}) {
        b->setFixedSize(30, 30);
        b->setIconSize(QSize(30, 30));
        b->setAutoRaise(true);
        actions->addWidget(b);
    }
    m_btnP->setToolTip(tr("K9265_ANPR_Thumbnail"));
    m_btnL->setToolTip(tr("K9266_ANPR_List"));
    right->addLayout(actions);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto* pageP = new QWidget();
    pageP->setObjectName(QStringLiteral("pageP"));
    auto* pLayout = new QVBoxLayout(pageP);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* views = new QWidget(pageP);
    views->setObjectName(QStringLiteral("wgtViews"));
    (new QVBoxLayout(views))->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(views);
    auto* pageL = new QWidget();
    pageL->setObjectName(QStringLiteral("pageL"));
    auto* lLayout = new QVBoxLayout(pageL);
    lLayout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(pageL);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setFocusPolicy(Qt::NoFocus);
    lLayout->addWidget(m_table);
    auto* pageN = new QWidget();
    pageN->setObjectName(QStringLiteral("pageN"));
    auto* nLayout = new QVBoxLayout(pageN);
    auto* noRecord = new QLabel(pageN);
    noRecord->setObjectName(QStringLiteral("labNoRec"));
    QFont big = noRecord->font();
    big.setPointSize(15);
    noRecord->setFont(big);
    noRecord->setAlignment(Qt::AlignCenter);
    noRecord->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/no-record.png")));
    nLayout->addWidget(noRecord, 0, Qt::AlignCenter);
    // The order is fixed by SetView, which uses its mode as the index: 0 cards, 1 table, 2 no
    // record.
    m_stack->addWidget(pageP);
    m_stack->addWidget(pageL);
    m_stack->addWidget(pageN);
    right->addWidget(m_stack, 1);
    auto* navi = new QWidget(this);
    navi->setObjectName(QStringLiteral("naviWidget"));
    auto* naviLayout = new QHBoxLayout(navi);
    naviLayout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new INFRA::PageNavigator(navi, 0, kind.pageSize, 1);
    m_navigator->setObjectName(QStringLiteral("wgtnavigator"));
    m_navigator->setFixedHeight(40);
    QFont small = m_navigator->font();
    small.setPointSize(8);
    m_navigator->setFont(small);
    naviLayout->addWidget(m_navigator);
    right->addWidget(navi);
    row->addLayout(right, 1);
}

int LprRecordPage::OnDataInitEvent(VMSAppEvent* event)
{
    // The device list and the combo box are filled before the base class handles the event.
    LoadDevices();
    return DornDispatcher::OnDataInitEvent(event);
}

void LprRecordPage::LoadDevices()
{
    m_devices->Clear();
    DornBatchGetDev(Server(), m_devices.Get());
    // Runs from the end because DelAt moves up what follows: removing entry 3 leaves 0 to 2 where
    // they were, so no entry is skipped. Entries that are not devices go too, as do devices of a
    // type other than 0 or 1.
    for (int i = m_devices->GetCount() - 1; i >= 0; --i) {
        auto* dev = dynamic_cast<IVMSDataDEV*>(m_devices->GetDataByIndex(i));
        if (!dev || (dev->GetType() != 0 && dev->GetType() != 1))
            m_devices->DelAt(i);
    }
    FillDeviceCombo();
}

void LprRecordPage::FillDeviceCombo()
{
    LprDeviceCombo::Fill(m_deviceCombo, m_devices.Get(), false);
    // Another device under the remembered name (or none left) is another choice.
    OnDeviceChanged(m_deviceCombo->currentIndex());
}

// Returns -1 for a null event and 0 otherwise, also for a category it does not handle. Category 1
// changes the device list and refills the combo box; category 5 with code 2 updates one channel in
// the tree and leaves the rest of the page alone.
int LprRecordPage::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    const int category = event->GetSingleId();
    if (category == 1) {
        LprDeviceCombo::ApplyDeviceChange(m_devices.Get(), event);
        FillDeviceCombo();
    } else if (category == 5 && event->GetCode() == 2) {
        // The cast filters out events whose data is not a channel. The tree finds its entry by
        // device number and channel index together.
        if (auto* chn = dynamic_cast<IVMSDataCHN*>(event->GetData()))
            m_tree->UpdateChannelState(int(chn->GetRelateDataID(VMSType::Device)), chn->GetChnIndex(), chn->GetChnStatus());
    }
    return 0;
}

// Row 0 of the combo box stands for no device, so it empties the tree just as an empty list does.
// OnDeviceChosen is then not called and hears of real choices alone.
void LprRecordPage::OnDeviceChanged(int index)
{
    if (m_deviceCombo->count() == 0 || m_deviceCombo->currentText().isEmpty() || index == 0) {
        m_tree->SetDevice(nullptr);
        return;
    }
    IVMSDataDEV* dev = ChosenDevice();
    m_tree->SetDevice(dev);
    OnDeviceChosen(dev);
}

IVMSDataDEV* LprRecordPage::ChosenDevice() const
{
    // The pointer went into the item data as void*, so nothing checks its type here: each entry
    // with data must hold an IVMSDataDEV*. An entry without data gives null.
    return static_cast<IVMSDataDEV*>(m_deviceCombo->currentData().value<void*>());
}

// Sets a span of whole days that includes today. "Last 3 days" goes back 2: on the 10th it runs
// from the 8th 00:00:00 to the 10th 23:59:59. The button is told by sender(), so a call from
// elsewhere gives today.
void LprRecordPage::OnQuickRange()
{
    const QDate today = QDate::currentDate();
    const QObject* s = sender();
    const int back = s == m_btnLast3d ? 2 : s == m_btnLast7d ? 6 : 0;
    m_timeS->setDateTime(QDateTime(today.addDays(-back), QTime(0, 0, 0)));
    m_timeE->setDateTime(QDateTime(today, QTime(23, 59, 59)));
}

// Clears the answer along with the form: the search context, the records, the table and the page
// state all start again. The chosen device and the channels in the tree stay as they are.
void LprRecordPage::ResetCriteria()
{
    const QDate today = QDate::currentDate();
    m_timeS->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_timeE->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_plate->clear();
    m_max->setValue(100);
    m_ctx.Reset();
    m_results->Clear();
    m_model->SetupModelData(nullptr);
    m_navigator->GetPageInfo();
    m_navigator->UpdatePageInfo();
    // Called directly so that the page state is reset even if the navigator signals no change.
    // With no rows left it sets count and offset to 0 and starts no worker.
    OnPageChanged();
    SetView(2);
}

// Runs a member function on a worker and passes its return value to done. m_busy holds just the
// latest run, and the destructor waits for that one, so a caller must first check that none is
// running, as OnSearch, OnPageChanged and Export do.
template <class F>
void LprRecordPage::RunBusy(int (LprRecordPage::*work)(void*), F done)
{
    m_busy = INFRA::BusyLoading::animate(this, this, work, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, done);
}

void LprRecordPage::OnSearch()
{
    // A second press during a running step is dropped, not queued.
    if (m_busy && m_busy->IsRunning())
        return;
    int deviceId = -1;
    QList<int> channels;
    m_tree->GetSelection(&deviceId, &channels);
    if (channels.isEmpty()) {
        INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), tr("K8323_PleaseSelectOneChannel"), 1, QStringLiteral("#"));
        return;
    }
    // The searched device and channels are kept here because later page fetches need them: the
    // user may have chosen another device in the tree by then, while the records shown still
    // belong to this one.
    m_state.deviceId = deviceId;
    m_state.channels = channels;
    // Empties the table first, so it holds no row of a list that is about to be cleared.
    m_model->SetupModelData(nullptr);
    m_results->Clear();
    // A fresh object drops what the last search left. The form is read here, on the UI thread,
    // because the worker must not touch widgets.
    m_criteria = PlateSearchCriteria();
    m_criteria.channels = channels;
    m_criteria.start = m_timeS->dateTime();
    m_criteria.end = m_timeE->dateTime();
    m_criteria.plate = m_plate->text();
    m_criteria.maxCount = m_max->value();
    m_criteria.selectors = Selectors();
    RunBusy(&LprRecordPage::RunSearch, &LprRecordPage::OnSearchReturned);
}

// Runs on the worker and uses m_criteria and m_state, both filled by OnSearch. A return value
// other than 0 counts as a failure in OnSearchReturned.
int LprRecordPage::RunSearch(void*)
{
    m_ctx.FillRequest(m_criteria);
    return m_ctx.Search(unsigned(m_state.deviceId));
}

void LprRecordPage::OnSearchReturned(int code)
{
    if (code != 0) {
        qCDebug(lcLprRecords, "plate search of device %d failed: %d", m_state.deviceId, code);
        // A failed search leaves nothing of a part answer behind; the model is then set up from
        // the empty list and the no-record page shows.
        m_results->Clear();
        m_ctx.Reset();
        SetView(2);
    } else {
        if (m_ctx.MakeRecords(unsigned(m_state.deviceId), m_state.channels, m_results.Get()) != 0)
            return;
        // Mode -1 can leave the no-record page, which mode 0 or 1 cannot. It comes before the page
        // steps below, because OnPageChanged may go back to that page when the answer holds no
        // rows.
        SetView(-1);
    }
    m_model->SetupModelData(m_results.Get());
    m_navigator->GotoPage(1);
    m_navigator->GetPageInfo();
    m_navigator->UpdatePageInfo();
}

// Works out which records the current page covers and starts the fetch of their pictures. It
// serves page turns, page size changes and the reset.
void LprRecordPage::OnPageChanged()
{
    // Ticks do not outlive a page change. isVisibleTo asks whether the button would show if this
    // page did, so the test also holds while the page itself is hidden.
    if (m_btnCancel->isVisibleTo(this))
        LeaveExportMode();
    int total = 0, pages = 0, page = 1, size = 10;
    m_paged->GetPageInfo(total, pages, page, size);
    // Offset of the first record, from 0: page 3 at 10 a page gives 20. qMax keeps a page number
    // of 0 from making the offset negative.
    m_state.pageOffset = (qMax(1, page) - 1) * size;
    if (total == 0) {
        m_state.pageCount = 0;
        m_state.pageOffset = 0;
        SetView(2);
        return;
    }
    // The last page takes what is left: 47 records at 10 a page give page 5 an offset of 40 and a
    // count of 7.
    m_state.pageCount = page >= pages ? total - m_state.pageOffset : size;
    // The unique connection turns several page changes during one run into a single later call.
    // That call reads the page information anew, so it fetches the page shown by then, not the
    // ones passed over.
    if (m_busy && m_busy->IsRunning()) {
        // One worker at a time: the page is fetched when the running step has ended.
        connect(m_busy, &INFRA::BusyLoading::returned, this, &LprRecordPage::OnPageChanged,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    RunBusy(&LprRecordPage::FetchPagePictures, &LprRecordPage::OnPicturesReturned);
}

int LprRecordPage::FetchPagePictures(void*)
{
    if (m_state.pageCount == 0)
        return 0;
    // Asks for a window of the answer: number is how many records, first is the offset from 0.
    // Both are set on each fetch because an export of all pictures uses the same fields for a
    // window of its own.
    m_ctx.pictureSet()->number = m_state.pageCount;
    m_ctx.pictureSet()->first = m_state.pageOffset;
    m_lastRun = {m_state.pageCount, m_state.pageOffset};
    return m_ctx.FetchPictures(unsigned(m_state.deviceId));
}

void LprRecordPage::ShowPictureFailure(int code)
{
    // The first arg fills both texts in one pass and the second puts the code into %3, which gives
    // "text, text = 7".
    INFRA::NotifierManager::instance()->notify(
        tr("K4604_LbWarning"), QStringLiteral("%1, %2 = %3").arg(tr("K3568_FailedToSearch"), tr("K0074_ErrorCode")).arg(code), 1,
        QStringLiteral("#"));
}

void LprRecordPage::OnPicturesReturned(int code)
{
    if (code != 0) {
        ShowPictureFailure(code);
        // Only the picture slots go: the answer stays, and the next page change fetches again.
        // The cards show this page's records, without the pictures that did not come, never
        // the cards of the page shown before.
        m_ctx.ResetPictures();
    } else {
        // Moves the fetched pictures into the records of this page, those from pageOffset on,
        // pageCount of them. The cards below read them from there.
        m_ctx.HandOverPictures(m_results.Get(), m_state.pageOffset, m_state.pageCount);
    }
    m_panel->SetCardCount(m_state.pageCount);
    // A page at offset 40 with 7 records gets 7 cards, filled from record 40 on. value(0) gives 0
    // for an empty channel list, where a plain index would be out of range.
    m_panel->FillCards(m_state.deviceId, m_state.channels.value(0), m_state.pageOffset, m_results.Get());
}

// A mode other than 0 and 1 turns both icons off; SetView passes -1 for the no-record page.
void LprRecordPage::SetViewIcons(int mode)
{
    m_btnP->setIcon(AnprIcon(mode == 0 ? "thumbnail-on.png" : "thumbnail-off.png"));
    m_btnL->setIcon(AnprIcon(mode == 1 ? "list-on.png" : "list-off.png"));
}

// Modes 0, 1 and 2 are the pages of the stack; -1 returns to the one remembered in viewMode. That
// is how a search with an answer leaves the no-record page.
void LprRecordPage::SetView(int mode)
{
    if (mode == -1) {
        m_stack->setCurrentIndex(m_state.viewMode);
        SetViewIcons(m_state.viewMode);
        return;
    }
    // While there is no record to show, the view buttons have no effect.
    if (m_stack->currentIndex() == 2 && mode != 2)
        return;
    if (mode == 2) {
        m_stack->setCurrentIndex(2);
        // Going to the no-record page also forgets the table view: the next answer opens with the
        // cards.
        m_state.viewMode = 0;
        SetViewIcons(-1);
        return;
    }
    m_state.viewMode = mode;
    m_stack->setCurrentIndex(mode);
    SetViewIcons(mode);
}

void LprRecordPage::OnViewButton()
{
    // Export mode puts its tick boxes into one view, so it ends before the other view comes up.
    LeaveExportMode();
    SetView(sender() == m_btnL ? 1 : 0);
}

void LprRecordPage::ToggleLeftPanel()
{
    m_state.leftPanelShown = !m_state.leftPanelShown;
    m_btnShowOrHide->setIcon(QIcon(m_state.leftPanelShown ? QStringLiteral(":res/default/image/btn_gud_retract.bmp")
                                                          : QStringLiteral(":res/default/image/btn_gud_expand.bmp")));
    m_left->setVisible(m_state.leftPanelShown);
}

void LprRecordPage::OnRowClicked(const QModelIndex& index)
{
    m_btnDetail->setEnabled(index.isValid());
    // The row counts within the page, as the cards do, so it serves as the card position without
    // an offset.
    if (index.isValid())
        m_panel->SelectAt(index.row());
}

void LprRecordPage::OpenDetails()
{
    // Serves the table too, since a click on a row selects the card at the same position. With no
    // card selected nothing happens.
    if (LprView* card = m_panel->SelectedCard())
        card->OpenDetails();
}

void LprRecordPage::EnterExportMode()
{
    m_btnExport->hide();
    m_btnDetail->hide();
    m_btnExportSel->show();
    m_btnExportAll->show();
    m_btnCancel->show();
    // The boxes appear in the current view alone: on the cards, or as the hidden first column of
    // the table.
    if (m_state.viewMode == 0)
        m_panel->ShowExportBoxes(true);
    else
        m_table->setColumnHidden(0, false);
}

// Puts buttons, boxes and ticks back to normal. It is also called when export mode is off, by the
// view buttons, so each step must do no harm when repeated.
void LprRecordPage::LeaveExportMode()
{
    m_btnExport->show();
    m_btnDetail->show();
    m_btnExportSel->hide();
    m_btnExportAll->hide();
    m_btnCancel->hide();
    m_header->setChecked(Qt::Unchecked);
    m_model->SetAllItemCheckState(false);
    m_table->setColumnHidden(0, true);
    m_panel->ShowExportBoxes(false);
    m_panel->SelectAt(-1);
    // Cleared after the boxes, because unticking them can still reach OnRowCheckChanged and
    // OnExportItem, which edit this set.
    m_state.exportRows.clear();
    if (m_exportPopup && m_exportPopup->isVisible())
        m_exportPopup->hide();
}

// Cards count from 0 within the page, while exportRows holds places in the whole answer: position
// 3 on a page with offset 20 is record 23. A negative position means no card.
void LprRecordPage::OnExportItem(bool ticked, int position)
{
    if (position < 0)
        return;
    const int record = m_state.pageOffset + position;
    if (ticked)
        m_state.exportRows.insert(record);
    else
        m_state.exportRows.remove(record);
}

// The index comes from m_model and not from the paged model, so its row is already the place in
// the whole answer and takes no page offset.
void LprRecordPage::OnRowCheckChanged(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (index.data(VMSDataModel::CheckRole).toBool())
        m_state.exportRows.insert(index.row());
    else
        m_state.exportRows.remove(index.row());
}

void LprRecordPage::OnExportButton()
{
    if (sender() != m_btnExportSel && sender() != m_btnExportAll)
        return;
    // Created on first use and kept, so its signal is connected once and one choice does not start
    // Export twice.
    if (!m_exportPopup) {
        m_exportPopup = new LprExportWidget(this);
        connect(m_exportPopup, &LprExportWidget::sigExportMode, this, &LprRecordPage::Export);
    }
    // Noted before the visibility test, so it follows the last button pressed even when that press
    // just closes the pop-up. Export reads it later.
    m_state.exportSelected = sender() != m_btnExportAll;
    if (m_exportPopup->isVisible()) {
        m_exportPopup->hide();
        return;
    }
    // Example: on a page 1000 wide with Cancel ending at 900, a pop-up of 200 would run from 910
    // to 1110. It goes below instead, from 700 to 900.
    QPoint at = m_btnCancel->mapTo(this, QPoint(m_btnCancel->width() + 10, 0));
    if (at.x() + m_exportPopup->width() > width()) {
        // No room right of the buttons (the view buttons end the row): under Cancel, ending where
        // it ends, so that the pop-up stays on the page.
        const QPoint below = m_btnCancel->mapTo(this, QPoint(m_btnCancel->width(), m_btnCancel->height() + 2));
        at = QPoint(qMax(0, below.x() - m_exportPopup->width()), below.y());
    }
    m_exportPopup->move(at);
    m_exportPopup->show();
    m_exportPopup->raise();
}

QByteArray LprRecordPage::CsvLine(const QStringList& fields)
{
    QByteArray line;
    for (const QString& f : fields) {
        QString text = f;
        // Device texts with a separator, a quote or a line break stay one field.
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r')))
            text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        // A comma follows the last field as well, so four fields give four commas. The fields 7
        // and A"1 become 7,"A""1", and the line end.
        line += text.toUtf8() + ',';
    }
    return line + "\r\n";
}

QString LprRecordPage::PictureFileName(const QString& channel, const QString& captureTime, const QString& plate)
{
    QString c = channel, p = plate;
    // "2024-05-01 08:30:00" becomes 2024_05_01_08_30_00. A time in another format gives an invalid
    // date and so an empty string, which leaves two underscores side by side in the name.
    QString t = QDateTime::fromString(captureTime, QLatin1String(TimeFormat)).toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // Channel names and plates come from devices: the file stays in the export folder.
    VMSUtility::ReplaceSpecialCharacters(c);
    VMSUtility::ReplaceSpecialCharacters(t);
    VMSUtility::ReplaceSpecialCharacters(p);
    // One arg call with three texts fills the places in a single pass, so a %1 within a plate is
    // not taken for a place.
    return QStringLiteral("%1_%2_%3.jpg").arg(c, t, p);
}

// False means that saving failed, and then file receives the path. A record that is null, has no
// picture or holds data that is not a readable JPG counts as done, so it does not stop the export
// of the others.
bool LprRecordPage::WritePicture(const QString& folder, const IVMSDataPTR* r, QString* file)
{
    if (!r || !r->GetPicture(0))
        return true;
    QImage image;
    // The record keeps the picture as Base64 text. It is decoded to an image first, so broken data
    // never becomes a file, and the save below encodes it anew.
    if (!image.loadFromData(QByteArray::fromBase64(QByteArray(r->GetPicture(0))), "JPG"))
        return true;
    const QString path = folder + QLatin1Char('/') +
                         PictureFileName(r->GetChannelName().ToQString(), r->GetCaptureTime().ToQString(), r->GetPlate().ToQString());
    if (image.save(path, "JPG"))
        return true;
    if (file)
        *file = path;
    return false;
}

void LprRecordPage::ShowExportFailure(const QString& file)
{
    INFRA::NotifierManager::instance()->notify(
        tr("K4604_LbWarning"), QStringLiteral("%1: %2").arg(tr("K0645_SaveFailed"), QDir::toNativeSeparators(file)), 1,
        QStringLiteral("#"));
}

// Prepares the export on the UI thread and leaves the writing to RunExport. An empty choice or a
// cancelled folder dialog ends it without a message.
void LprRecordPage::Export(bool pic, bool detail)
{
    if (!pic && !detail)
        return;
    QSet<int> numbers;
    if (m_state.exportSelected) {
        numbers = m_state.exportRows;
    } else {
        // "All" means the rows of every page, because m_model holds the whole answer and m_paged
        // one page of it.
        for (int i = 0; i < m_model->GetRowCount(); ++i)
            numbers.insert(i);
    }
    if (numbers.isEmpty())
        return;
    const QString chosen = m_askFolder(tr("K2056_SelectFilePath"), VMSUtility::DefaultSaveFolder());
    if (chosen.isEmpty())
        return;
    QList<IVMSDataPTR*> records;
    for (IVMSData* d : m_results->GetTable()) {
        auto* r = dynamic_cast<IVMSDataPTR*>(d);
        // Record numbers start at 1 and the set counts from 0, so record 24 belongs to entry 23.
        // The records come out in the order of m_results, not in the order of ticking.
        if (r && numbers.contains(int(r->GetID()) - 1))
            records.append(r);
    }
    // Checked after the folder dialog, since its event loop lets other steps start while it is
    // open.
    if (m_busy && m_busy->IsRunning())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    m_export = ExportJob();
    // A folder named after the second of the export, such as 2024-05-01-083000, keeps the files of
    // separate exports apart.
    m_export.folder = chosen + QLatin1Char('/') + now.toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
    if (pic && m_state.exportSelected) {
        // The job holds a reference of its own to each record, so the records live until it ends
        // even if m_results is cleared meanwhile.
        for (IVMSDataPTR* r : qAsConst(records))
            m_export.pictures.append(KelRefPtr<IVMSDataPTR>::Retain(r));
    }
    // Pictures of pages not yet opened have not been fetched, so an export of all has the worker
    // fetch them. Chosen records are written with the picture they hold.
    m_export.allPictures = pic && !m_state.exportSelected;
    m_export.detail = detail;
    if (detail) {
        m_export.csvPath = m_export.folder + QStringLiteral("/VehicleInfo%1.csv").arg(now.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")));
        // The whole text is put together here, so the worker has bytes to write and needs no
        // translation or record for them.
        m_export.csv = CsvLine(CsvHeader());
        for (const IVMSDataPTR* r : qAsConst(records))
            m_export.csv += CsvLine(CsvFields(r));
    }
    m_state.exportFolder = m_export.folder;
    m_state.exportFailed.clear();
    // The files are written on the worker: a slow or stuck disk does not hold the UI thread.
    RunBusy(&LprRecordPage::RunExport, &LprRecordPage::OnExportReturned);
}

// Runs on the worker and shows no message. Disk failures are left as file names in the job or in
// m_state; the return value is other than 0 just for a failed picture fetch.
int LprRecordPage::RunExport(void*)
{
    ExportJob& job = m_export;
    if (!QDir().mkpath(job.folder)) {
        job.noFolder = true;
        job.failed = job.folder;
        return 0;
    }
    // Every failure is told with the file it struck; success is told only when all was written.
    for (const KelRefPtr<IVMSDataPTR>& r : qAsConst(job.pictures))
        if (!WritePicture(job.folder, r.Get(), &job.failed))
            break;
    if (job.detail) {
        QFile csv(job.csvPath);
        // Opened without the Text flag, so the line ends made by CsvLine reach the file unchanged.
        bool written = csv.open(QIODevice::ReadWrite | QIODevice::Truncate);
        if (written) {
            // A short write, a failed flush and an error that shows on closing all count as not
            // written; a full disk may come to light as late as that.
            written = csv.write(job.csv) == job.csv.size() && csv.flush();
            csv.close();
            written = written && csv.error() == QFileDevice::NoError;
        }
        // The first failure is the one reported: a picture that could not be saved keeps its place
        // before the CSV file.
        if (!written && job.failed.isEmpty())
            job.failed = csv.fileName();
    }
    if (!job.allPictures || m_state.pageCount == 0)
        return 0;
    // Widens the window from one page to the whole answer. The next page fetch sets both fields
    // again.
    m_ctx.pictureSet()->number = m_ctx.result()->count;
    m_ctx.pictureSet()->first = 0;
    const int rc = m_ctx.FetchPictures(unsigned(m_state.deviceId));
    if (rc != 0)
        return rc;
    // The smaller of the two counts keeps the loop within the record list if the answer reports
    // more than were made.
    const int count = qMin(m_results->GetCount(), int(m_ctx.result()->count));
    m_ctx.HandOverPictures(m_results.Get(), 0, count);
    for (int i = 0; i < count; ++i)
        if (!WritePicture(job.folder, dynamic_cast<IVMSDataPTR*>(m_results->GetDataByIndex(i)), &m_state.exportFailed))
            break;
    return 0;
}

void LprRecordPage::OnExportReturned(int code)
{
    // The job is copied and the member emptied at once, so the record references go when this
    // function returns and the next export starts clean.
    const ExportJob job = m_export;
    m_export = ExportJob();
    // Without the folder nothing was written, so one message about it is enough.
    if (job.noFolder) {
        ShowExportFailure(job.folder);
        return;
    }
    if (!job.failed.isEmpty())
        ShowExportFailure(job.failed);
    else if (job.detail)
        INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), QStringLiteral("%1: %2").arg(tr("K6485_Filepath"), job.folder),
                                                    0, QStringLiteral("#"));
    if (!job.allPictures)
        return;
    // Code 0 means the pictures arrived; a file that could not be saved is then still possible and
    // is named by exportFailed.
    if (code == 0) {
        if (!m_state.exportFailed.isEmpty())
            ShowExportFailure(m_state.exportFailed);
        return;
    }
    ShowPictureFailure(code);
    // As after a failed page fetch, the picture slots are dropped and the records stay on the
    // page.
    m_ctx.ResetPictures();
}

// The columns must keep the order of CsvFields: number, plate, channel, time. A new column goes
// into both.
QStringList LprRecordPage::CsvHeader() const
{
    return {tr("K3526_SerialNumber"), tr("K9235_ANPR_Plate"), tr("K9234_ANPR_ChannelName"), tr("K9236_ANPR_CapturedTime")};
}

QStringList LprRecordPage::CsvFields(const IVMSDataPTR* r) const
{
    return {QString::number(r->GetID()), r->GetPlate().ToQString(), r->GetChannelName().ToQString(), r->GetCaptureTime().ToQString()};
}
