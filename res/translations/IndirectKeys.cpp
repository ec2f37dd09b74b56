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
};
