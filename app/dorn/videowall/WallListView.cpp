/*
 * Lays the walls out as a horizontal strip of cards and passes their signals on unchanged. Each
 * row of the list widget carries a WallListItem as its item widget, and rows are found by position
 * for removal and by wall id for the apply mark. The view holds no wall list of its own, so the
 * caller must keep its indexes in step with the order of the AddWall calls.
 */
#include "videowall/WallListView.h"

#include "videowall/WallListItem.h"

#include <QDir>
#include <QGridLayout>
#include <QListWidget>
#include <QPainter>
#include <QSettings>
#include <QStyleOption>

WallListView::WallListView(QWidget* parent) : QWidget(parent)
{
    resize(900, 220);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listView"));
    grid->addWidget(m_list);
    // As a child widget it would not paint the palette's window colour without this.
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The colour the customisation of the program folder gives, else the default.
    QSettings custom(QDir::currentPath() + QStringLiteral("/custom.ini"), QSettings::IniFormat);
    QColor colour(custom.value(QStringLiteral("Color/ColorSelectVie"), QStringLiteral("#F0F0F0")).toString());
    // The default in value() covers a missing key only; text that is no colour gives an invalid
    // QColor and needs this second fallback.
    pal.setColor(QPalette::Window, colour.isValid() ? colour : QColor(QStringLiteral("#F0F0F0")));
    setPalette(pal);
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget::item{ border: 1px solid #434343; } QListWidget::item:focus{ border: 1px solid #1d6dc3; }"));
}

void WallListView::AddWall(const VideoWallPtr& wall)
{
    auto* item = new WallListItem(m_list);
    item->setFixedSize(160, 160);
    item->ShowWall(wall);
    connect(item, &WallListItem::onDelete, this, &WallListView::onDelete);
    connect(item, &WallListItem::onUpdate, this, &WallListView::onUpdate);
    connect(item, &WallListItem::onApply, this, &WallListView::onApply);
    auto* row = new QListWidgetItem;
    row->setSizeHint(QSize(210, 210));
    m_list->addItem(row);
    // The row must already be in the list, because an item widget is attached to the row's model
    // index.
    m_list->setItemWidget(row, item);
}

void WallListView::MarkApplied(int id)
{
    // The loop visits each row, so the old mark goes as the new one is set; an id that matches no
    // wall clears them all.
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* item = qobject_cast<WallListItem*>(m_list->itemWidget(m_list->item(i))))
            item->SetApplied(id);
}

void WallListView::RemoveAt(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    QListWidgetItem* row = m_list->item(index);
    // The widget is fetched while its row still exists; after takeItem it could not be looked up.
    QWidget* widget = m_list->itemWidget(row);
    delete m_list->takeItem(index);
    // onDelete comes from inside this widget's click handler, so a direct delete could destroy it
    // while that handler is still running.
    if (widget)
        widget->deleteLater();
}

void WallListView::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    // A plain QWidget subclass shows style sheet backgrounds and borders only when it draws this
    // primitive itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

void WallListView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hide();
}
