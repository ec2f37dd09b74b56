#pragma once

#include "SightInfra/VMSTableDelegate.h"

#include <functional>

class IVMSDataDEV;
class QAbstractItemModel;

// Delegate of the device manager's device table: the row buttons in column 10 (preview, edit,
// remote configuration, upgrade, delete, more), the online state in column 9 and the upgrade
// progress in column 11.
class VMSTableDevDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    enum Column { StateColumn = 9, ActionColumn = 10, UpgradeColumn = 11 };
    enum Action { ActPreview = 0, ActEdit, ActConfig, ActUpgrade, ActDelete, ActMore };
    // The device shown in a row of the table's source model (the model under the paging proxy).
    // Without one, the row object that the toolkit table models give under Qt::UserRole + 1
    // (column 0) is used.
    using DeviceLookup = std::function<IVMSDataDEV*(QAbstractItemModel* source, int sourceRow)>;

    VMSTableDevDelegate(QTableView* view, QObject* parent);

    void SetDeviceLookup(DeviceLookup lookup) { m_lookup = std::move(lookup); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Text of the state cell (1 online, 0 and 2 offline); null for other states.
    static QString StateText(int state, bool manualDisconnect);
    // Top of the state's picture in the status sprite; -1 for states without one.
    static int StateSpriteY(int state);
    // Text of the upgrade cell; null when the state shows none.
    static QString UpgradeText(int state, int percent);

    // Whether the device of the row of index (an index of the view's model) was disconnected
    // by hand.
    bool IsManualDisconnected(const QModelIndex& index) const;

private:
    void PaintState(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintUpgrade(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    DeviceLookup m_lookup;
};
