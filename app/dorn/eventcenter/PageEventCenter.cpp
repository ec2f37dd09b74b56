#include "eventcenter/PageEventCenter.h"

#include "eventcenter/PageEventRealtime.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

INFRA::PageBase* MakeTabPage(int pageId, const QString& name)
{
    auto* page = new INFRA::PageBase(pageId);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(name, page), 0, Qt::AlignCenter);
    return page;
}

} // namespace

PageEventCenter::PageEventCenter(int pageId, QWidget* parent)
    : INFRA::CombineWidget(pageId, parent, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("PageEventCenter"));
    SetLabelText(tr("K0043_AlarmCenter"));
    const QString titles[] = {tr("K5003_EventRealTime"), tr("K6866_EventSearch")};
    const QString names[] = {QStringLiteral("PageEventRealtime"), QStringLiteral("PageEventSearch")};
    for (int tab = 0; tab < 2; ++tab) {
        // Tab 1 holds the event search, an empty page of its own id until the search comes.
        INFRA::PageBase* page = tab == 0 ? static_cast<INFRA::PageBase*>(new PageEventRealtime(nullptr, false))
                                         : MakeTabPage(109, names[tab]);
        // The stacked client area reparents the page; it is deleted with this page.
        GetNavigationBox()->AddItem(titles[tab], page);
        m_pages.insert(tab, page);
    }
    GetNavigationBox()->SetCurrentTab(0, -1);
}

PageEventCenter::~PageEventCenter() = default;

void PageEventCenter::OnLoad()
{
    const int tab = GetSubID() == 109 ? 1 : 0;
    if (tab == 0)
        m_pages.value(0)->Load();
    GetNavigationBox()->SetCurrentTab(tab, -1);
}

void PageEventCenter::OnUnload()
{
    for (INFRA::PageBase* page : qAsConst(m_pages))
        page->Unload();
}
