#pragma once

#include "SysConfig.h"

// A settings window with only the playback and backup pages and no page list. Nothing builds it
// today; it is kept for hosts that want the reduced window.
class PreviewPageConfigure : public SysConfig
{
    Q_OBJECT
public:
    explicit PreviewPageConfigure(QWidget* parent = nullptr);
};
