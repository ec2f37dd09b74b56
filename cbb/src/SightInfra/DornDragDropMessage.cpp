/*
 * Turns the drag message into compact JSON text and back, with Exchange as the one place that
 * knows the field layout for both directions.
 */
#include <SightInfra/DornDragDropMessage.h>

#include <QJsonArray>
#include <QJsonDocument>

int DornDragDropMessage::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        node.insert(QStringLiteral("source"), m_sourceType);
        // JSON numbers are doubles, which hold every 32-bit unsigned id exactly; as an int,
        // 4000000000 would turn negative.
        QJsonArray ids;
        for (unsigned id : m_ids)
            ids.append(double(id));
        node.insert(QStringLiteral("ids"), ids);
        return 0;
    }
    // The check comes before any write, so a refused message keeps its old source and ids.
    if (!node.value(QStringLiteral("source")).isDouble())
        return -1;
    m_sourceType = node.value(QStringLiteral("source")).toInt();
    m_ids.clear();
    for (const QJsonValue& v : node.value(QStringLiteral("ids")).toArray())
        m_ids.append(unsigned(v.toDouble()));
    return 0;
}

std::string DornDragDropMessage::ToJsonString() const
{
    QJsonObject node;
    // Saving does not change the message; Exchange has one signature for both directions.
    const_cast<DornDragDropMessage*>(this)->Exchange(node, true);
    return QJsonDocument(node).toJson(QJsonDocument::Compact).toStdString();
}

int DornDragDropMessage::LoadJsonString(const std::string& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject())
        return -1;
    QJsonObject node = doc.object();
    return Exchange(node, false);
}
