#include "devices/DevManagerForm.h"

#include "devices/CDeviceManager.h"

#include "core/CVMSApplication.h"
#include "core/TaskRun.h"
#include "core/VMSAppEvent.h"
#include "core/VMSTableDevDelegate.h"
#include "core/VMSTableSrhDelegate.h"
#include "devices/DeviceDataModel.h"
#include "devices/DeviceFilterDialog.h"
#include "devices/DeviceOperationResult.h"
#include "devices/SearchDataModel.h"
#include "devices/details/DeviceDetailInfo.h"
#include "devices/devlist/DeviceListPorter.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"
#include "ui_DevManagerForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/QRDialog.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// Carries one LAN search result from the library's thread to the page.
class ProbeEvent : public QEvent
{
public:
    explicit ProbeEvent(IVMSData* data)
        : QEvent(static_cast<QEvent::Type>(DevManagerForm::ProbeEventType))
        , m_data(data)
    {
    }
    ~ProbeEvent() override
    {
        if (m_data)
            m_data->Release();
    }
    IVMSData* TakeData()
    {
        IVMSData* data = m_data;
        m_data = nullptr;
        return data;
    }

private:
    IVMSData* m_data;
};

// Runs on the client library's thread: takes a reference and posts, touching nothing else.
int OnProbeSignal(void* context, unsigned, void*, void* object, void*)
{
    auto* result = static_cast<IVMSData*>(object);
    if (result)
        result->AddRef();
    QCoreApplication::postEvent(static_cast<QObject*>(context), new ProbeEvent(result));
    return 0;
}

const QString kStyleIcons = QStringLiteral("image/icons/dev/table/");

// The style's picture of the collapse button; an arrow drawn as text when the style has none.
void SetCollapseIcon(QPushButton* button, bool searchShown)
{
    const QString file = VMSUtility::GetStyleFolder() + kStyleIcons
                       + (searchShown ? QStringLiteral("search_normal.png") : QStringLiteral("search_collapse.png"));
    if (QFile::exists(file)) {
        button->setIcon(QIcon(file));
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(searchShown ? QStringLiteral("\u25BE") : QStringLiteral("\u25B4"));
    }
}

// Widens the columns given (all but the check column when none are) to what their title and the
// texts of their rows need, so that a text such as the device type "Recording Server" shows on
// one line; a table wider than its view scrolls sideways.
void WidenColumns(QTableView* table, QVector<int> columns = {})
{
    QHeaderView* header = table->horizontalHeader();
    QAbstractItemModel* model = table->model();
    if (!model)
        return;
    if (columns.isEmpty()) {
        for (int c = 1; c < model->columnCount(); ++c)
            if (!(header->stretchLastSection() && c == header->count() - 1))
                columns << c;
    }
    // The first rows stand for the rest (a long list is not measured row by row).
    const int rows = qMin(model->rowCount(), 500);
    for (int c : columns) {
        if (header->isSectionHidden(c))
            continue;
        int need = header->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r) {
            const QVariant text = model->index(r, c).data();
            if (text.type() == QVariant::String)
                need = qMax(need, table->fontMetrics().horizontalAdvance(text.toString()) + 12);
        }
        if (table->columnWidth(c) < need)
            table->setColumnWidth(c, need);
    }
}

// Column 0 is the check column: fixed.
void ApplyColumnWidths(QTableView* table, const QVector<QPair<int, int>>& widths)
{
    for (const auto& w : widths)
        table->setColumnWidth(w.first, w.second);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
}

} // namespace

