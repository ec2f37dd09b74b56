/*
 * Shows the devices of one cloud account in two tables, its own above and those shared with it
 * below, and runs the cloud and server calls the user starts from them. SetCloudDevices supplies
 * the account that adding, editing, sharing and deleting need, and splits the given devices
 * between the two models. Ticks, selection and filters meet in UsedRows, which decides the rows
 * the bar buttons work on. A removal goes to the cloud first and to the management server's device
 * list after it. The window never loads the account's devices itself: it emits SigRefresh and
 * expects SetCloudDevices to be called with the new state.
 */
#include "cloud/CloudDeviceDetails.h"

#include "cloud/AddCloudDevice.h"
#include "cloud/CloudDeviceEntry.h"
#include "cloud/CloudServers.h"
#include "cloud/DeviceShareDlg.h"
#include "cloud/ShareRecordDlg.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPermWidget.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCloudDetails, "dorn.cloud.details")

namespace {

// Looks a key up at run time in the CloudDeviceDetails context, for the free functions and models
// here that are not members of the dialog. A key without a translation comes back unchanged, so
// the key itself would then appear on screen.
QString Text(const char* key)
{
    return QCoreApplication::translate("CloudDeviceDetails", key);
}

// An offer of another account that is neither accepted nor rejected yet.
bool IsOffered(const IVMSDataCloudDev* dev)
{
    // The null test lets callers pass the result of a failed cast or of RowDevice directly; null
    // counts as not offered.
    return dev && dev->IsFromShare() && dev->GetState() == 1;
}

// Devices reached with their own user name and password: no edit, no share.
constexpr int KindOwnLogin = 3;
// Devices reached by domain or address: shown and matched by it.
constexpr int KindDomain = 4;

void Toast(const char* text)
{
    // Without a notifier the message is dropped, so the callers still return a code and do not
    // rely on the toast alone.
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(Text("K2356_Fail"), Text(text), 1, QStringLiteral("#"));
}

void Success()
{
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(Text("K4712_Success"), Text("K4712_Success"), 0, QStringLiteral("#"));
}

DORN_HANDLE Server()
{
    // Null when there is no application object. Callers test the handle before they query or store
    // anything.
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

KelRefPtr<VMSCloudConfig> ConfigOf(const QString& cloudId)
{
    // The prefix of the cloud id selects the platform: an id starting with lower-case "um" takes
    // the CloudPlatformCloudId configuration, any other id, an empty one included, the
    // CloudPlatformAccount one. Adopt takes over the reference that GetCloudConfig hands out, so
    // callers must keep the returned pointer for as long as the cloud call uses it.
    return KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(
        cloudId.startsWith(QLatin1String("um")) ? CloudPlatformCloudId : CloudPlatformAccount));
}

// Added to the device list: a device with that cloud id bound to a cloud and not reached by
// domain.
QString AddState(const IVMSDataCloudDev* dev)
{
    // Asks the server each time the cell is read instead of keeping the state in the row, so the
    // text follows the device list once the column is refreshed. Without a server handle the
    // device shows as not added.
    DORN_HANDLE h = Server();
    if (h) {
        auto found = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const QByteArray id = dev->GetCloudId().toUtf8();
        // The key is passed as a raw pointer into id, which therefore has to stay a named variable
        // until the query returns.
        DornQueryDataByKey(h, VMSType::Device, found.Get(), DornKey::CloudId, id.constData(), false);
        for (int i = 0; i < found->GetCount(); ++i) {
            const auto* d = VMSDataCast<IVMSDataDEV>(found->GetDataByIndex(i));
            // The match is not limited to this account: an entry bound to any cloud, that is with
            // a cloud number other than 0, counts as added.
            if (d && d->GetCloud() != 0 && d->GetCloudLoginType() != KindDomain)
                return Text("K0458_Added");
        }
    }
    return Text("K0459_NotAdded");
}

QVariant CommonCell(const IVMSDataCloudDev* dev, int column)
{
    // Holds the columns that have the same number in both tables. Column 0 carries the tick box
    // and the last column the action buttons, so both end in the default and have no text.
    switch (column) {
    case 2: return dev->GetName();
    case 3: return dev->GetType();
    // One column serves two kinds of identity, as its header with "/IP" says: a device of kind 4
    // shows its domain, any other its cloud id.
    case 4: return dev->GetHSDevice() == KindDomain ? dev->GetDomain() : dev->GetCloudId();
    case 5: return dev->GetModel();
    default: return QString();
    }
}

QMap<int, QString> Headers(bool shared)
{
    // The column numbers made here are repeated in CommonCell, in both GetColumnData methods and
    // in ActionButtons, so they have to change together. The owner column pushes the last two
    // along: status and operation are 6 and 7 in the own table, 7 and 8 in the shared one.
    QMap<int, QString> h{{0, Text("")},
                         {1, Text("K0457_AddStatus")},
                         {2, Text("K4735_CloudDevName")},
                         {3, Text("K0402_DeviceType")},
                         {4, Text("K4736_CloudDevId") + QStringLiteral("/IP")},
                         {5, Text("K0425_DevMode")}};
    if (shared) {
        h.insert(6, Text("K275_deviceOwner"));
        h.insert(7, Text("K4737_CloudDevStatus"));
        h.insert(8, Text("K0474_Operation"));
    } else {
        h.insert(6, Text("K4737_CloudDevStatus"));
        h.insert(7, Text("K0474_Operation"));
    }
    return h;
}

QString OnlineText(const IVMSDataCloudDev* dev)
{
    return dev->IsOnline() ? Text("K0475_Online") : Text("K0088_Offline");
}

} // namespace

CloudDeviceListModel::CloudDeviceListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels(Headers(false));
}

// Answers the columns that differ from the shared table and leaves the rest to CommonCell. A row
// that is no cloud device gives empty text.
QVariant CloudDeviceListModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* dev = VMSDataCast<IVMSDataCloudDev>(row);
    if (!dev)
        return QString();
    if (column == 1)
        return AddState(dev);
    if (column == 6)
        return OnlineText(dev);
    return CommonCell(dev, column);
}

