#pragma once

#include "SysConfigPage.h"

namespace Dorn {
class PlaybackOption;
}
class Ui_SysConfig;

// The playback settings page (page id 2): where recordings are searched and the smart playback
// speeds and pre-play times, over the client's playback options, on page 2 of its window's form.
// The older options it carries (merge mode, record format, event playback time, recorder
// priority, preview off, smart record playback) have their rows hidden and keep their stored
// values through a save.
class PlaybackConfig : public SysConfigPage
{
    Q_OBJECT
public:
    PlaybackConfig(int pageId, SysConfig* owner);

    void ShowPage() override;
    int Save() override;
    // Defaults stored and shown, and told at once (settings-changed code 2) without a save.
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from a Dorn::PlaybackOption (the stored one for null).
    void FillForm(const void* record) override;
    // Controls into a Dorn::PlaybackOption (the stored one for null).
    void ReadForm(void* record) override;

    // Typed forms of the two.
    void FillForm(const Dorn::PlaybackOption* record) { FillForm(static_cast<const void*>(record)); }
    void ReadForm(Dorn::PlaybackOption* record) { ReadForm(static_cast<void*>(record)); }

public slots:
    void setSearchLocation(int index);

private:
    int SaveRecord() override;
    Dorn::PlaybackOption* Stored() const;
    Ui_SysConfig* Ui() const;
};
