#pragma once

// The plate-library tree: a root (all devices or one device), device nodes and libraries, each
// an IVMSDataPLIB. A library shows its plate count beside its name, any other node its child
// count. The model holds one reference on the root; the nodes are the root's.

#include <QAbstractItemModel>

class IVMSDataPLIB;

class LprPLibModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit LprPLibModel(QObject* parent = nullptr);
    ~LprPLibModel() override;

    // Takes the new root (may be null); showRoot: the root is the one top row, else its
    // children are the top rows. Set before the model is attached to a view.
    void SetRoot(IVMSDataPLIB* root, bool showRoot = true);
    IVMSDataPLIB* Root() const { return m_root; }
    int CurrentLibraryId() const { return m_currentLibraryId; }
    void SetCurrentLibraryId(int id) { m_currentLibraryId = id; }
    static IVMSDataPLIB* NodeOf(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends node below the parent index's node (the root for an invalid index).
    void InsertNode(const QModelIndex& parent, IVMSDataPLIB* node);
    // Removes the row's node from its parent; false for the root or a row that is not there.
    bool RemoveNode(const QModelIndex& index);
    // The current library's plate count: raised by n (add) or set to n, on every node of it.
    void UpdatePlateCount(bool add, int n);

private:
    IVMSDataPLIB* m_root = nullptr;
    bool m_showRoot = true;
    int m_currentLibraryId = -1;
};