CloudDeviceShareListModel::CloudDeviceShareListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels(Headers(true));
}

QVariant CloudDeviceShareListModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* dev = VMSDataCast<IVMSDataCloudDev>(row);
    if (!dev)
        return QString();
    // An offer that is still open shows "--" and costs no server query, since AddDevices would not
    // add it anyway.
    if (column == 1)
        return IsOffered(dev) ? QStringLiteral("--") : AddState(dev);
    // The account the device is shared from; a platform that names none leaves the memo.
    if (column == 6)
        return dev->GetOwner().isEmpty() ? dev->GetMemo() : dev->GetOwner();
    if (column == 7)
        return OnlineText(dev);
    return CommonCell(dev, column);
}

CloudDeviceDetails::CloudDeviceDetails(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("CloudDeviceDetails"));
    InitUi();
    // The texts have to be set before the resize below, because the size hint depends on them, and
    // after InitUi, which creates the widgets and the combo entries they go to.
    Retranslate();
    // 900 pixels wide, or as wide as the bars need to show their whole texts.
    resize(qMax(900, sizeHint().width()), 600);
}

void CloudDeviceDetails::InitUi()
{
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("CloudDeviceDetailsClass"));
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    // The object name is more than a label: the style sheet built further down finds each button
    // by it to set the icon.
    auto button = [form](const char* name) {
        auto* b = new autoFitPushButton(form);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("uitype", QStringLiteral("LiteButton"));
        b->SetFulltextWithIcon(true);
        return b;
    };
    // Builds one tool bar for either table. The label, status, combo and filter parameters are
    // references to the member pointers, so the call fills the members as well as the row. The
    // buttons are passed by value and must exist before the call.
    auto bar = [form](QLabel*& label, const char* labelName, const QList<autoFitPushButton*>& buttons, int spacing,
                      QLabel*& status, const char* statusName, QComboBox*& combo, const char* comboName,
                      QLineEdit*& filter, const char* filterName) {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        row->setContentsMargins(8, 3, 8, 3);
        label = new QLabel(form);
        label->setObjectName(QString::fromLatin1(labelName));
        row->addWidget(label);
        auto* group = new QHBoxLayout();
        group->setSpacing(spacing);
        group->setContentsMargins(0, 0, 0, 0);
        for (autoFitPushButton* b : buttons)
            group->addWidget(b);
        row->addLayout(group);
        row->addStretch(1);
        status = new QLabel(form);
        status->setObjectName(QString::fromLatin1(statusName));
        row->addWidget(status);
        combo = new QComboBox(form);
        combo->setObjectName(QString::fromLatin1(comboName));
        row->addWidget(combo);
        filter = new QLineEdit(form);
        filter->setObjectName(QString::fromLatin1(filterName));
        filter->setFixedWidth(150);
        row->addWidget(filter);
        return row;
    };

    m_addMgrBtn = button("addMgrBtn");
    m_addDevBtn = button("addDevBtn");
    m_delDevBtn = button("delDevBtn");
    m_shareBtn = button("shareBtn");
    m_recordBtn = button("recordBtn");
    m_refreshBtn = button("refreshBtn");
    layout->addLayout(bar(m_devLbl, "devLbl", {m_addMgrBtn, m_addDevBtn, m_delDevBtn, m_shareBtn, m_recordBtn, m_refreshBtn},
                          8, m_statusLbl, "statusLbl", m_statusCbx, "statusCbx", m_filterEdt, "filterEdt"));
    m_ownTable = new INFRA::TableView(form);
    m_ownTable->setObjectName(QStringLiteral("cloudDevTableView"));
    layout->addWidget(m_ownTable, 1);

    auto* line = new QFrame(form);
    line->setObjectName(QStringLiteral("drawerLine"));
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_drawerBtn = new QPushButton(line);
    m_drawerBtn->setObjectName(QStringLiteral("drawerBtn"));
    m_drawerBtn->setMaximumSize(50, 10);
    m_drawerBtn->setCheckable(true);
    // The button starts checked because the shared table starts visible; OnDrawer takes the
    // checked state as the visibility.
    m_drawerBtn->setChecked(true);
    m_drawerBtn->setProperty("uitype", QStringLiteral("LiteButton"));
    m_drawerBtn->setIcon(QIcon(QStringLiteral(":res/default/image/icons/dev/table/search_normal.png")));
    lineLayout->addStretch(1);
    lineLayout->addWidget(m_drawerBtn);
    lineLayout->addStretch(1);
    layout->addWidget(line);

    m_addMgrBtn2 = button("addMgrBtn2");
    m_delDevBtn2 = button("delDevBtn2");
    m_refreshBtn2 = button("refreshBtn2");
    layout->addLayout(bar(m_shareLbl, "shareLbl", {m_addMgrBtn2, m_delDevBtn2, m_refreshBtn2}, 6, m_statusLbl2,
                          "statusLbl2", m_statusCbx2, "statusCbx2", m_filterEdt2, "filterEdt2"));
    m_sharedTable = new INFRA::TableView(form);
    m_sharedTable->setObjectName(QStringLiteral("shareDevTableView"));
    layout->addWidget(m_sharedTable, 1);

    QString sheet;
    // Pairs object names with image paths below :res/default/image/. The first pair, for example,
    // becomes the rule
    // #addMgrBtn{qproperty-icon:url(:res/default/image/icons/sys/memu_light.png);}. A button
    // renamed above without its entry here loses its icon.
    const std::pair<const char*, const char*> icons[] = {
        {"addMgrBtn", "icons/sys/memu_light.png"},         {"addMgrBtn2", "icons/sys/memu_light.png"},
        {"addDevBtn", "icons/dev/title/add_normal.png"},     {"delDevBtn", "icons/dev/title/del_normal.png"},
        {"delDevBtn2", "icons/dev/title/del_normal.png"},    {"refreshBtn", "icons/dev/title/refresh_normal.png"},
        {"refreshBtn2", "icons/dev/title/refresh_normal.png"}, {"shareBtn", "cloudaccount/share_n.png"},
        {"recordBtn", "cloudaccount/record_n.png"}};
    for (const auto& i : icons)
        sheet += QStringLiteral("#%1{qproperty-icon:url(:res/default/image/%2);}\n")
                     .arg(QString::fromLatin1(i.first), QString::fromLatin1(i.second));
    setStyleSheet(sheet);

    // These buttons work on ticked or selected rows, and there are none yet. Adding a device, the
    // share records and the refresh need no row and stay enabled.
    for (QPushButton* b : {static_cast<QPushButton*>(m_addMgrBtn), static_cast<QPushButton*>(m_delDevBtn),
                           static_cast<QPushButton*>(m_shareBtn), static_cast<QPushButton*>(m_addMgrBtn2),
                           static_cast<QPushButton*>(m_delDevBtn2)})
        b->setEnabled(false);

    m_ownModel = new CloudDeviceListModel(this);
    m_sharedModel = new CloudDeviceShareListModel(this);
    const std::pair<INFRA::TableView*, VMSTableDataModel*> tables[] = {{m_ownTable, m_ownModel},
                                                                       {m_sharedTable, m_sharedModel}};
    // Both tables get the same set-up; only the handlers differ, chosen by comparing the table
    // pointer with m_sharedTable.
    for (const auto& t : tables) {
        INFRA::TableView* table = t.first;
        VMSTableDataModel* model = t.second;
        table->setModel(model);
        table->SetCheckable(true);
        table->setMouseTracking(true);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        table->setColumnWidth(0, 30);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* delegate = new VMSDelegate(table, this);
        // The delegate asks for the buttons of a cell while it handles it. ActionButtons works out
        // from the view's model which table is meant, so one callback serves both.
        delegate->SetActionButtonRepo([this](QAbstractItemView* view, const QStyleOptionViewItem&, const QModelIndex& index) {
            return ActionButtons(view, index);
        });
        table->setItemDelegate(delegate);
        const bool shared = table == m_sharedTable;
        connect(delegate, &VMSDelegate::SignalActionTriggered, this,
                shared ? &CloudDeviceDetails::OnShareDevActionTriggered : &CloudDeviceDetails::OnCloudDevActionTriggered);
        connect(model, &VMSDataModel::SignalItemCheckStateChange, this,
                shared ? &CloudDeviceDetails::OnShareDevItemCheckStateChange : &CloudDeviceDetails::OnCloudDevItemCheckStateChange);
        // Selecting a row counts like ticking it in UsedRows, so a change of selection has to
        // update the bar buttons through the same handler as a change of a tick.
        connect(table, &INFRA::TableView::SignalRowSelectionChanged, this, [this, shared] {
            shared ? OnShareDevItemCheckStateChange() : OnCloudDevItemCheckStateChange();
        });
        connect(table->GetHeader(), &INFRA::TableHeaderView::checkStausChange, model,
                [model](bool checked) { model->SetAllItemCheckState(checked); });
    }

    // The item data 0, 1 and 2 are the status values that Matches tests: all, online, offline. The
    // texts stay empty until Retranslate sets them by index, so the order here and there must
    // agree. Filling the combos before their signals are connected keeps the first item, which
    // becomes current, from starting a filter run.
    for (QComboBox* combo : {m_statusCbx, m_statusCbx2}) {
        combo->addItem(QString(), 0);
        combo->addItem(QString(), 1);
        combo->addItem(QString(), 2);
    }

    connect(m_addMgrBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddManager);
    connect(m_addDevBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddDevice);
    connect(m_delDevBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnDelDevice);
    connect(m_shareBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnShareTo);
    connect(m_recordBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnShareRecord);
    connect(m_refreshBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnRefresh);
    connect(m_refreshBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnRefresh);
    connect(m_addMgrBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnAddManager2);
    connect(m_delDevBtn2, &QPushButton::clicked, this, &CloudDeviceDetails::OnCancelShare);
    connect(m_drawerBtn, &QPushButton::clicked, this, &CloudDeviceDetails::OnDrawer);
    connect(m_statusCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CloudDeviceDetails::OnDeviceStatusIndexChanged);
    connect(m_filterEdt, &QLineEdit::textChanged, this, &CloudDeviceDetails::OnDeviceFilter);
    connect(m_statusCbx2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CloudDeviceDetails::OnSharedStatusIndexChanged);
    connect(m_filterEdt2, &QLineEdit::textChanged, this, &CloudDeviceDetails::OnSharedFilter);

    // The counts stand at 0 until SetCloudDevices writes both labels again with the real numbers.
    m_devLbl->setText(QCoreApplication::translate("CloudDeviceDetailsClass", "My Cloud Device(0)"));
    m_shareLbl->setText(QCoreApplication::translate("CloudDeviceDetailsClass", "Shared Cloud Device(0)"));
}

