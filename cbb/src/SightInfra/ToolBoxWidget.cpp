/*
 * Builds a tool box out of collapsible tabs. A ToolBoxWidget is one tab, a header tile above a
 * body that holds item buttons or client widgets, and ToolBox stacks such tabs in a column. Clicks
 * and bindings travel upwards as signals carrying a tab index and a sub index, and ToolBox passes
 * the tabs' signals on unchanged, so a listener can connect once to the box.
 */
#include "SightInfra/ToolBoxWidget.h"

#include "SightInfra/MenuButton.h"

#include <QVBoxLayout>

namespace INFRA {

ToolBoxWidget::ToolBoxWidget(int tab, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_header(new CommonInfoTile(title, this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_header->setObjectName("ToolBoxHeader");
    m_header->SetTabIndex(tab);
    // Sub index -1 stands for the header itself; items count from 0.
    m_header->SetSubIndex(-1);
    connect(m_header, &MenuButton::clicked, this, &ToolBoxWidget::OnHeaderClicked);
    connect(m_header, &MenuButton::nosubHeaderClicked, this, &ToolBoxWidget::nosubHeaderClicked);
    // The header reports only the client, so the lambda adds the tab index and the -1 of the
    // header.
    connect(m_header, &ToolBoxNavigator2::SignalClientBound, this,
            [this](QWidget* client) { emit SignalClientBound(m_tab, -1, client); });
}

ToolBoxWidget::~ToolBoxWidget() = default;

int ToolBoxWidget::addItem(const QString& text, const QPixmap& icon)
{
    auto* button = new MenuButton(text, m_body);
    // Taken before the append, so the sub index equals the button's position in m_items, which
    // GetItem() relies on.
    const int sub = m_items.size();
    button->SetTabIndex(m_tab);
    button->SetSubIndex(sub);
    if (!icon.isNull())
        button->setIcon(QIcon(icon));
    m_bodyLayout->addWidget(button);
    m_items.append(button);
    m_header->SetHasSub(true);
    connect(button, &MenuButton::clicked, this, &ToolBoxWidget::clicked);
    return sub;
}

// The client is only announced through the signal here; unlike AddClient(), this does not put it
// into the body.
int ToolBoxWidget::addItem(QWidget* client, const QString& text)
{
    const int sub = addItem(text);
    if (client)
        emit SignalClientBound(m_tab, sub, client);
    return sub;
}

void ToolBoxWidget::AddClient(QWidget* client)
{
    if (!client)
        return;
    client->setParent(m_body);
    // Stretch 1 gives the client the spare height, while item buttons are added without stretch.
    m_bodyLayout->addWidget(client, 1);
    m_header->SetHasSub(true);
}

MenuButton* ToolBoxWidget::GetItem(int sub) const
{
    return m_items.value(sub, nullptr);
}

void ToolBoxWidget::ShowNoIcon()
{
    m_header->setIcon(QIcon());
    for (MenuButton* b : m_items)
        b->setIcon(QIcon());
}

void ToolBoxWidget::SetCollapse(bool collapse)
{
    // No signal goes out when the state stays the same, so a listener may call back with the same
    // value without causing a loop.
    if (collapse == m_collapsed)
        return;
    m_collapsed = collapse;
    m_body->setVisible(!collapse);
    emit SignalCollapsing(m_tab, collapse);
}

void ToolBoxWidget::SetHeaderAlign(Qt::Alignment align)
{
    // Right wins over centre when both flags are set; with neither, the text goes left.
    const char* side = (align & Qt::AlignRight) ? "right" : (align & Qt::AlignHCenter) ? "center" : "left";
    m_header->setStyleSheet(QStringLiteral("text-align: %1;").arg(QLatin1String(side)));
}

void ToolBoxWidget::OnHeaderClicked()
{
    // A tab without items never folds on a click, even if it holds a client, but the click is
    // still reported.
    if (!m_items.isEmpty() && m_enableClick)
        SetCollapse(!m_collapsed);
    emit clicked(m_tab, -1);
}

ToolBox::ToolBox(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch takes the spare height, which keeps the tabs packed at the top.
    m_layout->addStretch(1);
}

ToolBox::~ToolBox() = default;

ToolBoxWidget* ToolBox::AddTab(const QString& icon, const QString& title)
{
    // The count before the append serves as tab index, list position and layout position alike, so
    // the three agree.
    auto* tab = new ToolBoxWidget(m_tabs.size(), title, this);
    if (!icon.isEmpty())
        tab->GetHeader()->setIcon(QIcon(icon));
    // Tabs added after SetHeaderAlign() pick up the remembered alignment here.
    tab->SetHeaderAlign(m_headerAlign);
    // Before the trailing stretch.
    m_layout->insertWidget(m_tabs.size(), tab);
    m_tabs.append(tab);
    connect(tab, &ToolBoxWidget::clicked, this, &ToolBox::clicked);
    connect(tab, &ToolBoxWidget::nosubHeaderClicked, this, &ToolBox::nosubHeaderClicked);
    connect(tab, &ToolBoxWidget::SignalCollapsing, this, &ToolBox::SignalCollapsing);
    connect(tab, &ToolBoxWidget::SignalClientBound, this, &ToolBox::SignalClientBound);
    return tab;
}

ToolBoxWidget* ToolBox::GetTab(int tab) const
{
    // An index outside the list gives null, which SetCollapse() relies on to ignore unknown tabs.
    return m_tabs.value(tab, nullptr);
}

void ToolBox::SetCollapse(int tab, bool collapse)
{
    if (ToolBoxWidget* w = GetTab(tab))
        w->SetCollapse(collapse);
}

void ToolBox::SetTabAlign(Qt::Alignment align)
{
    m_layout->setAlignment(align);
}

void ToolBox::SetHeaderAlign(Qt::Alignment align)
{
    m_headerAlign = align;
    for (ToolBoxWidget* w : m_tabs)
        w->SetHeaderAlign(align);
}

} // namespace INFRA
