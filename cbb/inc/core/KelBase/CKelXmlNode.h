#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>

#include <memory>
#include <vector>

// A read-only XML element tree: name, text and child elements (attributes are not kept).
class CKelXmlNode : public CKelObject
{
public:
    // The root element of text (len 0: up to the NUL), or null when it is not well-formed XML.
    // The caller owns the root (delete it; children go with it).
    static CKelXmlNode* ParseXml(const char* text, int len = 0);

    const CKelString& GetName() const { return m_name; }
    // The element's own text (entities decoded, UTF-8).
    const CKelString& GetText() const { return m_text; }
    CKelXmlNode* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    // The next sibling, or null.
    CKelXmlNode* GetNextChild(const CKelXmlNode* child) const;
    // The first element named name below this one (depth first), or null.
    CKelXmlNode* FindNode(const char* name) const;

private:
    CKelString m_name;
    CKelString m_text;
    std::vector<std::unique_ptr<CKelXmlNode>> m_children;
};
