/*
 * Binds the video page's controls to the stored video options. The constructor fills some of the
 * boxes and sets the limits, FillForm shows a record and ReadForm turns the controls back into
 * one, so the two must stay exact inverses of each other. Some boxes map by item data, others by
 * index with an offset, which ties the item lists built in the constructor to the arithmetic in
 * both routines. Save and CheckLeave read the form into a scratch record first and compare it with
 * the stored one.
 */
#include "VideoConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include <SightInfra/ComboBox.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/AutoFitButton.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QSpinBox>

namespace {

void SelectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    // A value no item carries keeps the box's choice.
    if (i >= 0)
        box->setCurrentIndex(i);
}

// A list index that the box holds: a stored value out of range picks the nearest item rather
// than leaving the box empty (which would read back as nonsense).
void SelectIndex(QComboBox* box, int index)
{
    // With 9 items, an index of 12 selects 8 and an index of -1 selects 0. An empty box is left
    // alone, as it has no valid index to clamp to.
    if (box->count() > 0)
        box->setCurrentIndex(qBound(0, index, box->count() - 1));
}

// The field's number kept to the range its limit shows; text that is no number gives low.
int Number(const QLineEdit* edit, int low, int high)
{
    // For limits 5 and 60, "90" gives 60, "3" gives 5, and an empty field gives 5. The check
    // matters because a line edit can hold an unfinished number while the operator is typing.
    bool ok = false;
    const int n = edit->text().toInt(&ok);
    return ok ? qBound(low, n, high) : low;
}

} // namespace

VideoConfig::VideoConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_option = &DornConfiguration::GetDornConfig()->GetVideoOption();
    Ui_SysConfig* ui = Ui();
    ui->framerate->setRange(1, 144);
    for (QComboBox* box : {static_cast<QComboBox*>(ui->picfmt), static_cast<QComboBox*>(ui->videoratio),
                           static_cast<QComboBox*>(ui->quality)})
        box->setView(new QListView(box));
    // Quality and frame rate are disabled here and hidden below, yet FillForm and ReadForm still
    // handle them, so the stored values pass through a save instead of being lost.
    ui->quality->setEnabled(false);
    ui->framerate->setEnabled(false);
    ui->harddecoder->clear();
    // The item data is the value that goes into the record.
    ui->harddecoder->addItem(QObject::tr("K9110_SoftDecoder"), 0);
    ui->harddecoder->addItem(QObject::tr("K9109_HardDecoder"), 1);
    ui->cbxrecfmt->clear();
    // Here position and stored value differ: mp4 comes first but is stored as 3. Items can be
    // reordered freely as long as each keeps its number.
    ui->cbxrecfmt->addItem(QStringLiteral("mp4"), 3);
    ui->cbxrecfmt->addItem(QStringLiteral("dav"), 1);
    ui->cbxrecfmt->addItem(QStringLiteral("avi"), 2);
    ui->editrecfileduration->setRange(5, 60);
    ui->labeltimerange->setText(QStringLiteral("5~60"));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lPlaybackPerformance, ui->quality, ui->framerate,
                                                      ui->lFramerate})
        w->hide();
    ui->playmode->setView(new QListView(ui->playmode));
    ui->playdelay->setRange(5, 50);
    ui->label_warn->setPixmap(QPixmap(QStringLiteral(":res/default/image/common/tip.png")));
    ui->label_warn->setToolTip(QObject::tr("K9376_PlayMode_Note"));
    ui->label_warn->setStyleSheet(QStringLiteral("QToolTip { border: none; }"));
    ui->snapshotInterval->clear();
    // Index 0 stands for 1, so the stored interval is the index plus 1.
    for (int i = 1; i <= 10; ++i)
        ui->snapshotInterval->addItem(QString::number(i));
    ui->snapshots->clear();
    // This list starts at 2, so the stored count is the index plus 2: a count of 5 sits at index
    // 3.
    for (int i = 2; i <= 10; ++i)
        ui->snapshots->addItem(QString::number(i));
    connect(ui->playmode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &VideoConfig::OnPlayModeChanged);
    connect(ui->playdelay, &QLineEdit::textChanged, this, &VideoConfig::OnPlayDelayChanged);
    // The signal comes only when the index changes, so the first state of the delay controls has
    // to be set by hand.
    OnPlayModeChanged(ui->playmode->currentIndex());
}

Ui_SysConfig* VideoConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::VideoOption* VideoConfig::Stored() const
{
    return static_cast<Dorn::VideoOption*>(m_option);
}

void VideoConfig::ShowPage()
{
    FillForm(static_cast<const void*>(nullptr));
}

