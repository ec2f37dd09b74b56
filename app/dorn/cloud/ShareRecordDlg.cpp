#include "cloud/ShareRecordDlg.h"

#include "cloud/CloudServers.h"
#include "cloud/DeviceShareDlg.h"

#include <SightCore/IVMSArray.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSDelegate.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QToolTip>

#include <cstring>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("ShareRecordDlg", key);
}

QString DropLastComma(QString text)
{
    if (text.size() > 1)
        text.chop(1);
    return text;
}

} // namespace

ShareRecordListModel::ShareRecordListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, Tr("")},
                     {1, Tr("K4735_CloudDevName")},
                     {2, Tr("K039_DeviceOwner")},
                     {3, Tr("K6585_ValidityPeriod")},
                     {4, Tr("K135_Power")},
                     {5, Tr("K4737_CloudDevStatus")},
                     {6, Tr("K180_Status")},
                     {7, Tr("K0474_Operation")}});
}

QVariant ShareRecordListModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* share = VMSDataCast<IVMSCloudShareDevice>(row);
    if (!share)
        return QString();
    switch (column) {
    case 1: return share->GetDeviceid();
    case 2: return share->GetAccount();
    case 3: {
        static const std::pair<char, const char*> days[] = {{'6', "Sunday,"},   {'0', "Monday,"}, {'1', "Tuesday,"},
                                                            {'2', "Wednesday,"}, {'3', "Thursday,"}, {'4', "Friday,"},
                                                            {'5', "Saturday,"}};
        QString list;
        for (const auto& d : days) {
            if (share->GetWeekdays().contains(QLatin1Char(d.first)))
                list += QLatin1String(d.second);
        }
        return QStringLiteral("%1(%2)").arg(share->GetPeriods(), DropLastComma(list));
    }
    case 4: {
        static const std::pair<char, const char*> rights[] = {
            {'1', "K136_Preview"}, {'2', "K304_config"}, {'3', "K137_Playback"}, {'4', "K138_Alarm"}};
        QString text;
        for (const auto& r : rights) {
            if (share->GetPowers().contains(QLatin1Char(r.first)))
                text += Tr(r.second) + QLatin1Char(',');
        }
        return DropLastComma(text);
    }
    case 5:
        if (!m_online)
            return QStringLiteral("--");
        return m_online(share->GetDeviceid()) ? Tr("K0475_Online") : Tr("K0088_Offline");
    case 6:
        switch (share->GetShareState()) {
        case 0: return Tr("K196_Stay");
        case 1: return Tr("K181_Share");
        case 2: return Tr("K191_Ignore");
        default: return QString();
        }
    default: return QString();
    }
}

ShareRecordDlg::ShareRecordDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("ShareRecordDlgClass"));
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_table = new INFRA::TableView(form);
    m_table->setObjectName(QStringLiteral("tableView"));
    grid->addWidget(m_table, 0, 0);
    m_model = new ShareRecordListModel(this);
    m_table->setModel(m_model);
    m_table->SetCheckable(false);
    m_table->setMouseTracking(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::StrongFocus);
    auto* delegate = new VMSDelegate(m_table, this);
    delegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) { return RowButtons(index); });
    m_table->setItemDelegate(delegate);
    const std::pair<int, int> widths[] = {{1, 75}, {2, 100}, {3, 150}, {4, 150}, {5, 75}};
    for (const auto& w : widths)
        m_table->setColumnWidth(w.first, w.second);
    // No column is narrower than its title.
    for (int column = 1; column < 7; ++column)
        m_table->setColumnWidth(column, qMax(m_table->columnWidth(column), m_table->horizontalHeader()->sectionSizeHint(column)));
    connect(delegate, &VMSDelegate::SignalActionTriggered, this, &ShareRecordDlg::OnActionTriggered);
    connect(m_table, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        QToolTip::showText(QCursor::pos(), m_model->data(index, Qt::DisplayRole).toString());
    });
    SetTitle(Tr("K362_Sharerecords"));
    resize(800, 600);
}

