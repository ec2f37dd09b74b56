#pragma once

#include <SightCore/IVMSData.h>

#include <QVector>

class IVMSArray;

// Ordered list of data objects (type 256002). The list holds one reference on each element;
// the accessors lend them. Not thread-safe: one thread at a time.
class IVMSList : public IVMSData
{
public:
    static constexpr int TypeId = VMSType::List;
    static IVMSList* CreateObject() { return new IVMSList(); }

    // Appends; the list takes its own reference. Returns the new count, or -1 for null.
    int Add(IVMSData* data, bool unused1 = false, bool unused2 = false);
    int GetCount() const { return m_items.size(); }
    IVMSData* GetDataByIndex(int index) const;
    // The element with that id (and type, when type is not 0), or null.
    IVMSData* GetData(unsigned id, int objectType = 0) const;
    const QVector<IVMSData*>& GetTable() const { return m_items; }
    // Removes (and releases) an element; 0, or -1 when it is not in the list.
    int Del(IVMSData* data);
    int DelAt(int index);
    // Copies the elements into an array (the array takes its own references).
    int Get(IVMSArray& out, int unused = 0, bool unusedFlag = false) const;

    // Removes (and releases) every element; the list's own id stays.
    void Clear() override;
    int Copy(const IVMSData* src, int mode = 1) override;
    // Same id and pairwise equal elements.
    bool Equals(const IVMSData* other) const override;
    IVMSData* Duplicate() const override;
    // {"id", "objtype", "items": [each element's JSON with its "objtype"]}; elements of types
    // that VMSCreateObject does not know are skipped when reading.
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    std::string ToJsonString() const override;
    // Replaces the contents; a text that is not a JSON object leaves them as they are (-1).
    int LoadJsonString(const std::string& json) override;

protected:
    IVMSList() : IVMSData(VMSType::List) {}
    ~IVMSList() override;
    IVMSData* CreateEmpty() const override { return new IVMSList(); }

private:
    QVector<IVMSData*> m_items;
};
