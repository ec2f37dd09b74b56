#pragma once

#include "SightInfra/VMSPermWidget.h"

// Settings window with its pages over the client's option store; bound as a tab client.
class SysConfig : public INFRA::VMSPermWidget
{
    Q_OBJECT
public:
    explicit SysConfig(QWidget* parent = nullptr);
    ~SysConfig() override;
};
