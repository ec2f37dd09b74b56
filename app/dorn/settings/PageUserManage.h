#pragma once

class QStandardItem;

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"
#include "SightInfra/VMSTableDataModel.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QSet>
#include <QVector>

class IVMSList;
class QListWidgetItem;
class VMSTableDelegate;
namespace INFRA {
class TableHeaderView;
class VMSTreeView;
}
namespace Ui {
class PageUserManage;
}

// The rights table: one row per right (IVMSDataAuthority), a check box and, in column 1, the
// right's display name. Rows carry a grantable flag (GrantableRole at column 0): whether the
// logged-in account holds that right itself. Only grantable rows change on a click, and only
// while the table is editable.
class AuthorityModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int GrantableRole = Qt::UserRole + 1001;

    explicit AuthorityModel(QObject* parent);
    ~AuthorityModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    // The right of a row; -1 without one.
    int RightAt(int row) const;
    int RowOfRight(int right) const;

protected:
    QVariant GetColumnData(IVMSData* row, int column) const override;

private:
    QSet<const IVMSData*> m_grantable;
    bool m_editable = true;
};

// The user-accounts page of the maintenance page: the logged-in account and the accounts of
// lower rank, their names, passwords, types, rights and, per right, the devices or group items
// the right covers.
class PageUserManage : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageUserManage(QWidget* parent = nullptr);
    ~PageUserManage() override;

    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // The account being edited: the type-change copy when there is one, else the working copy.
    IVMSDataUSR* EditTarget() const;
    IVMSDataUSR* FindUser(const QString& name) const;
    // Rights the table lists for an account type.
    static QList<int> ListedRights(int type);
    // Grants or removes every resource the logged-in account may hand on, on the edit target.
    void SetAllResources(bool grant);
    bool IsNewUserMode() const;

    // Reacts to one change of the server's data (kind 0 added, 1 removed, 2 changed).
    void OnDataChanged(int kind, IVMSData* object, IVMSData* former);

    // The page's calls to the server run on a worker: true while one is not answered yet (a
    // save or a delete keeps the list and the buttons off meanwhile).
    bool IsBusy() const { return m_pending > 0; }

private:
    // The rights table's pressed signal; connected by hand (the table is a view, which has no
    // itemPressed signal), so it is no slot that the form's name matching would look at.
    void on_tableWidgetFunction_itemPressed(const QModelIndex& index);

private slots:
    void on_m_btnAdd_clicked();
    void on_m_btnDelete_clicked();
    void on_comboBoxUserType_currentIndexChanged(int index);
    void on_btnModifyPassword_clicked();
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnDefault_clicked();
    void on_lineEditPassword_textChanged(const QString& text);
    void on_listWidgetUser_itemPressed(QListWidgetItem* item);
    void on_lineEditSearch_textChanged(const QString& text);
    void slotGroupTreeClicked(int type, uint groupId, uint chnId, int state);
    void slotDeviceTreeClicked(int type, uint devId, uint chnId, int state);
    void OnsigItemCheckStateChange(const QModelIndex& index);
    void AuthorityHeaderCheckChange(bool checkstate);

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitForm();
    void InitRightsTable();
    void LoadUsers();
    void LoadDeviceTree();
    void LoadGroupTree();
    void LoadRights(int type);
    void ShowRights(IVMSDataUSR* user);
    void ShowResources(IVMSDataUSR* user);
    void ShowDeviceResources(IVMSDataUSR* user, int right);
    void ShowGroupResources(IVMSDataUSR* user, int right);
    // The account being edited shown again on the right's resources, after a tree changed.
    void ReshowResources();
    // Shows tree in place of other and of the no-data text, every check cleared; false (the
    // no-data text shown) when the tree is empty.
    bool ShowClearedTree(INFRA::VMSTreeView* tree, QWidget* other);
    QStandardItem* GroupRow(IVMSData* group) const;
    void RefreshForm(bool newUser = false);
    void SetNewUserMode(bool on);
    QString MakeNewUserName() const;
    // 0 when the account was discarded or its deletion accepted, else 1.
    int RemoveUser(bool unsaved, QListWidgetItem* item = nullptr);
    void SelectUser(QListWidgetItem* item);
    void FilterUsers(const QString& text);
    void TypeChange(int index);
    void ShowNoData();
    void FailToast(const QString& name, const char* key, int code);
    IVMSDataUSR* ItemUser(QListWidgetItem* item) const;
    QListWidgetItem* ItemByName(const QString& name) const;
    QListWidgetItem* AppendItem(IVMSDataUSR* user);
    void DropUnsavedItem(QListWidgetItem* item);
    // Whether the logged-in account holds a right (a super account holds every right).
    bool LoginHolds(int right) const;
    void ShowUsers(IVMSList* list);
    void AddAccount(int stored);
    void Saved(QListWidgetItem* item, bool newUser, const QString& was, int rc);
    // The list and the buttons are off while a save or a delete waits for the server.
    void SetWriting(bool writing);

    Ui::PageUserManage* ui;
    QString m_loginName;
    int m_ownType = 0;
    QVector<KelRefPtr<IVMSDataUSR>> m_users;
    KelRefPtr<IVMSDataUSR> m_working;
    KelRefPtr<IVMSDataUSR> m_typeCopy;
    AuthorityModel* m_model = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    VMSTableDelegate* m_delegate = nullptr;
    int m_pending = 0;
    int m_writing = 0;
    QList<bool> m_enabledBeforeWrite;
    // The account list read last: an answer to an earlier read is dropped.
    quint64 m_listRead = 0;
};
