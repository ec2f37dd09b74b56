#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>

#include <memory>
#include <vector>

// A read-only XML element tree: name, text and child elements (attributes are not kept).
class CKelXmlNode : public CKelObject
{
public:
    // How texts are read. Decoded: a strict XML reader; entities are decoded and any fault of
    // form gives null. Raw: texts stay as they stand in the file (no entity is decoded) and a
    // bare "&" is an ordinary character, for files whose writers did not escape every text;
    // tags must still nest and close (else null). Comments, the declaration, processing
    // instructions and a DOCTYPE are skipped, attributes are read over and dropped, a CDATA
    // section's content is taken as it stands.
    enum ParseMode { Decoded, Raw };

    // The root element of text (len 0: up to the NUL), or null when it is not well-formed XML.
    // The caller owns the root (delete it; children go with it).
    static CKelXmlNode* ParseXml(const char* text, int len = 0);
    static CKelXmlNode* ParseXml(const char* text, int len, ParseMode mode);

    const CKelString& GetName() const { return m_name; }
    // The element's own text (UTF-8; entities decoded unless parsed in Raw mode).
    const CKelString& GetText() const { return m_text; }
    CKelXmlNode* GetFirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    // The next sibling, or null.
    CKelXmlNode* GetNextChild(const CKelXmlNode* child) const;
    // The first element named name below this one (depth first), or null.
    CKelXmlNode* FindNode(const char* name) const;

private:
    static CKelXmlNode* ParseRaw(const char* text, int len);

    CKelString m_name;
    CKelString m_text;
    std::vector<std::unique_ptr<CKelXmlNode>> m_children;
};
