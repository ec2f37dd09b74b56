/*
 * Extends the cell menu of the live panel with a stream submenu and two close entries. AddMenu
 * builds the entries once per widget, and OnMenuPopup ticks the stream of the clicked cell each
 * time the menu opens. Choosing an entry only emits a signal; switching the stream or closing
 * cells is left to the receiver.
 */
#include "preview/PreviewWidgetInteli.h"

#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The order is a contract: the index is the number sent by signalSwitchStream and the one compared
// with the record's GetStream.
const char* const StreamKeys[] = {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream", "K0642_ThirdStream"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("GroupPanelWidget", key);
}

} // namespace

PreviewWidgetInteli::PreviewWidgetInteli(QWidget* parent) : PreviewWidget(parent)
{
    AddMenu();
}

PreviewWidgetInteli::PreviewWidgetInteli(int pageId, QWidget* parent) : PreviewWidget(pageId, parent)
{
    AddMenu();
}

PreviewWidgetInteli::~PreviewWidgetInteli() = default;

void PreviewWidgetInteli::AddMenu()
{
    QMenu* menu = m_panel->GetMenu();
    m_streamMenu = menu->addMenu(Tr("K0637_StreamType"));
    // A QActionGroup is exclusive by default, so ticking one stream unticks the previous one.
    auto* group = new QActionGroup(m_streamMenu);
    for (const char* key : StreamKeys) {
        QAction* a = m_streamMenu->addAction(Tr(key));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, &PreviewWidgetInteli::OnSwitchStream);
        m_streams.append(a);
    }
    connect(menu->addAction(Tr("K0841_CloseWindow")), &QAction::triggered, this, &PreviewWidgetInteli::CloseWnd);
    connect(menu->addAction(Tr("K0842_CloseAllWindow")), &QAction::triggered, this, &PreviewWidgetInteli::CloseAllWnd);
    m_panel->SetUsingMenu(true);
    connect(m_panel, &INFRA::VideoPanel::SignalGridMenuPopup, this, &PreviewWidgetInteli::OnMenuPopup);
}

void PreviewWidgetInteli::CloseWnd()
{
    emit SignalCloseWnd();
}

void PreviewWidgetInteli::CloseAllWnd()
{
    emit SignalCloseAllWnd();
}

void PreviewWidgetInteli::OnSwitchStream()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The entry is known by its text.
    for (int i = 0; i < 4; ++i)
        if (action->text() == Tr(StreamKeys[i])) {
            // The text of K0436_SubStream matches at i = 2, so 2 is emitted.
            emit signalSwitchStream(uint(i));
            return;
        }
}

void PreviewWidgetInteli::OnMenuPopup(void* grid)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(grid);
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    // The range check protects the index into the four entries. setChecked does not emit
    // triggered, so opening the menu switches no stream.
    if (r && r->GetStream() >= 0 && r->GetStream() <= 3)
        m_streams[r->GetStream()]->setChecked(true);
}
