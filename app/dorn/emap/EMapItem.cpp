/*
 * Draws one map item and turns the mouse input on it into signals that carry its id and type. Two
 * hidden labels keep geometry, text and elision; the setters change them, and paintEvent draws
 * from pixmaps made out of them. The sector is a sibling on the same parent, so the item has to
 * re-centre it after a drag step, and the sector's mouse events are mapped into the item's
 * coordinates and run through the item's own handlers. Edit mode (m_movable) decides whether a
 * press selects and drags or a double-click asks for a preview.
 */
#include "emap/EMapItem.h"

#include "emap/EMapDrawArea.h"
#include "emap/EMapLogging.h"

#include <SightCore/IVMSData.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/VMSUtility.h>

#include <QLabel>
#include <QMouseEvent>
#include <QHash>
#include <QPainter>

EMapItem::EMapItem(QWidget* parent) : QWidget(parent)
{
    // See-through: no background is filled (a transparent fill would only cost a paint).
    m_icon = new QLabel(this);
    m_icon->setGeometry(10, 0, 40, 40);
    m_icon->setScaledContents(true);
    m_icon->installEventFilter(this);
    m_nameLabel = new autoCutLabel(this);
    m_nameLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("background-color:rgba(79,107,205,60%)"));
    m_nameLabel->setGeometry(0, 41, width(), height() - 40);
    // The icon and the name keep their labels (geometry, text, elision, the picture of the state),
    // but the item paints both itself: a zoom moves every item and repaints those in view, and one
    // widget per item that draws two ready pictures costs a fraction of three widgets that lay out
    // and draw their text on every paint.
    m_icon->hide();
    m_nameLabel->hide();
    m_sector = new EMapDrawArea(parent);
    m_sector->resize(100, 100);
    m_sector->hide();
    // The labels must exist before a resize event can arrive, because resizeEvent lays out both.
    resize(DefaultWidth, DefaultHeight);
    connect(m_sector, &EMapDrawArea::sizeChanged, this, &EMapItem::callAreaMove);
    connect(m_sector, &EMapDrawArea::mouseRelease, this, &EMapItem::callItemRelease);
    connect(m_sector, &EMapDrawArea::mousePress, this, &EMapItem::callItemPress);
    connect(m_sector, &EMapDrawArea::mouseMove, this, &EMapItem::callItemMove);
    connect(m_sector, &EMapDrawArea::mouseDoubleClick, this, &EMapItem::callItemDoubleClick);
}

EMapItem::~EMapItem()
{
    if (m_data)
        m_data->Release();
    // Deferred, so a sector whose mouse event is still being handled survives until control is
    // back in the event loop.
    m_sector->deleteLater();
}

QString EMapItem::StateIcon(int state)
{
    // The index is the state itself, and slot 0 is a filler: state 1 gives icon_video.png and
    // state 13 icon_video_offline.png.
    static const char* const files[] = {
        nullptr, "icon_video.png", "icon_alarm.png", "icon_map.png", "icon_video1.png", "icon_video2.png",
        "icon_video3.png", "icon_alarm1.png", "icon_alarm2.png", "icon_alarm3.png", "icon_map1.png",
        "icon_map2.png", "icon_map3.png", "icon_video_offline.png", "icon_alarm_offline.png"};
    if (state < 1 || state > 14)
        return QString();
    return QStringLiteral("image/e-map/") + QLatin1String(files[state]);
}

