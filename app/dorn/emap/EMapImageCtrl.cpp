/*
 * Shows a map picture in a scroll area and manages the items on it together with the zoom, pan,
 * overview and filter tools. Item positions are kept as centres in unscaled picture pixels, and
 * widget geometry is derived from them with m_scale whenever the zoom changes. Wheel and slider go
 * through zoomAt to setScale, which resizes the label, lays out the items and updates the slider
 * and the overview. Scrolling, from whatever source, reaches the overview through
 * scrollContentsBy. The page decides whether edit mode is on, and that in turn governs dropping,
 * removing and the multi-camera preview.
 */
#include "emap/EMapImageCtrl.h"

#include "emap/EMapAdjustTool.h"
#include "emap/EMapControl.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapGuider.h"
#include "emap/EMapItem.h"
#include "emap/EMapLogging.h"
#include "emap/EMapMenu.h"
#include "emap/PageEMapCtrlView.h"
#include "emap/SelectPreviewDlg.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>

#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

EMapPictureLabel::EMapPictureLabel(QWidget* parent) : QLabel(parent)
{
    // The label paints every pixel it covers, so the view behind it is not filled first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EMapPictureLabel::paintEvent(QPaintEvent* event)
{
    // An empty label has nothing to show, and its size is the divisor of the scale factors below.
    if (width() == 0 || height() == 0)
        return;
    QPainter p(this);
    const bool picture = m_source && !m_source->isNull();
    // Only the exposed part, taken from the picture at its own size.
    const double sx = picture ? double(m_source->width()) / width() : 1.0;
    // These are picture pixels per label pixel: a picture 4000 high on a label 1000 high gives 4,
    // so a target at y 10 is read from 40.
    const double sy = picture ? double(m_source->height()) / height() : 1.0;
    // The tools over the view cut the exposed area into several rectangles: each is drawn
    // clipped to itself alone, where the painter scales the picture straight into the view; under
    // a clip of many rectangles it takes a much slower path for the same pixels.
    const QRegion exposed = event->region() & rect();
    for (const QRect& target : exposed) {
        if (exposed.rectCount() > 1)
            p.setClipRect(target);
        // A picture with transparent parts (or none yet) shows the view's grey behind it.
        if (!picture || m_source->hasAlphaChannel())
            p.fillRect(target, palette().color(QPalette::Window));
        if (!picture)
            continue;
        const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy);
        p.drawImage(QRectF(target), *m_source, source);
    }
}