DevManagerForm::DevManagerForm(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("DevManagerForm"), {VMSCategory::Device}, false)
    , ui(new Ui::devmanagerform)
{
    ui->setupUi(this);
    ui->m_SptTopBtm->setContentsMargins(0, 0, 0, 0);
    SetupToolBar();
    connect(this, &DevManagerForm::SignalReportError, this, &DevManagerForm::OnReportError);
    SetupDeviceTable();
    SetupSearchTable();
    ui->m_SptTopBtm->setChildrenCollapsible(false);

    m_btnCollapse = new QPushButton(this);
    m_btnCollapse->setObjectName(QStringLiteral("btnCollapse"));
    m_btnCollapse->setFixedHeight(13);
    SetCollapseIcon(m_btnCollapse, true);
    connect(m_btnCollapse, &QPushButton::clicked, this, &DevManagerForm::OnCollapseSearch);
    ui->m_frmSearch->installEventFilter(this);
    m_searchShown = true;

    m_probeCallback = new IKelCallback(this, &OnProbeSignal);
    m_tunnels = new CDeviceManager(this);

    m_qrDialog = new INFRA::QRDialog(this);
    m_qrDialog->resize(400, 400);
    m_qrDialog->hide();

    SetupRowMenu();
    SetSubscriptions({VMSAppEventType::SystemData, 2012});

    m_detailDialog = new DeviceDetailInfo(this);
    m_porter = new DeviceListPorter(this);
    InitDeviceServices();

    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &DevManagerForm::OnSearchFinished);

    INFRA::Customization custom;
    ui->chkprovesk->setText(custom.GetProtocol());

    m_onlineRefresh = new TaskRun(this);
    connect(m_onlineRefresh, &TaskRun::SignalDoTask, this, &DevManagerForm::OnRefreshOnlineState);

    for (QPushButton* b : {static_cast<QPushButton*>(ui->m_BtnDisc), static_cast<QPushButton*>(ui->m_BtnRecn),
                           static_cast<QPushButton*>(ui->m_btnArm), static_cast<QPushButton*>(ui->m_btnDisarm),
                           static_cast<QPushButton*>(ui->m_btnStatus)})
        b->setEnabled(false);
    const bool manual = custom.GetUseManaulDisc() != 0;
    ui->m_BtnDisc->setVisible(manual);
    ui->m_BtnRecn->setVisible(manual);
}

DevManagerForm::~DevManagerForm()
{
    if (m_searchOverlay)
        m_searchOverlay->stop();
    // An arm or disarm worker reads the page's list of devices until it ends.
    if (m_armOverlay)
        m_armOverlay->wait();
    if (DORN_HANDLE h = Connection())
        DornDetachDeviceProbe(h, m_probeCallback);
    delete m_probeCallback;
    m_probeCallback = nullptr;
    // Closes every tunnel.
    delete m_tunnels;
    m_tunnels = nullptr;
    // Results still queued for the page carry references: drop them with the events.
    QCoreApplication::removePostedEvents(this, ProbeEventType);
    delete ui;
}

DORN_HANDLE DevManagerForm::Connection() const
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

void DevManagerForm::SetupToolBar()
{
    struct Button
    {
        autoFitPushButton* button;
        const char* key;
        void (DevManagerForm::*slot)();
    };
    const Button buttons[] = {
        {ui->m_BtnAdd, "K0007_Add", &DevManagerForm::OnAddDevice},
        {ui->m_BtnDel, "K0008_Delete", &DevManagerForm::OnDelDevice},
        {ui->m_BtnQR, nullptr, &DevManagerForm::OnShowQR},
        {ui->m_btnUpgrade, "K0419_Upgrade", &DevManagerForm::OnUpgrade},
        {ui->m_btnImport, "K0604_Import", &DevManagerForm::OnImport},
        {ui->m_btnExport, "K3723_Export", &DevManagerForm::OnExport},
        {ui->m_BtnRfresh, "K0414_Refresh", &DevManagerForm::OnRefreshDevice},
        {ui->m_btnFilter, "K9388_FR_Filter", &DevManagerForm::OnFilter},
        {ui->m_BtnRecn, "K9834_Connect", &DevManagerForm::OnDeviceReconnect},
        {ui->m_BtnDisc, "K6557_Disconnect", &DevManagerForm::OnDeviceDisconnect},
        {ui->m_btnArm, "K10366_Arm", static_cast<void (DevManagerForm::*)()>(&DevManagerForm::OnArming)},
        {ui->m_btnDisarm, "K10367_Disarm", static_cast<void (DevManagerForm::*)()>(&DevManagerForm::OnDisarm)},
        {ui->m_btnStatus, nullptr, &DevManagerForm::OnStatus},
    };
    for (const Button& b : buttons) {
        b.button->SetFulltextWithIcon(true);
        if (b.key)
            b.button->setText(QObject::tr(b.key));
        connect(b.button, &QPushButton::clicked, this, b.slot);
    }
    ui->m_btnStatus->setText(QObject::tr("Status"));
    SetupToolBarFit();
    ui->m_BtnQR->hide();
    ui->m_BtnSearch->SetFulltextWithIcon(true);
    ui->m_BtnAddTo->SetFulltextWithIcon(true);
    connect(ui->m_BtnSearch, &QPushButton::clicked, this, &DevManagerForm::OnSearchDevice);
    connect(ui->m_BtnAddTo, &QPushButton::clicked, this, &DevManagerForm::OnSearchAdd);
}

