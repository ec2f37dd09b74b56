/*
 * Adds two ids to the JSON form of the base drag message, in both directions.
 */
#include "cruise/CruiseDragDropMSg.h"

int CruiseDragDropMSg::Exchange(QJsonObject& node, bool save)
{
    if (DornDragDropMessage::Exchange(node, save) != 0)
        return -1;
    if (save) {
        // JSON numbers are doubles, which hold each 32-bit id exactly; a key missing on load gives
        // 0.
        node.insert(QStringLiteral("scheduleid"), double(m_scheduleId));
        node.insert(QStringLiteral("taskid"), double(m_taskId));
    } else {
        m_scheduleId = unsigned(node.value(QStringLiteral("scheduleid")).toDouble());
        m_taskId = unsigned(node.value(QStringLiteral("taskid")).toDouble());
    }
    return 0;
}