EMapImageCtrl::EMapImageCtrl(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("EMapImageCtrl"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(203, 203, 203, 255));
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(pal);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setFrameShape(QFrame::NoFrame);
    m_picture = new EMapPictureLabel;
    m_picture->setObjectName(QStringLiteral("mapPicture"));
    m_picture->resize(0, 0);
    // The label paints through a pointer to m_image, so the image is not copied for display and
    // has to outlive the label's painting.
    m_picture->setSource(&m_image);
    setWidget(m_picture);
    m_picture->hide();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    m_noMapIcon = new QLabel(this);
    m_noMapIcon->setObjectName(QStringLiteral("noMapIcon"));
    m_noMapIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/e-map/nomap.png")));
    m_noMapIcon->resize(70, 70);
    m_noMapText = new QLabel(this);
    m_noMapText->setObjectName(QStringLiteral("noMapText"));
    m_noMapText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_noMapText->setText(tr("K5210_NoMap"));
    m_noMapText->resize(m_noMapText->fontMetrics().horizontalAdvance(m_noMapText->text()) + 15, 23);
    m_btnAddImage = new QPushButton(tr("K5209_AddMap"), this);
    m_btnAddImage->setObjectName(QStringLiteral("btnAddImage"));
    m_btnAddImage->resize(120, 32);
    m_btnback = new QPushButton(tr("K5207_BacktolastMap"), this);
    m_btnback->setObjectName(QStringLiteral("btnBack"));
    m_btnback->resize(120, 30);
    m_btnback->hide();
    m_mapAdjustTool = new EMapAdjustTool(this);
    m_mapAdjustTool->resize(66, 211);
    m_mapAdjustTool->hide();
    m_control = new EMapControl(this);
    m_control->resize(160, 30);
    m_control->hide();
    m_menu = new EMapMenu(this);
    m_menu->resize(160, 100);
    m_menu->hide();
    m_guider = new EMapGuider(this);
    m_guider->resize(200, 180);
    m_guider->setView(this);
    m_guider->hide();
    m_btnGuider = new QToolButton(this);
    m_btnGuider->setObjectName(QStringLiteral("btnGuiderIsShow"));
    m_btnGuider->resize(7, 40);
    m_btnGuider->setIconSize(QSize(7, 40));
    m_btnGuider->hide();
    // As a child of the viewport the band shares its coordinates with the mouse events, and
    // mouseReleaseEvent can compare it with item positions mapped to the viewport.
    m_rubberBand = new QWidget(viewport());
    m_rubberBand->setObjectName(QStringLiteral("rubberBand"));
    m_rubberBand->setGeometry(0, 0, 0, 0);
    m_rubberBand->setStyleSheet(QStringLiteral("border: 1px solid red; background-color: #44880000"));
    m_rubberBand->setAttribute(Qt::WA_StyledBackground);
    m_rubberBand->setAttribute(Qt::WA_TransparentForMouseEvents);
    setGuiderPix0(QPixmap(QStringLiteral(":res/default/image/preview/btn_gud_expand.png")));
    setGuiderPix1(QPixmap(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));

    connect(m_btnAddImage, &QPushButton::pressed, this, &EMapImageCtrl::on_pushButton_clicked_AddImage);
    connect(m_btnback, &QPushButton::pressed, this, &EMapImageCtrl::onBacktolastMap);
    connect(m_control, &EMapControl::onDraw, this, &EMapImageCtrl::onDrawRectClicked);
    connect(m_control, &EMapControl::onMenu, this, &EMapImageCtrl::onMenuShowClicked);
    connect(m_menu, &EMapMenu::onActionTriggered, this, &EMapImageCtrl::onActionTriggered);
    connect(m_mapAdjustTool, &EMapAdjustTool::btnClicked, this, &EMapImageCtrl::mapAdjustToolBtnClicked);
    connect(m_mapAdjustTool, &EMapAdjustTool::sliderValueChanged, this,
            &EMapImageCtrl::mapAdjustToolSildetValueChanged);
    connect(m_btnGuider, &QToolButton::clicked, this, &EMapImageCtrl::on_btnGuiderIsShow_clicked);
    connect(m_guider, &EMapGuider::showRectMove, this, &EMapImageCtrl::showRectInGuiderMoved);
    placeTools();
}

EMapImageCtrl::~EMapImageCtrl()
{
    // The items' sectors are siblings on the picture; both go with it.
    qDeleteAll(m_items);
    m_items.clear();
}

void EMapImageCtrl::setGuiderPix0(const QPixmap& p)
{
    m_guiderPix0 = p;
    m_btnGuider->setIcon(QIcon(p));
}

bool EMapImageCtrl::EditMode() const
{
    // Without a page the view counts as not being edited.
    return m_page && m_page->IsEditMode();
}

void EMapImageCtrl::setPicture(const QPixmap& pixmap)
{
    setPicture(pixmap.toImage());
}

void EMapImageCtrl::setPicture(const QImage& image)
{
    // The old items go first, since their positions refer to the picture being replaced.
    clearItems();
    m_image = image;
    m_picture->setSource(&m_image);
    // The thumbnail is the only scaled copy the view keeps: the guider's size.
    ShowPicture(image.size(), QPixmap::fromImage(image.scaled(m_guider->size(), Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation)));
}