void EMapItem::setState(int state)
{
    m_state = state;
    const QString file = StateIcon(state);
    const QString path = file.isEmpty() ? QString() : VMSUtility::GetStyleFolder() + file;
    m_icon->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
    // The icon at the size it is shown, made once per picture file for all items (a blink tick
    // sets the state of every alarmed item).
    static QHash<QString, QPixmap> shown;
    if (path.isEmpty()) {
        m_iconShown = QPixmap();
    } else {
        auto it = shown.find(path);
        if (it == shown.end()) {
            const QPixmap raw = m_icon->pixmap(Qt::ReturnByValue);
            // One cache serves all items, which works because every item keeps its icon at 40 by
            // 40. The key is the full path, so another style folder gets its own entries. A
            // picture that fails to load is kept as a null pixmap, and paintEvent then draws no
            // icon.
            it = shown.insert(path, raw.isNull() ? raw
                                                 : raw.scaled(m_icon->size(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
        }
        m_iconShown = it.value();
    }
    update(m_icon->geometry());
}

// An empty name is ignored, and the old name and width stay. Otherwise the width follows the text:
// a name 90 pixels wide fixes the item at 100.
void EMapItem::setName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_name = name;
    m_nameLabel->setElidedText(name);
    m_fixedWidth = fontMetrics().horizontalAdvance(name) + 10;
    setFixedWidth(m_fixedWidth);
    m_nameLabel->setFixedWidth(m_fixedWidth);
    ApplyHeight();
}

void EMapItem::setStateAndName(int state, const QString& name)
{
    setState(state);
    setName(name);
}

// The old reference is released before the new pointer is stored, so passing the pointer already
// held needs a separate reference for it.
void EMapItem::setData(IVMSData* data)
{
    if (m_data)
        m_data->Release();
    m_data = data;
}

void EMapItem::setSelected(bool selected)
{
    m_selected = selected;
    ApplyHeight();
    update();
}

// Sets the size for the current selection state, so it must run after each change of m_selected or
// the name. A selected item grows to show the whole name: a needed text height of 30 gives 71, as
// the label starts at 41. Otherwise the name is elided and the height returns to 66.
void EMapItem::ApplyHeight()
{
    const int w = m_fixedWidth > 0 ? m_fixedWidth : DefaultWidth;
    if (m_selected) {
        m_nameLabel->resize(w, m_nameLabel->height());
        m_nameLabel->setAutoCutText(m_name);
        resize(w, m_nameLabel->textNeedHeight() + 41);
    } else {
        m_nameLabel->setElidedText(m_nameLabel->text());
        resize(w, DefaultHeight);
    }
}

void EMapItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An item not selected is see-through: only a selected one gets its tint.
    if (m_selected)
        p.fillRect(rect(), QColor(79, 107, 205, 65));
    if (!m_iconShown.isNull())
        p.drawPixmap(m_icon->geometry(), m_iconShown);
    // The name band as its label draws it, drawn again only when its text or size changed.
    const QString shownText = static_cast<QLabel*>(m_nameLabel)->text();
    const QSize bandSize = m_nameLabel->size();
    if (bandSize.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // The pixel ratio is part of the test so that a move to a screen with another scaling redraws
    // the band. At ratio 2 a band of 60 by 26 is kept as 120 by 52 pixels and still drawn at 60 by
    // 26.
    if (m_band.isNull() || m_bandText != shownText || m_bandSize != bandSize || m_band.devicePixelRatio() != dpr) {
        m_band = QPixmap(bandSize * dpr);
        m_band.setDevicePixelRatio(dpr);
        m_band.fill(Qt::transparent);
        // Empty render flags leave out the window background, so the pixmap stays transparent
        // wherever the label paints nothing itself.
        m_nameLabel->render(&m_band, QPoint(), QRegion(), QWidget::RenderFlags());
        m_bandText = shownText;
        m_bandSize = bandSize;
    }
    p.drawPixmap(m_nameLabel->pos(), m_band);
}

void EMapItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_icon->setGeometry((width() - 40) / 2, 0, 40, 40);
    m_nameLabel->setGeometry(0, 41, width(), height() - 40);
}

// Leaving edit mode also drops the selection, since the drag and release code act on m_selected.
void EMapItem::setEnableMoveSlot(bool movable)
{
    m_movable = movable;
    m_sector->setEditable(movable);
    if (!movable) {
        m_selected = false;
        ApplyHeight();
        update();
    }
}

void EMapItem::callPreviewDlg()
{
    if (m_movable)
        return;
    emit chooseItem(m_id, m_groupId, m_type, mapToGlobal(QPoint(-125, 60)));
}

// Puts the sector's centre on the item's centre, in the coordinates of the shared parent. An item
// of 60 by 66 at (200, 100) has its centre at (230, 133), so radius 50 moves the sector to (180,
// 83).
void EMapItem::callAreaMove(int radius)
{
    const QPoint centre = mapToParent(QPoint(width() / 2, height() / 2));
    m_sector->move(centre - QPoint(radius, radius));
}

void EMapItem::mousePressEvent(QMouseEvent* e)
{
    if (!m_movable || e->button() != Qt::LeftButton)
        return;
    m_pressPoint = e->pos();
    m_selected = true;
    qCDebug(lcDornEMap, "------------->press point (%d, %d)", m_pressPoint.x(), m_pressPoint.y());
    ApplyHeight();
    update();
    // Emitted last, so receivers already see the item selected and at its new height.
    emit selectItem(m_id, m_type);
}

void EMapItem::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::LeftButton && m_selected && m_movable && parentWidget()) {
        // Both points are in item coordinates. The item moves along with the pointer, so each
        // event yields only the step still to go and m_pressPoint stays fixed during the drag.
        const QPoint delta = e->pos() - m_pressPoint;
        QPoint target = pos() + delta;
        const QPoint iconCentre = pos() + m_icon->pos() + QPoint(20, 20);
        const QWidget* parent = parentWidget();
        // Once the icon's centre is on or past an edge, a step further out is pinned so that the
        // centre lies on that edge; steps back inwards stay free. With width 60 the left limit is
        // x = -30, where the icon centre is -30 + 10 + 20 = 0.
        if (iconCentre.x() <= 0 && delta.x() <= 0)
            target.setX(-(width() / 2));
        if (iconCentre.y() <= 0 && delta.y() <= 0)
            target.setY(-20);
        if (iconCentre.x() >= parent->width() && delta.x() >= 0)
            target.setX(parent->width() - width() / 2);
        if (iconCentre.y() >= parent->height() && delta.y() >= 0)
            target.setY(parent->height() - 20);
        move(target);
        callAreaMove(m_sector->width() / 2);
    }
    QWidget::mouseMoveEvent(e);
}

