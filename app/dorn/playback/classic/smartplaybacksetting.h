#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <memory>

namespace Ui {
class smartplaybacksetting;
}

// How smart playback runs: skip the video outside the hits, the speeds outside and inside them,
// and the seconds before and after a hit that count as inside. The dialog stores nothing.
class smartplaybacksetting : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit smartplaybacksetting(QWidget* parent = nullptr);
    ~smartplaybacksetting() override;

    void SetValues(bool skipNonFocus, int nonFocusSpeed, int focusSpeed, int playAdvance, int playDelay);
    bool GetSkipNonFocus() const;
    int GetNonFocusSpeed() const;
    int GetFocusSpeed() const;
    int GetPlayAdvance() const;
    int GetPlayDelay() const;
    Ui::smartplaybacksetting* Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::smartplaybacksetting> m_ui;
};