void CloudDeviceDetails::Retranslate()
{
    SetTitle(Text("K8736_DeviceDetail"));
    const std::pair<autoFitPushButton*, const char*> texts[] = {
        {m_addMgrBtn, "K353_AddManage"},  {m_addMgrBtn2, "K353_AddManage"}, {m_addDevBtn, "K0007_Add"},
        {m_delDevBtn, "K0008_Delete"},    {m_shareBtn, "K361_Share"},       {m_recordBtn, "K362_Sharerecords"},
        {m_refreshBtn, "K0414_Refresh"}, {m_refreshBtn2, "K0414_Refresh"}, {m_delDevBtn2, "K363_CancleShare"}};
    for (const auto& t : texts)
        t.first->setFullText(Text(t.second));
    m_statusLbl->setText(Text("K6208_Status"));
    m_statusLbl2->setText(Text("K6208_Status"));
    for (QLineEdit* edit : {m_filterEdt, m_filterEdt2})
        edit->setPlaceholderText(Text("K9228_ANPR_Filter"));
    // Index and item data are the same number here: entry 1 is online and entry 2 offline, as
    // InitUi added them.
    for (QComboBox* combo : {m_statusCbx, m_statusCbx2}) {
        combo->setItemText(0, Text("K6338_ALL"));
        combo->setItemText(1, Text("K0475_Online"));
        combo->setItemText(2, Text("K0429_Offline"));
    }
}

