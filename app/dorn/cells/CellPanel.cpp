/*
 * Keeps a list of cells in which each cell's position equals its index, and shows one page of it
 * at a time. SetLayout fixes the cell and page counts, then SetPage picks the page's cells,
 * creating missing ones, and Relayout places and shows them and hides the rest. The panel filters
 * its cells' events, so presses, double clicks, keys, closes and drops reach OnCellEvent before
 * the cell. The selection is a pointer that stays with its cell when ExchangeCells renumbers it.
 * Cells are kept for reuse until the panel is destroyed.
 */
#include "CellPanel.h"

#include "CellPanelMenu.h"

#include <SightCore/VMSDebug.h>
#include <SightInfra/IVMSScreenManager.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

qint64 SteadyMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

std::function<qint64()>& Clock()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 Now()
{
    return Clock() ? Clock()() : SteadyMs();
}

// The last press on any cell of any panel: a double click is judged against it.
qint64 g_lastPressMs = 0;

} // namespace

CellPanel::CellPanel(QWidget* parent) : INFRA::VMSPermWidget(parent), m_hostWidget(parent)
{
    // The controls must exist before the first resize event, because resizeEvent moves them
    // through LayoutPageControls without a null check.
    CreatePageControls();
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CellPanel::~CellPanel()
{
    hide();
    for (Cell* cell : qAsConst(m_cells)) {
        // Taken off first, so that events raised while a cell stops no longer run through the
        // panel, whose subclass part is already gone here.
        cell->removeEventFilter(this);
        cell->Stop();
        cell->Dispose();
    }
    m_cells.clear();
    m_pageCells.clear();
    m_selectedCell = nullptr;
}

void CellPanel::SetClock(std::function<qint64()> clock)
{
    Clock() = std::move(clock);
}

void CellPanel::SetLayout(const CellLayout& layout, int startPage, int count)
{
    if (layout.GetCellCount() <= 0)
        return;
    // Assigned outright, which is the one place where the count can shrink; SetCellCount only
    // raises it. With 4 cells a page, count 10 gives 10 cells on 3 pages, and count -1 gives 4
    // cells on 1 page.
    m_cellCount = layout.GetCellCount();
    m_layout = layout;
    SetCellCount(count);
    SetPage(startPage > 0 ? startPage : m_currentPage, true);
}

void CellPanel::SetGridLayout(int columns, int rows, int startPage, int count)
{
    CellLayout grid;
    grid.SetGrid(columns, rows, true);
    SetLayout(grid, startPage, count);
}

void CellPanel::SetCellCount(int count)
{
    m_cellCount = std::min(std::max(m_cellCount, count), MaxCells);
    const int n = m_layout.GetCellCount();
    if (n <= 0)
        return;
    const int pages = int(std::ceil(double(m_cellCount) / double(n)));
    if (pages != m_pageCount) {
        m_pageCount = pages;
        emit sigPageInfoChanged(m_currentPage, m_pageCount);
    }
}

int CellPanel::SetPage(int page, bool force)
{
    // A page outside the range becomes page 1: NextPage wraps from the last page to the first,
    // while PrevPage on page 1 stays there.
    if (page < 1 || page > m_pageCount)
        page = 1;
    if (page == m_currentPage && !force)
        return m_currentPage;
    const bool pageChanged = page != m_currentPage;
    if (pageChanged) {
        m_currentPage = page;
        emit sigPageInfoChanged(page, m_pageCount);
    }

    const int n = m_layout.GetCellCount();
    const int first = n * (m_currentPage - 1);
    const int remaining = m_cellCount - first;
    CellLayout pageLayout = m_layout;
    int count = n;
    // A last page with few cells left gets a smaller layout if that has at most half as many
    // cells. With 9 cells a page and 12 in use, page 2 has 3 left and takes the 4-cell layout, as
    // 4 < 9 / 2 + 1 = 5; with 5 left, the 5-cell layout fails that test and the 9-cell one stays.
    if (remaining < n) {
        const CellLayout* shorter = GetCellLayoutByCount(remaining);
        if (shorter && shorter->GetCellCount() < n / 2 + 1) {
            pageLayout = *shorter;
            count = shorter->GetCellCount();
        }
    }
    m_pageLayout = pageLayout;
    EnsureCells(first + count);

    QList<Cell*> page_;
    for (int i = 0; i < count; ++i) {
        Cell* cell = m_cells.value(first + i);
        const CellRect* r = pageLayout.GetRect(i);
        // EnsureCells stops at 128, so the last page can lack cells, for which value() gives null:
        // at 9 a page with all 128 in use, page 15 starts at index 126 and holds two.
        if (!cell || !r)
            continue;
        cell->SetCellRect(*r);
        page_.append(cell);
    }
    // Enlargement and full screen are dropped only when the page's list of cells changes; a forced
    // call with the same cells leaves those bits alone and just places the cells anew.
    if (page_ != m_pageCells) {
        m_pageCells = page_;
        for (Cell* cell : qAsConst(m_pageCells)) {
            cell->SetState(CellStateEnlarged, false);
            cell->SetState(CellStateFullScreen, false);
        }
        m_enlarged = false;
        ShowPageControls(false);
        Relayout();
    } else if (force) {
        Relayout();
    }

    NotifyCellsOnPage();

    if (pageChanged || !m_selectedCell)
        SelectCell(first);
    else
        SelectCell(m_selectedCell->GetIndex());
    return m_currentPage;
}

int CellPanel::NextPage()
{
    return SetPage(m_currentPage + 1, false);
}

int CellPanel::PrevPage()
{
    return SetPage(m_currentPage - 1, false);
}

void CellPanel::EnsureCells(int n)
{
    n = std::min(n, MaxCells);
    // A cell joins the list only after AttachCell, so until then eventFilter does not treat its
    // events as cell events. CreateCell and AttachCell are virtual; called from the constructor
    // they would miss a subclass's versions.
    while (m_cells.size() < n) {
        Cell* cell = CreateCell();
        const int index = m_cells.size();
        AttachCell(cell, index);
        m_cells.append(cell);
    }
}

void CellPanel::Relayout()
{
    // Painting is held back until all cells have moved. Each cell gets its geometry before its
    // hidden bit is cleared, and so appears in its final place.
    setUpdatesEnabled(false);
    for (Cell* cell : qAsConst(m_cells)) {
        if (!m_pageCells.contains(cell)) {
            cell->SetState(CellStateHidden, true);
            continue;
        }
        // A full-screen cell is a window of its own; the grid does not move it.
        if (!cell->IsFullScreen())
            PlaceCell(cell);
        cell->SetState(CellStateHidden, false);
    }
    // The loop above gave enlarged cells their grid size as well, so they are stretched again
    // here, to the panel's present size.
    for (Cell* cell : qAsConst(m_pageCells))
        if (cell->GetState(CellStateEnlarged))
            cell->Enlarge(size());
    setUpdatesEnabled(true);
    update();
}

void CellPanel::PlaceCell(Cell* cell)
{
    if (cell)
        cell->setGeometry(m_pageLayout.GetCellGeometry(size(), cell->GetCellRect()));
}

void CellPanel::NotifyCellsOnPage()
{
    for (Cell* cell : qAsConst(m_cells))
        cell->ShowCell(m_pageCells.contains(cell));
}

Cell* CellPanel::GetCellByIndex(int index, bool create)
{
    if (index < 0 || index >= MaxCells) {
        VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "CellPanel::GetCellByIndex", "~g~bad grid index -%d", index);
        return nullptr;
    }
    if (index >= m_cells.size()) {
        if (!create)
            return nullptr;
        EnsureCells(index + 1);
    }
    Cell* cell = m_cells.value(index);
    if (!cell)
        VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "CellPanel::GetCellByIndex", "~g~bad grid index[2] -%d", index);
    return cell;
}

