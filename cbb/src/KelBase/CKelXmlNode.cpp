#include <KelBase/CKelXmlNode.h>

#include <QXmlStreamReader>

#include <cstring>

CKelXmlNode* CKelXmlNode::ParseXml(const char* text, int len)
{
    if (!text)
        return nullptr;
    QXmlStreamReader r(QByteArray(text, len > 0 ? len : int(strlen(text))));
    std::unique_ptr<CKelXmlNode> root;
    std::vector<CKelXmlNode*> open;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<CKelXmlNode>();
            node->m_name = r.name().toString();
            CKelXmlNode* raw = node.get();
            if (open.empty()) {
                if (root)
                    return nullptr;
                root = std::move(node);
            } else {
                open.back()->m_children.push_back(std::move(node));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && !r.isWhitespace())
                open.back()->m_text.Append(r.text().toUtf8().constData());
            break;
        default:
            break;
        }
    }
    if (r.hasError() || !root)
        return nullptr;
    return root.release();
}

CKelXmlNode* CKelXmlNode::GetNextChild(const CKelXmlNode* child) const
{
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return m_children[i + 1].get();
    return nullptr;
}

CKelXmlNode* CKelXmlNode::FindNode(const char* name) const
{
    for (const auto& c : m_children) {
        if (c->m_name.IsEqual(name))
            return c.get();
        if (CKelXmlNode* below = c->FindNode(name))
            return below;
    }
    return nullptr;
}