void EMapItem::mouseReleaseEvent(QMouseEvent* e)
{
    // Reports the top-left corner in parent coordinates, also after a click without a drag. The
    // right-button signal depends on neither edit mode nor selection.
    if (e->button() == Qt::LeftButton && m_selected)
        emit itemMoved(m_id, m_type, x(), y());
    else if (e->button() == Qt::RightButton)
        emit itemRightClicked(m_id, m_type, e->globalPos());
}

void EMapItem::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    emit itemDoubleClicked(m_id);
    if (!m_movable)
        emit chooseItem(m_id, m_groupId, m_type, mapToGlobal(QPoint(-125, 60)));
}

// Events of the sector, in the sector's coordinates: the item handles them in its own.
namespace {
// Goes through screen coordinates because sector and item have different origins. With the sector
// at (180, 83) and the item at (200, 100), sector point (50, 50) becomes item point (30, 33).
QMouseEvent Remapped(QWidget* from, QWidget* to, QMouseEvent* e)
{
    const QPoint local = to->mapFromGlobal(from->mapToGlobal(e->pos()));
    return QMouseEvent(e->type(), local, e->windowPos(), e->screenPos(), e->button(), e->buttons(), e->modifiers());
}
} // namespace

// The handler runs at once on a local copy, so accepting or ignoring that copy does not change e.
void EMapItem::callItemPress(QMouseEvent* e)
{
    QMouseEvent m = Remapped(m_sector, this, e);
    mousePressEvent(&m);
}

void EMapItem::callItemMove(QMouseEvent* e)
{
    QMouseEvent m = Remapped(m_sector, this, e);
    mouseMoveEvent(&m);
}

void EMapItem::callItemRelease(QMouseEvent* e)
{
    QMouseEvent m = Remapped(m_sector, this, e);
    mouseReleaseEvent(&m);
}

void EMapItem::callItemDoubleClick(QMouseEvent* e)
{
    QMouseEvent m = Remapped(m_sector, this, e);
    mouseDoubleClickEvent(&m);
}

bool EMapItem::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