void CellPanel::SelectCell(int index)
{
    if (m_cells.isEmpty())
        return;
    if (index < 0 || index >= m_cells.size())
        index = 0;
    Cell* cell = m_cells.at(index);
    if (cell != m_selectedCell) {
        if (m_selectedCell) {
            m_selectedCell->SetState(CellStateSelected, false);
            m_selectedCell->update();
        }
        m_selectedCell = cell;
    }
    // A one-cell layout shows no focus frame.
    if (m_layout.GetCellCount() > 1 && !cell->GetState(CellStateSelected)) {
        cell->SetState(CellStateSelected, true);
        cell->update();
    }
    // Sent even when the cell was already selected, so a listener must put up with repeats.
    emit sigCellSelected(index);
    update();
}

int CellPanel::GetSelectedIndex() const
{
    return m_selectedCell ? m_selectedCell->GetIndex() : -1;
}

bool CellPanel::IsCellWorking(int index) const
{
    const Cell* cell = index == -1 ? m_selectedCell : m_cells.value(index);
    return cell && cell->GetState(CellStateWorking);
}

bool CellPanel::HasWorkingCell() const
{
    return std::any_of(m_cells.begin(), m_cells.end(),
                       [](const Cell* c) { return c->GetState(CellStateWorking); });
}

