#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// Field reflection of the data model. A data type lists its fields once, as an X-macro:
//
//   #define IVMSDataCHN_FIELDS(F)    (each line but the last ends with a backslash)
//       F(unsigned, DevID,    "devid")
//       F(int,      ChnIndex, "chnidx")
//       F(QString,  ChnName,  "name")
//   class IVMSDataCHN : public IVMSData {
//       VMS_DATA_TYPE(IVMSDataCHN, IVMSData, 1281, IVMSDataCHN_FIELDS)
//   };
//
// which gives each field a member, GetX()/SetX() and a place in VisitFields(), from which
// JSON exchange, copy, equality and clearing are derived.
class IVMSFieldVisitor
{
public:
    virtual ~IVMSFieldVisitor() = default;
    virtual void Visit(const char* key, bool& v) = 0;
    virtual void Visit(const char* key, int& v) = 0;
    virtual void Visit(const char* key, unsigned& v) = 0;
    virtual void Visit(const char* key, qint64& v) = 0;
    virtual void Visit(const char* key, quint64& v) = 0;
    virtual void Visit(const char* key, double& v) = 0;
    virtual void Visit(const char* key, QString& v) = 0;
    virtual void Visit(const char* key, QByteArray& v) = 0;
    virtual void Visit(const char* key, QList<int>& v) = 0;
    virtual void Visit(const char* key, QList<unsigned>& v) = 0;
    virtual void Visit(const char* key, QStringList& v) = 0;
    // Free-form nested data (records of records) kept as JSON.
    virtual void Visit(const char* key, QJsonValue& v) = 0;
};

#define VMS_DECLARE_FIELD(T, Name, key)                          \
public:                                                          \
    const T& Get##Name() const { return m_##Name; }              \
    void Set##Name(const T& value) { m_##Name = value; }         \
protected:                                                       \
    T m_##Name{};

#define VMS_VISIT_FIELD(T, Name, key) visitor.Visit(key, m_##Name);

// Declares a concrete data type: its type id, factory, fields and field visitor.
#define VMS_DATA_TYPE(Class, Base, TypeIdValue, FIELDS)                           \
public:                                                                           \
    static constexpr int TypeId = TypeIdValue;                                    \
    Class() : Base(TypeIdValue) {}                                                \
    static Class* CreateObject() { return new Class(); }                          \
    void VisitFields(IVMSFieldVisitor& visitor) override                          \
    {                                                                             \
        Base::VisitFields(visitor);                                               \
        FIELDS(VMS_VISIT_FIELD)                                                   \
    }                                                                             \
protected:                                                                        \
    explicit Class(int objectType) : Base(objectType) {}                          \
    IVMSData* CreateEmpty() const override { return new Class(GetObjectID()); }   \
    FIELDS(VMS_DECLARE_FIELD)                                                     \
private:
