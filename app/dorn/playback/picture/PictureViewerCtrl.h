#pragma once

// The control bar below the picture panel: clear, previous, play / pause, next, and on the
// right the layout, result list, full screen and (hidden) settings buttons. PbControlPanel is
// the base of such bars: nine request signals and the state bits (1 stopped, 2 playing).

#include <SightInfra/VMSPermWidget.h>

class QToolButton;
class UxPagePlayback;

class PbControlPanel : public INFRA::VMSPermWidget
{
    Q_OBJECT
public:
    enum State { Stopped = 1, Playing = 2 };
    PbControlPanel(UxPagePlayback* shell, QWidget* parent);

    virtual void SetCtrlState(int bits, bool on);
    int GetCtrlState() const { return m_state; }

signals:
    void SigClearScreen();
    void SigNext();
    void SigPrevious();
    void SigFullScreen();
    void SigSettings();
    void SigGrid();
    void SigPlay();
    void SigPause();
    void SigDownList();

protected:
    UxPagePlayback* m_shell;
    int m_state = 0;
};

class PictureViewerCtrl : public PbControlPanel
{
    Q_OBJECT
public:
    PictureViewerCtrl(UxPagePlayback* shell, QWidget* parent);

    void SetCtrlState(int bits, bool on) override;
    QToolButton* Button(const char* name) const;

public slots:
    void OnSelectGridLayout();
    void OnPlay();
    void OnPause();
    void OnDownList();
};
