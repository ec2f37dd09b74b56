/*
 * Keeps a pool of result cards and shows them as rows of a list widget. Build has to fill the pool
 * before SetItem can store anything; SetItem hands a card its record under m_lock and emits
 * signalUpdateIdx, whose slot adds the row if it is due. A card's signalShowDetails leads to
 * OnShowDetails, which clones the record once more for the dialog. Decoded scenes are cached
 * separately under m_thumbLock.
 */
#include "smart/RealtimeResultListPanel.h"

#include "smart/RealtimeResult.h"
#include "smart/RealtimeResultDetails.h"
#include "smart/SmartInfo.h"

#include <QMutexLocker>

#include <KelBase/CKelGuard.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

RealtimeResultListPanel::RealtimeResultListPanel(QWidget* parent) : ISmartPanelBase(parent)
{
    setObjectName(QStringLiteral("RealtimeResultListPanelClass"));
    setWindowTitle(QCoreApplication::translate("RealtimeResultListPanelClass", "RealtimeResultListPanel"));
    resize(250, 750);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setLineWidth(0);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("contents"));
    contents->setGeometry(0, 0, 250, 750);
    auto* v2 = new QVBoxLayout(contents);
    v2->setSpacing(0);
    v2->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(contents);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setLineWidth(0);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v2->addWidget(m_list);
    scroll->setWidget(contents);
    v->addWidget(scroll);
    InitDetails();
}

// Clear runs first because the cards hold a callback into Thumbnail; the packet references are
// given back once no card is left to ask for a picture.
RealtimeResultListPanel::~RealtimeResultListPanel()
{
    Clear();
    delete m_details;
    for (auto& t : m_thumbs)
        t.first->Release();
}

// Entries are matched by packet address. The reference each entry holds keeps that address from
// being reused by another packet while the entry exists.
QImage RealtimeResultListPanel::Thumbnail(CPacket* scene)
{
    {
        QMutexLocker lock(&m_thumbLock);
        for (const auto& t : m_thumbs)
            if (t.first == scene)
                return t.second;
    }
    // Decoding happens between the two locked sections, so a slow picture does not block lookups
    // from other cards.
    const QImage img = RealtimeResult::Thumbnail(scene);
    QMutexLocker lock(&m_thumbLock);
    scene->AddRef();
    m_thumbs.append({scene, img});
    // With a capacity of 20 the cache holds up to 40 pictures; adding the 41st releases the one
    // decoded first. A cache hit does not move an entry back.
    while (m_thumbs.size() > 2 * m_capacity)
        m_thumbs.takeFirst().first->Release();
    return img;
}

void RealtimeResultListPanel::InitDetails()
{
    m_details = new RealtimeResultDetails(this);
    connect(m_details, &RealtimeResultDetails::signalShowDetails, this, &RealtimeResultListPanel::OnShowDetails);
    // With the default connection type, an emit from another thread is queued to the panel's
    // thread, so the row is created there.
    connect(this, &RealtimeResultListPanel::signalUpdateIdx, this, &RealtimeResultListPanel::OnUpdateIdx);
}

void RealtimeResultListPanel::Build()
{
    CKelGuard guard(m_lock);
    while (m_cards.size() < m_capacity) {
        auto* card = new RealtimeResult(this);
        card->SetThumbnailer([this](CPacket* scene) { return Thumbnail(scene); });
        connect(card, &RealtimeResult::signalShowDetails, this, &RealtimeResultListPanel::OnShowDetails);
        m_cards.append(card);
        card->hide();
    }
}

void RealtimeResultListPanel::SetItem(int index, ISmartInfo* info)
{
    CKelGuard guard(m_lock);
    // An empty pool, before Build or after Clear, fails the range check, so the record is dropped.
    if (!info || index < 0 || index >= m_cards.size())
        return;
    // Each pass gives every card its result again: a card that holds a copy of it already keeps it.
    RealtimeResult* card = m_cards[index];
    if (card->SourceSerial() != info->GetSerial()) {
        card->SetSourceSerial(info->GetSerial());
        card->SetResult(index, info->Clone());
    }
    // Sent even when the card was unchanged; OnUpdateIdx ignores an index that already has its
    // row.
    emit signalUpdateIdx(index);
}

void RealtimeResultListPanel::OnUpdateIdx(int index)
{
    // Rows are added in order only: a row for index exists once every lower index has one.
    if (index < 0 || index >= m_cards.size() || index != m_list->count())
        return;
    // Constructing the item with the list as parent appends it, which raises count() by one: with
    // 3 rows, only index 3 gets here.
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(240, 200));
    m_list->setItemWidget(item, m_cards[index]);
    m_cards[index]->show();
}

void RealtimeResultListPanel::OnShowDetails(int index)
{
    if (index < 0 || index >= m_cards.size())
        return;
    ISmartInfo* copy = nullptr;
    {
        // The worker may replace the card's record meanwhile: copy it under the panel lock.
        CKelGuard guard(m_lock);
        if (ISmartInfo* info = m_cards[index]->GetInfo())
            copy = info->Clone();
    }
    if (!copy)
        return;
    m_details->resize(800, 450);
    m_details->SetResult(index, copy);
    copy->Release();
    // A dialog that is already open has just been refilled and must not be started twice. The
    // panel lock is released by now, so the worker can go on while the dialog is up.
    if (!m_details->isVisible())
        m_details->exec(2);
}

void RealtimeResultListPanel::Clear()
{
    QList<RealtimeResult*> gone;
    {
        CKelGuard guard(m_lock);
        for (int i = m_cards.size() - 1; i >= 0; --i) {
            // A card that was never filled has no row, so item(i) can be null.
            if (QListWidgetItem* item = m_list->item(i)) {
                m_list->removeItemWidget(item);
            }
            m_cards[i]->hide();
        }
        m_list->clear();
        // Emptying m_cards under the lock makes a later SetItem fail its range check; the cards
        // themselves are deleted after the lock is released.
        gone = m_cards;
        m_cards.clear();
    }
    qDeleteAll(gone);
}
