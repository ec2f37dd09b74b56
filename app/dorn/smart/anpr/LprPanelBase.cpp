/*
 * Builds the two real-time plate panels and runs what they share: four cards, the count of filled
 * ones and a details dialog. Results come in through SetItem for a card and Refresh for the count,
 * which is atomic because the feeder thread raises it while the UI thread reads it. The dialog
 * belongs to the UI thread, so Refresh posts its part there. ShowDetails opens the dialog on a
 * card, and ShowRecordAt puts another card's record into it. The derived constructors create the
 * layout and append the cards in index order.
 */
#include "smart/anpr/LprPanelBase.h"

#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprView.h"

#include <KelBase/KelRefPtr.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

LprPanelBase::LprPanelBase(QWidget* parent)
    : ISmartPanelBase(parent)
{
    m_runDialog = [](LprDetailDialog* dialog) { return dialog->exec(2); };
}

LprPanelBase::~LprPanelBase()
{
    // The panel owns the dialog made in ShowDetails; if the details were never opened, the pointer
    // is null and delete does nothing.
    delete m_dialog;
}

void LprPanelBase::SetItem(int index, ISmartInfo* info)
{
    // An index without a card is dropped silently.
    if (index >= 0 && index < m_cards.size())
        m_cards[index]->UpdateFromInfo(info);
}

void LprPanelBase::Refresh()
{
    int filled = m_filled.load();
    // Raises the count by one but never above the capacity, even with several callers. A failed
    // exchange reloads filled, so the limit is tested again with the current value: 3 becomes 4,
    // and at 4 the loop ends without writing.
    while (filled < Capacity() && !m_filled.compare_exchange_weak(filled, filled + 1)) {
    }
    const int count = m_filled.load();
    // The dialog is the UI thread's.
    QPointer<LprPanelBase> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, count] {
            // By the time this runs the panel may be gone, or no dialog made yet; a later
            // ShowDetails reads the count itself.
            if (!self || !self->m_dialog)
                return;
            self->m_dialog->SetRecordCount(count);
            if (self->m_dialog->isVisible())
                self->m_dialog->UpdateNavigation(true);
        },
        Qt::QueuedConnection);
}

void LprPanelBase::Clear()
{
    for (LprView* card : qAsConst(m_cards))
        card->Reset();
    m_filled.store(0);
}

void LprPanelBase::ShowRecordAt(int index)
{
    if (index < 0 || index >= Capacity() || index >= m_cards.size() || !m_dialog)
        return;
    // Adopt takes over the reference GetSnapshot hands out, and the smart pointer releases it at
    // the end of the scope.
    auto snapshot = KelRefPtr<LprInfoSnapshot>::Adopt(m_cards[index]->GetSnapshot());
    m_dialog->SetTypeLineVisible(false);
    m_dialog->SetRecord(snapshot.Get(), index);
}

void LprPanelBase::ShowDetails(LprView* card)
{
    const int p = m_cards.indexOf(card);
    if (p < 0)
        return;
    if (!m_dialog) {
        // Made once and kept for later calls. IsComparePanel is virtual and asked here rather than
        // in the base constructor, where it would still give the base's false.
        m_dialog = new LprDetailDialog(0, Capacity(), this, nullptr);
        m_dialog->SetListLineVisible(IsComparePanel());
    }
    m_dialog->SetTypeLineVisible(false);
    // Count, tab and record are set before the dialog runs, because exec returns only once it is
    // closed.
    m_dialog->SetRecordCount(m_filled.load());
    m_dialog->SelectTab(0);
    auto snapshot = KelRefPtr<LprInfoSnapshot>::Adopt(card->GetSnapshot());
    m_dialog->SetRecord(snapshot.Get(), p);
    m_runDialog(m_dialog);
}

