#pragma once

#include "smart/face/FaceWork.h"

#include <KelBase/CKelString.h>
#include <SightInfra/FrameLessDialog.h>

#include <QByteArray>
#include <QRect>
#include <QString>

class CPacket;
class LineEditByLimit;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace INFRA {
class DateEdit;
}

// One face snapshot, as the details dialog reads it.
struct FaceSnapshotInfo
{
    int age = 0;     // years; 0 or less: not detected
    int glasses = 2; // 0 none, 1 glasses, else undetermined
    int gender = 2;  // 0 male, 1 female, else undetermined
    CPacket* face = nullptr;
    CPacket* face2 = nullptr;
    CPacket* scene = nullptr;
    QRect faceRect; // in 1/8192 of the scene's width (x) and height (y)
    QString facePath, face2Path, scenePath;
    QString deviceNo, monitoring, captureTime;
    char deviceAddress[256] = {0}; // the device's CGI base URL, NUL-terminated
    unsigned deviceId = 0;
};

// The details of a face snapshot: the face, the scene with the face framed, the capture data
// and attributes, and the storing of the face in one of the device's face databases. The device
// is asked on workers (its databases, a database added, the face stored): while an answer is
// awaited the database part is off, an answer to a request since replaced is dropped, and a
// dialog closed meanwhile goes at once.
class FacePictureDisplay : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit FacePictureDisplay(QWidget* parent = nullptr);
    ~FacePictureDisplay() override;

    void ShowFace(FaceSnapshotInfo* info);
    int DisplayKind() const { return m_kind; }
    // The face rectangle as drawn on the scene (label pixels) by the last ShowFace.
    QRect DrawnFaceRect() const { return m_drawnRect; }
    const CKelString& DeviceUrl() const { return m_url; }
    bool IsConnected() const { return m_connected; }
    // True while an answer of the device is awaited.
    bool Busy() const { return m_waiting; }
    // How a double click opens a picture file (the desktop's handler); tests replace it.
    static void SetOpener(bool (*opener)(const QString& path));

signals:
    void faceSearch(QString strIP, QString strFilePath);

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnAddFaceDatabase_clicked();
    void on_btnFaceSearch_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyKind(int kind);
    void ListDatabases(bool added = false);
    void Close();
    void SetWaiting(bool waiting);
    // The connection of the current device's address (a new one when the address changed).
    FaceSearchSessionPtr Session();
    void DrawScene(const CPacket* scene, const QRect& rect);

    int m_kind = 0;
    QByteArray m_picture;
    FaceSearchSessionPtr m_session;
    QByteArray m_sessionUrl;
    bool m_connected = false;
    bool m_waiting = false;
    int m_generation = 0;
    QString m_scenePath, m_facePath;
    CKelString m_url;
    QRect m_drawnRect;

    QWidget* m_bigPicture = nullptr;
    QLabel* m_labelBigPicture = nullptr;
    QWidget* m_attributes = nullptr;
    QLabel* m_labelPicture = nullptr;
    QPushButton* m_btnFaceSearch = nullptr;
    QLabel *m_deviceNo = nullptr, *m_monitoring = nullptr, *m_snapTime = nullptr;
    QLabel *m_labelSex = nullptr, *m_labelAge = nullptr, *m_labelGlasses = nullptr;
    QLabel *m_sex = nullptr, *m_age = nullptr, *m_glasses = nullptr;
    QWidget* m_database = nullptr;
    QWidget* m_databaseSmall = nullptr;
    QFormLayout* m_form = nullptr;
    QComboBox* m_comboDatabase = nullptr;
    LineEditByLimit *m_name = nullptr, *m_province = nullptr, *m_city = nullptr, *m_certificateNo = nullptr,
                    *m_contact = nullptr, *m_newDatabase = nullptr;
    QComboBox* m_gender = nullptr;
    QComboBox* m_certificateType = nullptr;
    INFRA::DateEdit* m_birth = nullptr;
    QLabel* m_labelNewDatabase = nullptr;
    QPushButton* m_btnAddDatabase = nullptr;
    QPushButton* m_btnOk = nullptr;
};
