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
    // Copy depths that callers name; every depth copies all fields of the data model's types.
    enum DataOperationMode : int {
        DataOperationAll = 1,  // the whole object (rights and permissions of a user included)
        DataOperationCell = 3, // single channel / preview-data cell contents
    };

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
    // Like Equals, but fields that only report a state (online, status, upgrade progress) are
    // left out of the comparison.
    virtual bool EqualsNoState(const IVMSData* other) const;
    // Same type and same id.
    virtual bool EqualsByKey(const IVMSData* other) const;
    // True when Copy(other) can succeed (same object type).
    virtual bool IsCompatible(const IVMSData* other) const;
    int CopyTo(IVMSData* dst, int mode = DataOperationAll) const { return dst ? dst->Copy(this, mode) : -1; }
    int CopyFrom(const IVMSData* src, int mode = DataOperationAll) { return Copy(src, mode); }
    // Resets every field, the id included, to its default.
    virtual void Clear();

    // The id of a related object of the given type (the device of a channel, ...); 0 if none.
    virtual unsigned GetRelateDataID(int objectType) const;

    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    // Free flags word of change records; copied with the object, not part of its JSON.
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }

    // True for a type that keeps data beyond its field list (in its own ToJson/FromJson): its
    // copies and comparisons then go through the JSON form instead of field by field.
    virtual bool HasDataBeyondFields() const { return false; }

    // Containers add their elements (each with its "objtype").
    virtual QJsonObject ToJson() const;
    // Fields missing from the object keep their value; 0, or -1 when obj is not usable.
    virtual int FromJson(const QJsonObject& obj);
    // Exchange with a JSON node of a larger document: save true writes the object into node
    // (keys of node that the object does not have stay), false reads it from node.
    int Exchange(QJsonObject& node, bool save);
    std::string ToJsonString() const override;
    int LoadJsonString(const std::string& json) override;

    // Lists every field; a type calls its base first. The base visits "id".
    virtual void VisitFields(IVMSFieldVisitor& visitor);
    // JSON keys of the fields that EqualsNoState leaves out.
    virtual QStringList StateKeys() const { return {}; }

protected:
    ~IVMSData() override = default;
    // An empty object of the same concrete type (one reference).
    virtual IVMSData* CreateEmpty() const = 0;

private:
    int m_objectType;
    unsigned m_id = 0;
    unsigned m_flags = 0;
    bool m_dirty = false;
};

// Factory over every type id the data model knows (the containers 256002 and 256003 included);
// one reference for the caller, or null for an unknown id.
IVMSData* VMSCreateObject(int objectType);

// Adds a type defined outside this library to VMSCreateObject; 0, or -1 when the id is taken
// or create is null. Thread-safe.
using VMSObjectCreator = IVMSData* (*)();
int VMSRegisterObjectType(int objectType, VMSObjectCreator create);

// Typed view of a data object, null when the object is of another type.
template <class T>
T* VMSDataCast(IVMSData* data)
{
    return data && data->GetObjectID() == T::TypeId ? static_cast<T*>(data) : nullptr;
}

template <class T>
const T* VMSDataCast(const IVMSData* data)
{
    return data && data->GetObjectID() == T::TypeId ? static_cast<const T*>(data) : nullptr;
}
