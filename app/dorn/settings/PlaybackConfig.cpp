/*
 * Moves the client's playback options between the stored record and the controls of a form owned
 * by the settings window. The constructor takes the pointer to the stored record and fills the
 * format and speed boxes, whose item data the later steps look up. FillForm and ReadForm are the
 * two directions, and in both a null record means the stored one. Restore resets that record and
 * shows it again, while CheckLeave reads the form into a scratch record and compares it with the
 * stored one.
 */
#include "PlaybackConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include <SightInfra/DornConfiguration.h>
#include <SightInfra/LineEditByLimit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>

namespace {

// Event playback seconds by list index.
constexpr int EventSeconds[8] = {1, 5, 10, 30, 60, 90, 1800, 3600};

void SelectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    // A value no item carries keeps the box's choice.
    if (i >= 0)
        box->setCurrentIndex(i);
}

// Empty text, letters or a number too large for an int all give 0, because toInt then clears ok.
int Number(const QLineEdit* edit)
{
    bool ok = false;
    const int n = edit->text().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

PlaybackConfig::PlaybackConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_option = &DornConfiguration::GetDornConfig()->GetPlaybackOption();
    Ui_SysConfig* ui = Ui();
    // The boxes are as wide as their longest text, also once their texts are set after a first show.
    for (QComboBox* box : {ui->mergerate, ui->wheresearch, ui->priorplay}) {
        box->setView(new QListView(box));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // A hidden control still holds its value, so FillForm loads these too and ReadForm reads them
    // back. Dropping one from FillForm alone would let ReadForm overwrite the stored option with
    // whatever the control happened to hold.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lFileCodeMode, ui->mergerate, ui->lblrecordfmt,
                                                      ui->cbRecordFmt, ui->lEventPlaybackTime, ui->priorplay,
                                                      ui->lPriorityPlayback, ui->orvopriority,
                                                      ui->lIntelligentVideoPlayback, ui->smartrecord})
        w->hide();
    // The item data is the stored format, not the position: mp4 sits at position 0 but is stored
    // as 3. Clearing first leaves only items that carry such data.
    ui->cbRecordFmt->clear();
    ui->cbRecordFmt->addItem(QStringLiteral("mp4"), 3);
    ui->cbRecordFmt->addItem(QStringLiteral("dav"), 1);
    ui->cbRecordFmt->addItem(QStringLiteral("avi"), 2);
    for (int speed : {8, 4, 2, 1})
        ui->cbNonConcernSpeed->addItem(QString::number(speed), speed);
    for (int speed : {1, 2, 4, 8})
        ui->cbConcernSpeed->addItem(QString::number(speed), speed);
    ui->cbNonConcernSpeed->setCurrentIndex(0);
    ui->cbConcernSpeed->setCurrentIndex(0);
    ui->leditAdvance->setRange(0, 600);
    ui->leditDelay->setRange(0, 600);
    ui->lWindowPreview->hide();
    ui->offpreview->hide();
}

Ui_SysConfig* PlaybackConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::PlaybackOption* PlaybackConfig::Stored() const
{
    return static_cast<Dorn::PlaybackOption*>(m_option);
}

void PlaybackConfig::ShowPage()
{
    // The cast picks the untyped overload; a bare nullptr would fit both FillForm forms equally
    // well and not compile.
    FillForm(static_cast<const void*>(nullptr));
}

void PlaybackConfig::FillForm(const void* record)
{
    const Dorn::PlaybackOption& r = record ? *static_cast<const Dorn::PlaybackOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    ui->mergerate->setCurrentIndex(r.mergeMode);
    ui->wheresearch->setCurrentIndex(r.playbackSource);
    // Only the first seven entries are searched, and position 7 doubles as the fallback. A stored
    // 90 gives position 5, while a value outside the table, such as 45, gives 7 and is read back
    // by ReadForm as 3600.
    int prior = 7;
    for (int i = 0; i < 7; ++i)
        if (EventSeconds[i] == r.eventPlaySeconds) {
            prior = i;
            break;
        }
    ui->priorplay->setCurrentIndex(prior);
    ui->orvopriority->setChecked(r.recorderPriority);
    ui->offpreview->setChecked(r.previewOffDuringPlayback);
    ui->smartrecord->setChecked(r.smartRecordPlayback);
    SelectData(ui->cbRecordFmt, r.recordFormat);
    ui->cbxSkipNonfocus->setChecked(r.skipNonFocus);
    SelectData(ui->cbNonConcernSpeed, r.nonFocusSpeed);
    SelectData(ui->cbConcernSpeed, r.focusSpeed);
    ui->leditAdvance->setText(QString::number(r.leadSeconds));
    ui->leditDelay->setText(QString::number(r.lagSeconds));
}

void PlaybackConfig::ReadForm(void* record)
{
    Dorn::PlaybackOption& r = record ? *static_cast<Dorn::PlaybackOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    // A box without a choice reports index -1, which the bound turns into 0; the bound on the
    // event time below likewise keeps the table index within 0 to 7.
    r.mergeMode = qBound(0, ui->mergerate->currentIndex(), 2);
    r.playbackSource = ui->wheresearch->currentIndex() != 0 ? 1 : 0;
    r.eventPlaySeconds = EventSeconds[qBound(0, ui->priorplay->currentIndex(), 7)];
    r.recorderPriority = ui->orvopriority->isChecked();
    r.previewOffDuringPlayback = ui->offpreview->isChecked();
    r.smartRecordPlayback = ui->smartrecord->isChecked();
    r.skipNonFocus = ui->cbxSkipNonfocus->isChecked();
    r.recordFormat = ui->cbRecordFmt->currentData().toInt();
    r.nonFocusSpeed = ui->cbNonConcernSpeed->currentData().toInt();
    r.focusSpeed = ui->cbConcernSpeed->currentData().toInt();
    r.leadSeconds = Number(ui->leditAdvance);
    r.lagSeconds = Number(ui->leditDelay);
}

int PlaybackConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int PlaybackConfig::Save()
{
    return SaveSequence();
}

void PlaybackConfig::Restore()
{
    // The reset has to come before the fill, since FillForm with null shows the stored record as
    // it is at that moment.
    Stored()->reset(true);
    FillForm(static_cast<const void*>(nullptr));
    Commit();
}

void PlaybackConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    // Reading into a local record leaves the stored options untouched, so asking about unsaved
    // changes never applies them.
    Dorn::PlaybackOption shown;
    ReadForm(&shown);
    const Dorn::PlaybackOption& s = *Stored();
    if (shown.mergeMode != s.mergeMode || shown.playbackSource != s.playbackSource ||
        shown.eventPlaySeconds != s.eventPlaySeconds || shown.recorderPriority != s.recorderPriority ||
        shown.previewOffDuringPlayback != s.previewOffDuringPlayback ||
        shown.smartRecordPlayback != s.smartRecordPlayback)
        WarnUnsaved("K6861_PlaybackConfig");
}

void PlaybackConfig::setSearchLocation(int index)
{
    // Changes only the control; the stored option follows when ReadForm next runs on the stored
    // record.
    Ui()->wheresearch->setCurrentIndex(index);
}
