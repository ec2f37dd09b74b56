#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <memory>

class CKelFileDescList;
class QCheckBox;
class QRadioButton;
class QTableView;
class VideoDownloadModel;

namespace Ui {
class VideoDownloadDlg;
}
namespace INFRA {
class PasswordEdit;
class TableHeaderView;
}

// Picks recordings of a playback cell for download: a checked table, the file format and an
// optional archive password.
class VideoDownloadDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    enum Format { FormatDav = 1, FormatAvi = 2, FormatMp4 = 3 };

    explicit VideoDownloadDlg(QWidget* parent = nullptr);
    ~VideoDownloadDlg() override;

    // Null: an empty table. source: IVMSDataVID source bits of every row.
    void SetFileList(const CKelFileDescList* files, const QString& channelName, int source);
    // Copies of the checked rows' descriptors, in table order; null out writes nothing.
    void GetSelectedFiles(CKelFileDescList* out, int* format, bool* encrypt, QString* password) const;

    QTableView* Table() const { return m_table; }
    VideoDownloadModel* Model() const { return m_model; }

public slots:
    void OnConfirm() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::VideoDownloadDlg> ui;
    QTableView* m_table;
    VideoDownloadModel* m_model;
    INFRA::TableHeaderView* m_header;
    QRadioButton* m_mp4;
    QRadioButton* m_dav;
    QRadioButton* m_avi;
    QCheckBox* m_encrypt;
    INFRA::PasswordEdit* m_password;
};
