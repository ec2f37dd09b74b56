#pragma once

#include "audio/AudioDeviceOptions.h"
#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

class PageBroadcastCtrl;
class PageTwowayAudio;
class QTabWidget;

// Audio page (page id 115): the two-way talk tab first, the broadcast tab second. A talk that
// needs the broadcast ended asks the broadcast tab directly. The page keeps the engine on the sound
// devices the options name from its construction (at start-up) on.
class PageBroadcast : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageBroadcast(int pageId, QWidget* parent = nullptr);
    ~PageBroadcast() override;

    QTabWidget* Tabs() const { return m_tabs; }
    PageTwowayAudio* TalkTab() const { return m_talk; }
    PageBroadcastCtrl* BroadcastTab() const { return m_broadcast; }

private:
    AudioDeviceOptions m_deviceOptions;
    QTabWidget* m_tabs = nullptr;
    PageTwowayAudio* m_talk = nullptr;
    PageBroadcastCtrl* m_broadcast = nullptr;
};
