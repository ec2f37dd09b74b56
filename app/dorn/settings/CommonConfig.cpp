#include "CommonConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

CommonConfig::CommonConfig(int pageId, SysConfig* owner) : SysConfigPage(pageId, owner)
{
    m_option = &DornConfiguration::GetDornConfig()->GetCommonOption();
    Ui_SysConfig* ui = Ui();
    ui->lLogExistTime->hide();
    ui->keeplogtime->hide();
    ui->restorelast->setChecked(false);
    ui->cbxpreview->hide();
}

Ui_SysConfig* CommonConfig::Ui() const
{
    return GetOwner()->Form();
}

Dorn::CommonOption* CommonConfig::Stored() const
{
    return static_cast<Dorn::CommonOption*>(m_option);
}

void CommonConfig::ShowPage()
{
    FillForm(nullptr);
}

void CommonConfig::FillForm(const void* record)
{
    const Dorn::CommonOption& r = record ? *static_cast<const Dorn::CommonOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    ui->keeplogtime->setCurrentIndex(qBound(1, r.logKeepDays, 7) - 1);
    ui->restorelast->setChecked(r.startWithLastState);
    // The entry follows the record (it may have been removed outside the client), and the box
    // shows what is really there.
    ui->runstartup->setChecked(r.startWithSystem);
    VMSUtility::AutoRunWithSystem(r.startWithSystem);
    ui->runstartup->setChecked(VMSUtility::AutoRunWithSystem());
    ui->openfullscreen->setChecked(r.autoFullScreen);
    ui->verifypwd->setChecked(r.verifyOnExit);
}

void CommonConfig::ReadForm(void* record)
{
    Dorn::CommonOption& r = record ? *static_cast<Dorn::CommonOption*>(record) : *Stored();
    Ui_SysConfig* ui = Ui();
    const int index = ui->keeplogtime->currentIndex();
    r.logKeepDays = index > 5 ? 7 : qMax(0, index) + 1;
    r.startWithLastState = ui->restorelast->isChecked();
    r.startWithSystem = ui->runstartup->isChecked();
    r.autoFullScreen = ui->openfullscreen->isChecked();
    r.verifyOnExit = ui->verifypwd->isChecked();
    // Also during the leave check: the refill that follows it puts the entry back to the record.
    VMSUtility::AutoRunWithSystem(r.startWithSystem);
}

int CommonConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int CommonConfig::Save()
{
    return SaveSequence();
}

void CommonConfig::Restore()
{
    Stored()->reset(true);
    FillForm(nullptr);
}

void CommonConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    Dorn::CommonOption shown;
    ReadForm(&shown);
    const Dorn::CommonOption& s = *Stored();
    // Start with the system is not compared: the box always shows the entry as it is.
    if (shown.logKeepDays != s.logKeepDays || shown.startWithLastState != s.startWithLastState ||
        shown.autoFullScreen != s.autoFullScreen || shown.verifyOnExit != s.verifyOnExit)
        WarnUnsaved("K2002_Base");
}

void CommonConfig::OnFullscreenPreview()
{
    if (Stored())
        Stored()->autoFullScreen = Ui()->openfullscreen->isChecked();
}
