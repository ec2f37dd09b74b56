/*
 * Extends a drag and drop message with a group id and flags, kept in the same JSON node as the
 * base class data.
 */
#include <SightInfra/PreviewDragDropMSg.h>

bool PreviewDragDropMSg::IsValid() const
{
    const int t = GetSoruceType();
    const bool known = (t >= SourceGroup && t <= SourceMapBinder) || t == SourceView;
    return known && !GetIDs().isEmpty();
}

int PreviewDragDropMSg::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        DornDragDropMessage::Exchange(node, true);
        node.insert(QStringLiteral("grpid"), double(m_groupId));
        node.insert(QStringLiteral("flags"), double(m_flags));
        return 0;
    }
    // Both checks precede the assignments below, so a result of -1 leaves the two fields
    // unchanged. Missing flags are read as 0.
    if (!node.value(QStringLiteral("grpid")).isDouble() || DornDragDropMessage::Exchange(node, false) != 0)
        return -1;
    m_groupId = unsigned(node.value(QStringLiteral("grpid")).toDouble());
    m_flags = unsigned(node.value(QStringLiteral("flags")).toDouble());
    return 0;
}
