#pragma once

#include "SysConfigPage.h"

#include <QString>

namespace Dorn {
class VideoOption;
}
class Ui_SysConfig;

// The video settings page (page id 3): local recording format and file length, snapshot format,
// interval and count, display scale, decoder, smart-rule overlay and play mode with its delay,
// over the client's video options, on page 3 of its window's form. The live page shows it in its
// side panel and switches the scale and smart-rule controls off for a dewarped fisheye cell.
class VideoConfig : public SysConfigPage
{
    Q_OBJECT
public:
    VideoConfig(int pageId, SysConfig* owner);

    void ShowPage() override;
    // Tells the operator first when the decoder changes (it takes effect for players opened later).
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from a Dorn::VideoOption (the stored one for null).
    void FillForm(const void* record) override;
    // Controls into a Dorn::VideoOption (the stored one for null).
    void ReadForm(void* record) override;

    void FillForm(const Dorn::VideoOption* record) { FillForm(static_cast<const void*>(record)); }
    void ReadForm(Dorn::VideoOption* record) { ReadForm(static_cast<void*>(record)); }

    // With true the display scale and smart-rule controls are disabled and smart rules are
    // unchecked (a dewarped fisheye view has neither); false enables them again.
    void SetDewarpActive(bool active);
    bool IsDewarpActive() const { return m_dewarpActive; }

public slots:
    // Fluent play (index 1) shows the delay field, its caption and the warning icon.
    void OnPlayModeChanged(int index);
    void OnPlayDelayChanged(QString value);

private:
    int SaveRecord() override;
    Dorn::VideoOption* Stored() const;
    Ui_SysConfig* Ui() const;

    bool m_dewarpActive = false;
};
