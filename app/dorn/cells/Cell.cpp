/*
 * Draws a bordered tile, keeps its state bits and its place in the panel, and starts a drag from
 * it. SetState changes the bits and then calls OnStateChanged, so visibility follows the hidden
 * bit. Stop, ShowCell and PaintContent do nothing here; paintEvent calls PaintContent once the
 * background is drawn, so content lands on top of it.
 */
#include "Cell.h"

#include <SightInfra/Customization.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

const char* const Cell::DragMimeType = "application/x-custom-data";

Cell::Cell(QWidget* parent) : QWidget(parent)
{
    const INFRA::Customization custom;
    m_panelBackground = custom.GetUxColor(QStringLiteral("UX_CanvasBackground"), QColor(Qt::black));
    m_splitterColor = custom.GetUxColor(QStringLiteral("UX_ContrastForeground"), QColor(Qt::black));
    m_focusColor = custom.GetUxColor(QStringLiteral("UX_VideoBorder"), QColor(Qt::black));
    setAcceptDrops(true);
}

Cell::~Cell() = default;

void Cell::Stop() {}

void Cell::ShowCell(bool) {}

void Cell::PaintContent(QPainter*, const QRect&) {}

void Cell::OnStateChanged()
{
    // Runs on every SetState, so changing an unrelated bit also shows a cell that was hidden by
    // hide() alone.
    setVisible(!GetState(CellStateHidden));
}

void Cell::SetState(int bits, bool on)
{
    if (on)
        m_state |= bits;
    else
        m_state &= ~bits;
    OnStateChanged();
}

void Cell::SwapPlace(Cell& other)
{
    // Only the stored index and rectangle change hands; neither widget is moved here.
    std::swap(m_index, other.m_index);
    std::swap(m_cellRect, other.m_cellRect);
}

void Cell::Enlarge(QSize panelSize)
{
    show();
    raise();
    setGeometry(2, 2, panelSize.width() - 4, panelSize.height() - 4);
    SetState(CellStateEnlarged, true);
}

void Cell::ShowFullScreen()
{
    // Only a top-level window can fill the screen, so the cell leaves its parent first.
    setParent(nullptr);
    showFullScreen();
    SetState(CellStateEnlarged, false);
    SetState(CellStateFullScreen, true);
}

// Centres the largest area of the given width-to-height ratio, less a one-pixel border. A
// 1920x1080 cell with ratio 4:3 takes the second branch: width 1440, left 240, result (241, 1,
// 1438, 1078). With zero height the first test avoids the division.
QRect Cell::FitAspectRect(float ratio) const
{
    const int w = width();
    const int h = height();
    int left = 0, top = 0, fitW = w, fitH = h;
    if (h > 0 && ratio >= float(w) / float(h)) {
        fitH = ratio > 0 ? int(w / ratio) : h;
        top = (h - fitH) / 2;
    } else {
        fitW = int(h * ratio);
        left = (w - fitW) / 2;
    }
    return QRect(left + 1, top + 1, fitW - 2, fitH - 2);
}

void Cell::Dispose()
{
    setParent(nullptr);
    deleteLater();
}

void Cell::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(GetState(CellStateSelected) ? m_focusColor : m_splitterColor);
        painter.setBrush(QBrush(m_panelBackground, Qt::SolidPattern));
        painter.drawRect(r);
        PaintContent(&painter, r.adjusted(1, 1, -2, -2));
    }
    QWidget::paintEvent(event);
}

void Cell::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || IsEnlarged())
        return;
    // The first move with the button held arms the drag, so the distance counts from there.
    if (!m_dragArmed) {
        m_dragArmed = true;
        m_dragStartPos = event->pos();
    }
    QApplication::setStartDragTime(50);
    if ((event->pos() - m_dragStartPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before exec, which blocks for the whole drag and may take the release that would
    // otherwise do it.
    m_dragArmed = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DragMimeType), QByteArrayLiteral("{'id':8770239}"));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void Cell::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    m_dragArmed = false;
}

void Cell::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}
