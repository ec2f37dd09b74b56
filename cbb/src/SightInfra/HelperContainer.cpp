#include <SightInfra/HelperContainer.h>

#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperWidget.h>

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace INFRA {

namespace {

// The shade over the anchor; a click on it dismisses the panel. It paints itself rather than
// through a style sheet of its own: the style-sheet style keeps parsed sheets by widget
// address, and a sheet left behind by a widget that lived at the same address before could
// stand in for the shade's own, leaving it transparent. As a class of its own (not a plain
// QWidget) it gets no background from the application's style sheet either.
class HelperMask : public QWidget
{
    Q_OBJECT
public:
    HelperMask(QWidget* anchor, HelperContainer* owner) : QWidget(anchor), m_owner(owner)
    {
        setObjectName(QStringLiteral("HelperContainerMask"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 96));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_owner->Dismiss();
    }

private:
    HelperContainer* m_owner;
};

} // namespace

HelperContainer::HelperContainer(QWidget* anchor, QWidget* client, bool mask, Qt::WindowFlags flags,
                                 Qt::Orientation orientation, bool followAnchor)
    : FramelessForm(anchor), m_anchor(anchor), m_orientation(orientation), m_follow(followAnchor && anchor)
{
    setObjectName(QStringLiteral("HelperContainer"));
    GetTitleBar()->SetCloseVisible(flags.testFlag(Qt::WindowCloseButtonHint));
    connect(GetTitleBar(), &FrameLessTitleBar::SigClose, this, &HelperContainer::Close);
    if (client)
        SetMainWidget(client, true);
    SetMask(mask);
    if (m_follow)
        m_anchor->installEventFilter(this);
    hide();
}

HelperContainer::~HelperContainer()
{
    if (m_follow && m_anchor)
        m_anchor->removeEventFilter(this);
    // The mask is the anchor's child; it goes with the panel, later, since the anchor may be
    // deleting its children right now.
    if (m_mask) {
        m_mask->hide();
        m_mask->deleteLater();
    }
}

void HelperContainer::SetMask(bool mask)
{
    m_maskOn = mask;
    if (mask && !m_mask && m_anchor)
        m_mask = new HelperMask(m_anchor, this);
    if (m_mask && !mask)
        m_mask->hide();
    if (m_mask && mask && isVisible())
        Place();
}

void HelperContainer::Place()
{
    if (!m_anchor)
        return;
    QWidget* client = GetClient();
    const QSize anchorSize = m_anchor->size();
    // The client's wish, within the anchor.
    if (layout())
        layout()->activate();
    QSize want = sizeHint();
    if (client) {
        const QSize c = client->sizeHint().expandedTo(client->minimumSize()).boundedTo(client->maximumSize());
        want = want.expandedTo(QSize(c.width() + 2, c.height() + GetTitleBar()->height() + 2));
    }
    want = want.expandedTo(minimumSize()).boundedTo(anchorSize);
    QRect r;
    if (m_orientation == Qt::Horizontal)
        r = QRect(anchorSize.width() - want.width(), 0, want.width(), want.height());
    else
        r = QRect(0, anchorSize.height() - want.height(), anchorSize.width(), want.height());
    setGeometry(r);
    if (m_mask && m_maskOn) {
        m_mask->setGeometry(QRect(QPoint(0, 0), anchorSize));
        if (isVisible()) {
            m_mask->show();
            m_mask->raise();
        }
    }
    raise();
}

void HelperContainer::Ajust2Fit(bool show)
{
    if (show)
        setVisible(true);
    Place();
}

bool HelperContainer::IsAnchored() const
{
    return isVisible();
}

void HelperContainer::Dismiss()
{
    const bool was = isVisible();
    hide();
    if (m_mask)
        m_mask->hide();
    if (was)
        emit SigDismissed();
}

void HelperContainer::Close()
{
    Dismiss();
    emit SigClosed();
    if (!IsCloseHide())
        deleteLater();
}

bool HelperContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_anchor && event->type() == QEvent::Resize && isVisible())
        Place();
    return FramelessForm::eventFilter(watched, event);
}

HelperContainer* HelperWidget::RaiseHelper(QWidget* page, QWidget* widget, bool mask, Qt::WindowFlags flags,
                                           Qt::Orientation orientation, bool followAnchor)
{
    if (!page || !widget)
        return nullptr;
    auto* container = new HelperContainer(page, widget, mask, flags, orientation, followAnchor);
    container->Ajust2Fit(true);
    return container;
}

} // namespace INFRA

#include "HelperContainer.moc"
