<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BindScreenWidget</name>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K0858_ScrName</source>
        <translation>Screen Name</translation>
    </message>
    <message>
        <source>K0859_ScrRatio</source>
        <translation>Aspect Ratio</translation>
    </message>
    <message>
        <source>K0860_ScrSize</source>
        <translation>Screen Size</translation>
    </message>
    <message>
        <source>K0861_ScrOrient</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>K0862_SCRPT</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>K0863_SCRLS</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>K0870_PreviewNameEmpty</source>
        <translation>The preview name cannot be empty.</translation>
    </message>
    <message>
        <source>K8688_NameLength</source>
        <translation>The name is too long.</translation>
    </message>
    <message>
        <source>K0103_SpecChars</source>
        <translation>The name cannot contain special characters.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>CDlgActive</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0004_NewPassword</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>K0003_ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>K6174_PasswordRule</source>
        <translation>Use at least 2 kinds of characters (letters, digits, symbols) and at least 6 characters.</translation>
    </message>
    <message>
        <source>titles.activate</source>
        <translation>titles.activate</translation>
    </message>
    <message>
        <source>K0056_PasswordIsNotMatched</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>K8576_PasswordShot</source>
        <translation>The password is too short.</translation>
    </message>
    <message>
        <source>K0056_PasswordIsNotMatched!</source>
        <translation>The passwords do not match!</translation>
    </message>
    <message>
        <source>K8577_PasswdIllegal</source>
        <translation>The password contains characters that are not allowed.</translation>
    </message>
</context>
<context>
    <name>CLoginDlg</name>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Set the administrator password</source>
        <translation>Set the administrator password</translation>
    </message>
    <message>
        <source>Log in to the server</source>
        <translation>Log in to the server</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>local</source>
        <translation>local</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>New password</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Remember password</source>
        <translation>Remember password</translation>
    </message>
    <message>
        <source>Automatic login</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>Create and log in</source>
        <translation>Create and log in</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cannot open the server &quot;%1&quot; (%2).</source>
        <translation>Cannot open the server &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>This server has no account yet. Choose the administrator password.</source>
        <translation>This server has no account yet. Choose the administrator password.</translation>
    </message>
    <message>
        <source>The administrator account exists already. Log in with it.</source>
        <translation>The administrator account exists already. Log in with it.</translation>
    </message>
    <message>
        <source>Enter a password.</source>
        <translation>Enter a password.</translation>
    </message>
    <message>
        <source>The password needs at least %1 characters.</source>
        <translation>The password needs at least %1 characters.</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>The two passwords differ.</translation>
    </message>
    <message>
        <source>The administrator account could not be created (%1).</source>
        <translation>The administrator account could not be created (%1).</translation>
    </message>
    <message>
        <source>Enter the user name.</source>
        <translation>Enter the user name.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>The user name or the password is wrong.</translation>
    </message>
    <message>
        <source>The account is locked. Try again later.</source>
        <translation>The account is locked. Try again later.</translation>
    </message>
    <message>
        <source>Login failed (%1).</source>
        <translation>Login failed (%1).</translation>
    </message>
    <message>
        <source>Automatic login failed: the server cannot be reached.</source>
        <translation>Automatic login failed: the server cannot be reached.</translation>
    </message>
    <message>
        <source>Automatic login failed. Log in with your password.</source>
        <translation>Automatic login failed. Log in with your password.</translation>
    </message>
</context>
<context>
    <name>CVMSApplication</name>
    <message>
        <source>K3371_LoadMeta</source>
        <translation>Loading data...</translation>
    </message>
</context>
<context>
    <name>CalendarStack</name>
    <message>
        <source>Persian calendar</source>
        <translation>Persian calendar</translation>
    </message>
