/*
 * Manages the ownership and row lookup of tree nodes. Releasing a node's last reference also
 * releases its children array and deletes its descriptor.
 */
#include "RecordFileNode.h"

RecordFileNode::RecordFileNode()
    : IVMSData(-1)
    , children(IVMSArray::CreateObject())
    , fileDesc(new CKelFileDesc)
{
}

RecordFileNode::~RecordFileNode()
{
    if (children)
        children->Release();
    delete fileDesc;
}

RecordFileNode* RecordFileNode::Child(int row) const
{
    if (!children || row < 0 || row >= children->GetCount())
        return nullptr;
    return static_cast<RecordFileNode*>(children->Get(row));
}

int RecordFileNode::RowOf(const RecordFileNode* child) const
{
    if (!children)
        return -1;
    return children->GetTable().indexOf(const_cast<RecordFileNode*>(child));
}

void RecordFileNode::AddChild(RecordFileNode* child)
{
    child->parent = this;
    children->Add(child);
    // Released only after Add, when the array's own reference already keeps the child alive.
    child->Release();
}
