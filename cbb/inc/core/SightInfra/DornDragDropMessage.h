#pragma once

#include <SightCore/IVMSSerializable.h>

#include <QJsonObject>
#include <QList>

namespace INFRA {
// MIME format under which drag messages travel between views (the JSON text, UTF-8).
inline const char* DragMessageMimeType() { return "application/x-dorn-drag-message"; }
}

// Reference-counted base of the drag messages of the toolkit's views: a source type, an id list
// and whatever a subclass adds, exchanged as JSON text. A new message carries one reference.
class DornDragDropMessage : public IVMSSerializable
{
public:
    DornDragDropMessage() = default;

    void SetSourceType(int type) { m_sourceType = type; }
    // The spelling the readers use.
    int GetSoruceType() const { return m_sourceType; }
    void SetIDs(const QList<unsigned>& ids) { m_ids = ids; }
    const QList<unsigned>& GetIDs() const { return m_ids; }

    // A message worth handing on; subclasses add their own conditions.
    virtual bool IsValid() const { return m_sourceType >= 0; }

    // Writes the message into node (save) or reads it from node; 0, or -1 when a read finds a
    // node that is not a message of this kind.
    virtual int Exchange(QJsonObject& node, bool save);

    std::string ToJsonString() const override;
    int LoadJsonString(const std::string& json) override;

protected:
    ~DornDragDropMessage() override = default;

private:
    int m_sourceType = 0;
    QList<unsigned> m_ids;
};
