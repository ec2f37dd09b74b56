#include "VideoClippingDlg.h"

#include "DownloadDlgSupport.h"
#include "ui_VideoClippingDlg.h"

#include <KelBase/CKelTime.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PasswordEdit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace {

void SetTimeOfDay(CKelTime* t, const QTime& day)
{
    if (!t)
        return;
    t->SetHour(day.hour());
    t->SetMinute(day.minute());
    t->SetSecond(day.second());
}

} // namespace

VideoClippingDlg::VideoClippingDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), ui(new Ui::VideoClippingDlg)
{
    ui->setupUi(GetMainWidget());
    m_name = ui->leditName;
    m_start = ui->tEditS;
    m_end = ui->tEditE;
    m_format = ui->comboBox;
    m_format->addItem(QStringLiteral("mp4"), 3);
    m_format->addItem(QStringLiteral("avi"), 2);
    m_format->addItem(QStringLiteral("dav"), 1);
    m_encryptLabel = ui->labVideoEncryption;
    m_encrypt = ui->chkVideoEncryption;
    m_passwordLabel = ui->labVideoEncryptionPassword;
    m_password = ui->editVideoEncryptionPassword;
    m_password->setValidator(DownloadDlgSupport::CreatePasswordValidator(m_password));

    const bool on = DownloadDlgSupport::VideoEncryptionOn();
    for (QWidget* w : {static_cast<QWidget*>(m_encryptLabel), static_cast<QWidget*>(m_encrypt),
                       static_cast<QWidget*>(m_passwordLabel), static_cast<QWidget*>(m_password)})
        w->setVisible(on);
    m_password->setEnabled(false);
    connect(m_encrypt, &QCheckBox::toggled, this, [this, on](bool checked) {
        m_password->setEnabled(on && checked);
        if (!checked)
            m_password->clear();
    });
    SetDefaultButton(3);
    SetTitle(tr("K10551_Clip"));
    setFixedSize(425, 430);
}

VideoClippingDlg::~VideoClippingDlg() = default;

void VideoClippingDlg::SetClipInfo(const QString& channelName, const CKelTime* start, const CKelTime* end)
{
    m_name->setText(channelName);
    if (start)
        m_start->setTime(QTime(start->GetHour(), start->GetMinute(), start->GetSecond()));
    if (end)
        m_end->setTime(QTime(end->GetHour(), end->GetMinute(), end->GetSecond()));
    m_format->setCurrentIndex(0);
}

void VideoClippingDlg::GetClipParams(CKelTime* start, CKelTime* end, int* format, bool* encrypt, QString* password) const
{
    SetTimeOfDay(start, m_start->time());
    SetTimeOfDay(end, m_end->time());
    if (format)
        *format = m_format->currentData().toInt();
    const bool on = !m_encrypt->isHidden() && m_encrypt->isChecked();
    if (encrypt)
        *encrypt = on;
    if (password)
        *password = on ? m_password->text() : QString();
}

void VideoClippingDlg::OnConfirm()
{
    if (!m_encrypt->isHidden() && m_encrypt->isChecked() && m_password->text().isEmpty()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K11990_EncryptRecording_PasswordCannotEmpty"));
        m_password->setFocus();
        return;
    }
    INFRA::FrameLessDialog::OnConfirm();
}
