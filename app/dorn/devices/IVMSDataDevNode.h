#pragma once

#include <SightCore/IVMSData.h>

#include <QByteArray>

class IVMSArray;

// One node of the device tree: wraps a device, video channel, alarm input or audio channel
// (one reference) and holds its child nodes (one reference each) in display order. A node is
// not a stored object (object type -1).
class IVMSDataDevNode : public IVMSData
{
public:
    static IVMSDataDevNode* CreateObject(IVMSData* data = nullptr) { return new IVMSDataDevNode(data); }

    // Name (UTF-8) and status of an object as the tree shows them: devices 2 online, 1 offline;
    // channels and audio channels their own status; anything else 0.
    static QByteArray GetVMSDataName(IVMSData* data);
    // The same name as text, as the tree shows it.
    static QString GetVMSDataText(IVMSData* data);
    static int GetVMSDataStatus(IVMSData* data);

    IVMSDataDevNode* GetParent() const { return m_parent; }
    void SetParent(IVMSDataDevNode* parent) { m_parent = parent; }
    IVMSData* GetData() const { return m_data; }
    // Wraps data from now on (referenced); the previous object is released.
    void SetData(IVMSData* data);
    IVMSArray* GetChildren() const { return m_children; }
    int ChildCount() const;
    IVMSDataDevNode* ChildAt(int row) const;
    // Position among the parent's children, -1 without a parent.
    int RowInParent() const;
    // Appends child (the array takes its own reference) and makes this node its parent.
    void AppendChild(IVMSDataDevNode* child);
    // Inserts child at row (clamped to the child count) and makes this node its parent.
    void InsertChild(int row, IVMSDataDevNode* child);
    // Removes (and releases) child; false when it is not a child of this node.
    bool RemoveChild(IVMSDataDevNode* child);

    QByteArray GetName() const { return GetVMSDataName(m_data); }
    QString GetText() const { return GetVMSDataText(m_data); }
    // Whether the text the tree shows holds text, read in place (the tree's filter asks this of
    // every row on a keystroke).
    bool TextContains(const QString& text, Qt::CaseSensitivity cs) const;
    // Whether the tree's filter hid this row last (what the view was told, kept beside the row
    // so that a keystroke only touches the rows whose state changes).
    bool IsFilteredOut() const { return m_filteredOut; }
    void SetFilteredOut(bool hidden) { m_filteredOut = hidden; }
    // Whether the filter states of the children changed while the row was collapsed, and the
    // view was not told yet (it is when the row is expanded).
    bool ChildrenStale() const { return m_childrenStale; }
    void SetChildrenStale(bool stale) { m_childrenStale = stale; }
    // Whether the view was last told to hide this child row, so that bringing a device's
    // children in line with their filter states asks the view nothing.
    bool RowHidden() const { return m_rowHidden; }
    void SetRowHidden(bool hidden) { m_rowHidden = hidden; }
    // Whether none of this shown device's children passes the filter: the view is told the
    // row has no children (no branch to open) instead of being told each child is hidden.
    bool IsEmptied() const { return m_emptied; }
    void SetEmptied(bool emptied) { m_emptied = emptied; }
    // Whether the emptied device counts as open: the view holds it closed and it opens again
    // when one of its children passes.
    bool IsFolded() const { return m_folded; }
    void SetFolded(bool folded) { m_folded = folded; }
    int GetStatus() const { return GetVMSDataStatus(m_data); }
    int GetChannelIndex() const;
    unsigned GetDeviceId() const;

    // Empties the children, forgets the parent and releases the wrapped object.
    void Clear() override;

protected:
    explicit IVMSDataDevNode(IVMSData* data);
    ~IVMSDataDevNode() override;
    IVMSData* CreateEmpty() const override { return new IVMSDataDevNode(nullptr); }

private:
    // Renumbers the children from row on (their m_row).
    void Renumber(int from);

    IVMSDataDevNode* m_parent = nullptr;
    int m_row = -1; // position among the parent's children
    bool m_filteredOut = false;
    bool m_childrenStale = false;
    bool m_rowHidden = false;
    bool m_emptied = false;
    bool m_folded = false;
    IVMSData* m_data = nullptr;
    IVMSArray* m_children;
};