</context>
<context>
    <name>DevManagerForm</name>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline.</translation>
    </message>
    <message>
        <source>K1006_OprNotSupport</source>
        <translation>The device does not support this operation.</translation>
    </message>
    <message>
        <source>K1009_OprDeniedForUpgrading</source>
        <translation>The device is upgrading. Try again later.</translation>
    </message>
    <message>
        <source>K8682_SharedDeviceNoSupport</source>
        <translation>Shared devices do not support this operation.</translation>
    </message>
    <message>
        <source>K8742_IOTDeviceNoSupport</source>
        <translation>IoT devices do not support this operation.</translation>
    </message>
    <message>
        <source>K9835_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>DeviceDataModel</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0401_AddressMode</source>
        <translation>Address Mode</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0425_DevMode</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K0426_DevID</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>K0448_MacAddr</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0486_DevColRom</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>K0503_DevTypeIPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>K0504_DevTypeNVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>K0505_DevTypeUVR</source>
        <translation>UVR</translation>
    </message>
    <message>
        <source>K8741_DeviceTypeIOT</source>
        <translation>IoT</translation>
    </message>
    <message>
        <source>IPS</source>
        <translation>IPS</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Decoder</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Orvo</translation>
    </message>
    <message>
        <source>K0506_DevTypeBrisk</source>
        <translation>Brisk</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K0409_AddCloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>K0442_CloudIDAdd</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K0408_AddIPDomain</source>
        <translation>IP/Domain</translation>
    </message>
    <message>
        <source>K8624_TipConnectDeviceFailed</source>
        <translation>Cannot connect to device %1.</translation>
    </message>
    <message>
        <source>K9828_CloudPassword_ReenterNote</source>
        <translation>Enter the password of cloud account %1 again.</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>K9085_OffLineTipCloudAccount</source>
        <translation>The cloud account is offline.</translation>
    </message>
    <message>
        <source>K8578_Unactive</source>
        <translation>Not activated</translation>
    </message>
    <message>
        <source>K8623_TipDeviceLocked</source>
        <translation>Device %1 is locked.</translation>
    </message>
    <message>
        <source>K8621_TipUsernameWrong</source>
        <translation>Wrong user name for device %1.</translation>
    </message>
    <message>
        <source>K8622_TipPasswordWrong</source>
        <translation>Wrong password for device %1.</translation>
    </message>
    <message>
        <source>K9019_VerificationCodeIncorrectTip</source>
        <translation>The verification code is incorrect.</translation>
    </message>
    <message>
        <source>K9018_VerificationCodeModifiedTip</source>
        <translation>The verification code has been changed.</translation>
    </message>
    <message>
        <source>K6285_Connecting</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>K8620_NotifyPasswordWrong</source>
        <translation>The password of %1 is wrong.</translation>
    </message>
    <message>
        <source>K0463_TimeoutErr</source>
        <translation>Timed out</translation>
    </message>
</context>
<context>
    <name>DeviceFilterDialog</name>
    <message>
        <source>DeviceFilterDialog</source>
        <translation>DeviceFilterDialog</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K6338_ALL</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>INFRA::AboutDialog</name>
    <message>
        <source>K0215_About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>K0216_Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>K0217_NewVersion</source>
        <translation>New version</translation>
    </message>
</context>
<context>
    <name>INFRA::AuxiliaryWindow</name>
    <message>
        <source>K0510_Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>K0511_Recall</source>
        <translation>Recall</translation>
    </message>
</context>
<context>
    <name>INFRA::CLogout</name>
    <message>
        <source>K0086_ConfirmExitText</source>
        <translation>Enter your password to exit.</translation>
    </message>
    <message>
        <source>K0008_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0089_PasswordError</source>
        <translation>Wrong password.</translation>
    </message>
</context>
<context>
    <name>INFRA::FrameLessDialog</name>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>INFRA::PageMainWindow</name>
    <message>
        <source>K0097_ModifyPassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>K0119_SwitchTitle</source>
        <translation>Switch User</translation>
    </message>
    <message>
        <source>K0085_ConfirmExit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K0066_System</source>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>ModifyPassword</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0003_ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>K0002_OldPassword</source>
        <translation>Old Password</translation>
    </message>
    <message>
        <source>K0006_ModifyPassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>K0036_Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>K0037_Middle</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>K0035_Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>K0060_OldPasswordIsWrong</source>
        <translation>The old password is wrong.</translation>
    </message>
    <message>
        <source>K0053_PasswordRuleDesc</source>
        <translation>Use 8 to 16 characters with letters, digits and symbols.</translation>
    </message>
    <message>
        <source>K0056_PasswordIsNotMatched</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>K6933_PwdSame</source>
        <translation>The new password must differ from the old one.</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6403_OperationSuccess</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>K6404_OperationFail</source>
        <translation>Operation failed</translation>
    </message>
</context>
<context>
    <name>MultiComboBox</name>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>PageCommonSettings</name>
    <message>
        <source>K0454_Maintain</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>K0022_DeviceManager</source>
        <translation>Device Manager</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Manager</translation>
    </message>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K0021_AccountManager</source>
        <translation>Account Manager</translation>
    </message>
    <message>
        <source>K0023_Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K0024_RecordManager</source>
        <translation>Recording Manager</translation>
    </message>
    <message>
        <source>K0031_LogSearch</source>
        <translation>Log Search</translation>
    </message>
