#pragma once

// Map records (3073, category 12): a picture attached to one channel group. Name and description
// are the texts as typed (names are unique over all maps, case counts); Data holds the picture as
// standard Base64 text of its JPG bytes, in the JSON under "pic". Width and height are the
// picture's own size. What is placed on the map lives in its binder (IVMSDataEMAPBinder).

#include <KelBase/CKelString.h>
#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataGRP.h>

#define IVMSDataEMAP_FIELDS(F)             \
    F(QString, Name, "name")               \
    F(QString, Description, "desc")        \
    F(int, Width, "width")                 \
    F(int, Height, "height")               \
    F(QList<unsigned>, Grpids, "grpids")

class IVMSDataEMAP : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataEMAP, IVMSData, VMSType::Map, IVMSDataEMAP_FIELDS)
public:
    void InsertGrpids(unsigned groupId)
    {
        if (!m_Grpids.contains(groupId))
            m_Grpids.append(groupId);
    }
    // The group the map was made for (the first id), 0 when none.
    unsigned FirstGroupId() const { return m_Grpids.isEmpty() ? 0 : m_Grpids.first(); }
    CKelString& Data() { return m_data; }
    const CKelString& Data() const { return m_data; }

    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

private:
    CKelString m_data;
};