void DevManagerForm::SetupDeviceTable()
{
    m_devModel = new DeviceDataModel(nullptr, this);
    QTableView* table = ui->m_TblDevTable;
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(34);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_devHeader = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_devHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_devHeader->setSortableColumns({DeviceDataModel::ColCheck, DeviceDataModel::ColOperation, DeviceDataModel::ColUpgrade},
                                    DeviceDataModel::ColumnCount, true);
    table->setHorizontalHeader(m_devHeader);
    m_devHeader->setVisible(true);
    m_devHeader->setStretchLastSection(true);
    connect(m_devHeader, &INFRA::TableHeaderView::checkStausChange, this, &DevManagerForm::DevHeaderCheckChange);

    m_devDelegate = new VMSTableDevDelegate(table, this);
    table->setItemDelegate(m_devDelegate);
    connect(m_devDelegate, &VMSDelegate::SignalActionTriggered, this, &DevManagerForm::OnsigActionTriggered);
    connect(m_devDelegate, &VMSDelegate::SignalItemCheckStateChange, this, &DevManagerForm::OnsigItemCheckStateChange);
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnManualStateCtrl);
    connect(this, &DevManagerForm::rowSelectionChanged, this, &DevManagerForm::OnTableViewRowChecked);

    m_devFilter = new VMSPagedFilterModel(this);
    m_devFilter->setSourceModel(m_devModel);
    m_devFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_devFilter->SetPageInfo(1, INT_MAX);
    // The text filter looks at the name and the address only.
    m_devFilter->setFilterFunc([this](int row, const QModelIndex&) {
        if (m_devRegExp.isEmpty())
            return true;
        const QString name = m_devModel->index(row, DeviceDataModel::ColName).data().toString();
        const QString addr = m_devModel->index(row, DeviceDataModel::ColAddress).data().toString();
        return m_devRegExp.indexIn(name) >= 0 || m_devRegExp.indexIn(addr) >= 0;
    });
    table->setModel(m_devFilter);
    m_devFilter->setIpColumn(DeviceDataModel::ColAddress);
    m_devFilter->setDevNameColumn(DeviceDataModel::ColName);
    connect(ui->edtDevFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnDeviceFiltering);

    // Narrow enough that at 1280 x 720 the online column (with its count) ends inside the view.
    const QVector<QPair<int, int>> widths = {{0, 40}, {1, 105}, {2, 110}, {3, 90}, {4, 80}, {5, 110},
                                             {6, 60}, {7, 100}, {8, 120}, {10, 150}, {11, 150}};
    // The online column carries its count in the title and the address column a whole MAC
    // address: each at least wide enough for the whole of it. A model reset puts the header back
    // to default sizes, so the widths are set again then.
    // The online title is measured as the header lays it out (its style's margins and the sort
    // arrow included), and again whenever its count changes.
    auto fitOnline = [table] {
        QHeaderView* header = table->horizontalHeader();
        const int online = header->sectionSizeHint(DeviceDataModel::ColOnline);
        if (table->columnWidth(DeviceDataModel::ColOnline) < online)
            table->setColumnWidth(DeviceDataModel::ColOnline, online);
    };
    auto applyWidths = [table, widths, fitOnline] {
        ApplyColumnWidths(table, widths);
        WidenColumns(table, {DeviceDataModel::ColType});
        fitOnline();
        const int mac = table->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00:00:00")) + 16;
        table->setColumnWidth(DeviceDataModel::ColMac, qMax(table->columnWidth(DeviceDataModel::ColMac), mac));
    };
    applyWidths();
    connect(m_devFilter, &QAbstractItemModel::modelReset, this, applyWidths);
    connect(m_devFilter, &QAbstractItemModel::rowsInserted, this, [table] { WidenColumns(table, {DeviceDataModel::ColType}); });
    // A text too long for its column never breaks onto a second line.
    table->setWordWrap(false);
    connect(m_devFilter, &QAbstractItemModel::headerDataChanged, this,
            [fitOnline](Qt::Orientation o, int first, int last) {
                if (o == Qt::Horizontal && first <= DeviceDataModel::ColOnline && last >= DeviceDataModel::ColOnline)
                    fitOnline();
            });

    ui->m_btnExport->setEnabled(false);
    // The totals may shorten rather than widen the tool row.
    ui->lblSelTotal->setMinimumWidth(1);
    UpdateDeviceTotals();
}

