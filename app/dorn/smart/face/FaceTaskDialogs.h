#pragma once

// The dialogs of the face monitoring task page: a task with its face lists, and the channels
// of a device that tasks are copied to. Neither makes a device call.

#include "SightInfra/FrameLessDialog.h"

#include <KelNetCGI/KelNetCGIFace.h>

#include <QList>
#include <QMap>

class FaceListTree;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class IVMSDataDEV;
namespace INFRA {
class DeviceTreeView;
}

// Mode 0 adds a task, mode 1 changes one.
class AddFaceTask : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    AddFaceTask(int mode, QWidget* parent = nullptr);
    ~AddFaceTask() override;

    void SetTask(const FaceTaskRecord& task);
    // The device with its lists in ascending id order; a list is ticked when its id is below 16
    // and its bit of mask is set.
    void SetFaceLists(const QString& deviceName, const QMap<uint32_t, QString>& lists, uint32_t mask);
    // Writes enable, name, threshold, type, memo and the mask of the ticked lists (ids below 16);
    // the other fields stay.
    void GetTask(FaceTaskRecord* task) const;

    FaceListTree* Tree() const { return m_tree; }

public slots:
    // Accepts only with at least one face list ticked.
    void OnConfirm() override;

private:
    int m_mode = 0;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QSlider* m_slider = nullptr;
    QSpinBox* m_spin = nullptr;
    QLineEdit* m_remark = nullptr;
    FaceListTree* m_tree = nullptr;
};

// The channels of one device, with tick boxes.
class TaskCopyTo : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit TaskCopyTo(QWidget* parent = nullptr);
    ~TaskCopyTo() override;

    void SetDevice(IVMSDataDEV* device);
    // Appends the 1-based numbers of the ticked channels (a ticked device adds nothing).
    void GetCheckedChannels(QList<int>* channels) const;
    INFRA::DeviceTreeView* Tree() const { return m_tree; }

public slots:
    void OnConfirm() override;

private:
    INFRA::DeviceTreeView* m_tree = nullptr;
};
