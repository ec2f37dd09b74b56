#pragma once

#include <SightInfra/FramelessForm.h>

namespace INFRA {

// A helper panel anchored to a page: a frameless form inside the anchor widget that sits on the
// anchor's right edge (horizontal) or bottom edge (vertical) over the page's content, holding one
// client widget. Ajust2Fit sizes it to the client and shows it ("anchored"); Dismiss hides it.
// With a mask, the rest of the anchor is shaded while the panel shows and a click there
// dismisses it. Following the anchor, it keeps its place when the anchor is resized.
//
// The close button (window flag Qt::WindowCloseButtonHint) closes the panel: it is dismissed,
// SigClosed is emitted and the panel deletes itself later, with its client unless
// SetAutoDeleteClient(false); after SetCloseHide(true) closing only dismisses it. Holders of a
// panel that can close keep a QPointer to it.
class HelperContainer : public FramelessForm
{
    Q_OBJECT
public:
    HelperContainer(QWidget* anchor, QWidget* client, bool mask = false, Qt::WindowFlags flags = Qt::WindowFlags(),
                    Qt::Orientation orientation = Qt::Horizontal, bool followAnchor = true);
    ~HelperContainer() override;

    QWidget* GetAnchor() const { return m_anchor; }
    QWidget* GetClient() const { return GetMainWidget(); }
    Qt::Orientation GetOrientation() const { return m_orientation; }

    // Sizes the panel to its client and places it on the anchor's edge; with show it is also
    // shown and raised over the page (anchored).
    void Ajust2Fit(bool show);
    // Shown on its anchor.
    bool IsAnchored() const;
    void SetCloseHide(bool hide = true) { m_closeHide = hide; }
    bool IsCloseHide() const { return m_closeHide; }
    void SetAutoDeleteClient(bool autoDelete) { SetOwnsMainWidget(autoDelete); }
    bool IsAutoDeleteClient() const { return OwnsMainWidget(); }
    void SetMask(bool mask);
    bool HasMask() const { return m_maskOn; }
    // The shade over the anchor while the panel shows with a mask; null without one.
    QWidget* GetMaskWidget() const { return m_mask; }

public slots:
    void Dismiss();
    // What the close button does.
    void Close();

signals:
    void SigDismissed();
    void SigClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QPointer<QWidget> m_anchor;
    Qt::Orientation m_orientation;
    QPointer<QWidget> m_mask;
    bool m_maskOn = false;
    bool m_closeHide = false;
    bool m_follow = false;
};

} // namespace INFRA
