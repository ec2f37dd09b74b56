/*
 * Builds a page with a navigation tool box on the left and a stack of client widgets on the right.
 * The tool box maps a pair of tab and sub index to a client, where sub -1 stands for the tab
 * header itself. Adding or binding a client emits SignalClientAdded, which puts it into the stack.
 * A click, or SetCurrentTab, goes through OnClicked, which updates the checked buttons and emits
 * SignalTbSelected; the page then looks up the client and switches to it.
 */
#include "SightInfra/CombineWidget.h"

#include "SightInfra/MenuButton.h"
#include "SightInfra/ToolBoxWidget.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace INFRA {

CombineToolBox::CombineToolBox(QWidget* parent)
    : QWidget(parent)
    , m_toolBox(new ToolBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBox);
    connect(m_toolBox, &ToolBox::clicked, this, &CombineToolBox::OnClicked);
    connect(m_toolBox, &ToolBox::SignalClientBound, this, &CombineToolBox::OnClientBound);
}

CombineToolBox::~CombineToolBox() = default;

// The client is filed under sub -1, so a click on the header selects it. With a null client the
// tab is only a heading until entries or a bound client follow.
int CombineToolBox::AddItem(const QString& title, QWidget* client, const QPixmap& icon)
{
    ToolBoxWidget* tab = m_toolBox->AddTab(QString(), title);
    if (!icon.isNull())
        tab->GetHeader()->setIcon(QIcon(icon));
    const int index = tab->GetTabIndex();
    if (client) {
        m_clients.insert(qMakePair(index, -1), client);
        emit SignalClientAdded(client);
    }
    return index;
}

// Returns the index of the new entry inside the section, or -1 for an unknown tab, in which case
// the client is neither stored nor announced.
int CombineToolBox::AddItem(int tab, const QString& title, QWidget* client)
{
    ToolBoxWidget* section = m_toolBox->GetTab(tab);
    if (!section)
        return -1;
    const int sub = section->addItem(title);
    if (client) {
        m_clients.insert(qMakePair(tab, sub), client);
        emit SignalClientAdded(client);
    }
    return sub;
}

ToolBoxWidget* CombineToolBox::AddItem(const QString& iconPath, const QString& title)
{
    return m_toolBox->AddTab(iconPath, title);
}

void CombineToolBox::OnClientBound(int tab, int sub, QWidget* client)
{
    m_clients.insert(qMakePair(tab, sub), client);
    emit SignalClientAdded(client);
}

QWidget* CombineToolBox::GetClient(int tab, int sub) const
{
    return m_clients.value(qMakePair(tab, sub), nullptr);
}

CommonInfoTile* CombineToolBox::GetIconBtn(int tab) const
{
    ToolBoxWidget* section = m_toolBox->GetTab(tab);
    return section ? section->GetHeader() : nullptr;
}

void CombineToolBox::SetCurrentTab(int tab, int sub)
{
    ToolBoxWidget* section = m_toolBox->GetTab(tab);
    if (!section)
        return;
    // A tab without a client of its own falls through to its first entry: SetCurrentTab(2, -1) on
    // such a tab ends as OnClicked(2, 0).
    if (sub < 0 && !GetClient(tab, -1) && section->count() > 0)
        sub = 0;
    OnClicked(tab, sub);
}

void CombineToolBox::SetEnable(int tab, bool enable)
{
    if (ToolBoxWidget* section = m_toolBox->GetTab(tab))
        section->setEnabled(enable);
}

void CombineToolBox::SetEnable(int tab, int sub, bool enable)
{
    if (sub < 0) {
        SetEnable(tab, enable);
        return;
    }
    ToolBoxWidget* section = m_toolBox->GetTab(tab);
    if (!section)
        return;
    if (MenuButton* entry = section->GetItem(sub))
        entry->setEnabled(enable);
    // The header's quick menu may hold an entry for the same target; it must follow the same
    // state, or the target could still be reached from there.
    for (MenuButton* entry : section->GetHeader()->GetMenuItems()) {
        if (entry->GetTabIndex() == tab && entry->GetSubIndex() == sub)
            entry->setEnabled(enable);
    }
}

void CombineToolBox::OnClicked(int tab, int sub)
{
    // A header of a section with entries only folds; it selects nothing of its own.
    if (!GetClient(tab, sub))
        return;
    // The state and check marks are updated before the signal, so slots connected to it see the
    // new selection.
    m_currentTab = tab;
    m_currentSub = sub;
    // Exactly the selected button stays checked.
    for (int t = 0; t < m_toolBox->count(); ++t) {
        ToolBoxWidget* section = m_toolBox->GetTab(t);
        section->GetHeader()->setChecked(t == tab && sub < 0);
        for (int s = 0; s < section->count(); ++s)
            section->GetItem(s)->setChecked(t == tab && s == sub);
    }
    emit SignalTbSelected(tab, sub);
}

CombineWidget::CombineWidget(int pageId, QWidget* parent, Qt::WindowFlags flags)
    : PageBase(pageId, parent, flags)
    , m_navigation(new CombineToolBox(this))
    , m_clients(new QStackedWidget(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigation);
    layout->addWidget(m_clients, 1);
    connect(m_navigation, &CombineToolBox::SignalClientAdded, this, &CombineWidget::OnClientAdded);
    connect(m_navigation, &CombineToolBox::SignalTbSelected, this,
            [this](int tab, int sub) { OnTbSelected(m_navigation->GetClient(tab, sub)); });
}

CombineWidget::~CombineWidget() = default;

void CombineWidget::OnClientAdded(QWidget* client)
{
    // One widget may serve several tabs or entries; it goes into the stack once.
    if (m_clients->indexOf(client) < 0)
        m_clients->addWidget(client);
}

void CombineWidget::OnTbSelected(QWidget* client)
{
    if (!client || m_clients->indexOf(client) < 0 || client == m_clients->currentWidget())
        return;
    // The old page is unloaded while it is still the current widget. The cast gives null for an
    // empty stack or a client that is no PageBase.
    if (auto* old = qobject_cast<PageBase*>(m_clients->currentWidget()))
        old->Unload();
    m_clients->setCurrentWidget(client);
    // Clients are loaded only while this page itself is shown.
    auto* page = qobject_cast<PageBase*>(client);
    if (page && IsOpened())
        page->Load();
}

} // namespace INFRA