void DevManagerForm::SetupSearchTable()
{
    QTableView* table = ui->m_TblSearch;
    m_srhHeader = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_srhHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_srhHeader->setSortableColumns({SearchDataModel::ColCheck, SearchDataModel::ColOperation},
                                    SearchDataModel::ColumnCount, true);
    table->setHorizontalHeader(m_srhHeader);
    connect(m_srhHeader, &INFRA::TableHeaderView::checkStausChange, this, &DevManagerForm::SrhHeaderCheckChange);

    m_srhDelegate = new VMSTableSrhDelegate(table, this);
    table->setItemDelegate(m_srhDelegate);
    connect(m_srhDelegate, &VMSDelegate::SignalActionTriggered, this, &DevManagerForm::OnsigActionTriggered);
    connect(m_srhDelegate, &VMSDelegate::SignalItemCheckStateChange, this, &DevManagerForm::OnsigItemCheckStateChange);

    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(34);
    m_srhHeader->setStretchLastSection(true);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    ui->m_BtnAddTo->setEnabled(false);

    KelRefPtr<IVMSList> empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_srhModel = new SearchDataModel(empty.Get(), this);
    m_srhFilter = new VMSPagedFilterModel(this);
    m_srhFilter->setSourceModel(m_srhModel);
    m_srhFilter->SetPageInfo(1, INT_MAX);
    m_srhFilter->setFilterFunc([this](int row, const QModelIndex&) {
        if (m_srhRegExp.isEmpty())
            return true;
        return m_srhRegExp.indexIn(m_srhModel->index(row, SearchDataModel::ColAddress).data().toString()) >= 0;
    });
    table->setModel(m_srhFilter);
    m_srhFilter->setIpColumn(SearchDataModel::ColAddress);

    // At 1280 x 720 the added state (a box of 80 pixels) ends inside the view.
    const QVector<QPair<int, int>> widths = {{0, 40}, {1, 150}, {2, 70}, {3, 95}, {4, 100}, {5, 100},
                                             {6, 130}, {7, 150}, {8, 100}, {10, 250}};
    ApplyColumnWidths(table, widths);
    WidenColumns(table);
    connect(m_srhFilter, &QAbstractItemModel::modelReset, this, [table, widths] {
        ApplyColumnWidths(table, widths);
        WidenColumns(table);
    });
    connect(m_srhFilter, &QAbstractItemModel::rowsInserted, this, [table] { WidenColumns(table); });
    table->setWordWrap(false);

    connect(ui->edtSearchFilter, &QLineEdit::textChanged, this, &DevManagerForm::OnSearchFiltering);
    UpdateSearchTotals();
    ui->m_BtnSearch->setText(QObject::tr("K0020_Search"));
    ui->m_BtnAddTo->setText(QObject::tr("K0007_Add"));
    if (!INFRA::Customization().GetShowTLS())
        table->hideColumn(SearchDataModel::ColSdkPort);
}

