#include "PlaybackConfig.h"

#include "SysConfigPage.h"

#include <SightInfra/DornConfiguration.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

Dorn::PlaybackOption& Stored()
{
    return DornConfiguration::GetDornConfig()->GetPlaybackOption();
}

void SelectData(QComboBox* box, int value)
{
    const int i = box->findData(value);
    // A value no item carries keeps the box's choice.
    if (i >= 0)
        box->setCurrentIndex(i);
}

int Number(const QLineEdit* edit)
{
    bool ok = false;
    const int n = edit->text().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

PlaybackConfig::PlaybackConfig(QWidget* parent)
    : QWidget(parent)
    , m_where(new QComboBox(this))
    , m_skip(new QCheckBox(this))
    , m_nonFocus(new QComboBox(this))
    , m_focus(new QComboBox(this))
    , m_advance(new QLineEdit(this))
    , m_delay(new QLineEdit(this))
{
    setObjectName(QStringLiteral("PlaybackConfig"));
    m_where->setObjectName(QStringLiteral("wheresearch"));
    m_skip->setObjectName(QStringLiteral("cbxSkipNonfocus"));
    m_nonFocus->setObjectName(QStringLiteral("cbNonConcernSpeed"));
    m_focus->setObjectName(QStringLiteral("cbConcernSpeed"));
    m_advance->setObjectName(QStringLiteral("leditAdvance"));
    m_delay->setObjectName(QStringLiteral("leditDelay"));
    m_where->setView(new QListView(m_where));
    m_where->addItem(tr("K0506_DevTypeOrvo"));
    m_where->addItem(tr("K3510_Device"));
    for (int speed : {8, 4, 2, 1})
        m_nonFocus->addItem(QString::number(speed), speed);
    for (int speed : {1, 2, 4, 8})
        m_focus->addItem(QString::number(speed), speed);
    m_nonFocus->setCurrentIndex(0);
    m_focus->setCurrentIndex(0);
    for (QLineEdit* e : {m_advance, m_delay})
        e->setValidator(new QIntValidator(0, 600, e));
    m_where->setCurrentIndex(0);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(20, 23, 20, 20);
    form->addRow(tr("K10517_Playback Source"), m_where);
    form->addRow(tr("K3366_SkipNonFocusVideo"), m_skip);
    form->addRow(tr("K3367_NonConcernedVideoSpeed"), m_nonFocus);
    form->addRow(tr("K3368_ConcernedVideoSpeed"), m_focus);
    form->addRow(tr("K3369_PrePlayInAdvance"), m_advance);
    form->addRow(tr("K3370_PrePlayDelay"), m_delay);
    FillForm();
}

void PlaybackConfig::FillForm(const Dorn::PlaybackOption* record)
{
    const Dorn::PlaybackOption& r = record ? *record : Stored();
    m_where->setCurrentIndex(r.playbackSource == 0 ? 0 : 1);
    m_skip->setChecked(r.skipNonFocus);
    SelectData(m_nonFocus, r.nonFocusSpeed);
    SelectData(m_focus, r.focusSpeed);
    m_advance->setText(QString::number(r.leadSeconds));
    m_delay->setText(QString::number(r.lagSeconds));
}

void PlaybackConfig::ReadForm(Dorn::PlaybackOption* record) const
{
    Dorn::PlaybackOption& r = record ? *record : Stored();
    r.playbackSource = m_where->currentIndex() != 0 ? 1 : 0;
    r.skipNonFocus = m_skip->isChecked();
    r.nonFocusSpeed = m_nonFocus->currentData().toInt();
    r.focusSpeed = m_focus->currentData().toInt();
    r.leadSeconds = Number(m_advance);
    r.lagSeconds = Number(m_delay);
}

int PlaybackConfig::Save()
{
    ReadForm();
    if (Stored().save() != 0)
        return -1;
    SysConfigPage::NotifyConfigChanged(PageId);
    emit sigSaved();
    return 0;
}

void PlaybackConfig::Restore()
{
    Stored().reset(true);
    FillForm();
    SysConfigPage::NotifyConfigChanged(PageId);
}

void PlaybackConfig::setSearchLocation(int index)
{
    m_where->setCurrentIndex(index);
}
