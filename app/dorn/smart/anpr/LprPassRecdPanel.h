#pragma once

// The card view of a plate record page: one 270 x 180 card per record of the result page, in a
// scrolling flow, each with a hidden export box. It tells its page the selection and the export
// ticks, and opens the details on a card, stepping through the page's cards from there.

#include "smart/anpr/ILprPanelMediator.h"

#include <QList>
#include <QWidget>

#include <functional>

class FlowLayout;
class IVMSList;
class LprDetailDialog;
class LprView;
class QScrollArea;

class LprPassRecdPanel : public QWidget, public ILprPanelMediator
{
    Q_OBJECT
public:
    explicit LprPassRecdPanel(QWidget* parent = nullptr);
    ~LprPassRecdPanel() override;

    void SetCardCount(int n);
    int CardCount() const { return m_cardCount; }
    void ClearCards();
    // Cards 0.. from the records first.. of the list; the device and channel go with each card
    // unless a record knows its own channel.
    void FillCards(int devId, int chnIndex, int first, IVMSList* records);
    void ShowExportBoxes(bool show);
    void SelectAt(int i);
    LprView* SelectedCard() const;
    int SelectedIndex() const { return m_selected; }
    void SetShowType(int flag) { m_showType = flag; }
    const QList<LprView*>& Cards() const { return m_cards; }
    LprDetailDialog* DetailDialog() const { return m_dialog; }
    // Runs the details dialog (tests answer it themselves); exec with show mode 2 by default.
    void SetDialogRunner(std::function<int(LprDetailDialog*)> runner) { m_runDialog = std::move(runner); }

    void ShowRecordAt(int index) override;
    void ShowDetails(LprView* card) override;
    void OnCardPressed(LprView* card) override;
    void OnExportToggled(LprView* card, bool ticked) override;
    bool IsRecordPanel() const override { return true; }

signals:
    void sigExportItem(bool checked, int i);
    void sigDetailEnable(bool enable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LprDetailDialog* m_dialog = nullptr;
    FlowLayout* m_flow = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_cardCount = 0;
    int m_selected = -1;
    QList<LprView*> m_cards;
    int m_showType = 0;
    std::function<int(LprDetailDialog*)> m_runDialog;
};
