/*
 * Builds the two tab pages of the alarm centre, loads the one matching the id it was opened under
 * and unloads them together.
 */
#include "eventcenter/PageEventCenter.h"

#include "eventcenter/PageEventRealtime.h"
#include "eventcenter/PageEventSearch.h"

#include <QLabel>
#include <QVBoxLayout>

PageEventCenter::PageEventCenter(int pageId, QWidget* parent)
    : INFRA::CombineWidget(pageId, parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("PageEventCenter"));
    SetLabelText(tr("K0043_AlarmCenter"));
    const QString titles[] = {tr("K5003_EventRealTime"), tr("K6866_EventSearch")};
    for (int tab = 0; tab < 2; ++tab) {
        INFRA::PageBase* page = tab == 0 ? static_cast<INFRA::PageBase*>(new PageEventRealtime(nullptr, false))
                                         : static_cast<INFRA::PageBase*>(new PageEventSearch(nullptr));
        // The stacked client area reparents the page; it is deleted with this page.
        GetNavigationBox()->AddItem(titles[tab], page);
        // The map keys equal the tab order in the navigation box, so OnLoad can use one number for
        // both.
        m_pages.insert(tab, page);
    }
    GetNavigationBox()->SetCurrentTab(0, -1);
}

PageEventCenter::~PageEventCenter() = default;

void PageEventCenter::OnLoad()
{
    const int tab = GetSubID() == 109 ? 1 : 0;
    m_pages.value(tab)->Load();
    GetNavigationBox()->SetCurrentTab(tab, -1);
}

void PageEventCenter::OnUnload()
{
    // Both pages are unloaded, not just the visible one: opening under 108 and then 109 loads the
    // second page without unloading the first.
    for (INFRA::PageBase* page : qAsConst(m_pages))
        page->Unload();
}
