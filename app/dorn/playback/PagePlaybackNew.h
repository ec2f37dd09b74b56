#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Playback page (page id 104).
class PagePlaybackNew : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PagePlaybackNew(int pageId, QWidget* parent = nullptr);
    ~PagePlaybackNew() override;

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
};