</context>
<context>
    <name>PageControlPanel</name>
    <message>
        <source>K0032_MainView</source>
        <translation>Main View</translation>
    </message>
    <message>
        <source>K0082_CtrlPanel</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>K2501_RegisterPanel</source>
        <translation>Loading the control panel...</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K2502_RegisterMaintaintence</source>
        <translation>Loading maintenance...</translation>
    </message>
    <message>
        <source>K2503_RegisterPlayback</source>
        <translation>Loading playback...</translation>
    </message>
    <message>
        <source>K2506_ResigerHelpCenter</source>
        <translation>Loading the help center...</translation>
    </message>
    <message>
        <source>K2511_RegisterEMap</source>
        <translation>Loading the e-map...</translation>
    </message>
    <message>
        <source>K0040_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0041_AddAuxiliaryscreen</source>
        <translation>Add Auxiliary Screen</translation>
    </message>
    <message>
        <source>K0044_GeneralApplication</source>
        <translation>General Applications</translation>
    </message>
    <message>
        <source>K0042_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K0043_AlarmCenter</source>
        <translation>Alarm Center</translation>
    </message>
    <message>
        <source>K0029_MonitorProject</source>
        <translation>Monitoring Plan</translation>
    </message>
    <message>
        <source>K9290_Broadcast_Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>K9304_Wall_VideoWall</source>
        <translation>Video Wall</translation>
    </message>
    <message>
        <source>K9530_PeopleCounting</source>
        <translation>People Counting</translation>
    </message>
    <message>
        <source>K9223_ANPR_Smart</source>
        <translation>Smart ANPR</translation>
    </message>
    <message>
        <source>K8033_FaceSmart</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K9224_ANPR_ANPR</source>
        <translation>ANPR</translation>
    </message>
    <message>
        <source>K3563_IADetect</source>
        <translation>Intelligent Detection</translation>
    </message>
    <message>
        <source>K0454_Maintain</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>K0031_LogSearch</source>
        <translation>Log Search</translation>
    </message>
    <message>
        <source>K0021_AccountManager</source>
        <translation>Account Manager</translation>
    </message>
    <message>
        <source>K0022_DeviceManager</source>
        <translation>Device Manager</translation>
    </message>
    <message>
        <source>K0023_Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K0024_RecordManager</source>
        <translation>Recording Manager</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Manager</translation>
    </message>
    <message>
        <source>K9361_Popup_Popup</source>
        <translation>Pop-up</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K2502_RegisterPreview</source>
        <translation>Loading preview...</translation>
    </message>
    <message>
        <source>K0870_PreviewNameEmpty</source>
        <translation>The preview name cannot be empty.</translation>
    </message>
    <message>
        <source>K2602_PreviewFull</source>
        <translation>The preview list is full.</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K0515_DeleteFail</source>
        <translation>Failed to delete</translation>
    </message>
    <message>
        <source>K8032_FaceSmartMoudle</source>
        <translation>Face Recognition Module</translation>
    </message>
    <message>
        <source>K8044_FaceSearchModel</source>
        <translation>Face Search Module</translation>
    </message>
    <message>
        <source>K8047_LPDetectModel</source>
        <translation>Plate Detection Module</translation>
    </message>
    <message>
        <source>K8045_AIDetectModel</source>
        <translation>AI Detection Module</translation>
    </message>
</context>
<context>
    <name>PageEventCenter</name>
    <message>
        <source>K0043_AlarmCenter</source>
        <translation>Alarm Center</translation>
    </message>
    <message>
        <source>K5003_EventRealTime</source>
        <translation>Real-time Events</translation>
    </message>
    <message>
        <source>K6866_EventSearch</source>
        <translation>Event Search</translation>
    </message>
</context>
<context>
    <name>PageGroupManager</name>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
</context>
<context>
    <name>PageHelpCenter</name>
    <message>
        <source>K2507_HelpTitle</source>
        <translation>Help Center</translation>
    </message>
    <message>
        <source>K0065_Tool</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>K6823_tipWizard</source>
        <translation>Wizard</translation>
    </message>
    <message>
        <source>K3510_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K3509_Intelligent</source>
        <translation>Intelligent</translation>
    </message>
    <message>
        <source>K6332_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K3525_Return</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0087_CanNotFindThePlayer</source>
        <translation>The player cannot be found.</translation>
    </message>
    <message>
        <source>K2510_Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>K0067_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>K6824_DeviceWizard</source>
        <translation>Device Wizard</translation>
    </message>
    <message>
        <source>K6862_GroupWizard</source>
        <translation>Group Wizard</translation>
    </message>
    <message>
        <source>K6999_FaceDetection</source>
        <translation>Face Detection</translation>
    </message>
    <message>
        <source>K3563_IADetect</source>
        <translation>Intelligent Detection</translation>
    </message>
    <message>
        <source>K9224_ANPR_ANPR</source>
        <translation>ANPR</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K0040_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0042_Playback</source>
        <translation>Playback</translation>
    </message>