// Resets the view to an unscaled picture and swaps the "no map" hints for the tools. m_guiderShown
// and m_hasMap are set before placeTools, which reads them to decide what is visible.
void EMapImageCtrl::ShowPicture(const QSize& size, const QPixmap& thumbnail)
{
    m_picture->resize(size);
    m_picture->show();
    m_guider->setPictureSize(size.width(), size.height());
    m_scale = 1;
    m_hasMap = true;
    m_btnAddImage->hide();
    m_noMapText->hide();
    m_noMapIcon->hide();
    m_mapAdjustTool->show();
    m_control->show();
    m_guiderShown = true;
    m_guider->setThumbnail(thumbnail);
    placeTools();
    m_guider->updateViewRect();
    // The slider is set with signals blocked, otherwise it would report the change and start
    // another zoom. One slider step is 0.25 of scale, so 4 stands for scale 1.
    QSignalBlocker block(m_mapAdjustTool);
    m_mapAdjustTool->setZoomValue(4);
}

// Returns to the state without a map. The items stay in the list and disappear with the hidden
// label that is their parent; clearItems is what deletes them.
void EMapImageCtrl::clearPicture()
{
    m_image = QImage();
    m_picture->hide();
    m_scale = 1;
    m_hasMap = false;
    m_btnAddImage->show();
    m_noMapText->show();
    m_noMapIcon->show();
    m_mapAdjustTool->hide();
    m_control->hide();
    m_menu->hide();
    m_guiderShown = false;
    placeTools();
}

// Applies a scale within the limits and brings everything that depends on it into line. It returns
// false, changing nothing, when there is no image. The scroll position is left to zoomAt.
bool EMapImageCtrl::setScale(float s)
{
    if (m_image.isNull())
        return false;
    m_scale = qBound(MinScale, s, MaxScale);
    const QSize size(int(m_image.width() * m_scale), int(m_image.height() * m_scale));
    m_picture->resize(size);
    m_picture->update();
    relayoutItems();
    {
        QSignalBlocker block(m_mapAdjustTool);
        // Fitting to the window can give a scale between two slider steps, which is rounded up:
        // 0.6 * 4 = 2.4 shows as 3. The blocked signal keeps that rounding from changing the
        // scale.
        m_mapAdjustTool->setZoomValue(int(std::ceil(m_scale * 4)));
    }
    m_guider->updateViewRect();
    return true;
}

// Zooms so that the picture point under the anchor stays there. With an unscaled picture, scroll
// 100 and anchor 50, the point is 150; at scale 2 it lies at 300, so the new scroll value is 250.
bool EMapImageCtrl::zoomAt(float s, const QPoint& anchor)
{
    const int h0 = horizontalScrollBar()->value();
    const int v0 = verticalScrollBar()->value();
    const int oldWidth = m_picture->width();
    // The old scale is read from the label's width and not from m_scale, which wheelEvent has
    // already changed by the time it calls here.
    const double r = oldWidth > 0 ? double(m_image.width()) / oldWidth : 1.0;
    const int px = int((anchor.x() + h0) * r);
    const int py = int((anchor.y() + v0) * r);
    const bool ok = setScale(s);
    // At a scale limit the width does not change, and the scroll position is then left alone.
    if (ok && m_picture->width() != oldWidth) {
        const int nh = qMax(0, int(px * m_scale - anchor.x()));
        const int nv = qMax(0, int(py * m_scale - anchor.y()));
        // Only a picture larger than the viewport has anywhere to scroll to; a smaller one is
        // centred by the scroll area.
        if (viewport()->width() < m_picture->width())
            horizontalScrollBar()->setValue(nh);
        if (viewport()->height() < m_picture->height())
            verticalScrollBar()->setValue(nv);
    }
    // mouseMoveEvent pans from these stored offsets, so they are brought up to date after the
    // zoom.
    m_pressScrollH = horizontalScrollBar()->value();
    m_pressScrollV = verticalScrollBar()->value();
    m_guider->updateViewRect();
    return ok;
}

void EMapImageCtrl::wheelEvent(QWheelEvent* e)
{
    // Returning without calling the base class also keeps the wheel from scrolling the area.
    if (!m_hasMap || m_selectMode)
        return;
    // One wheel notch is 120 units and changes the scale by 0.25; a turn of -240 lowers it by 0.5.
    // The sum may pass the limits here, since setScale bounds it.
    m_scale += int(e->angleDelta().y() / 120) * 0.25f;
    zoomAt(m_scale, e->position().toPoint());
}

