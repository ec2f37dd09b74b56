#pragma once

#include "smart/face/FaceWork.h"

#include <KelBase/CKelString.h>
#include <KelNetSDK/KelFaceSearch.h>
#include <SightInfra/FrameLessDialog.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVector>

namespace INFRA {
class BusyLoading;
}
class LineEditByLimit;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class pictureWidget;

// One chosen sample face.
struct FaceSampleEntry
{
    FaceSampleEntry() = default;
    ~FaceSampleEntry();
    FaceSampleEntry(const FaceSampleEntry&) = delete;
    FaceSampleEntry& operator=(const FaceSampleEntry&) = delete;

    unsigned index = 0;             // database picture id, or the slot of a local sample
    unsigned char* data = nullptr;  // JPEG from the device (malloc'ed, freed here); null for local
    unsigned length = 0;
    QPixmap thumbnail;
    QImage image;
};

// Picks up to five faces of a device's face database as samples of a face search. The device is
// asked on workers: the databases when the dialog loads, the picture list at a search, a page's
// pictures when it is first shown (a ticked face takes the bytes its tile was made of). While an
// answer is awaited the picture area is busy and the controls that would ask again are off; an
// answer to a request since replaced is dropped.
class FaceSampleSelectDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit FaceSampleSelectDlg(QWidget* parent = nullptr);
    ~FaceSampleSelectDlg() override;

    void SetDeviceUrl(const CKelString& url) { m_url = url; }
    void SetResultList(QList<FaceSampleEntry*>* list) { m_results = list; }
    void LoadDatabases();

    // Pictures fetched from the device so far (tests count fetches).
    int FetchCount() const { return m_fetches; }
    // True while an answer of the device is awaited.
    bool Busy() const { return m_waiting; }
    // A name as the picture filter carries it: at most 62 bytes of UTF-8, cut between characters.
    static QByteArray FilterName(const QString& name);

public slots:
    void OnComboBoxTypeChange(int index);
    void OnPictureSearch();
    void OnNext();
    void OnPre();
    void onCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* widget);
    void OnConfirm() override;
    void OnCancel() override;

private:
    // Shows page m_page: its pictures not fetched yet are fetched first.
    void ShowPicturePage();
    void BuildPage();
    void ReleaseList();
    void SetWaiting(bool waiting);

    QComboBox* m_database = nullptr;
    QComboBox* m_type = nullptr;
    LineEditByLimit* m_name = nullptr;
    QPushButton* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_none = nullptr;
    QPushButton* m_pre = nullptr;
    QLabel* m_pageNum = nullptr;
    QPushButton* m_next = nullptr;

    CKelString m_url;
    QList<FaceSampleEntry*>* m_results = nullptr;
    FaceSearchSessionPtr m_session;
    QVector<FaceDbPicture> m_pictures;
    unsigned m_count = 0;
    // The JPEG of each picture shown so far, by picture id.
    QHash<unsigned, QByteArray> m_bytes;
    QPointer<INFRA::BusyLoading> m_busy;
    bool m_waiting = false;
    int m_generation = 0;
    int m_page = 0;
    int m_pageCount = 0;
    QList<pictureWidget*> m_cache;
    int m_fetches = 0;
};