void CellPanel::StopSelectedCell()
{
    if (m_selectedCell)
        m_selectedCell->Stop();
}

void CellPanel::ResetCells()
{
    // Each stop waits for its cell's engine threads: told to end first, they end side by side
    // instead of one after the other.
    for (Cell* cell : qAsConst(m_cells))
        cell->PrepareStop();
    for (Cell* cell : qAsConst(m_cells))
        cell->Stop();
    // Back to a single page: count -1 leaves just the layout's own cells, so a current page above
    // 1 becomes 1. Extra cells stay in m_cells, hidden.
    SetLayout(m_layout, -1, -1);
    SelectCell(0);
    emit sigCellCloseAll();
}

bool CellPanel::ContainsCell(QObject* object) const
{
    // Only addresses are compared, so any object may be passed in. The casts to Cell in
    // OnCellEvent rest on this test.
    return object && std::find(m_cells.begin(), m_cells.end(), object) != m_cells.end();
}

QPair<int, int> CellPanel::GetSelectedPosition() const
{
    if (!m_selectedCell)
        return qMakePair(1, 1);
    const int n = m_layout.GetCellCount();
    const int sel = m_selectedCell->GetIndex();
    // Index 10 on page 2 of a 9-cell layout is position 10 - 9 + 1 = 2. The last page counts the
    // cells of m_pageLayout, which may be the smaller one, so the text can read 2/4.
    const int position = sel - (m_currentPage - 1) * n + 1;
    const int count = sel >= (m_pageCount - 1) * n ? m_pageLayout.GetCellCount() : n;
    return qMakePair(position, count);
}

QString CellPanel::GetPositionText() const
{
    const QPair<int, int> p = GetSelectedPosition();
    return QStringLiteral("%1/%2").arg(p.first).arg(p.second);
}

void CellPanel::ExchangeCells(Cell* source, Cell* target)
{
    if (!source || !target || source == target)
        return;
    const int fromIdx = source->GetIndex();
    const int toIdx = target->GetIndex();
    source->SwapPlace(*target);
    // SwapPlace exchanged the two indexes; sorting by index puts each cell back at the list
    // position its index names. GetCellByIndex and SelectCell depend on that match.
    std::sort(m_cells.begin(), m_cells.end(),
              [](const Cell* a, const Cell* b) { return a->GetIndex() < b->GetIndex(); });
    // Keep the page list in layout order, as a page set-up would build it.
    const int si = m_pageCells.indexOf(source);
    const int ti = m_pageCells.indexOf(target);
    if (si >= 0 && ti >= 0)
        m_pageCells.swapItemsAt(si, ti);
    PlaceCell(source);
    PlaceCell(target);
    source->OnStateChanged();
    target->OnStateChanged();
    update();
    emit sigCellExchanged(fromIdx, toIdx);
}

// Leaves m_enlarged alone: MoveEnlarged enlarges the next cell right after, and the other callers
// clear the flag themselves.
void CellPanel::PutBack(Cell* cell)
{
    PlaceCell(cell);
    cell->lower();
    cell->SetState(CellStateEnlarged, false);
}

void CellPanel::ToggleEnlargeSelected()
{
    if (!m_selectedCell)
        return;
    if (m_selectedCell->IsEnlarged()) {
        PutBack(m_selectedCell);
        m_enlarged = false;
        ShowPageControls(false);
    } else {
        m_selectedCell->Enlarge(size());
        m_enlarged = true;
    }
}

void CellPanel::MoveEnlarged(int direction)
{
    if (!m_selectedCell)
        return;
    const QPair<int, int> p = GetSelectedPosition();
    // Stops at the ends of the page and does not turn to another: at 1/4 previous does nothing, at
    // 4/4 next does nothing.
    if ((direction == 1 && p.first <= 1) || (direction == 2 && p.first >= p.second) ||
        (direction != 1 && direction != 2))
        return;
    const int next = m_selectedCell->GetIndex() + (direction == 1 ? -1 : 1);
    PutBack(m_selectedCell);
    SelectCell(next);
    if (m_selectedCell)
        m_selectedCell->Enlarge(size());
    // Refreshes the position text and raises the controls above the cell just enlarged.
    ShowPageControls(true);
}

