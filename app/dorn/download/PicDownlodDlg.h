#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QMap>

#include <memory>
#include <QString>

class CKelFileDescList;
class PicDownloadModel;
class QTableView;

namespace Ui {
class PicDownloadDlg;
}
namespace INFRA {
class TableHeaderView;
}

// The pictures of one channel: the list (owning its descriptors, the owner's to delete) and
// the channel's name.
struct PicChannelGroup
{
    CKelFileDescList* files = nullptr;
    QString name;
};
using PicChannelMap = QMap<int, PicChannelGroup>;

// Picks pictures of a picture cell's channels for download; the checked ones come back grouped
// per channel key.
class PicDownlodDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PicDownlodDlg(QWidget* parent = nullptr);
    ~PicDownlodDlg() override;

    void SetFileMap(const PicChannelMap& map);
    // Groups missing from map are added; a group without a list gets a new owning one.
    void GetSelectedFiles(PicChannelMap& map) const;

    QTableView* Table() const { return m_table; }
    PicDownloadModel* Model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::PicDownloadDlg> ui;
    QTableView* m_table;
    PicDownloadModel* m_model;
    INFRA::TableHeaderView* m_header;
};