void DevManagerForm::SetupRowMenu()
{
    struct Entry
    {
        const char* icon;
        const char* key;
        void (DevManagerForm::*slot)();
    };
    const Entry entries[] = {
        {":res/default/image/icons/dev/table/ip_normal.png", "K0452_ModifyIP", &DevManagerForm::OnRowModifyIP},
        {":res/default/image/icons/dev/table/web_normal.png", "K0450_WebBroswer", &DevManagerForm::OnRowWebBrowser},
        {":res/default/image/icons/dev/table/devstatus_normal.png", "K0451_DevStatus", &DevManagerForm::OnRowDevStatus},
        {":res/default/image/icons/dev/title/qr_normal.png", "K10349_QRCode", &DevManagerForm::OnRowQRCode},
    };
    for (const Entry& e : entries) {
        QAction* action = m_rowMenu.addAction(QIcon(QPixmap(QString::fromLatin1(e.icon))), QObject::tr(e.key));
        connect(action, &QAction::triggered, this, e.slot);
    }
}

// --- Totals, filters, check states --------------------------------------------------------------

void DevManagerForm::UpdateDeviceTotals()
{
    ui->lblSelTotal->setText(QObject::tr("K0446_TotalSelection")
                                 .arg(m_devFilter->rowCount())
                                 .arg(m_devModel->rowCount()));
}

void DevManagerForm::UpdateSearchTotals()
{
    ui->lblSearchSelTotal->setText(QObject::tr("K0446_TotalSelection")
                                       .arg(m_srhFilter->rowCount())
                                       .arg(m_srhModel->rowCount()));
}