bool CellPanel::RestoreCell(Cell* cell)
{
    // With a single cell the panel itself may be the full-screen window, so it is brought back
    // too. The return value tells only whether the cell was full screen.
    if (m_cells.size() == 1)
        ExitFullScreen();
    if (!cell || !cell->IsFullScreen())
        return false;
    cell->setParent(this);
    cell->showNormal();
    // The cell must leave full screen before it takes its grid place again.
    cell->SetState(CellStateFullScreen, false);
    PlaceCell(cell);
    return true;
}

void CellPanel::ShowFullScreen(const INFRA::VMSScreen* screen)
{
    setWindowFlags(Qt::Window);
    hide();
    setParent(nullptr);
    // Modality takes effect only when the window is next shown, so it is set while the panel is
    // hidden.
    setWindowModality(Qt::WindowModal);
    showFullScreen();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
    if (screen)
        setGeometry(screen->geometry);
    Relayout();
    m_fullScreen = true;
}

void CellPanel::ExitFullScreen()
{
    if (!m_fullScreen)
        return;
    hide();
    // m_hostWidget is a guarded pointer: if the host has been destroyed it is null, and the panel
    // stays a window without a parent.
    setParent(m_hostWidget);
    setWindowFlags(Qt::Widget);
    setWindowModality(Qt::NonModal);
    showNormal();
    lower();
    if (m_hostWidget && m_hostWidget->layout())
        m_hostWidget->layout()->addWidget(this);
    m_fullScreen = false;
}

void CellPanel::CreatePageControls()
{
    m_positionLabel = new QLabel(this);
    m_positionLabel->setFixedHeight(20);
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_positionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_positionLabel->hide();

    auto makeButton = [this](const char* name, const char* icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setFixedSize(60, 60);
        b->hide();
        return b;
    };
    m_prevButton = makeButton("m_btnPrevCell", ":res/default/image/common/flip/prenormal.png");
    m_nextButton = makeButton("m_btnNextCell", ":res/default/image/common/flip/nextnormal.png");
    connect(m_prevButton, &QToolButton::clicked, this, [this] { MoveEnlarged(1); });
    connect(m_nextButton, &QToolButton::clicked, this, [this] { MoveEnlarged(2); });
}

void CellPanel::ShowPageControls(bool show)
{
    const QList<QWidget*> controls{m_positionLabel, m_prevButton, m_nextButton};
    if (show) {
        // The order matters: the label's width follows its text, and LayoutPageControls centres by
        // that width. Raising is needed because the cells are siblings that could otherwise cover
        // the controls.
        m_positionLabel->setText(GetPositionText());
        m_positionLabel->adjustSize();
        LayoutPageControls();
        for (QWidget* w : controls) {
            w->show();
            w->raise();
        }
    } else {
        for (QWidget* w : controls) {
            w->lower();
            w->hide();
        }
    }
    update();
}

void CellPanel::LayoutPageControls()
{
    const int y = (height() - m_prevButton->height()) / 2;
    m_prevButton->move(3, y);
    m_nextButton->move(width() - m_nextButton->width() - 3, y);
    m_positionLabel->move((width() - m_positionLabel->width()) / 2, height() - GetPageLabelBottom());
}

void CellPanel::UpdatePageControls(int x)
{
    const int quarter = width() / 4;
    // True over the left and right quarter: at 800 px wide, for x from 1 to 199 and above 600. A
    // page with one cell has nothing to step to, so the controls stay hidden there.
    const bool atSide = x > 0 && (x < quarter || x > width() - quarter);
    ShowPageControls(atSide && m_pageCells.size() > 1);
}

void CellPanel::ConnectPanelMenu(CellPanelMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &CellPanelMenu::sigCloseAllWnd, this, &CellPanel::ResetCells);
    connect(menu, &CellPanelMenu::sigEnlargeWnd, this, &CellPanel::ToggleEnlargeSelected);
    connect(menu, &CellPanelMenu::sigFullScreen, this, &CellPanel::sigFullScreen);
}

QVariant CellPanel::OnCommand(unsigned int command, QVariant arg)
{
    switch (command) {
    case 1001: {
        const int index = arg.toInt();
        const Cell* cell = index == -1 ? m_selectedCell : m_cells.value(index);
        return QVariant(cell ? cell->IsEnlarged() : false);
    }
    case 1002:
        return QVariant(m_fullScreen);
    // Only the selected cell's index is announced; other indexes get the same answer 0 without a
    // signal.
    case 1003: {
        const int index = arg.toInt();
        if (m_selectedCell && index == m_selectedCell->GetIndex())
            emit sigSelCellClosed(index);
        return QVariant(0);
    }
    default:
        return QVariant();
    }
}