void VideoConfig::FillForm(const void* record)
{
    const Dorn::VideoOption& r = record ? *static_cast<const Dorn::VideoOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    SelectIndex(ui->picfmt, r.pictureFormat);
    SelectIndex(ui->videoratio, r.displayScale);
    SelectIndex(ui->quality, r.playQuality);
    ui->framerate->setValue(r.frameRate);
    ui->editrecfileduration->setText(QString::number(r.recordFileMinutes));
    SelectData(ui->harddecoder, r.hardDecoder);
    ui->smartreg->setChecked(r.showSmartRules);
    // Mode 1 is the first item and any other value shows as the second, which ReadForm writes back
    // as 2.
    ui->playmode->setCurrentIndex(r.playMode == 1 ? 0 : 1);
    // Also when the index did not change: the rows follow the stored mode.
    OnPlayModeChanged(ui->playmode->currentIndex());
    ui->playdelay->setText(QString::number(r.playDelay));
    SelectData(ui->cbxrecfmt, r.recordFormat);
    // Undoes the offsets of the two lists: an interval of 4 selects index 3. A stored 0 gives -1,
    // which SelectIndex moves to the first item.
    SelectIndex(ui->snapshotInterval, r.snapshotInterval - 1);
    SelectIndex(ui->snapshots, r.snapshotCount - 2);
    // A dewarped fisheye view has no smart rules to show, whatever is stored.
    if (m_dewarpActive)
        ui->smartreg->setChecked(false);
}

void VideoConfig::ReadForm(void* record)
{
    Dorn::VideoOption& r = record ? *static_cast<Dorn::VideoOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    // The box is reduced to two values: any index other than 0, including the -1 of a box without
    // a choice, is stored as 1.
    r.pictureFormat = ui->picfmt->currentIndex() != 0 ? 1 : 0;
    // The clamp turns the -1 of a box without a choice into 0.
    r.displayScale = qBound(0, ui->videoratio->currentIndex(), 4);
    r.playQuality = qBound(0, ui->quality->currentIndex(), 2);
    r.frameRate = ui->framerate->value();
    r.recordFileMinutes = Number(ui->editrecfileduration, 5, 60);
    // With no current item the data is invalid and converts to 0, the software decoder.
    r.hardDecoder = ui->harddecoder->currentData().toInt();
    r.showSmartRules = ui->smartreg->isChecked();
    r.recordFormat = ui->cbxrecfmt->currentData().toInt();
    r.playMode = ui->playmode->currentIndex() != 0 ? 2 : 1;
    r.playDelay = Number(ui->playdelay, 5, 50);
    // qMax covers an index of -1, so the interval is never below 1 and the count on the next line
    // never below 2.
    r.snapshotInterval = qMax(0, ui->snapshotInterval->currentIndex()) + 1;
    r.snapshotCount = qMax(0, ui->snapshots->currentIndex()) + 2;
}

int VideoConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int VideoConfig::Save()
{
    // The decoder check has to come before SaveSequence, which overwrites the stored record with
    // the form's values; afterwards the two would always match. The notice does not hold up the
    // save.
    Dorn::VideoOption shown;
    ReadForm(&shown);
    if (shown.hardDecoder != Stored()->hardDecoder)
        INFRA::NotifierManager::instance()->notify(QString(), QObject::tr("K9124_DecoderChangeTip"), 1,
                                                   QStringLiteral("#"));
    return SaveSequence();
}

void VideoConfig::Restore()
{
    Stored()->reset(true);
    FillForm(static_cast<const void*>(nullptr));
}

void VideoConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    Dorn::VideoOption shown;
    // Both sides are compared after the clamping of ReadForm, so a stored value outside a
    // control's range counts as a change even if the operator touched nothing.
    ReadForm(&shown);
    const Dorn::VideoOption& s = *Stored();
    // While a dewarped view holds smart rules off, that is no edit of the operator's.
    const bool smartDiffers = !m_dewarpActive && shown.showSmartRules != s.showSmartRules;
    if (shown.pictureFormat != s.pictureFormat || shown.displayScale != s.displayScale ||
        shown.playQuality != s.playQuality || shown.frameRate != s.frameRate ||
        shown.recordFileMinutes != s.recordFileMinutes || shown.hardDecoder != s.hardDecoder || smartDiffers ||
        shown.playMode != s.playMode || shown.playDelay != s.playDelay)
        WarnUnsaved("K6860_VideoSetting");
}

// The flag outlasts this call: FillForm consults it to keep the smart rules box unticked on later
// refills, and CheckLeave to leave that box out of its comparison. The display scale is only
// disabled and keeps its choice.
void VideoConfig::SetDewarpActive(bool active)
{
    m_dewarpActive = active;
    Ui_SysConfig* ui = Ui();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lDisplayScale, ui->videoratio, ui->lIntelligentRuleDisplay,
                                                      ui->smartreg})
        w->setEnabled(!active);
    if (active)
        ui->smartreg->setChecked(false);
}

void VideoConfig::OnPlayModeChanged(int index)
{
    Ui_SysConfig* ui = Ui();
    // Index 1 is the mode stored as 2, the one for which the delay field, its hint and the warning
    // icon are shown. Hiding the field does not clear it, so ReadForm still stores its number in
    // the other mode.
    const bool fluent = index == 1;
    ui->playdelay->setVisible(fluent);
    ui->lDelayTips->setVisible(fluent);
    ui->label_warn->setVisible(fluent);
}

void VideoConfig::OnPlayDelayChanged(QString) {}
