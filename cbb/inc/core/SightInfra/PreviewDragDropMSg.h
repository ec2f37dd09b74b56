#pragma once

#include <SightInfra/DornDragDropMessage.h>

// Drag message of the group trees: what is dragged onto a video cell. Source types: 0 a whole
// group, 1 channels of a group, 2 an alarm input of a group, 3 a map binder, 5 a saved view;
// with the group id, the object ids and free flags. A new message has no source type (-1) and
// is not valid until it is filled.
class PreviewDragDropMSg : public DornDragDropMessage
{
public:
    enum SourceType { SourceGroup = 0, SourceGroupChannels = 1, SourceAlarmIn = 2, SourceMapBinder = 3,
                      SourceView = 5 };

    PreviewDragDropMSg() { SetSourceType(-1); }

    void SetGroupId(unsigned id) { m_groupId = id; }
    unsigned GetGroupId() const { return m_groupId; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    unsigned GetFlags() const { return m_flags; }

    // A known source type with at least one id.
    bool IsValid() const override;
    int Exchange(QJsonObject& node, bool save) override;

protected:
    ~PreviewDragDropMSg() override = default;

private:
    unsigned m_groupId = 0;
    unsigned m_flags = 0;
};