QString DevManagerForm::MakeFilterPattern(const QString& text)
{
    QStringList parts;
    const QStringList words = text.split(QRegExp(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts);
    // Every character of a word is literal ("(" or "[" must not break the whole filter).
    for (const QString& word : words)
        parts << QStringLiteral(".*") + QRegExp::escape(word) + QStringLiteral(".*");
    return parts.join(QLatin1Char('|'));
}

void DevManagerForm::OnDeviceFiltering(QString text)
{
    // The filter model is case-insensitive, and so is its text filter.
    m_devRegExp = QRegExp(MakeFilterPattern(text.trimmed()), Qt::CaseInsensitive, QRegExp::RegExp);
    m_devFilter->invalidate();
    UpdateDeviceTotals();
    ApplyStateFilter();
}

void DevManagerForm::OnSearchFiltering(QString text)
{
    m_srhRegExp = QRegExp(MakeFilterPattern(text.trimmed()), Qt::CaseInsensitive, QRegExp::RegExp);
    m_srhFilter->invalidate();
    UpdateSearchTotals();
}

void DevManagerForm::OnFilter()
{
    if (!m_filterDialog)
        m_filterDialog = new DeviceFilterDialog(this);
    if (m_filterDialog->exec() != 0 && m_devModel)
        SetStateFilter(static_cast<quint32>(m_filterDialog->GetFilterIndex()));
}

void DevManagerForm::SetStateFilter(quint32 index)
{
    m_stateFilter = index;
    ApplyStateFilter();
}

void DevManagerForm::ApplyStateFilter()
{
    if (m_stateFilter > 3)
        return;
    for (int row = 0; row < m_devModel->rowCount(); ++row) {
        IVMSDataDEV* dev = DeviceAt(row);
        if (!dev)
            continue;
        const QModelIndex shown = m_devFilter->mapFromSource(m_devModel->index(row, 0));
        if (!shown.isValid())
            continue;
        const bool hide = !DeviceFilterDialog::Matches(static_cast<int>(m_stateFilter), dev);
        ui->m_TblDevTable->setRowHidden(shown.row(), hide);
    }
}

IVMSDataDEV* DevManagerForm::DeviceAt(int sourceRow) const
{
    return VMSDataCast<IVMSDataDEV>(m_devModel->GetRowData(sourceRow));
}

int DevManagerForm::SourceRow(QAbstractItemView* table, const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    if (index.model() == m_devFilter || index.model() == m_srhFilter)
        return static_cast<const VMSPagedFilterModel*>(index.model())->MapToSourceRow(index);
    Q_UNUSED(table)
    return index.row();
}

void DevManagerForm::DevHeaderCheckChange(bool checkstate)
{
    m_devModel->SetAllItemCheckState(checkstate);
    emit rowSelectionChanged(ui->m_TblDevTable, m_devModel->GetDetailCheckedCount());
}

void DevManagerForm::SrhHeaderCheckChange(bool checkstate)
{
    m_srhModel->SetAllItemCheckState(checkstate);
    emit rowSelectionChanged(ui->m_TblSearch, m_srhModel->GetDetailCheckedCount());
}

void DevManagerForm::OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex index)
{
    Q_UNUSED(index)
    const bool devices = table == ui->m_TblDevTable;
    VMSDataModel* model = devices ? static_cast<VMSDataModel*>(m_devModel) : m_srhModel;
    INFRA::TableHeaderView* header = devices ? m_devHeader : m_srhHeader;
    const int n = model->GetDetailCheckedCount();
    const int rows = model->rowCount();
    header->setChecked(n > 0 && n == rows ? Qt::Checked : (n > 0 ? Qt::PartiallyChecked : Qt::Unchecked));
    emit rowSelectionChanged(devices ? ui->m_TblDevTable : ui->m_TblSearch, n);
}

bool DevManagerForm::IsUpgradeCandidate(const IVMSDataDEV* dev) const
{
    if (!dev)
        return false;
    const int type = dev->GetType();
    const QString protocol = dev->GetProtocal();
    return type != IVMSDataDEV::RecordServer && type != IVMSDataDEV::EventServer
        && protocol != QLatin1String("onvif") && protocol != QLatin1String("rtsp") && !dev->IsFromShare()
        && !dev->IsIOTDev() && dev->GetCloud() == 0 && dev->IsOnline() != 0;
}

void DevManagerForm::OnTableViewRowChecked(QTableView* t, int rowcount)
{
    if (t == ui->m_TblSearch) {
        ui->m_BtnAddTo->setEnabled(rowcount > 0);
        return;
    }
    if (t != ui->m_TblDevTable)
        return;
    const QList<IVMSDataDEV*> checked = CheckedDevices(false);
    bool qr = false;
    if (rowcount == 1 || (rowcount < 0 && m_devModel->rowCount() == 1)) {
        qr = checked.size() == 1 && checked.first()->GetProtocal() != QLatin1String("onvif")
            && checked.first()->GetType() != IVMSDataDEV::RecordServer
            && checked.first()->GetType() != IVMSDataDEV::EventServer;
    }
    ui->m_BtnQR->setEnabled(qr);
    const bool any = rowcount != 0;
    bool upgrade = any;
    for (IVMSDataDEV* dev : checked) {
        if (!IsUpgradeCandidate(dev))
            upgrade = false;
    }
    ui->m_btnUpgrade->setEnabled(upgrade);
    for (QPushButton* b : {static_cast<QPushButton*>(ui->m_BtnDel), static_cast<QPushButton*>(ui->m_btnExport),
                           static_cast<QPushButton*>(ui->m_btnArm), static_cast<QPushButton*>(ui->m_btnDisarm),
                           static_cast<QPushButton*>(ui->m_btnStatus)})
        b->setEnabled(any);
}

