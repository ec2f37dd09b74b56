#pragma once

// The face picture dialog: a person's attributes with a face picture, stored as one picture of
// face lists on devices. Mode 0 takes a face result of the smart views and adds it to the lists
// ticked on its second page (lists of every device with ability 25), and sends nothing when its
// picture file is too large or cannot be read; mode 1 adds a chosen JPEG
// to the preset list; mode 2 changes the person of a stored picture (the picture is not sent).

#include "SightInfra/FrameLessDialog.h"

#include <KelNetCGI/KelNetCGIFace.h>

#include <QByteArray>
#include <QMap>
#include <QPixmap>

#include <functional>

class FaceListTree;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
struct SmartFaceDetail;

class AddFaceWidget : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    AddFaceWidget(QWidget* parent, int mode);
    ~AddFaceWidget() override;

    // The file dialog of mode 1 (tests answer it); empty: nothing chosen.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void SetFileChooser(FileChooser chooser);
    static constexpr int MaxPictureBytes = 131072;

    void SetDeviceId(unsigned deviceId) { m_deviceId = int(deviceId); }
    void SetFaceListId(uint32_t listId) { m_listId = listId; }
    void ShowPicInfo(const PIC_INFO& info);
    void ShowFaceRecord(const SmartFaceDetail* face);
    // Writes the form into a zero-filled record; its picture pointer points at the dialog's
    // bytes, valid while the dialog lives (mode 0's picture file is read when it is sent).
    void GetPicInfo(PIC_INFO* info);
    // True while the device is asked to store the picture or a picture file is read (the OK
    // buttons are off meanwhile).
    bool Busy() const { return m_waiting; }

    int Mode() const { return m_mode; }
    QStackedWidget* Pages() const { return m_pages; }
    FaceListTree* Tree() const { return m_tree; }
    const QByteArray& PictureBytes() const { return m_bytes; }

public slots:
    void OnbtnNextClick();
    void OnbtnPreviousClick();
    void OnbtnOkClick();
    void OnbtnOk2Click();
    void OnbtnCancelClick();
    void OnbtnCancel2Click();
    void OnbtnSelectImgClicked();
    // Takes a picture file as the chosen one (mode 1), read on a worker (the dialog is busy
    // meanwhile); then gets false when it is refused (too large: told) or unreadable.
    void TakePictureFile(const QString& path, std::function<void(bool)> then = {});

signals:
    // The face lists of mode 0 are in the tree.
    void FaceListsLoaded();

private:
    struct DeviceLists
    {
        unsigned id = 0;
        QString name;
        QMap<uint32_t, QString> lists;
    };
    void ShowPicture(const QPixmap& picture);
    void UpdateFaceListTree(const QList<DeviceLists>& devices);
    void SetWaiting(bool waiting);

    int m_mode = 1;
    int m_deviceId = -1;
    uint32_t m_listId = 0;
    uint32_t m_picId = 0;
    QPixmap m_picture;
    QString m_path;
    QByteArray m_bytes;

    QStackedWidget* m_pages = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_ok2 = nullptr;
    bool m_waiting = false;
    QLineEdit* m_name = nullptr;
    QComboBox* m_gender = nullptr;
    QDateEdit* m_birthday = nullptr;
    QLineEdit* m_nationality = nullptr;
    QLineEdit* m_province = nullptr;
    QLineEdit* m_city = nullptr;
    QComboBox* m_idType = nullptr;
    QLineEdit* m_idNo = nullptr;
    FaceListTree* m_tree = nullptr;
};
