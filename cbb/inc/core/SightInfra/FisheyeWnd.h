#pragma once

// The fisheye mode chooser: one button per dewarp mode, in three rows by mounting (ceiling,
// wall, desktop) plus "original". Shown as a popup over a cell's tool bar or inside a cell menu;
// a click reports the mode and asks its owner to hide it.

#include <QMap>
#include <QWidget>

class QAbstractButton;

namespace INFRA {

class FisheyeWnd : public QWidget
{
    Q_OBJECT
public:
    // Default: embedded in a menu (no frame); Popup: a framed box over a cell.
    enum Fomart { Default = 0, Popup = 1 };

    explicit FisheyeWnd(QWidget* parent = nullptr);
    ~FisheyeWnd() override;

    void setWndFormat(Fomart format);
    Fomart wndFormat() const { return m_format; }
    // Marks the button of the mode that is set (0 or an unknown mode marks "original").
    void setFisheyeModeView(int mode);
    int checkedMode() const;
    QAbstractButton* buttonOf(unsigned mode) const { return m_buttons.value(mode); }
    // The modes offered, in button order.
    static QList<unsigned> Modes();

signals:
    void menuHideSig();
    void fisheyeSetSig(unsigned mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Fomart m_format = Default;
    QMap<unsigned, QAbstractButton*> m_buttons;
};

} // namespace INFRA
