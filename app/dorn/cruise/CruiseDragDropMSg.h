#pragma once

#include <SightInfra/DornDragDropMessage.h>

// Drag message of a cruise plan (source type 1, scheduleid) or task (source type 0, taskid).
// A new message has source type -1 and both ids 0. JSON: the base keys, "scheduleid", "taskid".
class CruiseDragDropMSg : public DornDragDropMessage
{
public:
    CruiseDragDropMSg() { SetSourceType(-1); }

    unsigned GetScheduleId() const { return m_scheduleId; }
    void SetScheduleId(unsigned id) { m_scheduleId = id; }
    unsigned GetTaskId() const { return m_taskId; }
    void SetTaskId(unsigned id) { m_taskId = id; }

    // Exchanges the base message, then the two ids; -1 when the base exchange fails.
    int Exchange(QJsonObject& node, bool save) override;

protected:
    ~CruiseDragDropMSg() override = default;

private:
    unsigned m_scheduleId = 0;
    unsigned m_taskId = 0;
};
