#pragma once

// The dialogs of the face library page that describe a face list, and that choose the lists a
// copy of pictures goes to. Neither makes a device call.

#include "SightInfra/FrameLessDialog.h"

#include <KelNetCGI/KelNetCGIFace.h>

#include <map>
#include <vector>

class FaceListTree;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Names a new face list (mode 0; mode 1 when the device already has its dynamic list, whose box
// is then locked) or changes a list's name, maximum and full policy (mode 2).
class AddFaceList : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    AddFaceList(int mode, QWidget* parent = nullptr);
    ~AddFaceList() override;

    int Mode() const { return m_mode; }
    void SetFaceListInfo(const FACE_LIST_INFO& list);
    // Name, maximum (0 for a text that is no decimal number) and full policy; the dynamic and
    // auto import flags only when the dialog was not filled from a list.
    void GetFaceListInfo(FACE_LIST_INFO* list) const;

public slots:
    void OnClose() override;

private:
    int m_mode = 0;
    bool m_filled = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_maxCount = nullptr;
    QComboBox* m_fullStorage = nullptr;
    QCheckBox* m_dynamic = nullptr;
    QCheckBox* m_autoImport = nullptr;
    QLabel* m_tip = nullptr;
};

// Ticks the face lists of a device that pictures are copied into.
class FaceCopyto : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit FaceCopyto(QWidget* parent = nullptr);
    ~FaceCopyto() override;

    void AddDevice(const QString& deviceName, int deviceId, const std::vector<FACE_LIST_INFO>& lists);
    void GetCheckedFaceLists(std::map<int, std::vector<uint32_t>>* out) const;
    FaceListTree* Tree() const { return m_tree; }

public slots:
    void OnClose() override;

private:
    FaceListTree* m_tree = nullptr;
};
