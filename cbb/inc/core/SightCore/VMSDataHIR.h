#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QVector>

// A node of an object tree (type 256004): one data object, a channel status and a play status,
// and its child nodes. A node holds a reference on its object and on each child; the parent link
// is a plain pointer (a parent outlives its children in the tree). Not thread-safe.
class IVMSDataHIR : public IVMSData
{
public:
    static constexpr int TypeId = VMSType::Hierarchy;
    static IVMSDataHIR* CreateObject() { return new IVMSDataHIR(); }

    void SetData(IVMSData* data) { m_data = KelRefPtr<IVMSData>::Retain(data); }
    // The object of the node (borrowed), null when it has none.
    IVMSData* GetSafeData() const { return m_data.Get(); }

    // Appends child (the node takes a reference); front puts it first. -1 for null.
    int AppendChild(IVMSDataHIR* child, bool front = false);
    // Removes the child that holds an object of the same type and id; false when none does.
    bool RemoveChild(IVMSData* object);
    // The node among the descendants (recursive: at any depth, else direct children only) whose
    // object has the same type and id as object; null when none. withSelf also tests this node.
    IVMSDataHIR* Child(const IVMSData* object, bool withSelf, bool recursive) const;
    const QVector<KelRefPtr<IVMSDataHIR>>& Children() const { return m_children; }
    void SetChildren(const QVector<KelRefPtr<IVMSDataHIR>>& children);
    int GetChildrenCount() const { return m_children.size(); }
    IVMSDataHIR* Parent() const { return m_parent; }

    void SetChnStatus(int status) { m_chnStatus = status; }
    int GetChnStatus() const { return m_chnStatus; }
    void SetPlayStatus(int status) { m_playStatus = status; }
    int GetPlayStatus() const { return m_playStatus; }

    // Drops the object and the children.
    void Clear() override;
    IVMSData* Duplicate() const override;

protected:
    IVMSDataHIR() : IVMSData(VMSType::Hierarchy) {}
    ~IVMSDataHIR() override;
    IVMSData* CreateEmpty() const override { return new IVMSDataHIR(); }

private:
    KelRefPtr<IVMSData> m_data;
    QVector<KelRefPtr<IVMSDataHIR>> m_children;
    IVMSDataHIR* m_parent = nullptr;
    int m_chnStatus = 0;
    int m_playStatus = 0;
};