Cell* CellPanel::CreateCell()
{
    return new Cell(this);
}

void CellPanel::AttachCell(Cell* cell, int index)
{
    cell->installEventFilter(this);
    cell->SetIndex(index);
    cell->OnStateChanged();
}

void CellPanel::ShowContextMenu(const QPoint&, bool) {}

int CellPanel::GetPageLabelBottom() const
{
    return 26;
}

void CellPanel::OnCellPressed(Cell*, const QPoint&) {}

void CellPanel::OnCellNotify() {}

void CellPanel::OnDataDropped(int, const QString&) {}

QObject* CellPanel::GetDropSource(QDropEvent* event) const
{
    return event->source();
}

bool CellPanel::HandleDoubleClick(Cell* cell)
{
    // Counts the cells created so far, not those of the layout: after a 4-cell layout, a 1-cell
    // layout enlarges its cell instead of showing it full screen.
    if (m_cells.size() == 1 && !cell->IsFullScreen() && !m_fullScreen) {
        // Read before the cell leaves the panel, while its position still counts from the panel's
        // corner.
        const QPoint topLeft = mapToGlobal(cell->pos());
        cell->ShowFullScreen();
        QScreen* screen = QGuiApplication::screenAt(topLeft);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            cell->setGeometry(screen->geometry());
        return true;
    }
    if (RestoreCell(cell))
        return true;
    if (cell->IsEnlarged()) {
        PutBack(cell);
        m_enlarged = false;
        ShowPageControls(false);
    } else {
        cell->Enlarge(size());
        m_enlarged = true;
    }
    cell->ShowCell(true);
    return true;
}

// True keeps the event from the cell, false lets it go on to the cell's own handlers.
bool CellPanel::OnCellEvent(QObject* object, QEvent* event)
{
    Cell* cell = static_cast<Cell*>(object);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        g_lastPressMs = Now();
        // Selection comes first, so that the context menu gets the working state of the pressed
        // cell, not of the one selected before.
        SelectCell(cell->GetIndex());
        if (me->button() == Qt::RightButton)
            ShowContextMenu(me->globalPos(), m_selectedCell && m_selectedCell->GetState(CellStateWorking));
        OnCellPressed(cell, me->pos());
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Qt delivers the second press of a double click as this event, so g_lastPressMs still
        // holds the first press: 299 ms later counts, 300 ms does not.
        if (Now() - g_lastPressMs >= DoubleClickMs)
            return false;
        return HandleDoubleClick(cell);
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            RestoreCell(cell);
            return true;
        }
        return false;
    case QEvent::Close:
        event->ignore();
        RestoreCell(cell);
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        QObject* source = GetDropSource(de);
        // The source is null for a drag from another application, so its text goes to
        // OnDataDropped. A cell dropped on itself is accepted without effect.
        if (ContainsCell(source)) {
            if (source != cell) {
                Cell* from = static_cast<Cell*>(source);
                ExchangeCells(from, cell);
                from->ClearDragArmed();
                cell->ClearDragArmed();
            }
        } else {
            OnDataDropped(cell->GetIndex(), de->mimeData() ? de->mimeData()->text() : QString());
        }
        de->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

bool CellPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (ContainsCell(watched))
        return OnCellEvent(watched, event);
    return INFRA::VMSPermWidget::eventFilter(watched, event);
}

void CellPanel::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    // A QWidget subclass with its own paintEvent shows a style sheet background only when it draws
    // PE_Widget itself.
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}

void CellPanel::resizeEvent(QResizeEvent* event)
{
    INFRA::VMSPermWidget::resizeEvent(event);
    LayoutPageControls();
    Relayout();
}

void CellPanel::mouseMoveEvent(QMouseEvent* event)
{
    INFRA::VMSPermWidget::mouseMoveEvent(event);
    if (m_enlarged)
        UpdatePageControls(event->pos().x());
}

void CellPanel::leaveEvent(QEvent* event)
{
    INFRA::VMSPermWidget::leaveEvent(event);
    ShowPageControls(false);
}

void CellPanel::closeEvent(QCloseEvent* event)
{
    // The close is refused in every case; a request only ends full screen.
    event->ignore();
    if (m_fullScreen)
        ExitFullScreen();
}

void CellPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        ExitFullScreen();
    INFRA::VMSPermWidget::keyPressEvent(event);
}
