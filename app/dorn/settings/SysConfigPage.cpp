#include "SysConfigPage.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/IKelSignal.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>

namespace {

IKelSignal& ConfigSignal()
{
    static IKelSignal signal;
    return signal;
}

// UI thread only, like every controller.
QVector<SysConfigPage*>& Registry()
{
    static QVector<SysConfigPage*> pages;
    return pages;
}

} // namespace

SysConfigPage::SysConfigPage(int pageId, SysConfig* owner) : QObject(nullptr), m_pageId(pageId), m_owner(owner)
{
    Registry().append(this);
}

SysConfigPage::~SysConfigPage()
{
    // A controller freed without its window's help must not stay reachable.
    Unregister(this);
}

void SysConfigPage::Reload()
{
    FillForm(nullptr);
}

void SysConfigPage::ShowPage() {}

int SysConfigPage::Save()
{
    return -1;
}

void SysConfigPage::Restore() {}

void SysConfigPage::CheckLeave(bool) {}

void SysConfigPage::FillForm(const void*) {}

void SysConfigPage::ReadForm(void*) {}

void SysConfigPage::Propagate()
{
    // A copy: a refill may not change the registry, but cheap insurance against it.
    const QVector<SysConfigPage*> pages = Registry();
    for (SysConfigPage* page : pages)
        if (page != this && page->m_pageId == m_pageId)
            page->FillForm(m_option);
}

int SysConfigPage::Commit()
{
    return NotifyConfigChanged(m_pageId);
}

int SysConfigPage::SaveSequence()
{
    ReadForm(nullptr);
    const int result = SaveRecord();
    // Twins and listeners follow also when the file could not be written: the record in memory
    // holds the edited values.
    Propagate();
    Commit();
    return result;
}

void SysConfigPage::WarnUnsaved(const char* titleKey)
{
    INFRA::NotifierManager::instance()->notify(
        QObject::tr("K2352_Unsaved"),
        QStringLiteral("%1 %2").arg(QObject::tr("K2353_ChangesLost"), QObject::tr(titleKey)), 1, QStringLiteral("#"));
}

int SysConfigPage::AttachConfigSignal(IKelCallback* holder, SignalFn fn)
{
    // Only the holder's own trampoline is meaningful for a holder.
    if (!holder || fn != &IKelCallback::OnSignal)
        return -1;
    return ConfigSignal().Attach(holder);
}

int SysConfigPage::DetachConfigSignal(IKelCallback* holder, SignalFn fn)
{
    if (!holder || fn != &IKelCallback::OnSignal)
        return -1;
    return ConfigSignal().Detach(holder);
}

int SysConfigPage::NotifyConfigChanged(int pageId)
{
    return ConfigSignal().Commit(nullptr, unsigned(pageId));
}

void SysConfigPage::Unregister(SysConfigPage* page)
{
    const int i = Registry().indexOf(page);
    if (i >= 0)
        Registry().remove(i);
}

QVector<SysConfigPage*> SysConfigPage::RegisteredPages()
{
    return Registry();
}