// Replaces everything the window shows and may be called again after each refresh. A null account
// changes nothing, while null devices give two empty tables with counts of 0.
void CloudDeviceDetails::SetCloudDevices(IVMSDataCloud* account, IVMSArray* devices)
{
    if (!account)
        return;
    // The counted reference keeps the account alive; m_account is the plain pointer to the same
    // object that the other methods use, so the two must be set together.
    m_accountRef = KelRefPtr<IVMSDataCloud>::Retain(account);
    m_account = account;
    // The window keeps an array of its own, so later adding or removing in the caller's array does
    // not shift the positions that RowDevice counts.
    m_devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    if (devices)
        m_devices->Copy(devices);
    auto own = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto shared = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // Both lists keep the array's order. Entries that are no cloud device are left out of the
    // tables and of the counts, but keep their position in m_devices.
    for (int i = 0; i < m_devices->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataCloudDev>(m_devices->Get(i));
        if (dev)
            (dev->IsFromShare() ? shared : own)->Add(dev);
    }
    m_ownTable->SetHeaderChecked(Qt::Unchecked);
    m_devLbl->setText(Text("K351_MyCloudDevice") + QStringLiteral("(%1)").arg(own->GetCount()));
    m_ownModel->SetupModelData(own.Get());
    m_sharedTable->SetHeaderChecked(Qt::Unchecked);
    m_shareLbl->setText(Text("K352_SharedCloudDevice") + QStringLiteral("(%1)").arg(shared->GetCount()));
    m_sharedModel->SetupModelData(shared.Get());
    // The new rows have no claim on the button states of the old ones. ApplyFilter then applies
    // the filter texts and states still set in the bars to the new rows and works the buttons out
    // again.
    for (QPushButton* b : {static_cast<QPushButton*>(m_addMgrBtn), static_cast<QPushButton*>(m_delDevBtn),
                           static_cast<QPushButton*>(m_shareBtn), static_cast<QPushButton*>(m_addMgrBtn2),
                           static_cast<QPushButton*>(m_delDevBtn2)})
        b->setEnabled(false);
    ApplyFilter(false);
    ApplyFilter(true);
}

// A device passes when both the status and the text fit. Status 0 takes all, 1 online and 2
// offline ones, and any other value none. The text is trimmed and may stand anywhere in a field,
// with case counting: " Cam " finds "FrontCam" but not "frontcam". Blank text fits every device.
bool CloudDeviceDetails::Matches(const IVMSDataCloudDev* dev, const QString& text, int status, bool shared)
{
    if (!dev)
        return false;
    const bool online = dev->IsOnline();
    if (!(status == 0 || (status == 1 && online) || (status == 2 && !online)))
        return false;
    const QString word = text.trimmed();
    if (word.isEmpty())
        return true;
    for (const QString& field : {dev->GetName(), dev->GetCloudId(), dev->GetModel(), dev->GetType(), dev->GetDomain()}) {
        if (field.contains(word, Qt::CaseSensitive))
            return true;
    }
    // The shared table may show the memo in its owner column, so the filter searches it there as
    // well; for own devices it is not searched.
    return shared && dev->GetMemo().contains(word, Qt::CaseSensitive);
}

// Filters by hiding rows, so the models, their row numbers and the ticks stay as they are.
void CloudDeviceDetails::ApplyFilter(bool shared)
{
    INFRA::TableView* table = shared ? m_sharedTable : m_ownTable;
    VMSDataModel* model = shared ? static_cast<VMSDataModel*>(m_sharedModel) : m_ownModel;
    const QString text = (shared ? m_filterEdt2 : m_filterEdt)->text();
    const int status = (shared ? m_statusCbx2 : m_statusCbx)->currentData().toInt();
    // A row whose data is no cloud device casts to null, which Matches refuses, so it is hidden
    // whatever the filter says.
    for (int row = 0; row < model->GetRowCount(); ++row)
        table->setRowHidden(row, !Matches(VMSDataCast<IVMSDataCloudDev>(model->GetRowData(row)), text, status, shared));
    // Hidden rows drop out of UsedRows. If the only ticked row has just been hidden, the bar
    // buttons must go off although no tick changed.
    if (shared)
        OnShareDevItemCheckStateChange();
    else
        OnCloudDevItemCheckStateChange();
}

void CloudDeviceDetails::OnDeviceFilter(const QString&)
{
    ApplyFilter(false);
}

void CloudDeviceDetails::OnDeviceStatusIndexChanged(int)
{
    ApplyFilter(false);
}

void CloudDeviceDetails::OnSharedFilter(const QString&)
{
    ApplyFilter(true);
}

void CloudDeviceDetails::OnSharedStatusIndexChanged(int)
{
    ApplyFilter(true);
}

QList<int> CloudDeviceDetails::UsedRows(const INFRA::TableView* table) const
{
    // A row is used when it is ticked or selected, and shown.
    const VMSDataModel* model = table == m_sharedTable ? static_cast<VMSDataModel*>(m_sharedModel) : m_ownModel;
    QList<int> rows;
    for (int row = 0; row < model->GetRowCount(); ++row) {
        // The hidden test keeps a bulk action from touching a row the user ticked and then
        // filtered away. Clearing the filter brings it back into use with its tick. A row both
        // ticked and selected is listed once.
        if ((model->IsRowChecked(row) || table->IsRowSelected(row)) && !table->isRowHidden(row))
            rows << row;
    }
    return rows;
}

