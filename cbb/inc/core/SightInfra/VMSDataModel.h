#pragma once

#include <QAbstractItemModel>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVector>

class IVMSArray;
class IVMSData;
class IVMSList;

// Item model over data objects. The model keeps its rows in an IVMSArray that holds one
// reference on every row object; the array exists only once rows were given (constructor list,
// SetupModelData or OnInsert), so a model built without a list has no array at all.
//
// Subclasses give the cells through GetColumnData and the tool tips through GetToolTip, and
// name their columns in the header map (column -> text) in their constructor. Column 0 carries
// the check state of a row under CheckRole (and Qt::CheckStateRole). UI thread only.
class VMSDataModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        CheckRole = 1256,
        // The row's object as a borrowed pointer (QVariant of void*, an IVMSData*).
        RowDataRole = Qt::UserRole + 1,
    };

    // list: initial rows (the model takes its own references) or null.
    explicit VMSDataModel(IVMSList* list = nullptr, QObject* parent = nullptr);
    ~VMSDataModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Orders the rows by the values of GetColumnData (numbers as numbers, the rest as text).
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Header texts in column order (the header map's values).
    virtual QStringList headerLabels() const;
    void SetHeaderLabels(const QMap<int, QString>& labels);
    const QMap<int, QString>& HeaderMap() const { return m_headerMap; }

    // Replaces the rows by the elements of list (Clear(true) first); null leaves no array.
    void SetupModelData(IVMSList* list);
    // Removes every row; deleteArray also drops the row array itself.
    void Clear(bool deleteArray = false);

    int GetRowCount() const;
    // Borrowed row object, null out of range.
    IVMSData* GetRowData(int row) const;
    IVMSData* GetRowDataByID(unsigned id) const;
    // Row of the object with that id (and the type of a given object), -1 if none.
    int FindDataByID(unsigned id) const;
    // The row array (borrowed), null while the model has none.
    IVMSArray* GetRawData() const { return m_rows; }

    // Newest first: rows given later are shown above the earlier ones (OnInsert puts them at
    // row 0, SetupModelData shows a list's last element first). Turning it on or off turns the
    // rows there are around.
    void SetRevertion(bool reversed);
    bool IsRevertion() const { return m_reversed; }

    // Adds a row (the model takes its own reference): at the end, or at row 0 when reversed;
    // its row, or -1 for null.
    int OnInsert(IVMSData* data);
    // Removes a row by position or by object (same pointer, else same type and id).
    int OnDelete(int row);
    int OnDelete(IVMSData* data);
    // Adds the non-null objects as one block of rows (one insert for the views): appended, or
    // when reversed put at the top with the last object first; the first new row, or -1 when
    // there was none.
    int OnInsert(const QVector<IVMSData*>& rows);
    // Removes count rows from first on as one block; first, or -1 for a range outside the rows.
    int OnDeleteRows(int first, int count);
    int RemoveRow(int row) { return OnDelete(row); }
    // Updates the row of oldData (same pointer, else same type and id): copy true copies the
    // fields of newData into the held object, false puts newData in its place. Its row, or -1.
    int OnUpdate(IVMSData* oldData, IVMSData* newData, bool copy = true);
    // Tells the views that one column changed in every row.
    void RefreshColume(int column);

    bool IsRowChecked(int row) const;
    void SetRowChecked(int row, bool checked);
    void SetAllItemCheckState(bool checked);
    int GetDetailCheckedCount() const;
    // The checked row objects in row order (borrowed).
    QList<IVMSData*> GetCheckedData() const;

    // Cell value of a row object; subclasses give every column.
    virtual QVariant GetColumnData(IVMSData* row, int column) const = 0;
    // Tool tip of a cell; none by default.
    virtual QVariant GetToolTip(const QModelIndex& index) const;

signals:
    void SignalItemCheckStateChange(const QModelIndex& index);

protected:
    // True when column 0 is the check column (every model of the toolkit has one).
    bool m_checkable = true;
    QMap<int, QString> m_headerMap;

private:
    int RowOf(IVMSData* data) const;
    // Clear without the model reset signals (for callers inside a reset).
    void DropRows(bool deleteArray);
    void EnsureArray();

    IVMSArray* m_rows = nullptr;
    QSet<const IVMSData*> m_checked;
    bool m_reversed = false;
};
