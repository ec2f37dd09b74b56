/*
 * Supplies the texts, copying, tree links and clean-up of the plate rows. The free functions turn
 * a device's codes and words into translated text and fall back to the raw value when they know no
 * match. A library node is linked twice, by the child's parent pointer and by the parent's array,
 * and AddChild and RemoveChild change both together.
 */
#include "smart/anpr/LprData.h"

#include <SightCore/IVMSArray.h>

#include <QCoreApplication>

#include <cstdlib>

QString PlateResultText(int code)
{
    const char* key = nullptr;
    switch (code) {
    case -14: key = "K9746_ANPR_exceedslimit"; break;
    case -13:
    case -2: key = "K9745_ANPR_validityperiod"; break;
    case -11: key = "K9613_ANPR_SpecialCharactersnote"; break;
    case -10: key = "K9611_ANPR_alreadyexistnote"; break;
    case -1: key = "K9612_ANPR_NoPlateNo.note"; break;
    // Any other code is shown as its number, 0 included: 7 gives "7".
    default: return QString::number(code);
    }
    return QCoreApplication::translate("QObject", key);
}

QString PlateListTypeText(const QString& listType)
{
    const QString lower = listType.toLower();
    // Paired by index with keys, and the order decides: a verdict holding both "allow" and "block"
    // is shown as Allowlist, since index 2 is tried before 3.
    static const char* const words[4] = {"success", "strange", "allow", "block"};
    // The macro marks the texts for Qt's translation tools, which cannot see them in the translate
    // call below because it gets a variable.
    static const char* const keys[4] = {QT_TRANSLATE_NOOP("QObject", "Successful Recognition"),
                                        QT_TRANSLATE_NOOP("QObject", "Strange Plate"),
                                        QT_TRANSLATE_NOOP("QObject", "Allowlist"),
                                        QT_TRANSLATE_NOOP("QObject", "Blocklist")};
    for (int i = 0; i < 4; ++i) {
        if (lower.contains(QLatin1String(words[i])))
            return QCoreApplication::translate("QObject", keys[i]);
    }
    return listType;
}

QString PlateDashText(const CKelString& text)
{
    const QString s = text.ToQString();
    return s.isEmpty() || s == QLatin1String("-") ? QStringLiteral("--") : s;
}

// --- IVMSDataIMP -------------------------------------------------------------------------

CKelString IVMSDataIMP::ResultText() const
{
    return CKelString(PlateResultText(m_resultCode));
}

int IVMSDataIMP::Copy(const IVMSData* src, int /*mode*/)
{
    // A source of another row type leaves the import fields as they are; the base copy still runs.
    if (const auto* imp = dynamic_cast<const IVMSDataIMP*>(src)) {
        m_plate = imp->m_plate;
        m_owner = imp->m_owner;
        m_startTime = imp->m_startTime;
        m_endTime = imp->m_endTime;
        m_resultCode = imp->m_resultCode;
    }
    return IVMSData::Copy(src, 1);
}

// --- IVMSDataPLIB ------------------------------------------------------------------------

IVMSDataPLIB::IVMSDataPLIB(IVMSDataPLIB* parent)
    : IVMSData(-1)
    , m_parent(parent)
    , m_children(IVMSArray::CreateObject())
{
}

IVMSDataPLIB::~IVMSDataPLIB()
{
    if (m_children) {
        // Children outlive this node only through other references; they must not point back.
        for (IVMSData* d : m_children->GetTable())
            static_cast<IVMSDataPLIB*>(d)->m_parent = nullptr;
        m_children->Release();
    }
}

// The child's former parent is not told, so take the child out there first when moving it.
void IVMSDataPLIB::AddChild(IVMSDataPLIB* child)
{
    if (!child || !m_children)
        return;
    child->m_parent = this;
    m_children->Add(child);
}

IVMSDataPLIB* IVMSDataPLIB::ChildAt(int position) const
{
    if (!m_children || position < 0 || position >= m_children->GetCount())
        return nullptr;
    return static_cast<IVMSDataPLIB*>(m_children->Get(position));
}

int IVMSDataPLIB::ChildCount() const
{
    return m_children ? m_children->GetCount() : 0;
}

// A node created with a parent but not passed to that parent's AddChild also gives -1, because the
// constructor sets only the back pointer.
int IVMSDataPLIB::IndexInParent() const
{
    if (!m_parent || !m_parent->m_children)
        return -1;
    return m_parent->m_children->GetTable().indexOf(const_cast<IVMSDataPLIB*>(this));
}

void IVMSDataPLIB::RemoveChild(IVMSDataPLIB* child)
{
    if (!child || !m_children || !m_children->GetTable().contains(child))
        return;
    // Cleared before Delete, since dropping the array's reference may destroy the child. A child
    // that already points to another parent keeps that link.
    if (child->m_parent == this)
        child->m_parent = nullptr;
    m_children->Delete(child);
}

// --- IVMSDataPTR -------------------------------------------------------------------------

IVMSDataPTR::~IVMSDataPTR()
{
    IVMSDataPTR::Clear();
}

void IVMSDataPTR::SetPictures(char* first, char* second, char* third)
{
    char* const given[3] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        // The comparison lets a caller pass back the pointer a slot already holds without losing
        // it. One buffer must not be given to two slots, or Clear would free it twice.
        if (m_pictures[i] != given[i])
            std::free(m_pictures[i]);
        m_pictures[i] = given[i];
    }
}

void IVMSDataPTR::Clear()
{
    m_channelName.Empty();
    m_captureTime.Empty();
    m_plate.Empty();
    m_extraText.Empty();
    for (char*& p : m_pictures) {
        std::free(p);
        // Null pointers let the destructor call Clear again after an explicit call. The channel
        // number, like the list verdict, is kept.
        p = nullptr;
    }
    IVMSData::Clear();
}

// --- IVMSDataVLM -------------------------------------------------------------------------

QString IVMSDataVLM::StatusText() const
{
    if (m_status.IsEqual("active"))
        return QCoreApplication::translate("QObject", "K9602_ANPR_Active");
    if (m_status.IsEqual("expired"))
        return QCoreApplication::translate("QObject", "K9603_ANPR_Expired");
    // Any other status, an empty one included, reads as still to be activated.
    return QCoreApplication::translate("QObject", "K9601_ANPR_ToBeActivated");
}
