#pragma once

// The grid of cells behind every video view: up to 128 cells shown page by page in a split-screen
// layout. A press selects, a double click enlarges a cell over the panel (or shows the only cell
// full screen), dragging one cell onto another exchanges them; cells reach the panel through
// numbered commands. Subclasses make their own cells and handle their own command range.

#include "Cell.h"
#include "CellLayout.h"

#include <SightInfra/VMSPermWidget.h>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>

#include <functional>

class QDropEvent;
class QLabel;
class QToolButton;
class CellPanelMenu;

namespace INFRA {
struct VMSScreen;
}

class CellPanel : public INFRA::VMSPermWidget
{
    Q_OBJECT
public:
    static constexpr int MaxCells = 128;
    // A double click counts only this soon after the press on a cell.
    static constexpr qint64 DoubleClickMs = 300;

    explicit CellPanel(QWidget* parent = nullptr);
    ~CellPanel() override;

    // Milliseconds of a steady clock; tests put their own clock in (null restores the real one).
    static void SetClock(std::function<qint64()> clock);

    void SetLayout(const CellLayout& layout, int startPage, int count);
    void SetGridLayout(int columns, int rows, int startPage, int count);
    // Grows the number of cells in use (never shrinks, at most 128) and with it the page count.
    void SetCellCount(int count);
    int SetPage(int page, bool force);
    int NextPage();
    int PrevPage();
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    int GetCellCount() const { return m_cellCount; }
    const CellLayout& GetCurrentLayout() const { return m_pageLayout; }
    const CellLayout& GetConfiguredLayout() const { return m_layout; }
    void EnsureCells(int n);
    void Relayout();
    void PlaceCell(Cell* cell);

    Cell* GetCellByIndex(int index, bool create = false);
    int GetCellTotal() const { return m_cells.size(); }
    const QList<Cell*>& GetPageCells() const { return m_pageCells; }
    void SelectCell(int index);
    int GetSelectedIndex() const;
    Cell* GetSelectedCell() const { return m_selectedCell; }
    bool IsCellWorking(int index) const;
    bool HasWorkingCell() const;
    void StopSelectedCell();
    void ResetCells();
    bool ContainsCell(QObject* object) const;
    // (position on the page from 1, cells of that page).
    QPair<int, int> GetSelectedPosition() const;
    QString GetPositionText() const;
    void ExchangeCells(Cell* source, Cell* target);

    void ToggleEnlargeSelected();
    // 1 previous, 2 next.
    void MoveEnlarged(int direction);
    bool IsEnlarged() const { return m_enlarged; }
    bool RestoreCell(Cell* cell);
    void ShowFullScreen(const INFRA::VMSScreen* screen);
    void ExitFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }

    void ShowPageControls(bool show);
    void ConnectPanelMenu(CellPanelMenu* menu);

    // The command channel of the cells (and of the context menus).
    virtual QVariant OnCommand(unsigned int command, QVariant arg);

signals:
    void sigFullScreen();
    void sigPageInfoChanged(int pageIdx, int pageNum);
    void sigCellSelected(int index);
    void sigCellExchanged(int fromIdx, int toIdx);
    void sigSelCellClosed(int selIndex);
    void sigCellCloseAll();

protected:
    virtual Cell* CreateCell();
    virtual void AttachCell(Cell* cell, int index);
    virtual void ShowContextMenu(const QPoint& globalPos, bool cellWorking);
    virtual int GetPageLabelBottom() const;
    virtual bool OnCellEvent(QObject* cell, QEvent* event);
    virtual void OnCellPressed(Cell* cell, const QPoint& pos);
    virtual void OnCellNotify();
    virtual void OnDataDropped(int index, const QString& text);
    // Where a drop comes from; the drag system knows the source while its drag runs.
    virtual QObject* GetDropSource(QDropEvent* event) const;

    void CreatePageControls();
    void LayoutPageControls();
    void UpdatePageControls(int x);
    void NotifyCellsOnPage();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HandleDoubleClick(Cell* cell);
    void PutBack(Cell* cell);

    int m_cellCount = 0;
    int m_currentPage = 1;
    int m_pageCount = 1;
    bool m_fullScreen = false;
    bool m_enlarged = false;
    Cell* m_selectedCell = nullptr;
    CellLayout m_pageLayout;
    CellLayout m_layout;
    QList<Cell*> m_cells;
    QList<Cell*> m_pageCells;
    QPointer<QWidget> m_hostWidget;
    QLabel* m_positionLabel = nullptr;
    QToolButton* m_prevButton = nullptr;
    QToolButton* m_nextButton = nullptr;
};