void EMapImageCtrl::mapAdjustToolSildetValueChanged(int value)
{
    // The slider has no pointer position to zoom about, so the centre of the viewport is held.
    // Value 6 means scale 1.5.
    zoomAt(value * 0.25f, viewport()->rect().center());
}

void EMapImageCtrl::mapAdjustToolBtnClicked(int type)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (type) {
    case 0: v->setValue(qMax(v->minimum(), v->value() - 20)); break;
    case 1: h->setValue(qMax(h->minimum(), h->value() - 20)); break;
    case 3: h->setValue(qMin(h->maximum(), h->value() + 20)); break;
    case 4: v->setValue(qMin(v->maximum(), v->value() + 20)); break;
    case 2:
        // The smaller ratio lets both sides fit: a picture of 1600 by 600 in a viewport of 800 by
        // 600 gives 0.5 and 1, so 0.5 is used. setScale still applies its limits.
        if (!m_image.isNull())
            setScale(qMin(float(viewport()->width()) / m_image.width(), float(viewport()->height()) / m_image.height()));
        break;
    default: break;
    }
    m_guider->updateViewRect();
}

// Recomputes each item's corner from its stored centre, so rounding errors do not build up over
// repeated zooms. An item centred at 100 with a layout width of 60 goes to 170 at scale 2.
void EMapImageCtrl::relayoutItems()
{
    for (EMapItem* item : m_items) {
        const QSize s = item->layoutSize();
        item->move(int(item->position().x() * m_scale - s.width() / 2.0),
                   int(item->position().y() * m_scale - s.height() / 2.0));
        item->callAreaMove(item->sector()->width() / 2);
    }
}

// The label's geometry is relative to the viewport, so the point must be in viewport coordinates
// too.
bool EMapImageCtrl::isOnPicture(const QPoint& p) const
{
    return m_picture->isVisible() && m_picture->geometry().contains(p);
}

// Stores the item's centre and places the item and its sector around it. With fromView the point
// is in viewport coordinates; otherwise it is in unscaled picture pixels, as saved positions are.
void EMapImageCtrl::placeItem(EMapItem* item, int x, int y, bool fromView)
{
    if (!item)
        return;
    QPoint centre;
    if (fromView) {
        QPoint p(x, y);
        // The label's position is negative when scrolled: with the label at -100, a drop at 50 is
        // label pixel 150, stored as 75 at scale 2.
        if (isOnPicture(p))
            p -= m_picture->pos();
        item->setPosition(QPoint(int(p.x() / m_scale), int(p.y() / m_scale)));
        centre = p;
    } else {
        item->setPosition(QPoint(x, y));
        centre = QPoint(int(x * m_scale), int(y * m_scale));
    }
    item->resize(EMapItem::DefaultWidth, EMapItem::DefaultHeight);
    item->move(int(centre.x() - item->width() / 2.0), int(centre.y() - item->height() / 2.0));
    EMapDrawArea* sector = item->sector();
    sector->move(int(centre.x() - sector->width() / 2.0), int(centre.y() - sector->height() / 2.0));
    item->show();
}