// Gives plain pointers to the objects of the model's rows without taking references. A caller that
// lets events run while it uses them has to hold them itself, as UnbindRows does.
QList<IVMSDataCloudDev*> CloudDeviceDetails::UsedDevices(bool shared) const
{
    const VMSDataModel* model = shared ? static_cast<VMSDataModel*>(m_sharedModel) : m_ownModel;
    QList<IVMSDataCloudDev*> devices;
    for (int row : UsedRows(shared ? m_sharedTable : m_ownTable)) {
        if (auto* dev = VMSDataCast<IVMSDataCloudDev>(model->GetRowData(row)))
            devices << dev;
    }
    return devices;
}

void CloudDeviceDetails::OnCloudDevItemCheckStateChange(const QModelIndex&)
{
    const QList<IVMSDataCloudDev*> used = UsedDevices(false);
    m_addMgrBtn->setEnabled(!used.isEmpty());
    m_delDevBtn->setEnabled(!used.isEmpty());
    // One device that can be shared is enough to enable the button; OnShareTo leaves out the
    // others. With kinds 3 and 4 ticked, the button is on and only the device of kind 4 goes to
    // the share dialog.
    bool shareable = false;
    for (const IVMSDataCloudDev* dev : used)
        shareable = shareable || dev->GetHSDevice() != KindOwnLogin;
    m_shareBtn->setEnabled(shareable);
}

void CloudDeviceDetails::OnShareDevItemCheckStateChange(const QModelIndex&)
{
    const bool any = !UsedDevices(true).isEmpty();
    m_addMgrBtn2->setEnabled(any);
    m_delDevBtn2->setEnabled(any);
}

// Only the shared table is shown or hidden; its tool bar stays, and ticks and filter are kept
// while the table is away.
void CloudDeviceDetails::OnDrawer(bool checked)
{
    m_sharedTable->setVisible(checked);
    m_drawerBtn->setIcon(QIcon(QStringLiteral(":res/default/image/icons/dev/table/") +
                               (checked ? QStringLiteral("search_normal.png") : QStringLiteral("search_collapse.png"))));
}

// Returns the buttons for one cell, or null for a cell without any. The list is the member
// m_actions, refilled by each call that finds a device, so the result holds only until the next
// such call.
QList<ActionInfo>* CloudDeviceDetails::ActionButtons(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid())
        return nullptr;
    const QAbstractItemModel* model = view->model();
    // The meta object tells the two tables apart by the exact class of the model. A class derived
    // from either model would match neither and get no buttons. The static_cast further down
    // relies on this test having passed.
    const bool own = model && model->metaObject() == &CloudDeviceListModel::staticMetaObject;
    const bool shared = model && model->metaObject() == &CloudDeviceShareListModel::staticMetaObject;
    if (!(own && index.column() == 7) && !(shared && index.column() == 8))
        return nullptr;
    const auto* rows = static_cast<const VMSDataModel*>(model);
    const auto* dev = VMSDataCast<IVMSDataCloudDev>(rows->GetRowData(index.row()));
    if (!dev)
        return nullptr;
    const QString edit = QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png");
    const QString del = QStringLiteral(":res/default/image/icons/dev/title/del_normal.png");
    m_actions.clear();
    // The order of the entries is the button number the action handlers receive. Own rows have 0
    // edit, 1 share, 2 delete; an open offer has 0 accept, 1 reject; other shared rows have 0
    // edit, 1 delete. A button put in between changes the meaning of the numbers after it.
    if (own) {
        m_actions.append(ActionInfo(20, edit, Text("K4528_BtnEditPort")));
        m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/cloudaccount/share_n.png"), Text("K361_Share")));
        m_actions.append(ActionInfo(20, del, Text("K0008_Delete")));
    } else if (IsOffered(dev)) {
        m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/cloudaccount/accept_pre.png"), Text("K277_accept")));
        m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/cloudaccount/refuse_pre.png"), Text("K278_rejection")));
    } else {
        m_actions.append(ActionInfo(20, edit, Text("K4528_BtnEditPort")));
        m_actions.append(ActionInfo(20, del, Text("K0008_Delete")));
    }
    return &m_actions;
}

void CloudDeviceDetails::OnCloudDevActionTriggered(QAbstractItemView*, const QModelIndex& index, int button)
{
    auto* dev = VMSDataCast<IVMSDataCloudDev>(m_ownModel->GetRowData(index.row()));
    if (!dev)
        return;
    // The row's object stays alive while a dialog runs, also when a reload replaces the rows.
    const auto hold = KelRefPtr<IVMSDataCloudDev>::Retain(dev);
    if (button == 0)
        EditDevice(dev);
    else if (button == 1)
        ShareDevice(dev);
    else if (button == 2)
        Delete(dev);
    // Repaints the table, since the action may have changed what the row shows without the model
    // being filled again.
    m_ownTable->viewport()->update();
}

