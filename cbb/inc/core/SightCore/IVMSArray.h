#pragma once

#include <SightCore/IVMSData.h>

#include <QVector>

class IVMSList;

// Array of data objects (type 256003) with the same reference rules as IVMSList.
class IVMSArray : public IVMSData
{
public:
    static constexpr int TypeId = VMSType::Array;
    static IVMSArray* CreateObject() { return new IVMSArray(); }

    int Add(IVMSData* data);
    // Puts data before the element at index (index == count appends); the count, -1 for null
    // data or an index outside 0..count.
    int Insert(int index, IVMSData* data);
    int GetCount() const { return m_items.size(); }
    IVMSData* Get(int index) const;
    // Copies the elements into a list (the list takes its own references); the element count.
    int Get(IVMSList* out, bool unused = false) const;
    // Replaces the element at index (releases the old one, references the new one).
    int Set(int index, IVMSData* data);
    int Delete(IVMSData* data);
    int Replace(IVMSData* oldData, IVMSData* newData);
    const QVector<IVMSData*>& GetTable() const { return m_items; }

    // Removes (and releases) every element; the array's own id stays.
    void Clear() override;
    int Copy(const IVMSData* src, int mode = 1) override;
    IVMSData* Duplicate() const override;
    // {"id", "objtype", "items": [each element's JSON with its "objtype"]}; elements of types
    // that VMSCreateObject does not know are skipped when reading.
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    std::string ToJsonString() const override;
    // Replaces the contents; a text that is not a JSON object leaves them as they are (-1).
    int LoadJsonString(const std::string& json) override;

protected:
    IVMSArray() : IVMSData(VMSType::Array) {}
    ~IVMSArray() override;
    IVMSData* CreateEmpty() const override { return new IVMSArray(); }

private:
    QVector<IVMSData*> m_items;
};