bool EMapImageCtrl::addItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* data, bool fromView)
{
    // The picture label is the parent, so the item scrolls with the map and its coordinates are
    // label pixels.
    auto* item = new EMapItem(m_picture);
    placeItem(item, int(point.x), int(point.y), fromView);
    item->setStateAndName(kind, name);
    item->setData(data);
    item->setItemType(kind);
    item->setItemId(int(point.id));
    item->setGroupId(int(point.groupId));
    item->setToolTip(name);
    item->setToolTipDuration(10000);
    EMapDrawArea* sector = item->sector();
    sector->setStartAngle(point.startAngle);
    sector->setEndAngle(point.endAngle);
    sector->resize(2 * point.radius, 2 * point.radius);
    // Only items of kind 1 show a sector, and only while both the camera filter and the sector
    // filter are on.
    sector->setVisible(m_showSectors && m_showCameras && kind == 1);
    m_items.append(item);
    connect(item, &EMapItem::itemMoved, this, &EMapImageCtrl::itemMoved);
    connect(item, &EMapItem::selectItem, this, &EMapImageCtrl::selectItem);
    connect(item, &EMapItem::chooseItem, this, &EMapImageCtrl::chooseItem);
    connect(item, &EMapItem::itemRightClicked, this, &EMapImageCtrl::onItemRightClicked);
    connect(item, &EMapItem::itemDoubleClicked, this, &EMapImageCtrl::onItemDoubleClicked);
    connect(this, &EMapImageCtrl::setItemEnableMoveSignal, item, &EMapItem::setEnableMoveSlot);
    // relayoutItems centres by this size, so it is recorded after the name has been set.
    item->setLayoutSize(item->width(), item->height());
    // The name may have widened the item: centre it again (the position stays).
    const QPoint pos = item->position();
    const QSize s = item->size();
    item->move(int(pos.x() * m_scale - s.width() / 2.0), int(pos.y() * m_scale - s.height() / 2.0));
    item->callAreaMove(sector->width() / 2);
    if (!m_showCameras && kind == 1)
        item->hide();
    // This comes after the item is connected, because edit mode reaches items through
    // setItemEnableMoveSignal. It applies to the whole view: an item added from the view turns
    // moving on for all items, a loaded one turns it off.
    setEditMode(fromView);
    m_guider->update();
    return true;
}

// An id is matched together with its kind, so items of different kinds may share a number.
EMapItem* EMapImageCtrl::findItem(int id, int kind) const
{
    for (EMapItem* item : m_items) {
        if (item->itemId() == id && item->itemType() == kind)
            return item;
    }
    return nullptr;
}

QRect EMapImageCtrl::itemRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QRect();
    return m_items.at(index)->geometry();
}

int EMapImageCtrl::selectedIndex() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected())
            return i;
    }
    // deleteItem rejects -1, so a missing selection removes nothing.
    return -1;
}

// Removes one item and returns whether it did. The index, permission and alarm checks all come
// before the first change, so a refusal leaves the list and the item as they were.
bool EMapImageCtrl::deleteItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    EMapItem* item = m_items.at(index);
    if (IVMSData* d = item->data(); d && d->GetObjectID() == VMSType::GroupVideoItem) {
        __AolAct act;
        act.kind = 1;
        act.a = d->GetID();
        act.b = static_cast<IVMSDataGRPItem*>(d)->GetGroupId();
        act.c = 0;
        if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_EMap, act, nullptr)) {
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
            return false;
        }
    }
    if (m_page && m_page->IsItemAlarming(item))
        return false;
    // The item leaves the list at once, although the object lives on until the event loop runs;
    // nothing that walks the list can then meet it after its deletion.
    m_items.removeAt(index);
    if (item->itemType() == 3 && m_page)
        m_page->RemoveMapLink(item->itemId());
    // deleteLater does not take effect immediately, so the item and its sector are hidden to
    // vanish from the map now.
    item->hide();
    item->sector()->hide();
    item->deleteLater();
    m_guider->update();
    return true;
}

void EMapImageCtrl::clearItems()
{
    // The signal goes out while the items still exist, so receivers can let go of them before they
    // are deleted.
    emit SignalClearItems();
    qDeleteAll(m_items);
    m_items.clear();
    m_guider->update();
}

void EMapImageCtrl::setEditMode(bool on)
{
    emit setItemEnableMoveSignal(on);
    // The selection rectangle is available only outside edit mode, matching the check in
    // mouseReleaseEvent.
    m_control->setDrawEnabled(!on);
}

void EMapImageCtrl::updateSectorVisibility()
{
    for (EMapItem* item : m_items)
        item->sector()->setVisible(item->itemType() == 1 && m_showCameras && m_showSectors);
}

void EMapImageCtrl::showBackButton(bool show)
{
    m_btnback->setVisible(show);
    if (show)
        m_btnback->raise();
}

