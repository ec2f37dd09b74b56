#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/VMSPermWidget.h>

#include <QModelIndex>

class DevNodeCreator;
class DornDeviceTreeView;

namespace INFRA {
class LineEditIgnoreDrop;
}

// Device and channel picker: a filter line above the device tree. Loads every device once
// devices and channels are ready, follows the server's change notices and turns a double click
// on a device, channel or audio channel into the drag message's JSON text. Embedding pages pick
// what it lists by a node creator and flags, set right after construction.
class DeviceChanWidget : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit DeviceChanWidget(QWidget* parent = nullptr);
    ~DeviceChanWidget() override;

    // The tree takes ownership and deletes its previous creator.
    void SetNodeCreator(DevNodeCreator* creator);
    void SetNodeFlags(int flags);
    // The selected indexes without those the filter hides, in selection order.
    QList<QModelIndex> SelectedIndexes() const;
    QModelIndex CurrentIndex() const;

    DornDeviceTreeView* GetTreeView() const { return m_tree; }
    INFRA::LineEditIgnoreDrop* GetFilterEdit() const { return m_filterEdit; }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

signals:
    void OnAddChannel(QString info);
    void sigDeviceDelete(uint devid);
    void sigDoubleClicked(QModelIndex index);

public slots:
    void treeViewDoubleClicked(QModelIndex index);

private:
    INFRA::LineEditIgnoreDrop* m_filterEdit = nullptr;
    DornDeviceTreeView* m_tree = nullptr;
};
