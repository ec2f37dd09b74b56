#pragma once

#include <SightInfra/FrameLessDialog.h>

// Form for the name and resolution of a decoder output. Nothing opens it yet; its buttons do
// nothing.
class EditOutputDecoder : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit EditOutputDecoder(QWidget* parent = nullptr);
};
