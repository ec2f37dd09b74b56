#pragma once

#include "SysConfigPage.h"

namespace Dorn {
class CommonOption;
}
class Ui_SysConfig;

// The general settings page (page id 4): start with the system, start with the last state, open
// in full screen and verify on exit, over the client's common options, on page 0 of its window's
// form. The log keep time stays in the record with its row hidden. Start with the system is the
// session's autostart entry: filling the page makes the entry follow the record and then shows
// the entry as it really is; reading the page makes the entry follow the box at once.
class CommonConfig : public SysConfigPage
{
    Q_OBJECT
public:
    CommonConfig(int pageId, SysConfig* owner);

    void ShowPage() override;
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from a Dorn::CommonOption (the stored one for null).
    void FillForm(const void* record) override;
    // Controls into a Dorn::CommonOption (the stored one for null).
    void ReadForm(void* record) override;

public slots:
    // The full-screen box straight into the stored record.
    void OnFullscreenPreview();

private:
    int SaveRecord() override;
    Dorn::CommonOption* Stored() const;
    Ui_SysConfig* Ui() const;
};
