#include "VideoClippingDlg.h"

#include "DownloadDlgSupport.h"

#include <KelBase/CKelTime.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PasswordEdit.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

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

VideoClippingDlg::VideoClippingDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* main = GetMainWidget();
    main->setObjectName(QStringLiteral("VideoClippingDlg"));
    auto* outer = new QVBoxLayout(main);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(9);
    grid->setVerticalSpacing(30);
    auto label = [main](const char* name, const QString& text) {
        auto* l = new QLabel(text, main);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_name = new QLineEdit(main);
    m_name->setObjectName(QStringLiteral("leditName"));
    m_name->setReadOnly(true);
    m_start = new QTimeEdit(main);
    m_start->setObjectName(QStringLiteral("tEditS"));
    m_start->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_end = new QTimeEdit(main);
    m_end->setObjectName(QStringLiteral("tEditE"));
    m_end->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    m_format = new QComboBox(main);
    m_format->setObjectName(QStringLiteral("comboBox"));
    m_format->addItem(QStringLiteral("mp4"), 3);
    m_format->addItem(QStringLiteral("avi"), 2);
    m_format->addItem(QStringLiteral("dav"), 1);
    m_encryptLabel = label("labVideoEncryption", tr("K11958_EncryptRecording"));
    m_encrypt = new QCheckBox(main);
    m_encrypt->setObjectName(QStringLiteral("chkVideoEncryption"));
    m_passwordLabel = label("labVideoEncryptionPassword", tr("K0005_Password"));
    m_password = new INFRA::PasswordEdit(main);
    m_password->setObjectName(QStringLiteral("editVideoEncryptionPassword"));
    m_password->setMaxLength(32);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setValidator(DownloadDlgSupport::CreatePasswordValidator(m_password));

    grid->addWidget(label("labChanel", tr("Video Channel")), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(label("labTimeS", tr("Start Time")), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(label("labTimeE", tr("End Time")), 2, 0);
    grid->addWidget(m_end, 2, 1);
    grid->addWidget(label("labFormat", tr("File Format")), 3, 0);
    grid->addWidget(m_format, 3, 1);
    grid->addWidget(m_encryptLabel, 4, 0);
    grid->addWidget(m_encrypt, 4, 1);
    grid->addWidget(m_passwordLabel, 5, 0);
    grid->addWidget(m_password, 5, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    auto* line = new QFrame(main);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);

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
