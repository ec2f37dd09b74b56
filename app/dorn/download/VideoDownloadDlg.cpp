#include "VideoDownloadDlg.h"

#include "DownloadDlgSupport.h"
#include "IVMSDataVID.h"
#include "VideoDownloadModel.h"
#include "ui_VideoDownloadDlg.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/TableHeaderView.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

VideoDownloadDlg::VideoDownloadDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), ui(new Ui::VideoDownloadDlg)
{
    ui->setupUi(GetMainWidget());
    m_table = ui->tableView;
    m_mp4 = ui->rbtnMp4;
    m_dav = ui->rbtnDav;
    m_avi = ui->rbtnAvi;
    m_encrypt = ui->chkVideoEncryption;
    m_password = ui->editVideoEncryptionPassword;
    m_password->setValidator(DownloadDlgSupport::CreatePasswordValidator(m_password));

    m_model = new VideoDownloadModel(this);
    m_header = DownloadDlgSupport::SetupTable(m_table, m_model, this, {40, 120, 150, 150, 150, 120, 120});
    SetDefaultButton(3);
    if (QPushButton* confirm = GetDefaultButton(0))
        confirm->setText(tr("K0069_strDownLoad"));
    SetTitle(tr("K10552_DownloadRecording"));

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_mp4);
    group->addButton(m_dav);
    group->addButton(m_avi);
    m_mp4->setChecked(true);

    const bool on = DownloadDlgSupport::VideoEncryptionOn();
    m_encrypt->setVisible(on);
    // Hidden, the edit keeps its place in the row only where it can appear at all.
    QSizePolicy keep = m_password->sizePolicy();
    keep.setRetainSizeWhenHidden(on);
    m_password->setSizePolicy(keep);
    m_password->hide();
    connect(m_encrypt, &QCheckBox::toggled, this, [this, on](bool checked) {
        m_password->setVisible(on && checked);
        if (!checked)
            m_password->clear();
    });
    setFixedSize(844, 486);
}

VideoDownloadDlg::~VideoDownloadDlg() = default;

void VideoDownloadDlg::SetFileList(const CKelFileDescList* files, const QString& channelName, int source)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; files && i < files->GetCount(); ++i) {
        auto row = KelRefPtr<IVMSDataVID>::Adopt(IVMSDataVID::CreateObject(*files->GetAt(i), channelName, source));
        list->Add(row.Get());
    }
    m_model->SetupModelData(list.Get());
    m_header->setChecked(0);
    DownloadDlgSupport::FitColumns(m_table, {40, 120, 150, 150, 150, 120, 120});
}

void VideoDownloadDlg::GetSelectedFiles(CKelFileDescList* out, int* format, bool* encrypt, QString* password) const
{
    if (!out)
        return;
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        if (!m_model->IsRowChecked(r))
            continue;
        if (const auto* row = dynamic_cast<const IVMSDataVID*>(m_model->GetRowData(r)))
            out->Add(new CKelFileDesc(row->GetDesc()));
    }
    if (format)
        *format = m_dav->isChecked() ? FormatDav : m_avi->isChecked() ? FormatAvi : FormatMp4;
    const bool on = !m_encrypt->isHidden() && m_encrypt->isChecked();
    if (encrypt)
        *encrypt = on;
    if (password)
        *password = on ? m_password->text() : QString();
}

void VideoDownloadDlg::OnConfirm()
{
    if (!m_encrypt->isHidden() && m_encrypt->isChecked() && m_password->text().isEmpty()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K11990_EncryptRecording_PasswordCannotEmpty"));
        m_password->setFocus();
        return;
    }
    INFRA::FrameLessDialog::OnConfirm();
}

void VideoDownloadDlg::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
    // The skin's fonts are known once the dialog is shown.
    DownloadDlgSupport::FitColumns(m_table, {40, 120, 150, 150, 150, 120, 120});
}
