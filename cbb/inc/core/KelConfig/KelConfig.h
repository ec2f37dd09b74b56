#pragma once

// Device configuration records exchanged through KelDeviceIoControl.
#include <KelConfig/CKelChannelsName.h>
#include <KelConfig/CKelHDDCfg.h>
#include <KelConfig/CKelOnlineUserCfg.h>
#include <KelConfig/CKelCameraImageCfg.h>
#include <KelConfig/CKelNetCfg.h>
#include <KelConfig/CKelCloudUpgradeInfo.h>
#include <KelConfig/CKelSystemMaintain.h>
#include <KelConfig/CKelRecordCfg.h>