void LprPanelBase::paintEvent(QPaintEvent*)
{
    // A QWidget subclass with its own paintEvent gets its style sheet background only when it
    // draws PE_Widget itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// --- LprComparePanel ---------------------------------------------------------------------

LprComparePanel::LprComparePanel(QWidget* parent)
    : LprPanelBase(parent)
{
    setObjectName(QStringLiteral("LprComparePanel"));
    setWindowTitle(QCoreApplication::translate("LprComparePanel", "LprCompare"));
    resize(260, 701);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("#widget\n{\n   background:transparent;\n}"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->setContentsMargins(3, 3, 3, 3);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("wgttitle"));
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->setFixedHeight(34);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(3, 3, 3, 3);
    auto* title = new autoFitLabel(bar);
    title->setObjectName(QStringLiteral("labTitle"));
    title->setText(QCoreApplication::translate("LprComparePanel", "Comparsion"));
    title->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    title->setMinimumWidth(140);
    title->setMaximumWidth(140);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    barLayout->addWidget(title);
    barLayout->addStretch(1);
    auto* more = new AutoPushButton(bar);
    more->setObjectName(QStringLiteral("btnMore"));
    more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    more->setMinimumWidth(65);
    more->setText(tr("K9237_ANPR_More") + QLatin1Char('>'));
    more->setToolTip(tr("K9237_ANPR_More"));
    barLayout->addWidget(more);
    column->addWidget(bar);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("wgtcontent"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* cards = new QVBoxLayout(content);
    cards->setSpacing(2);
    cards->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        auto* card = new LprView(content);
        card->setObjectName(QStringLiteral("wgtalarm%1").arg(i));
        // With their size hints ignored the four cards share the column evenly, down to 140 px
        // each, or 560 px for the four without gaps.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        card->setMinimumHeight(140);
        card->SetMediator(this);
        card->SetListLabelVisible(true);
        cards->addWidget(card);
        cards->addSpacerItem(new QSpacerItem(20, 3, QSizePolicy::Fixed, QSizePolicy::Fixed));
        // The append order is the index order: wgtalarm1 is card 0, the one SetItem(0) fills.
        m_cards.append(card);
    }
    column->addWidget(content, 1);
    // The number tells a receiver which panel asked: 2 here, 1 from the snapshot strip.
    connect(more, &QPushButton::clicked, this, [this] { emit sigMoreClicked(2); });
    setAutoFillBackground(true);
}

// --- LprSnapshotPanel --------------------------------------------------------------------

LprSnapshotPanel::LprSnapshotPanel(QWidget* parent)
    : LprPanelBase(parent)
{
    setObjectName(QStringLiteral("LprSnapshotPanel"));
    setWindowTitle(QCoreApplication::translate("LprSnapshotPanel", "LprPanel"));
    resize(820, 212);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(3);
    column->setContentsMargins(0, 0, 0, 0);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("wgtbtn"));
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bar->setFixedHeight(20);
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 2, 0, 5);
    m_toggle = new QToolButton(m_bar);
    m_toggle->setObjectName(QStringLiteral("btnHideOrShow"));
    m_toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_toggle->setMinimumSize(40, 10);
    m_toggle->setIconSize(QSize(40, 6));
    // The icon has to match m_expanded, which starts as true; ToggleContent changes both together.
    m_toggle->setIcon(QIcon(QStringLiteral(":res/default/image/btn_gud_retract2.bmp")));
    barLayout->addStretch(1);
    barLayout->addWidget(m_toggle);
    barLayout->addStretch(1);
    column->addWidget(m_bar);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("wgtcontent"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("wgtheader"));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setFixedHeight(28);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(9, 0, 0, 0);
    auto* title = new QLabel(tr("K9229_ANPR_Snapshots"), header);
    title->setObjectName(QStringLiteral("labTitle"));
    title->setToolTip(tr("K9229_ANPR_Snapshots"));
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    auto* more = new AutoPushButton(header);
    more->setObjectName(QStringLiteral("btnMore"));
    more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    more->setText(tr("K9237_ANPR_More") + QLatin1Char('>'));
    more->setToolTip(tr("K9237_ANPR_More"));
    headerLayout->addWidget(more);
    contentLayout->addWidget(header);
    auto* row = new QWidget(m_content);
    row->setObjectName(QStringLiteral("wgtnsnap"));
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* cards = new QHBoxLayout(row);
    cards->setSpacing(3);
    cards->setContentsMargins(3, 3, 3, 3);
    for (int i = 1; i <= 4; ++i) {
        auto* card = new LprView(row);
        card->setObjectName(QStringLiteral("wgtsnap%1").arg(i));
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        card->SetMediator(this);
        cards->addWidget(card);
        m_cards.append(card);
    }
    contentLayout->addWidget(row, 1);
    column->addWidget(m_content, 1);
    connect(m_toggle, &QToolButton::clicked, this, &LprSnapshotPanel::ToggleContent);
    connect(more, &QPushButton::clicked, this, [this] { emit sigMoreClicked(1); });
}

void LprSnapshotPanel::ToggleContent()
{
    m_expanded = !m_expanded;
    m_toggle->setIcon(QIcon(m_expanded ? QStringLiteral(":res/default/image/btn_gud_retract2.bmp")
                                       : QStringLiteral(":res/default/image/btn_gud_expand2.bmp")));
    // Only the content is hidden; the bar with the toggle stays, so the strip can be unfolded
    // again. The hint depends on m_expanded, so the layout must be told to ask for it anew.
    m_content->setVisible(m_expanded);
    updateGeometry();
}

QSize LprSnapshotPanel::sizeHint() const
{
    // At 820 px wide the unfolded hint is int(131.2 + 48) = 179 px. Less the bar's 20, the spacing
    // of 3 and the header's 28, this leaves 128 px for the card row. Folded, only the bar's 20
    // remain.
    const int w = width();
    return QSize(w, m_expanded ? int(w * 0.16 + 48) : m_bar->height());
}

// The hint follows from the width alone, so the height change it leads to yields the same hint
// again and the resizing settles.
void LprSnapshotPanel::resizeEvent(QResizeEvent* event)
{
    LprPanelBase::resizeEvent(event);
    // The strip keeps a height in proportion to its width.
    updateGeometry();
}