// Lays the tools along the right edge for the current size. The guider follows the m_guiderShown
// flag and not its present visibility, so the operator's choice survives a resize.
void EMapImageCtrl::placeTools()
{
    const QRect g = rect();
    m_mapAdjustTool->setGeometry(g.width() - 62, g.bottom() - 300, 66, 211);
    m_guider->setGeometry(g.right() - 200, g.bottom() - 180, 200, 180);
    m_control->setGeometry(g.right() - 165, g.top() + 5, 160, 30);
    if (m_guiderShown) {
        m_guider->show();
        // The toggle button sits against the guider's left edge, centred on its height: (180 - 40)
        // / 2 puts it 70 pixels below the guider's top.
        m_btnGuider->move(m_guider->x() - m_btnGuider->width(),
                          m_guider->y() + (m_guider->height() - m_btnGuider->height()) / 2);
        m_btnGuider->setIcon(QIcon(m_guiderPix0));
    } else {
        m_btnGuider->move(g.right() - 6, g.bottom() - m_guider->height() / 2 - m_btnGuider->height() / 2);
        m_guider->hide();
        m_btnGuider->setIcon(QIcon(m_guiderPix1));
    }
    m_btnGuider->setVisible(m_hasMap);
    // The widget raised last lies on top, so the menu covers the other tools where they overlap.
    m_guider->raise();
    m_btnGuider->raise();
    m_mapAdjustTool->raise();
    m_control->raise();
    m_menu->raise();
}

void EMapImageCtrl::resizeEvent(QResizeEvent* event)
{
    // The base class resizes the viewport first; updateViewRect reads the viewport's size at the
    // end.
    QScrollArea::resizeEvent(event);
    m_btnback->move(40, 30);
    // The text is placed first because the button below it and the icon above it take their
    // positions from it.
    m_noMapText->move((width() - m_noMapText->width()) / 2, (height() - m_noMapText->height()) / 2);
    m_btnAddImage->move((width() - 120) / 2, m_noMapText->geometry().bottom() + 18);
    m_noMapIcon->move((width() - 70) / 2, m_noMapText->y() - 75);
    placeTools();
    if (m_hasMap)
        m_guider->updateViewRect();
}

void EMapImageCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_noMapText->setText(tr("Click here to add a map!"));
        // A translation can change the text's length, so the width is measured again before the
        // label is placed beside the button.
        const int w = m_noMapText->fontMetrics().horizontalAdvance(m_noMapText->text());
        m_noMapText->resize(w, 23);
        m_noMapText->move(m_btnAddImage->x() - w - 5, m_btnAddImage->y() + 2);
        m_btnAddImage->setText(tr("K5209_AddMap"));
        m_btnback->setText(tr("K5207_BacktolastMap"));
    }
    QScrollArea::changeEvent(event);
}

// The scroll area calls this whenever its offset changes, so dragging, the arrow buttons and
// zooming all keep the overview rectangle in step.
void EMapImageCtrl::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    m_guider->updateViewRect();
}

void EMapImageCtrl::on_btnGuiderIsShow_clicked()
{
    if (m_guider->isVisible()) {
        m_guider->hide();
        m_btnGuider->move(m_btnGuider->x() + m_guider->width() - m_btnGuider->width() + 1, m_btnGuider->y());
        m_btnGuider->setIcon(QIcon(m_guiderPix1));
        m_guiderShown = false;
    } else {
        const QRect g = rect();
        m_guider->move(g.right() - m_guider->width(), g.bottom() - m_guider->height());
        m_guider->show();
        m_btnGuider->move(m_guider->x() - m_btnGuider->width(),
                          m_guider->y() + (m_guider->height() - m_btnGuider->height()) / 2);
        m_btnGuider->setIcon(QIcon(m_guiderPix0));
        m_guiderShown = true;
        // The rectangle is placed anew when the guider opens, so it shows the current scroll
        // position and zoom.
        m_guider->updateViewRect();
    }
}

