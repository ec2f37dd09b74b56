/*
 * Shows one page of plate records as cards and keeps a single selection among them. SetCardCount
 * has to come before FillCards, which writes only into cards that exist. SelectAt and the stepping
 * of the details dialog both end in OnCardPressed, so the highlight, m_selected and the detail
 * signal change in one place. m_cardCount and the length of m_cards are kept equal, and the export
 * signal names a card by its position in the page.
 */
#include "smart/anpr/LprPassRecdPanel.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprView.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/FlowLayout.h>

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>

namespace {

QImage Picture(const char* base64)
{
    // Null, empty or undecodable text gives a null image.
    QImage image;
    if (base64 && *base64)
        image.loadFromData(QByteArray::fromBase64(QByteArray(base64)));
    return image;
}

} // namespace

LprPassRecdPanel::LprPassRecdPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LprPassRecdPanel"));
    setWindowTitle(QStringLiteral("Form"));
    resize(948, 684);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setLineWidth(0);
    m_scroll->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("wgtContents"));
    contents->setGeometry(0, 0, 948, 684);
    m_scroll->setWidget(contents);
    grid->addWidget(m_scroll, 0, 0);
    m_flow = new FlowLayout(contents, 3, 3, 3);
    m_runDialog = [](LprDetailDialog* dialog) { return dialog->exec(2); };
}

LprPassRecdPanel::~LprPassRecdPanel()
{
    delete m_dialog;
}

void LprPassRecdPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LprPassRecdPanel::SetCardCount(int n)
{
    // An equal count keeps the cards as they are, selection and contents included.
    if (n == m_cardCount)
        return;
    ClearCards();
    QWidget* contents = m_scroll->widget();
    for (int i = 0; i < n; ++i) {
        auto* card = new LprView(this, contents);
        card->setFixedSize(270, 180);
        m_flow->addWidget(card);
        m_cards.append(card);
    }
    m_cardCount = n;
    m_flow->invalidate();
}

void LprPassRecdPanel::ClearCards()
{
    // The deselection comes first, while the selected card can still be looked up in m_cards and
    // unmarked; it also sends sigDetailEnable(false).
    OnCardPressed(nullptr);
    m_flow->clearAll();
    m_cards.clear();
    m_cardCount = 0;
}

void LprPassRecdPanel::FillCards(int devId, int chnIndex, int first, IVMSList* records)
{
    if (!records)
        return;
    auto snapshot = KelRefPtr<LprInfoSnapshot>::Adopt(new LprInfoSnapshot());
    int at = qMax(0, first);
    // Card i belongs to record first + i. With 10 cards, first 20 and 25 records, cards 0-4 take
    // records 20-24 and the rest are left untouched. An entry of another type is skipped together
    // with its card, so the later cards keep their places.
    for (int i = 0; i < m_cardCount && at < records->GetCount(); ++i, ++at) {
        auto* r = dynamic_cast<IVMSDataPTR*>(records->GetDataByIndex(at));
        if (!r)
            continue;
        snapshot->channelLabel = r->GetChannelName().ToQString();
        snapshot->timeText = r->GetCaptureTime().ToQString();
        snapshot->plateText = r->GetPlate().ToQString();
        snapshot->scenePicture = Picture(r->GetPicture(0));
        snapshot->largePicture = Picture(r->GetPicture(1));
        snapshot->smallPicture = Picture(r->GetPicture(2));
        snapshot->devId = devId;
        // The record's own channel, so that its clip is that channel's recording.
        snapshot->chnIndex = r->GetChannel() > 0 ? r->GetChannel() : chnIndex;
        snapshot->resultText = r->ListTypeText();
        m_cards[i]->SetSnapshot(snapshot.Get());
    }
}

void LprPassRecdPanel::ShowExportBoxes(bool show)
{
    for (LprView* card : qAsConst(m_cards))
        card->ShowExportBox(show);
}

void LprPassRecdPanel::SelectAt(int i)
{
    // An index outside the cards clears the selection.
    OnCardPressed(i >= 0 && i < m_cards.size() ? m_cards[i] : nullptr);
}

LprView* LprPassRecdPanel::SelectedCard() const
{
    return m_selected >= 0 && m_selected < m_cards.size() ? m_cards[m_selected] : nullptr;
}

void LprPassRecdPanel::OnCardPressed(LprView* card)
{
    if (!card) {
        if (LprView* old = SelectedCard())
            old->SetSelected(false);
        m_selected = -1;
        emit sigDetailEnable(false);
        return;
    }
    const int p = m_cards.indexOf(card);
    if (p < 0) {
        emit sigDetailEnable(false);
        return;
    }
    // A second press on the selected card changes nothing and sends no signal.
    if (p == m_selected)
        return;
    // The old card is found through m_selected, so it has to be unmarked before that changes.
    if (LprView* old = SelectedCard())
        old->SetSelected(false);
    emit sigDetailEnable(card->HasData());
    card->SetSelected(true);
    m_selected = p;
}

void LprPassRecdPanel::OnExportToggled(LprView* card, bool ticked)
{
    const int p = m_cards.indexOf(card);
    // The position is within the page; the first passed to FillCards is not added.
    if (p >= 0)
        emit sigExportItem(ticked, p);
}

void LprPassRecdPanel::ShowRecordAt(int index)
{
    if (index < 0 || index >= m_cardCount || !m_dialog)
        return;
    auto snapshot = KelRefPtr<LprInfoSnapshot>::Adopt(m_cards[index]->GetSnapshot());
    m_dialog->SetTypeLineVisible(m_showType != 0);
    m_dialog->SetRecord(snapshot.Get(), index);
    // The selection follows the dialog, so the highlighted card is the one last stepped to.
    SelectAt(index);
}

void LprPassRecdPanel::ShowDetails(LprView* card)
{
    const int p = m_cards.indexOf(card);
    if (p < 0)
        return;
    if (!m_dialog)
        m_dialog = new LprDetailDialog(1, 0, this, nullptr);
    m_dialog->SetTypeLineVisible(m_showType != 0);
    // The count is set on each opening, as the dialog is kept while the number of cards can
    // change.
    m_dialog->SetRecordCount(m_cardCount);
    m_dialog->SelectTab(0);
    auto snapshot = KelRefPtr<LprInfoSnapshot>::Adopt(card->GetSnapshot());
    m_dialog->SetRecord(snapshot.Get(), p);
    m_runDialog(m_dialog);
}
