#pragma once

// Check-box trees of the licence-plate pages: one device with its video channels (the channels
// to search), and plate libraries (the libraries a plate goes into). Ticks pass down from a
// grouping item to what is below it and up from a leaf to the items above.

#include <QTreeView>

class IVMSData;
class IVMSDataPLIB;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

class LprDevModelView : public QTreeView
{
    Q_OBJECT
public:
    enum { IdRole = Qt::UserRole + 1 };

    explicit LprDevModelView(QWidget* parent = nullptr);

    // The device and its channels (index 0 left out); null leaves the tree empty.
    void SetDevice(IVMSData* device);
    // The device id and the ticked channels (1-based, in row order): 0, -1 for an empty tree,
    // -2 without a device item.
    int GetSelection(int* deviceId, QList<int>* channels) const;
    void UpdateChannelState(int deviceId, int chnIndex, int status);
    int CurrentDevice() const { return m_deviceId; }
    QStandardItemModel* Model() const { return m_model; }

    static QString ChannelIcon(int status);

private:
    void OnDataChanged(const QModelIndex& first, const QModelIndex& last, const QVector<int>& roles);

    int m_deviceId = -1;
    QStandardItemModel* m_model = nullptr;
};

class LprPLibModelView : public QTreeView
{
    Q_OBJECT
public:
    enum { NodeRole = Qt::UserRole };

    explicit LprPLibModelView(QWidget* parent = nullptr);
    ~LprPLibModelView() override;

    // The items of the root's children, nested; the root itself has none.
    void SetLibraries(IVMSDataPLIB* root);
    // The ticked, shown libraries below the invisible root or, underFirst, below the first top
    // item, into out. -1 without a model.
    int GetSelectedLibraries(bool underFirst, IVMSList* out) const;
    IVMSDataPLIB* LibraryAt(const QModelIndex& index) const;
    // Ticks the children (of the same parent) whose names are given; the others stay.
    void CheckByNames(bool underFirst, const QStringList& names);
    QStandardItemModel* Model() const { return m_model; }

private:
    void OnDataChanged(const QModelIndex& first, const QModelIndex& last, const QVector<int>& roles);
    QStandardItem* ParentItem(bool underFirst) const;

    IVMSDataPLIB* m_root = nullptr;
    QStandardItemModel* m_model = nullptr;
};

// The state a parent takes from its children.
Qt::CheckState LprChildrenState(const QStandardItem* parent);