</context>
<context>
    <name>PageNavigatorCtl</name>
    <message>
        <source>K4105_PgItems</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>K4104_PgTotal</source>
        <translation>%1 pages</translation>
    </message>
</context>
<context>
    <name>SearchDataModel</name>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K9686_SDKService</source>
        <translation>SDK Service</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0425_DevMode</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>K0426_DevID</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>K0448_MacAddr</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>K0457_AddStatus</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0427_DevVer</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>SubPreviewButton</name>
    <message>
        <source>K2601_BindScreen</source>
        <translation>Bind Screen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>SystemTrayIcon</name>
    <message>
        <source>K0070_Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>K0071_Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>K0072_Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>VMSBuiltinTables</name>
    <message>
        <source>vesk</source>
        <translation>vesk</translation>
    </message>
    <message>
        <source>onvif</source>
        <translation>onvif</translation>
    </message>
    <message>
        <source>RTSP</source>
        <translation>RTSP</translation>
    </message>
    <message>
        <source>RTP/TCP</source>
        <translation>RTP/TCP</translation>
    </message>
    <message>
        <source>RTP/UDP</source>
        <translation>RTP/UDP</translation>
    </message>
    <message>
        <source>RTP/MULTICAST</source>
        <translation>RTP/MULTICAST</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <source>MULTICAST</source>
        <translation>MULTICAST</translation>
    </message>
    <message>
        <source>K3748_Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>K3749_Monday</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>K3750_Tuesday</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>K3751_Wednesday</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>K3752_Thursday</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>K3753_Friday</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>K3754_Saturday</source>
        <translation>Saturday</translation>
    </message>
</context>
<context>
    <name>VMSMainWindow</name>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>K0085_ConfirmExit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K0066_System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>K0065_Tool</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>K2510_Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>K0067_Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>K9381_Licenses</source>
        <translation>Licenses</translation>
    </message>
    <message>
        <source>K0215_About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0087_CanNotFindThePlayer</source>
        <translation>The player cannot be found.</translation>
    </message>
    <message>
        <source>K0119_SwitchTitle</source>
        <translation>Switch User</translation>
    </message>
    <message>
        <source>K0117_ConfirmSwitch</source>
        <translation>Are you sure you want to switch user?</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K3591_CloseClientWhenDownload</source>
        <translation>Downloads are still running. Close the client anyway?</translation>
    </message>
    <message>
        <source>K0118_SwitchingUser</source>
        <translation>Switching user...</translation>
    </message>
    <message>
        <source>K0104_RestoreLastRun</source>
        <translation>Restoring the last session...</translation>
    </message>
</context>
<context>
    <name>VMSTableDevDelegate</name>
    <message>
        <source>K0092_TipPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0093_TipEdit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K0094_TipConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0095_TipUpg</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0097_TipMore</source>
        <translation>More</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0494_UpgPrgSucess</source>
        <translation>Upgrade succeeded</translation>
    </message>
    <message>
        <source>K0498_UpgDownloding</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>K0500_UpgHasNew</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>K0507_UpgDownloaded</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>K0496_UpgPrgError</source>
        <translation>Upgrade failed</translation>
    </message>
    <message>
        <source>K0495_UpgPrgPrepare</source>
        <translation>Preparing the upgrade</translation>
    </message>
    <message>
        <source>K0493_UpgPrgIdle</source>
        <translation>Idle</translation>
    </message>
</context>
<context>
    <name>VMSTableSrhDelegate</name>
    <message>
        <source>K0092_TipPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0098_TipModifyIP</source>
        <translation>Modify IP</translation>
    </message>
    <message>
        <source>K0099_TipWeb</source>
        <translation>Open Web Page</translation>
    </message>
    <message>
        <source>K0458_Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0459_NotAdded</source>
        <translation>Not added</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>K6859_Runnig</source>
        <translation>is already running</translation>
    </message>
    <message>
        <source>K2505_LaunchMain</source>
        <translation>Starting the main window...</translation>
    </message>
</context>
<context>
    <name>previewbindscreen</name>
    <message>
        <source>K2600_PreviewName</source>
        <translation>Preview Name</translation>
    </message>
    <message>
        <source>K2601_BindScreen</source>
        <translation>Bind Screen</translation>
    </message>
    <message>
        <source>K0865_Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
