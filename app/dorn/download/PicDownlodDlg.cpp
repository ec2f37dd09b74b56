#include "PicDownlodDlg.h"

#include "DownloadDlgSupport.h"
#include "IVMSDataPIC.h"
#include "PicDownloadModel.h"
#include "ui_PicDownlodDlg.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/TableHeaderView.h>

#include <QPushButton>
#include <QTableView>

PicDownlodDlg::PicDownlodDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), ui(new Ui::PicDownloadDlg)
{
    ui->setupUi(GetMainWidget());
    m_table = ui->tableView;

    m_model = new PicDownloadModel(this);
    m_header = DownloadDlgSupport::SetupTable(m_table, m_model, this, {40, 180, 180, 180, 180});
    SetDefaultButton(3);
    if (QPushButton* confirm = GetDefaultButton(0))
        confirm->setText(tr("K0069_strDownLoad"));
    SetTitle(tr("K10553_DownloadPictures"));
    setFixedSize(844, 486);
}

PicDownlodDlg::~PicDownlodDlg() = default;

void PicDownlodDlg::SetFileMap(const PicChannelMap& map)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const CKelFileDescList* files = it->files;
        for (int i = 0; files && i < files->GetCount(); ++i) {
            auto row = KelRefPtr<IVMSDataPIC>::Adopt(IVMSDataPIC::CreateObject(*files->GetAt(i), it.key(), it->name));
            list->Add(row.Get());
        }
    }
    m_model->SetupModelData(list.Get());
    m_header->setChecked(0);
    DownloadDlgSupport::FitColumns(m_table, {40, 180, 180, 180, 180});
}

void PicDownlodDlg::GetSelectedFiles(PicChannelMap& map) const
{
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        if (!m_model->IsRowChecked(r))
            continue;
        const auto* row = dynamic_cast<const IVMSDataPIC*>(m_model->GetRowData(r));
        if (!row)
            continue;
        PicChannelGroup& group = map[row->GetChannelKey()];
        if (!group.files)
            group.files = new CKelFileDescList(true);
        group.files->Add(new CKelFileDesc(row->GetDesc()));
    }
}

void PicDownlodDlg::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
    // The skin's fonts are known once the dialog is shown.
    DownloadDlgSupport::FitColumns(m_table, {40, 180, 180, 180, 180});
}
