#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/VMSTableDataModel.h>

#include <QPointer>

#include <functional>

class IVMSDataCloud;
class QAbstractItemView;

namespace INFRA {
class TableView;
}

// The shares one account has given: device, receiver, validity, rights, device state, share state.
class ShareRecordListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit ShareRecordListModel(QObject* parent = nullptr);
    // Answers the online column ("--" without one).
    void SetOnlineQuery(std::function<bool(const QString& cloudId)> online) { m_online = std::move(online); }
    QVariant GetColumnData(IVMSData* row, int column) const override;

private:
    std::function<bool(const QString&)> m_online;
};

class ShareRecordDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit ShareRecordDlg(QWidget* parent = nullptr);
    ~ShareRecordDlg() override;
    // Loads the account's shares (the account is not owned); online answers the device state.
    void SetAccount(IVMSDataCloud* account, std::function<bool(const QString& cloudId)> online = {});
    void Reload();
    ShareRecordListModel* Model() const { return m_model; }
    INFRA::BusyLoading* RunningWork() const { return m_busy.data(); }
    QList<ActionInfo>* RowButtons(const QModelIndex& index);

public slots:
    int OnLoadRecord(void*);
    void OnLoadRecordReturn(int result);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int button);
    void EditShare(int row);
    // Asks, then ends the share of the row; the list is loaded again when it ended.
    void CancelShare(int row);

private:
    IVMSDataCloud* m_account = nullptr;
    ShareRecordListModel* m_model = nullptr;
    INFRA::TableView* m_table = nullptr;
    KelRefPtr<IVMSList> m_loaded; // filled by the worker, taken on the UI thread
    QPointer<INFRA::BusyLoading> m_busy;
    QList<ActionInfo> m_actions;
};
