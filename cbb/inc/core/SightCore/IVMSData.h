#pragma once

#include <SightCore/IVMSSerializable.h>
#include <SightCore/VMSField.h>
#include <SightCore/VMSTypes.h>

#include <QJsonObject>

// Base of every object of the data model: an id, an object type id (category << 8 | subtype),
// reference counting and a field list from which JSON, copy and comparison are derived.
class IVMSData : public IVMSSerializable
{
public:
    explicit IVMSData(int objectType);

    unsigned GetID() const { return m_id; }
    void SetID(unsigned id) { m_id = id; }
    int GetObjectID() const { return m_objectType; }
    int GetCategory() const { return m_objectType >> 8; }

    // New object of the same type with the same contents; one reference for the caller.
    virtual IVMSData* Duplicate() const;
    IVMSData* Clone() const { return Duplicate(); }

    // Copies the fields of src (same object type); 0, or -1 for a null or different source.
    // mode is kept for callers that name a copy depth; every mode copies all fields.
    virtual int Copy(const IVMSData* src, int mode = 1);
    virtual bool Equals(const IVMSData* other) const;
    // Resets every field, the id included, to its default.
    virtual void Clear();

    // The id of a related object of the given type (the device of a channel, ...); 0 if none.
    virtual unsigned GetRelateDataID(int objectType) const;

    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    QJsonObject ToJson() const;
    // Fields missing from the object keep their value; 0, or -1 when obj is not usable.
    int FromJson(const QJsonObject& obj);
    std::string ToJsonString() const override;
    int LoadJsonString(const std::string& json) override;

    // Lists every field; a type calls its base first. The base visits "id".
    virtual void VisitFields(IVMSFieldVisitor& visitor);

protected:
    ~IVMSData() override = default;
    // An empty object of the same concrete type (one reference).
    virtual IVMSData* CreateEmpty() const = 0;

private:
    int m_objectType;
    unsigned m_id = 0;
    bool m_dirty = false;
};

// Factory over every type id the data model knows; one reference for the caller, or null.
IVMSData* VMSCreateObject(int objectType);

// Typed view of a data object, null when the object is of another type.
template <class T>
T* VMSDataCast(IVMSData* data)
{
    return data && data->GetObjectID() == T::TypeId ? static_cast<T*>(data) : nullptr;
}
