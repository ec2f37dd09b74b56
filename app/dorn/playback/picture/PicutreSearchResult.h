#pragma once

// The result view of the picture search page: the operator picks one group and one channel of
// the last search; the table lists that channel's pictures (row data in roles 256-264 of column
// 0, the play mark in role 265 of column 1). Selected rows become picture records for the slide
// show, or are saved as files: one download job per device, each with that device's folder, key
// and credentials, and only where the operator holds the download right for the channel. The
// jobs run on a thread the view owns; it ends with the view, or when a download stalls.

#include "PictureDownload.h"
#include "VMSMediaSearch.h"

#include <QSet>
#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

class QComboBox;
class QStandardItem;
class QStandardItemModel;
class QPushButton;
namespace INFRA {
class TableView;
}

class PicutreSearchResult : public QWidget
{
    Q_OBJECT
public:
    enum Role {
        DeviceRole = Qt::UserRole, // 256
        LengthRole,
        UriRole,
        StartRole,
        EndRole,
        AddressRole,
        ChannelRole,
        SaveNameRole,
        KeyRole,
        MarkRole // 265, on column 1
    };

    explicit PicutreSearchResult(QWidget* parent = nullptr);
    ~PicutreSearchResult() override;

    void SetSearchResult(const MediaSearchRequest& request, const VMSMediaSearch::Results& results);
    void ClearResult();
    // Records of the selected rows (only those in rows, when it is not empty), in table order.
    // A record whose folder cannot be made safely has an empty local path.
    void GetSelectedPictures(std::vector<PictureFileDesc>& out, const QSet<int>& rows = {});
    void MarkCurrentRow(int row);

    // The save name of a picture: "c<channel>_t<end time, ISO 8601>_i<idx>.jpg", from the URI's
    // "idx=" part (made safe for a file name); empty without one.
    static QString SaveFileName(const QString& uri, int channel, const CKelTime& end);
    // The download folder of a device's pictures: "<save folder>/Download/<address>", with
    // "/<channel name>" when one is given; every name made safe, "." and ".." refused, paths
    // over 255 bytes refused (empty result).
    static QString PictureFolder(const QString& address, const QString& channelName);
    // "<save folder>/Download" (the save folder option, or the platform's "c:/Picture").
    static QString DownloadBase();
    static void AddSubDeviceAuth(const IVMSDataDEV* dev, CKelFileDesc* desc) { ::AddSubDeviceAuth(dev, desc); }
    // The first video item of any group with that device and channel: its id and group id (both
    // 0 when none).
    static void FindGroupVideoItem(unsigned devId, int channel, unsigned* itemId, unsigned* groupId);

    // How long a file download may make no progress (custom.ini "Playback/pictureStallMs",
    // 30000 ms by default).
    void SetStallMs(int ms) { m_stallMs = ms; }
    bool IsDownloading() const { return m_busy; }

    INFRA::TableView* Table() const { return m_table; }
    QStandardItemModel* Model() const { return m_model; }
    QComboBox* GroupBox() const { return m_groupBox; }
    QComboBox* ChannelBox() const { return m_channelBox; }
    QPushButton* DownloadButton() const { return m_download; }

signals:
    void SigChnChanged(int nGroupId, int nChnId);
    void signalDownloadMsg(int res, QString path = QString());

public slots:
    void OnRefreshResultTable();
    void OnGroupSelChanged(int index);
    void OnChanSelChanged(int index);
    void OnResultPop();
    void OnResultCollapsed();
    void OnDownloadPicture();
    void OnDownloadMessage(int res, QString path = QString());

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();
    void SetColumnWidths(const int (&widths)[4]);
    void ResetDownloadButton();
    QString ChosenChannelName() const;

    INFRA::TableView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    QComboBox* m_groupBox = nullptr;
    QComboBox* m_channelBox = nullptr;
    QPushButton* m_download = nullptr;
    class QLabel* m_groupLabel = nullptr;
    class QLabel* m_channelLabel = nullptr;
    int m_groupIndex = -1;
    int m_channelIndex = -1;
    MediaSearchRequest m_request;
    std::map<unsigned, CKelFileDescList> m_results;
    QStandardItem* m_marked = nullptr;
    bool m_busy = false;
    int m_stallMs = 30000;
    std::thread m_job;
    std::atomic<bool> m_cancel{false};
};
