#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// Recording-plan page; bound as a tab client of the maintenance page.
class RecordManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit RecordManager(QWidget* parent = nullptr);
    ~RecordManager() override;

signals:
    // A recorded file is to be downloaded (raised for the recording-server configuration dialog
    // opened from this page).
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
};
