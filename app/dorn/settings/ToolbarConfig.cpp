/*
 * Moves the tool bar options between the stored record and the check boxes of the form. LiveBoxes
 * and PlaybackBoxes pair each button id with its box, and both FillForm and ReadForm walk these
 * lists, so a button added there is shown, read and compared without further code. The ids are
 * shared by the two bars: 2 is the snapshot button in both.
 */
#include "ToolbarConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include <SightInfra/DornConfiguration.h>

#include <QCheckBox>
#include <QLabel>

ToolbarConfig::ToolbarConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_option = &DornConfiguration::GetDornConfig()->GetToolBarOption();
    Ui()->infoPreviewToobar->hide();
    Ui()->infoPlaybackToobar->hide();
}

Ui_SysConfig* ToolbarConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::ToolbarOption* ToolbarConfig::Stored() const
{
    return static_cast<Dorn::ToolbarOption*>(m_option);
}

ToolbarConfig::Boxes ToolbarConfig::LiveBoxes() const
{
    const Ui_SysConfig* ui = Ui();
    return {{0, ui->PPause}, {1, ui->PLocate}, {2, ui->PSnapshot}, {3, ui->PVideo}, {4, ui->PTalk},
            {5, ui->PMagnify}, {6, ui->PLoop}, {7, ui->PSettings}, {8, ui->PRecord}};
}

ToolbarConfig::Boxes ToolbarConfig::PlaybackBoxes() const
{
    // The record button reads last, after the playback row's own buttons.
    const Ui_SysConfig* ui = Ui();
    return {{2, ui->TSnapshot}, {3, ui->TVideo},   {5, ui->TMagnify}, {9, ui->TPlayback},
            {10, ui->TDownload}, {11, ui->TTag}, {8, ui->TRecord}};
}

void ToolbarConfig::ShowPage()
{
    FillForm(nullptr);
}

// A box is ticked when its id is in the record's list; the order of the stored ids has no effect
// on what is shown.
void ToolbarConfig::FillForm(const void* record)
{
    const Dorn::ToolbarOption& r = record ? *static_cast<const Dorn::ToolbarOption*>(record) : *Stored();
    Ui()->showonstartup->setChecked(r.showToolbar);
    for (const auto& box : LiveBoxes())
        box.second->setChecked(r.liveButtons.contains(box.first));
    for (const auto& box : PlaybackBoxes())
        box.second->setChecked(r.playbackButtons.contains(box.first));
}

// The lists are rebuilt from nothing, in the order of the box lists. With snapshot, record and tag
// ticked for playback, the result is 2, 11, 8. An id that has no box is dropped.
void ToolbarConfig::ReadForm(void* record)
{
    Dorn::ToolbarOption& r = record ? *static_cast<Dorn::ToolbarOption*>(record) : *Stored();
    r.showToolbar = Ui()->showonstartup->isChecked();
    r.liveButtons.clear();
    for (const auto& box : LiveBoxes())
        if (box.second->isChecked())
            r.liveButtons.append(box.first);
    r.playbackButtons.clear();
    for (const auto& box : PlaybackBoxes())
        if (box.second->isChecked())
            r.playbackButtons.append(box.first);
}

int ToolbarConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int ToolbarConfig::Save()
{
    ReadForm(nullptr);
    const int result = SaveRecord();
    // Refills the boxes from the record just written, also when saving it failed.
    ShowPage();
    Commit();
    return result;
}

void ToolbarConfig::Restore()
{
    Stored()->reset(true);
    FillForm(nullptr);
}

void ToolbarConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    // A scratch record, so that the comparison leaves the stored one untouched.
    Dorn::ToolbarOption shown;
    ReadForm(&shown);
    // In order: a stored 8, 2 reads back from the boxes as 2, 8 and counts as a change.
    if (shown.liveButtons != Stored()->liveButtons || shown.playbackButtons != Stored()->playbackButtons)
        WarnUnsaved("K2250_ToolBar");
}