// Converts the overview rectangle's corner back to scroll values, the reverse of
// EMapGuider::updateViewRect. With a guider 200 wide and a picture 1000 wide, x 50 scrolls to 250.
void EMapImageCtrl::showRectInGuiderMoved(int x, int y)
{
    if (m_guider->width() == 0 || m_guider->height() == 0)
        return;
    horizontalScrollBar()->setValue(x * m_picture->width() / m_guider->width());
    verticalScrollBar()->setValue(y * m_picture->height() / m_guider->height());
}

void EMapImageCtrl::itemMoved(int id, int type, int x, int y)
{
    EMapItem* item = findItem(id, type);
    if (!item)
        return;
    item->setLayoutSize(item->width(), item->height());
    // The corner becomes a centre and loses the zoom: an item 60 wide at x 100 has its centre at
    // 130, stored as 65 at scale 2.
    item->setPosition(QPoint(int((x + item->width() / 2.0) / m_scale), int((y + item->height() / 2.0) / m_scale)));
    m_guider->update();
}

// Selects the item that matches both values and deselects the rest. A pair that matches no item
// clears the selection, which is how mousePressEvent uses it with -1 and -1.
void EMapImageCtrl::selectItem(int id, int type)
{
    for (EMapItem* item : m_items) {
        item->setSelected(item->itemId() == id && item->itemType() == type);
        item->update();
    }
}

// Only types 1 and 3 lead anywhere: the first asks for a preview, the other for the linked map.
// Other types are ignored.
void EMapImageCtrl::chooseItem(int id, int groupId, int type, QPoint pos)
{
    if (type == 1)
        emit showPreview(id, groupId, pos);
    else if (type == 3)
        emit showMap(id);
}

void EMapImageCtrl::onItemRightClicked(int id, int type, QPoint pos)
{
    if (!EditMode())
        return;
    // The item is selected before the menu opens because the removal finds its target through
    // selectedIndex.
    selectItem(id, type);
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Remove"));
    remove->setData(QStringLiteral("delItem"));
    connect(&menu, &QMenu::triggered, this, &EMapImageCtrl::on_removeImage_triggered);
    // exec returns only once the menu has closed, so the menu can live on the stack, and its
    // connection ends with it.
    menu.exec(pos);
}

void EMapImageCtrl::on_removeImage_triggered(QAction* action)
{
    // The action is recognised by its data and not by its label, which changes with the language.
    if (!action || action->data().toString() != QLatin1String("delItem"))
        return;
    // The selected index is looked up after the question is answered, so it fits the list as it is
    // at that moment.
    if (INFRA::MessageBox::Warning(this, tr("K0008_Delete"), tr("K5217_ConfirmDelItem"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        deleteItem(selectedIndex());
}

void EMapImageCtrl::onDrawRectClicked(bool on)
{
    // The flag decides what a left drag does, drawing the band or panning, and also switches off
    // wheel zooming while it is set.
    m_selectMode = on;
}

void EMapImageCtrl::onMenuShowClicked(bool on)
{
    const QRect g = rect();
    m_menu->setGeometry(g.right() - 165, g.top() + 35, 160, 100);
    m_menu->setVisible(on);
    if (on)
        m_menu->raise();
}

void EMapImageCtrl::onActionTriggered(const QString& text, bool checked)
{
    // Entries are told apart by their translated text, so the text sent by the menu has to equal
    // the translation obtained here.
    if (text == tr("K9813_Map_CameraHotSpot")) {
        m_showCameras = checked;
        for (EMapItem* item : m_items) {
            if (item->itemType() == 1) {
                item->setVisible(checked);
                // Showing the cameras again brings back their sectors only if the sector filter is
                // on as well.
                item->sector()->setVisible(m_showSectors && m_showCameras);
            }
        }
    } else if (text == tr("K9814_Map_AlarmInputHotSpot")) {
        for (EMapItem* item : m_items) {
            if (item->itemType() == 2)
                item->setVisible(checked);
        }
    } else if (text == tr("K9815_Map_HotArea")) {
        for (EMapItem* item : m_items) {
            if (item->itemType() == 3)
                item->setVisible(checked);
        }
    } else if (text == tr("K9816_Map_CameraFOV")) {
        m_showSectors = checked;
        updateSectorVisibility();
    }
}

void EMapImageCtrl::on_pushButton_clicked_AddImage()
{
    if (m_page)
        m_page->SetAddResult(m_page->AddPic());
}

// Records where a drag starts, both the pointer and the scroll offsets, for mouseMoveEvent to
// measure from. A press of any button that arrives here clears the selection.
void EMapImageCtrl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPoint = m_currentPoint = e->pos();
        m_pressScrollH = horizontalScrollBar()->value();
        m_pressScrollV = verticalScrollBar()->value();
    }
    selectItem(-1, -1);
}

void EMapImageCtrl::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::LeftButton || !m_pressed)
        return;
    if (m_selectMode) {
        m_currentPoint = e->pos();
        // A drag up or to the left would give a negative size; normalized turns a press at (100,
        // 100) and a pointer at (40, 60) into a band starting at (40, 60).
        m_rubberBand->setGeometry(QRect(m_pressPoint, m_currentPoint).normalized());
        m_rubberBand->show();
        m_rubberBand->raise();
    } else if (m_hasMap) {
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        // The offset is worked out from the press and not from the last move, so errors do not add
        // up. With scroll 200 and a press at 300, a pointer at 250 scrolls to 250 and the map
        // follows the hand.
        h->setValue(qBound(0, m_pressScrollH + m_pressPoint.x() - e->pos().x(), h->maximum()));
        v->setValue(qBound(0, m_pressScrollV + m_pressPoint.y() - e->pos().y(), v->maximum()));
        m_guider->updateViewRect();
    }
}