void DevManagerForm::OnManualStateCtrl(QTableView* table, int rowcount)
{
    Q_UNUSED(rowcount)
    if (table != ui->m_TblDevTable)
        return;
    bool any = false;
    for (IVMSDataDEV* dev : CheckedDevices(false)) {
        if (dev->GetType() != IVMSDataDEV::RecordServer && dev->GetType() != IVMSDataDEV::EventServer)
            any = true;
    }
    ui->m_BtnDisc->setEnabled(any);
    ui->m_BtnRecn->setEnabled(any);
}

QList<IVMSDataDEV*> DevManagerForm::CheckedDevices(bool onlyShown) const
{
    QList<IVMSDataDEV*> out;
    for (int row = 0; row < m_devModel->rowCount(); ++row) {
        if (!m_devModel->IsRowChecked(row))
            continue;
        if (onlyShown && !m_devFilter->mapFromSource(m_devModel->index(row, 0)).isValid())
            continue;
        if (IVMSDataDEV* dev = DeviceAt(row))
            out << dev;
    }
    return out;
}

// --- Collapse button and Qt events --------------------------------------------------------------

void DevManagerForm::OnCollapseSearch()
{
    m_searchShown = !m_searchShown;
    ui->m_frmSearch->setVisible(m_searchShown);
    SetCollapseIcon(m_btnCollapse, m_searchShown);
}

void DevManagerForm::PlaceCollapseButton()
{
    if (!m_btnCollapse)
        return;
    m_btnCollapse->move(width() / 2 - m_btnCollapse->width() / 2, height() - m_btnCollapse->height() - 8);
    m_btnCollapse->raise();
}

bool DevManagerForm::event(QEvent* e)
{
    if (e->type() == ProbeEventType) {
        auto* probe = dynamic_cast<ProbeEvent*>(e);
        KelRefPtr<IVMSData> result = KelRefPtr<IVMSData>::Adopt(probe ? probe->TakeData() : nullptr);
        OnSearchResult(result.Get());
        return true;
    }
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
        PlaceCollapseButton();
    return INFRA::VMSPermWidget::event(e);
}

bool DevManagerForm::eventFilter(QObject* watched, QEvent* e)
{
    Q_UNUSED(watched)
    Q_UNUSED(e)
    return false;
}

void DevManagerForm::closeEvent(QCloseEvent* e)
{
    // The process-wide remote configuration widget goes with the page; the close keeps its
    // default acceptance.
    RemoteConfigurationDialog::ReleaseWidget();
    INFRA::VMSPermWidget::closeEvent(e);
}

void DevManagerForm::OnReportError(int ret, QString info, QString message)
{
    ReportOperationResult(ret, info, message);
}

// --- Device URL services ------------------------------------------------------------------------

void DevManagerForm::ReadDeviceUrl(uint devId, bool cgi, CKelString& url)
{
    url = CKelString();
    DORN_HANDLE h = Connection();
    if (!h)
        return;
    KelRefPtr<IVMSData> object = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::Device, devId));
    auto* dev = VMSDataCast<IVMSDataDEV>(object.Get());
    if (!dev)
        return;
    // Cloud devices are reached through a local tunnel; until it is up there is no URL.
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
        if (m_tunnels)
            url = cgi ? m_tunnels->GetCgiUrl(devId) : m_tunnels->GetAccessUrl(devId);
        return;
    }
    url = CKelString(cgi ? dev->GetCgiUrl() : dev->GetAccessUrl());
}

void DevManagerForm::GetDeviceCgiUrl(uint devId, CKelString& url)
{
    ReadDeviceUrl(devId, true, url);
}

void DevManagerForm::GetDeviceAccessUrl(uint devId, CKelString& url)
{
    ReadDeviceUrl(devId, false, url);
}
