// Keys that the code hands to tr()/QCoreApplication::translate through a variable (tables of
// keys, small helpers taking the key as an argument), so lupdate cannot see them at the call.
// Listed here with their translation contexts for lupdate only; this file is not compiled.
#include <QtGlobal>

static const char* const kIndirectKeys[] = {
    // DownLoadItemWidget: the time-left units and failure texts picked from tables
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3584_Hours"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3552_Hour"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3583_Minutes"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3553_Minute"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3582_Seconds"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3554_Second"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K8687_ShareNoPeriod"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K8686_ShareNoPermission"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K8689_ConnectTimeout"),
    QT_TRANSLATE_NOOP("DownLoadItemWidget", "K3564_Unknown"),

    // DownLoadDialog: notices shown through a helper
    QT_TRANSLATE_NOOP("DownLoadDialog", "K4711_Fail"),
    QT_TRANSLATE_NOOP("DownLoadDialog", "K4712_Success"),
    QT_TRANSLATE_NOOP("DownLoadDialog", "K3588_StopDownloadSuccess"),
    QT_TRANSLATE_NOOP("DownLoadDialog", "K3589_StopDownloadFail"),
    QT_TRANSLATE_NOOP("DownLoadDialog", "Failed to apply recording integrity protection."),

    // PageCommonSettings: addSingleTab(icon, key, page)
    QT_TRANSLATE_NOOP("PageCommonSettings", "K0021_AccountManager"),
    QT_TRANSLATE_NOOP("PageCommonSettings", "K0023_Configuration"),
    QT_TRANSLATE_NOOP("PageCommonSettings", "K0024_RecordManager"),
    QT_TRANSLATE_NOOP("PageCommonSettings", "K0031_LogSearch"),

    // PageControlPanel: the "Loading ..." splash messages of the module pages
    QT_TRANSLATE_NOOP("PageControlPanel", "K0043_AlarmCenter"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K0029_MonitorProject"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K9290_Broadcast_Broadcast"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K9304_Wall_VideoWall"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K9530_PeopleCounting"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K8032_FaceSmartMoudle"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K8044_FaceSearchModel"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K8047_LPDetectModel"),
    QT_TRANSLATE_NOOP("PageControlPanel", "K8045_AIDetectModel"),

    // PageHelpCenter: SetUpButton(button, key, icon, id)
    QT_TRANSLATE_NOOP("PageHelpCenter", "K2510_Player"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K0067_Help"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K3510_Device"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K6332_Video"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K3509_Intelligent"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K6824_DeviceWizard"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K6862_GroupWizard"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K6999_FaceDetection"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K3563_IADetect"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K9224_ANPR_ANPR"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K3549_FaceSearch"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K0040_Preview"),
    QT_TRANSLATE_NOOP("PageHelpCenter", "K0042_Playback"),

    // VMSBuiltinTables: WeekdayKeys()
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3748_Sunday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3749_Monday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3750_Tuesday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3751_Wednesday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3752_Thursday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3753_Friday"),
    QT_TRANSLATE_NOOP("VMSBuiltinTables", "K3754_Saturday"),

    // DeviceOperationResult: its texts, through its Tr(key) in the QObject context
    QT_TRANSLATE_NOOP("QObject", "K1005_DevOffline"),
    QT_TRANSLATE_NOOP("QObject", "K1006_OprNotSupport"),
    QT_TRANSLATE_NOOP("QObject", "K1009_OprDeniedForUpgrading"),
    QT_TRANSLATE_NOOP("QObject", "K8682_SharedDeviceNoSupport"),
    QT_TRANSLATE_NOOP("QObject", "K8742_IOTDeviceNoSupport"),
    QT_TRANSLATE_NOOP("QObject", "K9835_Disconnect"),
    QT_TRANSLATE_NOOP("QObject", "K4505_Fail"),

    // PageNavigatorCtl: WithNumber(key, number) puts the number into %1
    QT_TRANSLATE_NOOP("PageNavigatorCtl", "K4105_PgItems"),
    QT_TRANSLATE_NOOP("PageNavigatorCtl", "K4104_PgTotal"),

    // DevManagerForm: tool bar and row menu tables (translated in the QObject context)
    QT_TRANSLATE_NOOP("QObject", "K0007_Add"),
    QT_TRANSLATE_NOOP("QObject", "K0008_Delete"),
    QT_TRANSLATE_NOOP("QObject", "K0419_Upgrade"),
    QT_TRANSLATE_NOOP("QObject", "K0604_Import"),
    QT_TRANSLATE_NOOP("QObject", "K3723_Export"),
    QT_TRANSLATE_NOOP("QObject", "K0414_Refresh"),
    QT_TRANSLATE_NOOP("QObject", "K9388_FR_Filter"),
    QT_TRANSLATE_NOOP("QObject", "K9834_Connect"),
    QT_TRANSLATE_NOOP("QObject", "K6557_Disconnect"),
    QT_TRANSLATE_NOOP("QObject", "K10366_Arm"),
    QT_TRANSLATE_NOOP("QObject", "K10367_Disarm"),
    QT_TRANSLATE_NOOP("QObject", "K0452_ModifyIP"),
    QT_TRANSLATE_NOOP("QObject", "K0450_WebBroswer"),
    QT_TRANSLATE_NOOP("QObject", "K0451_DevStatus"),
    QT_TRANSLATE_NOOP("QObject", "K10349_QRCode"),

    // PageRecordServerConfig: the row action tips, through QObject::tr in its Action(icon, key)
    QT_TRANSLATE_NOOP("QObject", "K4777_DiskFormat"),
    QT_TRANSLATE_NOOP("QObject", "K3713_DiskStatus"),
    QT_TRANSLATE_NOOP("QObject", "K9619_Server_Freed"),
    QT_TRANSLATE_NOOP("QObject", "K6054_ChannelStatus"),
    QT_TRANSLATE_NOOP("QObject", "K3533_Play"),
    QT_TRANSLATE_NOOP("QObject", "K0069_strDownLoad"),

    // PlayerWidget: the tips of its button table
    QT_TRANSLATE_NOOP("PlayerWidget", "K3540_Snapshot"),
    QT_TRANSLATE_NOOP("PlayerWidget", "K3531_Slow"),
    QT_TRANSLATE_NOOP("PlayerWidget", "K3533_Play"),
    QT_TRANSLATE_NOOP("PlayerWidget", "K3530_Pause"),
    QT_TRANSLATE_NOOP("PlayerWidget", "K3534_Stop"),
    QT_TRANSLATE_NOOP("PlayerWidget", "K3532_Fast"),

    // EncryptedPackWorker: the packing outcome, read in the download manager's context
    QT_TRANSLATE_NOOP("DownloadRecManager", "K11991_EncryptRecording_EncryptedRecordingZIPCreated"),
    QT_TRANSLATE_NOOP("DownloadRecManager", "K4712_Success"),
    QT_TRANSLATE_NOOP("DownloadRecManager", "K4711_Fail"),
    QT_TRANSLATE_NOOP("DownloadRecManager", "K11994_EncryptRecording_ARecordingFileMissing"),
    QT_TRANSLATE_NOOP("DownloadRecManager", "K11993_EncryptRecording_FailedCreateEncryptedRecording"),
    QT_TRANSLATE_NOOP("DownloadRecManager", "K11992_EncryptRecording_RawRecordingFileCannotRemoved"),

    // PreviewToolBar: the button table and the on/off tips, through its Tr(key)
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8976_AlarmOutputControl"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8675_SirenaOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8673_WarnningLightOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8536_SmartFill"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K0843_LocalRecord"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K3540_Snapshot"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K9532_InstantPlayback_Start"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K3544_Audio"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K6949_TalkChannel"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K6914_TalkDev"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K08070_PTZZoomIn"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K0853_PTZ"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8712_ImageStitching"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K9171_Fisheye"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8668_LocalRecordOn"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8669_LocalRecordOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8670_AudioOn"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8671_AudioOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8678_TalkWithIpcOn"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8679_TalkWithIpcOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8676_TalkOn"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8677_TalkOff"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K9533_InstantPlayback_Stop"),
    QT_TRANSLATE_NOOP("PreviewToolBar", "K8674_SirenaOn"),

    // MediaHelper: result notices, through its Tr(key) and Fail(title, text)
    QT_TRANSLATE_NOOP("MediaHelper", "K6404_OperationFail"),
    QT_TRANSLATE_NOOP("MediaHelper", "K0074_ErrorCode"),
    QT_TRANSLATE_NOOP("MediaHelper", "K2356_Fail"),
    QT_TRANSLATE_NOOP("MediaHelper", "K2051_RecPath"),
    QT_TRANSLATE_NOOP("MediaHelper", "K0805_CaptureFailed"),
    QT_TRANSLATE_NOOP("MediaHelper", "K8665_PictureSavePath"),
    QT_TRANSLATE_NOOP("MediaHelper", "K3522_MsgDownloadFileErr"),
    QT_TRANSLATE_NOOP("MediaHelper", "K6013_Downloaded"),
    QT_TRANSLATE_NOOP("MediaHelper", "K9534_InstantPlayback_failed"),
    QT_TRANSLATE_NOOP("MediaHelper", "K9851_Audioplaystopnow"),
    QT_TRANSLATE_NOOP("MediaHelper", "K9849_TwoWayaudiouseStopNow"),

    // PreviewCell: status and error texts of the live cell, through its Tr(key) and TextOf(key)
    QT_TRANSLATE_NOOP("PreviewCell", "K8691_DigitalChannelNoVideoSrc"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8690_DigitalChannelConnecting"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8985_PasswordIncorrecCamera"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8687_ShareNoPeriod"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8686_ShareNoPermission"),
    QT_TRANSLATE_NOOP("PreviewCell", "K4720_ChannelStreamInfo"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0468_NotFoundHostErr"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0465_LockErr"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0469_InactiveErr"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0461_PasswordErr"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8689_ConnectTimeout"),
    QT_TRANSLATE_NOOP("PreviewCell", "K3564_Unknown"),
    QT_TRANSLATE_NOOP("PreviewCell", "K1008_NoStream"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0460_LoginFail"),
    QT_TRANSLATE_NOOP("PreviewCell", "K1005_DevOffline"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8982_EnterPassword"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8628_118_HintVideoSearch"),
    QT_TRANSLATE_NOOP("PreviewCell", "K8629_118_HintDeviceOffline"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0436_SubStream"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0642_ThirdStream"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0435_MainStream"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0433_Device"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0478_Channel"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0074_ErrorCode"),
    QT_TRANSLATE_NOOP("PreviewCell", "K0217_VLost"),

    // PictureCell: search results and the busy text, through its Tr(key)
    QT_TRANSLATE_NOOP("PictureCell", "K3519_DownloadWaiting"),
    QT_TRANSLATE_NOOP("PictureCell", "K3522_MsgDownloadFileErr"),
    QT_TRANSLATE_NOOP("PictureCell", "K10536_DeviceOffline"),
    QT_TRANSLATE_NOOP("PictureCell", "K1006_OprNotSupport"),
    QT_TRANSLATE_NOOP("PictureCell", "K10554_NoPicture"),
    QT_TRANSLATE_NOOP("PictureCell", "K10534_NotSupportType"),
    QT_TRANSLATE_NOOP("PictureCell", "K10545_SearchPicFailed"),
    QT_TRANSLATE_NOOP("PictureCell", "K6404_OperationFail"),

    // DevicesStatusDelegate and DevicesStatusText: online state and password strength
    QT_TRANSLATE_NOOP("DevicesStatusDlg", "K0475_Online"),
    QT_TRANSLATE_NOOP("DevicesStatusDlg", "K0429_Offline"),
    QT_TRANSLATE_NOOP("DevicesStatusDlg", "K0036_Weak"),
    QT_TRANSLATE_NOOP("DevicesStatusDlg", "K0035_Strong"),
    QT_TRANSLATE_NOOP("DevicesStatusDlg", "K0037_Middle"),

    // VideoMenuCtrl: MakeAction(key, name)
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K0841_CloseWindow"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K0842_CloseAllWindow"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K6918_DigitalZoom"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K6344_Adaptive"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K9379_Size_Original"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K9380_Size_Coverage"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K2152_Scale169"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K2153_Scale43"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K3540_Snapshot"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K9383_FR_Snapshot"),
    QT_TRANSLATE_NOOP("VideoMenuCtrl", "K10111_SnapshotAll"),

    // DevManagerFormServices: the arm/disarm outcome, picked by a condition
    QT_TRANSLATE_NOOP("QObject", "K10370_ArmFail"),
    QT_TRANSLATE_NOOP("QObject", "K10371_DisarmFail"),
    QT_TRANSLATE_NOOP("QObject", "K10368_ArmSuccess"),
    QT_TRANSLATE_NOOP("QObject", "K10369_DisarmSuccess"),
};