// Ends a drag and, in selection mode, opens the preview for the items inside the band. The dialog
// object is made on each left release and doubles as the collector; it is shown only if it
// received items and edit mode is off.
void EMapImageCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    auto* dlg = new SelectPreviewDlg(this);
    if (m_pressed && m_selectMode) {
        const QRect band = m_rubberBand->geometry();
        for (EMapItem* item : m_items) {
            // An item counts as inside when its top left corner is in the band. The corner is
            // mapped to the viewport because items live in the label's coordinates.
            if (band.contains(item->mapTo(viewport(), QPoint(0, 0))))
                dlg->AddItem(item);
        }
    }
    // The drag state and the band are reset before exec, which runs its own event loop, so no
    // stale drag continues under the dialog.
    m_pressed = false;
    m_pressPoint = m_currentPoint = QPoint();
    m_rubberBand->setGeometry(0, 0, 0, 0);
    if (dlg->ItemCount() != 0 && !EditMode()) {
        dlg->exec(INFRA::ShowWaitClose);
        m_control->setDrawChecked(false);
    }
    delete dlg;
}

// A drag is acceptable in edit mode with a map shown, when its text lists at least one ID and
// names the group the page is showing.
bool EMapImageCtrl::AcceptsDrag(const QMimeData* mime) const
{
    if (!EditMode() || !m_hasMap || !mime)
        return false;
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    if (msg->LoadJsonString(mime->text().toStdString()) != 0)
        qCDebug(lcDornEMap, "EMapImageCtrl::dragMoveEvent !OnAddChannel- error data");
    if (msg->GetIDs().isEmpty())
        return false;
    return m_page && int(msg->GetGroupId()) == m_page->ShownGroupId();
}

void EMapImageCtrl::dragEnterEvent(QDragEnterEvent* e)
{
    // Only the view's own state is checked on entry, as Qt sends move events only after the entry
    // was accepted. The content is examined in dragMoveEvent.
    if (EditMode() && m_hasMap)
        e->acceptProposedAction();
    else
        e->ignore();
}

void EMapImageCtrl::dragMoveEvent(QDragMoveEvent* e)
{
    if (AcceptsDrag(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void EMapImageCtrl::dropEvent(QDropEvent* e)
{
    // The drop repeats the checks and adds one that moving does not make: the pointer must be on
    // the picture and not on the grey around it.
    if (!m_hasMap || !EditMode() || !isOnPicture(e->pos()) || !AcceptsDrag(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (m_page)
        m_page->OnAddItem(e->pos(), e->mimeData()->text());
}
