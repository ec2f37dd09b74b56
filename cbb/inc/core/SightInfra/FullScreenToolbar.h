#pragma once

// The strip that a full-screen video panel shows along its top edge while the mouse is there:
// leave full screen, previous and next page, and a pin that keeps the strip shown. Every button
// reports itself as btnClicked(type, checked); the owner decides what a button does (a panel
// leaves full screen on BtnExitFullScreen and pages on the page buttons). The strip emits
// mouseLeave() when the mouse leaves it; the owner hides it then unless it is pinned.
//
// ShowOver(area) makes the strip a frameless top-level window that stays on top, spanning the
// area's width at its top, so that it shows above native player windows too.

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

class FullScreenToolbar : public QWidget
{
    Q_OBJECT
public:
    enum Button : int { BtnExitFullScreen = 0, BtnPrevPage = 1, BtnNextPage = 2, BtnPin = 3 };
    static constexpr int kHeight = 60;

    explicit FullScreenToolbar(QWidget* parent = nullptr);

    // Null for an unknown type.
    QAbstractButton* GetButton(int type) const;
    void SetButtonVisible(int type, bool visible);
    bool IsPinned() const;
    void SetPinned(bool pinned);

    // Spans area's width at its top edge, kHeight pixels high, on top of everything.
    void ShowOver(const QWidget* area);
    // Leaves the top-level state (the strip becomes a hidden sub-window of its parent).
    void Dismiss();

signals:
    void mouseLeave();
    void btnClicked(int nType, bool nStatus);

protected:
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void AddButton(int type, bool checkable);
    void Retranslate();

    QHBoxLayout* m_layout = nullptr;
    QAbstractButton* m_buttons[4] = {};
};
