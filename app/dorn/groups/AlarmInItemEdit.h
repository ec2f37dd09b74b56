#pragma once

#include <SightInfra/FrameLessDialog.h>

class IVMSDataGRPItem;

namespace Ui {
class AlarmInItemEdit;
}

// Dialog in which the operator renames an alarm-in item of a group; the caller stores the name.
class AlarmInItemEdit : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AlarmInItemEdit(QWidget* parent = nullptr);
    ~AlarmInItemEdit() override;

    void SetItem(const IVMSDataGRPItem* item);
    // The typed name, untrimmed.
    QString GetName() const;

protected:
    void OnConfirm() override;
    void OnCancel() override;

private:
    Ui::AlarmInItemEdit* ui;
};
