#include <SightInfra/DevTreeDragMsg.h>

DevTreeDragMsg::DevTreeDragMsg(unsigned deviceId, unsigned channelIndex)
    : m_devId(deviceId), m_chnIndex(channelIndex)
{
}

bool DevTreeDragMsg::IsValid() const
{
    const int type = GetSoruceType();
    return m_devId != 0 && type >= SourceDevice && type <= SourceIpsChannel;
}

int DevTreeDragMsg::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        DornDragDropMessage::Exchange(node, true);
        node.insert(QStringLiteral("devid"), double(m_devId));
        node.insert(QStringLiteral("chnidx"), double(m_chnIndex));
        node.insert(QStringLiteral("chnname"), QString::fromStdString(m_chnName));
        return 0;
    }
    if (!node.value(QStringLiteral("devid")).isDouble() || DornDragDropMessage::Exchange(node, false) != 0)
        return -1;
    m_devId = unsigned(node.value(QStringLiteral("devid")).toDouble());
    m_chnIndex = unsigned(node.value(QStringLiteral("chnidx")).toDouble());
    m_chnName = node.value(QStringLiteral("chnname")).toString().toStdString();
    return 0;
}
