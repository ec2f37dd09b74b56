#pragma once

// What a plate card tells the panel that holds it (presses, double-clicks, export ticks), and
// what the plate details dialog asks of that panel (the record before or after the one shown).
// Implemented by the real-time plate panels and by the record card panel of the record pages.

class LprView;

class ILprPanelMediator
{
public:
    virtual ~ILprPanelMediator() = default;

    // Shows the panel's record at index in its details dialog.
    virtual void ShowRecordAt(int index) = 0;
    // Opens the details dialog on the card's record.
    virtual void ShowDetails(LprView* card) = 0;
    virtual void OnCardPressed(LprView* /*card*/) {}
    virtual void OnExportToggled(LprView* /*card*/, bool /*ticked*/) {}
    // True only for the record card panel.
    virtual bool IsRecordPanel() const { return false; }
};