void CloudDeviceDetails::OnShareDevActionTriggered(QAbstractItemView*, const QModelIndex& index, int button)
{
    auto* dev = VMSDataCast<IVMSDataCloudDev>(m_sharedModel->GetRowData(index.row()));
    if (!dev)
        return;
    // Held for the same reason as in the own table: the question box and the dialogs below run
    // events, and a reload may replace the rows meanwhile.
    const auto hold = KelRefPtr<IVMSDataCloudDev>::Retain(dev);
    // The same button number means different things for an open offer and for an accepted share,
    // so the state has to be looked at before the number.
    if (IsOffered(dev)) {
        if (button != 0 && button != 1)
            return;
        if (INFRA::MessageBox::Warning(this, Text("K0008_Delete"), Text(button == 0 ? "K190_Remind" : "K286_Rejection"),
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // Turns the button number into the answer sent to the platform: button 0 becomes 1,
        // accept, and button 1 becomes 0, reject.
        Audit(dev, button == 0 ? 1 : 0);
    } else if (button == 0) {
        EditDevice(dev);
    } else if (button == 1) {
        Delete(dev);
    }
    m_sharedTable->viewport()->update();
}

void CloudDeviceDetails::OnAddDevice()
{
    if (!m_account)
        return;
    auto* dialog = new AddCloudDevice(this);
    // A null device opens the dialog for a new one; EditDevice passes the row's device to the same
    // dialog.
    dialog->SetCloudDevice(m_account, nullptr);
    dialog->exec(2);
    // The result is read before the dialog is deleted, and only 0 asks for a refresh.
    const int result = dialog->GetResult();
    delete dialog;
    if (result == 0)
        emit SigRefresh();
}

// Runs the edit dialog and afterwards brings the names in the device list into line with the row.
// The caller must hold a reference to dev, because it is still used after the dialog and after
// SigRefresh, either of which may see the rows replaced.
void CloudDeviceDetails::EditDevice(IVMSDataCloudDev* dev)
{
    if (!dev || !m_account)
        return;
    if (dev->GetHSDevice() == KindOwnLogin) {
        Toast("K1006_OprNotSupport");
        return;
    }
    auto* dialog = new AddCloudDevice(this);
    dialog->SetCloudDevice(m_account, dev);
    dialog->exec(2);
    const int result = dialog->GetResult();
    delete dialog;
    if (result == 0)
        emit SigRefresh();
    // The device-list entries of that cloud id follow the row's name.
    DORN_HANDLE h = Server();
    if (!h)
        return;
    // This step does not depend on the dialog's result. Entries that already carry the row's name
    // are skipped, so nothing is written when the names agree.
    auto found = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const QByteArray id = dev->GetCloudId().toUtf8();
    DornQueryDataByKey(h, VMSType::Device, found.Get(), DornKey::CloudId, id.constData(), false);
    for (int i = 0; i < found->GetCount(); ++i) {
        auto* d = VMSDataCast<IVMSDataDEV>(found->GetDataByIndex(i));
        // An entry with the same cloud id that belongs to another account keeps its name.
        if (!d || d->GetCloud() != m_account->GetID() || d->GetName() == dev->GetName())
            continue;
        __AolAct act;
        act.kind = 1;
        act.a = d->GetID();
        // The right is checked for each entry. One the user may not manage is skipped and the rest
        // are still renamed, unlike in RemoveLocalDevices, where one refusal stops everything.
        if (!INFRA::VMSPermWidget::VerifyUserPermission(1, act, nullptr))
            continue;
        d->SetName(dev->GetName());
        // A failed rename is only logged, and the loop goes on with the next entry.
        const int rc = DornUpdateData(h, VMSCategory::Device, d);
        if (rc != 0)
            qCDebug(lcCloudDetails) << "renaming device" << d->GetID() << "failed" << rc;
    }
}

void CloudDeviceDetails::ShareDevice(IVMSDataCloudDev* dev)
{
    if (!dev || !m_account)
        return;
    if (dev->GetHSDevice() == KindOwnLogin) {
        Toast("K1006_OprNotSupport");
        return;
    }
    auto* dialog = new DeviceShareDlg(this);
    dialog->SetDevice(m_account, dev);
    dialog->exec(2);
    delete dialog;
}

void CloudDeviceDetails::OnShareTo()
{
    if (!m_account)
        return;
    // Filters the rows again, because the button is enabled as soon as one of them can be shared.
    // The toast covers the case that none is left.
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSDataCloudDev* dev : UsedDevices(false)) {
        if (dev->GetHSDevice() != KindOwnLogin)
            list->Add(dev);
    }
    if (list->GetCount() == 0) {
        Toast("K1006_OprNotSupport");
        return;
    }
    auto* dialog = new DeviceShareDlg(this);
    dialog->SetDevices(m_account, list.Get());
    dialog->exec(2);
    delete dialog;
}

// Looks through the own devices and then the shared ones, hidden rows included, and answers for
// the first with exactly this id. An id in neither table counts as offline.
bool CloudDeviceDetails::IsCloudDevOnline(const QString& cloudId) const
{
    const QByteArray wanted = cloudId.toUtf8();
    for (const VMSDataModel* model : {static_cast<const VMSDataModel*>(m_ownModel), static_cast<const VMSDataModel*>(m_sharedModel)}) {
        for (int row = 0; row < model->GetRowCount(); ++row) {
            const auto* dev = VMSDataCast<IVMSDataCloudDev>(model->GetRowData(row));
            if (dev && dev->GetCloudId().toUtf8() == wanted)
                return dev->IsOnline();
        }
    }
    return false;
}

void CloudDeviceDetails::OnShareRecord()
{
    if (!m_account)
        return;
    auto* dialog = new ShareRecordDlg(this);
    // The callback captures this window and reads its models. The dialog is deleted before this
    // method returns, so it does not keep the callback longer than the window lives.
    dialog->SetAccount(m_account, [this](const QString& id) { return IsCloudDevOnline(id); });
    dialog->exec(2);
    delete dialog;
}

void CloudDeviceDetails::OnRefresh()
{
    emit SigRefresh();
}

// The row is a position in m_devices, which mixes own and shared devices, and not a table row.
// With own A, shared B and own C in the array, C is row 2 here but second in the own list, at 1. A
// number out of range, or an entry that is no cloud device, gives null.
IVMSDataCloudDev* CloudDeviceDetails::RowDevice(int row) const
{
    if (!m_devices || row < 0 || row >= m_devices->GetCount())
        return nullptr;
    return VMSDataCast<IVMSDataCloudDev>(m_devices->Get(row));
}

int CloudDeviceDetails::AuditShare(int row, int accept)
{
    IVMSDataCloudDev* dev = RowDevice(row);
    // Only an open offer can be answered; IsOffered also refuses the null device of a bad row. The
    // -1 means that no call was made.
    if (!IsOffered(dev) || !m_account)
        return -1;
    return Audit(dev, accept);
}

// Sends the answer, 1 to accept and 0 to reject, to the platform and returns its code. Neither dev
// nor the account is tested here, so callers must have both.
int CloudDeviceDetails::Audit(IVMSDataCloudDev* dev, int accept)
{
    // The call takes raw character pointers, so each text needs a named byte array that lives
    // until the call returns.
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    const QByteArray cloudId = dev->GetCloudId().toUtf8();
    const int rc = VMSCloudAccountNimbo::ShareDeviceAudit(user.constData(), password.constData(),
                                                          ConfigOf(dev->GetCloudId()).Get(), cloudId.constData(), accept);
    // The answer is not reported; the list shows what the platform holds now.
    emit SigRefresh();
    return rc;
}

namespace {

// One cloud call's device request: the row's cloud id and kind, the account's login.
KelRefPtr<IVMSDataDEV> Request(const IVMSDataCloud* account, const IVMSDataCloudDev* dev)
{
    auto request = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    request->SetCloudID(dev->GetCloudId());
    request->SetAccount(account->GetUser());
    request->SetAccountPwd(account->GetPwd());
    // The kind of the cloud device and the login type of a device-list entry use the same numbers,
    // so the value is passed on as it is. The comparisons with KindDomain in this code rely on
    // that too.
    request->SetCloudLoginType(dev->GetHSDevice());
    return request;
}

// Ends the account's hold on a device in the cloud: a shared device is left by giving up the
// share, an own one is unbound. Nothing changes in the device list here; callers take 0 as success
// and then call RemoveLocalDevices.
int Unbind(const IVMSDataCloud* account, const IVMSDataCloudDev* dev)
{
    const auto request = Request(account, dev);
    const auto config = ConfigOf(dev->GetCloudId());
    return dev->IsFromShare() ? VMSCloudAccountNimbo::ExitDeviceShare(request.Get(), config.Get())
                              : VMSCloudAccountNimbo::UnBindDevice2(request.Get(), config.Get());
}

} // namespace

int CloudDeviceDetails::DeleteDevice(int row)
{
    return Delete(RowDevice(row));
}

// Asks the user, unbinds the device in the cloud and then removes its device-list entries. -1
// means that there was no device or account, or that the user declined. If the cloud refuses, its
// code is returned and the entries stay, so the list does not lose a device the account still has.
int CloudDeviceDetails::Delete(IVMSDataCloudDev* dev)
{
    if (!dev || !m_account)
        return -1;
    if (INFRA::MessageBox::Warning(this, Text("K0008_Delete"), Text("K358_deletenote").arg(dev->GetCloudId()),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return -1;
    const int rc = Unbind(m_account, dev);
    if (rc != 0)
        return rc;
    RemoveLocalDevices(QList<IVMSDataCloudDev*>{dev});
    emit SigRefresh();
    return 0;
}

void CloudDeviceDetails::OnDelDevice()
{
    UnbindRows(false);
}

void CloudDeviceDetails::OnCancelShare()
{
    UnbindRows(true);
}

// Unbinds all used rows of one table after a single question. Each device succeeds or fails on its
// own: if the second of three fails, the entries of the first and third are removed, the second
// keeps its entry, and one SigRefresh follows.
void CloudDeviceDetails::UnbindRows(bool shared)
{
    if (!m_account)
        return;
    const QList<IVMSDataCloudDev*> used = UsedDevices(shared);
    if (used.isEmpty())
        return;
    if (INFRA::MessageBox::Warning(this, Text("K0008_Delete"),
                                   Text(shared ? "K10088_StopSharingDevice" : "K10089_DeleteDevice"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The rows' objects outlive a reload that may come in while the calls run.
    QList<KelRefPtr<IVMSDataCloudDev>> held;
    for (IVMSDataCloudDev* dev : used)
        held << KelRefPtr<IVMSDataCloudDev>::Retain(dev);
    QList<IVMSDataCloudDev*> done;
    for (IVMSDataCloudDev* dev : used) {
        const int rc = Unbind(m_account, dev);
        if (rc == 0)
            done << dev;
        else
            qCDebug(lcCloudDetails) << "unbinding a cloud device failed" << rc;
    }
    if (done.isEmpty())
        return;
    RemoveLocalDevices(done);
    emit SigRefresh();
}

int CloudDeviceDetails::RemoveLocalDevices(const QString& cloudId)
{
    // Builds a temporary device that carries just the id, so that the overload for lists does the
    // matching and the rights check. The temporary lives until that call has returned.
    auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
    dev->SetCloudId(cloudId);
    return RemoveLocalDevices(QList<IVMSDataCloudDev*>{dev.Get()});
}

// Removes the device-list entries of this account that match the given devices. Returns -1 without
// a server or account, 0 when nothing matches, DornResult::NoRight when a right is missing, and
// otherwise what CloudDeviceEntry::Remove gives.
int CloudDeviceDetails::RemoveLocalDevices(const QList<IVMSDataCloudDev*>& devices)
{
    DORN_HANDLE h = Server();
    if (!h || !m_account)
        return -1;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, all.Get());
    QVector<unsigned> ids;
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
        // Entries bound to no cloud have the number 0 and are left alone, as are those of other
        // accounts, even if their address or cloud id is the same.
        if (!d || d->GetCloud() == 0 || d->GetCloud() != m_account->GetID())
            continue;
        for (const IVMSDataCloudDev* dev : devices) {
            const bool byAddress = dev->GetHSDevice() == KindDomain && !dev->GetDomain().isEmpty() &&
                                   dev->GetDomain() == d->GetAddress();
            // Either match is enough: the domain for devices of kind 4, or the cloud id without
            // regard to case. The tests for empty text keep a device without a domain or id from
            // matching the entries that lack one as well. The break lists each entry once, even if
            // two of the given devices match it.
            if (byAddress || (!dev->GetCloudId().isEmpty() && d->GetCloudID().compare(dev->GetCloudId(), Qt::CaseInsensitive) == 0)) {
                ids.append(d->GetID());
                break;
            }
        }
    }
    // Nothing to remove deletes nothing. Each removal needs the device-management right for
    // that device; without it for any of them, every device stays.
    if (ids.isEmpty())
        return 0;
    // All rights are checked before the removal starts, so a refusal for the last entry still
    // leaves the first in place.
    for (unsigned id : ids) {
        __AolAct act;
        act.kind = 1;
        act.a = id;
        if (!INFRA::VMSPermWidget::VerifyUserPermission(1, act, nullptr))
            return DornResult::NoRight;
    }
    return CloudDeviceEntry::Remove(h, ids);
}

void CloudDeviceDetails::OnAddManager()
{
    AddDevices(UsedDevices(false));
}

void CloudDeviceDetails::OnAddManager2()
{
    AddDevices(UsedDevices(true));
}

// Takes positions in m_devices, as RowDevice counts them. Positions without a cloud device are
// skipped silently, so the result speaks only for the others.
int CloudDeviceDetails::AddToManager(const QList<int>& rows)
{
    QList<IVMSDataCloudDev*> devices;
    for (int row : rows) {
        if (IVMSDataCloudDev* dev = RowDevice(row))
            devices << dev;
    }
    return AddDevices(devices);
}

// Adds devices to the account's stored record and then to the device list. Returns 0 when stored
// or when there was nothing to add, 1 for duplicates, -1 without a server, account or stored
// record, DornResult::NoRight without the right to add, and otherwise the code of the step that
// failed.
int CloudDeviceDetails::AddDevices(const QList<IVMSDataCloudDev*>& devices)
{
    DORN_HANDLE h = Server();
    if (!h || !m_account)
        return -1;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The device list is read once and compared with every device, which saves a query for each of
    // them.
    DornBatchGetDev(h, all.Get());
    auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    QStringList cloudDuplicates;
    QStringList addressDuplicates;
    for (IVMSDataCloudDev* dev : devices) {
        // A share still offered is never added.
        if (!dev || IsOffered(dev))
            continue;
        array->Add(dev);
        for (int i = 0; i < all->GetCount(); ++i) {
            const auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
            if (!d)
                continue;
            // An entry blocks the device if it is bound to any cloud, not just this account, and
            // has the same id apart from case. Entries reached by domain are left to the address
            // test, which also covers entries bound to no cloud. The break stops at the first
            // match, so a device gives one duplicate and one toast at most.
            if (d->GetCloud() != 0 && d->GetCloudLoginType() != KindDomain &&
                d->GetCloudID().compare(dev->GetCloudId(), Qt::CaseInsensitive) == 0) {
                cloudDuplicates << d->GetCloudID();
                break;
            }
            if (!d->GetAddress().isEmpty() && !dev->GetDomain().isEmpty() && d->GetAddress() == dev->GetDomain()) {
                addressDuplicates << d->GetAddress();
                break;
            }
        }
    }
    // Duplicates are reported before anything is stored; then nothing is.
    if (!cloudDuplicates.isEmpty()) {
        for (int i = 0; i < cloudDuplicates.size(); ++i)
            Toast("K0110_CloudDup");
        return 1;
    }
    if (!addressDuplicates.isEmpty()) {
        for (int i = 0; i < addressDuplicates.size(); ++i)
            Toast("K6868_IPExist");
        return 1;
    }
    // Reached when all devices were open offers or the list was empty. That counts as success but
    // shows no message.
    if (array->GetCount() == 0)
        return 0;
    if (!CloudDeviceEntry::MayAdd()) {
        Toast("K4755_ErrNoPri");
        return DornResult::NoRight;
    }
    // The change is made on the record fetched from the server and not on m_account, because the
    // whole object is written back further down.
    auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
        static_cast<IVMSDataCloud*>(DornGetVMSObject(h, m_account->GetObjectID(), m_account->GetID())));
    if (!stored)
        return -1;
    // The account keeps the cloud ids of its devices in the device list. One it holds already
    // (its entry was deleted from the device list since) only gets its entry again.
    auto fresh = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    // Two lists are needed: entries takes every device, for the device list, and fresh those whose
    // id the account does not hold yet. With two devices of which the account holds one, fresh has
    // one and entries two.
    QList<const IVMSDataCloudDev*> entries;
    for (int i = 0; i < array->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(array->Get(i));
        if (!dev)
            continue;
        entries << dev;
        if (!stored->GetCloudIds().contains(dev->GetCloudId().trimmed(), Qt::CaseInsensitive))
            fresh->Add(const_cast<IVMSDataCloudDev*>(dev));
    }
    int rc = 0;
    if (fresh->GetCount() > 0) {
        const int added = stored->AddDevice(fresh.Get());
        // Both refusals return before anything has been written to the server, so neither the
        // account nor the device list changes.
        if (added == -2) {
            Toast("K8714_DeviceExistWaitSync");
            return added;
        }
        if (added == -1) {
            Toast("K0110_CloudDup");
            return added;
        }
        rc = DornUpdateData(h, VMSCategory::Cloud, stored.Get());
    }
    // The account is written first and the entries only if that went well. With nothing fresh rc
    // is still 0, so a device the account already holds goes straight to this step.
    if (rc == 0)
        rc = CloudDeviceEntry::Store(h, stored.Get(), entries);
    // The code has its top bit set, so it is negative in the int rc: 0x8001000A is -2147418102.
    // The cast compares it in the unsigned form in which it is written.
    if (unsigned(rc) == 0x8001000Au)
        Toast("K0110_CloudDup");
    else if (rc != 0)
        Toast("K0517_AddFail");
    else
        Success();
    // The add states of the rows follow the device list.
    m_ownModel->RefreshColume(1);
    // Column 1 is the one both models fill through AddState, which asks the server again. That is
    // enough here, so this path emits no SigRefresh. It runs after a failed store as well.
    m_sharedModel->RefreshColume(1);
    return rc;
}
