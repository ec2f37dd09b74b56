#pragma once

#include "SightInfra/FrameLessDialog.h"

// Cloud accounts dialog, run modally by the main window's cloud button.
class CloudAccountDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudAccountDialog(QWidget* parent = nullptr);
    ~CloudAccountDialog() override;
};
