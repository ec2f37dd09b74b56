#pragma once

#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSArray.h>

#include <QString>

// One row of the record-file list: the root, a group (a request or a picture cell) or a file.
// The children array holds the only lasting reference to each child.
class RecordFileNode : public IVMSData
{
public:
    RecordFileNode();

    int cellIndex = 0;
    // 1 record files, 2 pictures.
    int listKind = 0;
    // 0 root, 1 group, 2 file.
    int level = 0;
    bool playing = false;
    RecordFileNode* parent = nullptr;
    IVMSArray* children = nullptr;
    CKelFileDesc* fileDesc = nullptr;
    QString text;

    int ChildCount() const { return children ? children->GetCount() : 0; }
    RecordFileNode* Child(int row) const;
    int RowOf(const RecordFileNode* child) const;
    // Adopts the creator's reference of child.
    void AddChild(RecordFileNode* child);

protected:
    ~RecordFileNode() override;
    IVMSData* CreateEmpty() const override { return new RecordFileNode; }
};