ShareRecordDlg::~ShareRecordDlg()
{
    if (m_busy)
        m_busy->wait();
}

void ShareRecordDlg::SetAccount(IVMSDataCloud* account, std::function<bool(const QString&)> online)
{
    if (online)
        m_model->SetOnlineQuery(std::move(online));
    if (!account)
        return;
    m_account = account;
    Reload();
}

void ShareRecordDlg::Reload()
{
    m_busy = INFRA::BusyLoading::animate(this, this, &ShareRecordDlg::OnLoadRecord, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &ShareRecordDlg::OnLoadRecordReturn);
}

int ShareRecordDlg::OnLoadRecord(void*)
{
    if (!m_account)
        return -1;
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(CloudPlatformAccount));
    auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    const int rc = VMSCloudAccountNimbo::GetAllDevicesShareTo(user.constData(), password.constData(), config.Get(), array.Get());
    if (rc == 0) {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        array->Get(list.Get(), false);
        m_loaded = list;
    }
    return rc;
}

void ShareRecordDlg::OnLoadRecordReturn(int result)
{
    // The rows change on this thread only, never while the view paints them.
    if (result == 0 && m_loaded) {
        m_model->SetupModelData(m_loaded.Get());
        m_loaded.Reset();
        // The device name, owner, rights and device state columns take what their titles and
        // texts need (a cloud id, or two rights, are longer than their first widths); the others
        // keep theirs (the periods, a text of any length, show whole in their tooltip).
        for (int column : {1, 2, 4, 5})
            m_table->setColumnWidth(column, qMax(m_table->columnWidth(column), static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(column)));
    }
}

QList<ActionInfo>* ShareRecordDlg::RowButtons(const QModelIndex& index)
{
    if (index.column() != 7 || !VMSDataCast<IVMSCloudShareDevice>(m_model->GetRowData(index.row())))
        return nullptr;
    m_actions.clear();
    m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), Tr("K4528_BtnEditPort")));
    m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/title/del_normal.png"), Tr("K0008_Delete")));
    return &m_actions;
}

void ShareRecordDlg::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int button)
{
    if (!VMSDataCast<IVMSCloudShareDevice>(m_model->GetRowData(index.row())))
        return;
    if (button == 0)
        EditShare(index.row());
    else if (button == 1)
        CancelShare(index.row());
    m_table->viewport()->update();
}

void ShareRecordDlg::EditShare(int row)
{
    auto* share = VMSDataCast<IVMSCloudShareDevice>(m_model->GetRowData(row));
    if (!share || !m_account)
        return;
    auto* dialog = new DeviceShareDlg(this);
    dialog->SetShareRecord(m_account, share);
    dialog->exec(2);
    delete dialog;
    Reload();
}

void ShareRecordDlg::CancelShare(int row)
{
    const auto* share = VMSDataCast<IVMSCloudShareDevice>(m_model->GetRowData(row));
    if (!share || !m_account)
        return;
    if (INFRA::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K330_confirmStopShareDevice").arg(share->GetDeviceid()),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const auto config = KelRefPtr<VMSCloudConfig>::Adopt(
        GetCloudConfig(share->GetIshsDevice() ? CloudPlatformCloudId : CloudPlatformAccount));
    tag_NimboCLOUD_SHARE_DEVICE record;
    memset(&record, 0, sizeof(record));
    VMSCloudAccountNimbo::CopyText(record.cloudId, sizeof(record.cloudId), share->GetDeviceid().toUtf8());
    record.hsFlag = share->GetIshsDevice();
    VMSCloudAccountNimbo::CopyText(record.accountId, sizeof(record.accountId), share->GetAccountid().toUtf8());
    VMSCloudAccountNimbo::CopyText(record.account, sizeof(record.account), share->GetAccount().toUtf8());
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    if (VMSCloudAccountNimbo::CancelFriendShare(user.constData(), password.constData(), config.Get(), &record) == 0)
        Reload();
}
