#pragma once

// Registers every module of the client: the program does so at start-up, before the core builds
// any page; tests that build the control panel, main window or maintenance container do too.
#include "audio/AudioModule.h"
#include "cloud/CloudModule.h"
#include "cruise/CruiseModule.h"
#include "devices/DevicesModule.h"
#include "download/DownloadModule.h"
#include "emap/EMapModule.h"
#include "eventcenter/EventCenterModule.h"
#include "groups/GroupsModule.h"
#include "playback/PlaybackModule.h"
#include "preview/PreviewModule.h"
#include "ptz/PtzModule.h"
#include "record/RecordModule.h"
#include "settings/SettingsModule.h"
#include "smart/SmartModule.h"
#include "videowall/VideoWallModule.h"

inline void RegisterAllModules()
{
    RegisterEventCenterModule();
    RegisterPreviewModule();
    RegisterPlaybackModule();
    RegisterDownloadModule();
    RegisterPtzModule();
    RegisterCruiseModule();
    RegisterRecordModule();
    RegisterEMapModule();
    RegisterSmartModule();
    RegisterAudioModule();
    RegisterVideoWallModule();
    RegisterCloudModule();
    RegisterSettingsModule();
    RegisterGroupsModule();
    RegisterDevicesModule();
}
