/*
 * Builds a tree of named nodes with text from XML, either through Qt's reader or by scanning the
 * bytes directly, and searches that tree. Both parsers keep a stack of the open elements: a new
 * node goes under the top one, text is appended to it and an end tag pops it. Nodes own their
 * children, the stack only borrows pointers, and the finished root passes to the caller, who must
 * delete it. Input that a parser refuses gives null, and whatever was built by then is freed.
 * Attributes aren't kept.
 */
#include <KelBase/CKelXmlNode.h>

#include <QXmlStreamReader>

#include <cstring>

CKelXmlNode* CKelXmlNode::ParseXml(const char* text, int len)
{
    if (!text)
        return nullptr;
    // A len of 0 or less means that the text runs to its zero byte.
    QXmlStreamReader r(QByteArray(text, len > 0 ? len : int(strlen(text))));
    std::unique_ptr<CKelXmlNode> root;
    std::vector<CKelXmlNode*> open;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<CKelXmlNode>();
            node->m_name = r.name().toString();
            // Taken before the move below, which leaves node empty.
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
            // The reader reports an end only for an element it has started, so the stack isn't
            // empty here.
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Indentation between elements is dropped. Text on both sides of a child is joined in
            // the parent: "<a>x<b/>y</a>" gives a the text "xy".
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

// Looks child up by address, scanning from the front on each call. The last child, null and a node
// from elsewhere all give null. The test is i + 1 < size() because size() - 1 would wrap round on
// an empty list.
CKelXmlNode* CKelXmlNode::GetNextChild(const CKelXmlNode* child) const
{
    for (size_t i = 0; i + 1 < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return m_children[i + 1].get();
    return nullptr;
}

// Searches depth first, in document order, without testing this node itself: in
// "<a><b><c/></b><c/></a>" a search for "c" from a finds the one inside b.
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

CKelXmlNode* CKelXmlNode::ParseXml(const char* text, int len, ParseMode mode)
{
    return mode == Raw ? ParseRaw(text, len) : ParseXml(text, len);
}

namespace {

bool IsNameChar(char c)
{
    return c && !strchr(" \t\r\n/>=", c);
}

bool IsBlank(const char* b, const char* e)
{
    for (; b < e; ++b)
        if (!strchr(" \t\r\n", *b))
            return false;
    return true;
}

// Position just after the first occurrence of what at or after p, or null.
const char* After(const char* p, const char* end, const char* what)
{
    const size_t n = strlen(what);
    for (; p + n <= end; ++p)
        if (memcmp(p, what, n) == 0)
            return p + n;
    return nullptr;
}

} // namespace

// Unlike the Qt path this takes the bytes as they stand: an entity such as "&amp;" isn't decoded,
// and a name keeps its namespace prefix.
CKelXmlNode* CKelXmlNode::ParseRaw(const char* text, int len)
{
    if (!text)
        return nullptr;
    const char* p = text;
    const char* end = text + (len > 0 ? size_t(len) : strlen(text));
    std::unique_ptr<CKelXmlNode> root;
    std::vector<CKelXmlNode*> open;
    bool rootClosed = false;
    auto addText = [&](const char* b, const char* e) -> bool {
        if (IsBlank(b, e))
            return true;
        if (open.empty())
            return false; // text outside the root element
        open.back()->m_text.Append(b, int(e - b));
        return true;
    };
    while (p < end) {
        if (*p != '<') {
            const char* lt = static_cast<const char*>(memchr(p, '<', size_t(end - p)));
            const char* stop = lt ? lt : end;
            if (!addText(p, stop))
                return nullptr;
            p = stop;
            continue;
        }
        // Comments and CDATA have to be tested before the general "<!" case, which would end them
        // at their first '>'.
        if (end - p >= 4 && memcmp(p, "<!--", 4) == 0) {
            if (!(p = After(p + 4, end, "-->")))
                return nullptr;
            continue;
        }
        if (end - p >= 9 && memcmp(p, "<![CDATA[", 9) == 0) {
            const char* close = After(p + 9, end, "]]>");
            if (!close || open.empty())
                return nullptr;
            // close lies just past "]]>", hence the 3: for "<![CDATA[a<b]]>" it is 15 bytes on
            // from p, and 15 - 3 - 9 leaves the 3 bytes of "a<b".
            open.back()->m_text.Append(p + 9, int(close - 3 - (p + 9)));
            p = close;
            continue;
        }
        if (end - p >= 2 && (p[1] == '?' || p[1] == '!')) {
            if (!(p = After(p + 2, end, p[1] == '?' ? "?>" : ">")))
                return nullptr;
            continue;
        }
        const bool closing = end - p >= 2 && p[1] == '/';
        const char* nameStart = p + (closing ? 2 : 1);
        const char* q = nameStart;
        while (q < end && IsNameChar(*q))
            ++q;
        if (q == nameStart)
            return nullptr;
        const CKelString name(nameStart, int(q - nameStart));
        // Read over attributes up to the tag's end; quoted values may hold '>'.
        char quote = 0;
        while (q < end && (quote || *q != '>')) {
            if (quote && *q == quote)
                quote = 0;
            else if (!quote && (*q == '"' || *q == '\''))
                quote = *q;
            ++q;
        }
        if (q >= end)
            return nullptr;
        const bool selfClosing = !closing && q[-1] == '/';
        p = q + 1;
        if (closing) {
            // An end tag must match the innermost open element, so "<a><b></a>" is refused.
            if (open.empty() || !open.back()->m_name.IsEqual(name))
                return nullptr;
            open.pop_back();
            if (open.empty())
                rootClosed = true;
            continue;
        }
        if (rootClosed)
            return nullptr; // a second root element
        auto node = std::make_unique<CKelXmlNode>();
        node->m_name = name;
        CKelXmlNode* raw = node.get();
        if (open.empty())
            root = std::move(node);
        else
            open.back()->m_children.push_back(std::move(node));
        if (selfClosing) {
            if (open.empty())
                rootClosed = true;
        } else {
            open.push_back(raw);
        }
    }
    // Refuses input without any element and input that ends with elements still open.
    if (!root || !open.empty())
        return nullptr;
    return root.release();
}
