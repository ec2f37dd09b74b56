<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>PageUserManage</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0011_AccountType</source>
        <translation>Account Type</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0003_ConfirmPassword</source>
        <translation>Confirm Password</translation>
    </message>
    <message>
        <source>K0006_ModifyPassword</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>K0012_AccountAuthority</source>
        <translation>Account Rights</translation>
    </message>
    <message>
        <source>K0014_ResourceAuthority</source>
        <translation>Resource Rights</translation>
    </message>
    <message>
        <source>K0622_NoData</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>K0015_DefaultValue</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Weak</translation>
    </message>
</context>
<context>
    <name>AddDeviceByCloud</name>
    <message>
        <source>K4734_CloudDevNO</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>AddDeviceByCloudId</name>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K7046_VerificationCode</source>
        <translation>Verification Code</translation>
    </message>
    <message>
        <source>KeepPasswordHint</source>
        <translation>Leave empty to keep the current password</translation>
    </message>
    <message>
        <source>K9359_Methodtoadd_Verification</source>
        <translation>Verification Code</translation>
    </message>
    <message>
        <source>K9358_Methodtoadd_Account</source>
        <translation>User and Password</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K1001_DevNameEmpty</source>
        <translation>The device name is empty.</translation>
    </message>
    <message>
        <source>K7065_CloudIdEmpty</source>
        <translation>The cloud ID is empty.</translation>
    </message>
</context>
<context>
    <name>AddDeviceByIP</name>
    <message>
        <source>K6791_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>DefaultPasswordHint</source>
        <translation>Leave empty to use the default password</translation>
    </message>
    <message>
        <source>KeepPasswordHint</source>
        <translation>Leave empty to keep the current password</translation>
    </message>
    <message>
        <source>K9686_SDKService</source>
        <translation>SDK Service Port</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K1002_DevAddressEmpty</source>
        <translation>The address is empty.</translation>
    </message>
    <message>
        <source>K1003_DevUserEmpty</source>
        <translation>The user name is empty.</translation>
    </message>
    <message>
        <source>K8697_PortEmpty</source>
        <translation>The port is empty.</translation>
    </message>
    <message>
        <source>K8694_PortMapHttpEmpty</source>
        <translation>The mapped HTTP port is empty.</translation>
    </message>
    <message>
        <source>K8695_PortMapHttpsEmpty</source>
        <translation>The mapped HTTPS port is empty.</translation>
    </message>
    <message>
        <source>K8696_PortMapRtspEmpty</source>
        <translation>The mapped RTSP port is empty.</translation>
    </message>
    <message>
        <source>K1001_DevNameEmpty</source>
        <translation>The device name is empty.</translation>
    </message>
    <message>
        <source>K6881_UpperLimit</source>
        <translation>The upper limit has been reached.</translation>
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
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0506_DevTypeBrisk</source>
        <translation>Brisk</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Decoder</translation>
    </message>
    <message>
        <source>IPS</source>
        <translation>IPS</translation>
    </message>
</context>
<context>
    <name>AddDeviceBySearch</name>
    <message>
        <source>K1003_DevUserEmpty</source>
        <translation>The user name is empty.</translation>
    </message>
</context>
<context>
    <name>AddDeviceDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>K0455_AddMode</source>
        <translation>Add Mode</translation>
    </message>
    <message>
        <source>K0408_AddIPDomain</source>
        <translation>IP/Domain</translation>
    </message>
    <message>
        <source>K0442_CloudIDAdd</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0439_ImportAdd</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K0411_AddContinue</source>
        <translation>Add and Continue</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit Login</translation>
    </message>
    <message>
        <source>K0048_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0438_ManAdd</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>K0440_IMPORT</source>
        <translation>Import Devices</translation>
    </message>
    <message>
        <source>K0440_CLOUD</source>
        <translation>Cloud Devices</translation>
    </message>
    <message>
        <source>K0440_SearchAdd</source>
        <translation>Add Found Devices</translation>
    </message>
    <message>
        <source>K0456_DeviceEdit</source>
        <translation>Edit Device</translation>
    </message>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K1001_DevNameEmpty</source>
        <translation>The device name is empty.</translation>
    </message>
    <message>
        <source>K1002_DevAddressEmpty</source>
        <translation>The address is empty.</translation>
    </message>
    <message>
        <source>K1003_DevUserEmpty</source>
        <translation>The user name is empty.</translation>
    </message>
    <message>
        <source>K8697_PortEmpty</source>
        <translation>The port is empty.</translation>
    </message>
    <message>
        <source>K6867_DevExist</source>
        <translation>The device already exists.</translation>
    </message>
    <message>
        <source>K6868_IPExist</source>
        <translation>The IP address already exists.</translation>
    </message>
    <message>
        <source>K6869_DevNameExist</source>
        <translation>The device name already exists.</translation>
    </message>
    <message>
        <source>K0114_DevCloudExist</source>
        <translation>The cloud device already exists.</translation>
    </message>
    <message>
        <source>K10351_Allocatetfailed</source>
        <translation>Allocation failed.</translation>
    </message>
    <message>
        <source>K8612_RTSPChnParamEmpty</source>
        <translation>A channel name or URL is empty.</translation>
    </message>
    <message>
        <source>K8613_AddChnFailed</source>
        <translation>Adding the channels failed.</translation>
    </message>
    <message>
        <source>K8614_ModifyChnFailed</source>
        <translation>Changing the channels failed.</translation>
    </message>
    <message>
        <source>K8694_PortMapHttpEmpty</source>
        <translation>The mapped HTTP port is empty.</translation>
    </message>
    <message>
        <source>K8695_PortMapHttpsEmpty</source>
        <translation>The mapped HTTPS port is empty.</translation>
    </message>
    <message>
        <source>K8696_PortMapRtspEmpty</source>
        <translation>The mapped RTSP port is empty.</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K6881_UpperLimit</source>
        <translation>The upper limit has been reached.</translation>
    </message>
</context>
<context>
    <name>AddEventServer</name>
    <message>
        <source>K1001_DevNameEmpty</source>
        <translation>The device name is empty.</translation>
    </message>
    <message>
        <source>K1002_DevAddressEmpty</source>
        <translation>The address is empty.</translation>
    </message>
    <message>
        <source>K1003_DevUserEmpty</source>
        <translation>The user name is empty.</translation>
    </message>
    <message>
        <source>K8697_PortEmpty</source>
        <translation>The port is empty.</translation>
    </message>
</context>
<context>
    <name>AddLayout</name>
    <message>
        <source>K0828_SaveLayoutTitle</source>
        <translation>Save layout</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>AddFaceList</name>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K9661_Face_NumberofImage</source>
        <translation>Number of pictures</translation>
    </message>
    <message>
        <source>K9662_Face_Storagefull</source>
        <translation>When full</translation>
    </message>
    <message>
        <source>K6107_Overwrite</source>
        <translation>Overwrite the oldest</translation>
    </message>
    <message>
        <source>K9663_Face_Stop</source>
        <translation>Stop adding</translation>
    </message>
    <message>
        <source>K9971_SetasDynamicLibrary</source>
        <translation>Set as dynamic library</translation>
    </message>
    <message>
        <source>K10190_AutoImport</source>
        <translation>Auto import</translation>
    </message>
    <message>
        <source>K10138_OneDynamicLibrary</source>
        <translation>A device keeps one dynamic library at most.</translation>
    </message>
    <message>
        <source>K6970_ModifyFaceDB</source>
        <translation>Modify face library</translation>
    </message>
    <message>
        <source>K6972_AddFaceDB</source>
        <translation>Add face library</translation>
    </message>
</context>
<context>
    <name>AddFaceTask</name>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K9591_ANPR_TaskName</source>
        <translation>Task name</translation>
    </message>
    <message>
        <source>K9595_ANPR_Match</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>K9596_ANPR_NotMatch</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>K9717_ANPR_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K10129_MonitoringType</source>
        <translation>Monitoring type</translation>
    </message>
    <message>
        <source>K10128_AlarmThreshold</source>
        <translation>Alarm threshold</translation>
    </message>
    <message>
        <source>K6166_Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>K9593_ANPR_TaskConfig</source>
        <translation>Task settings</translation>
    </message>
    <message>
        <source>K5302_ModifyMonitorMission</source>
        <translation>Modify monitoring task</translation>
    </message>
    <message>
        <source>K10194_AtleastOneFaceLibrary</source>
        <translation>Choose at least one face library.</translation>
    </message>
</context>
<context>
    <name>RecordServerPages</name>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Used/Total (MB)</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3714_DiskType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K3716_DiskPath</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Disks</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record Search</translation>
    </message>
    <message>
        <source>K3722_RecordChnList</source>
        <translation>Recorded Channels</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Block Status</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Recording Status</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>K3728_FileNum</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>K3729_FrameNum</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bit Rate</translation>
    </message>
    <message>
        <source>K3735_FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>K3738_MediaType</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>Leave the CUID empty to search every channel.</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Format Disk</translation>
    </message>
    <message>
        <source>K4778_DiskFormatInfo</source>
        <translation>Formatting erases every recording on the disk. Continue?</translation>
    </message>
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>K6948_SelectDisk</source>
        <translation>Select a disk first.</translation>
    </message>
    <message>
        <source>K9620_Server_Operationnote</source>
        <translation>Freeing the disk erases its recordings. Continue?</translation>
    </message>
</context>
<context>
    <name>TaskCopyTo</name>
    <message>
        <source>K4717_WeekCopyTo</source>
        <translation>Copy to</translation>
    </message>
</context>
<context>
    <name>MonitoringTaskModel</name>
    <message>
        <source>K9591_ANPR_TaskName</source>
        <translation>Task name</translation>
    </message>
    <message>
        <source>K9654_Face_AlarmThreshold</source>
        <translation>Alarm threshold</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K10129_MonitoringType</source>
        <translation>Monitoring type</translation>
    </message>
    <message>
        <source>K6166_Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>K10130_MonitoringStatus</source>
        <translation>Monitoring</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K9595_ANPR_Match</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>K9596_ANPR_NotMatch</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>K9717_ANPR_All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>MonitoringTaskDelegate</name>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>FaceMonitoringTask</name>
    <message>
        <source>K0446_Total</source>
        <translation>Total %1</translation>
    </message>
    <message>
        <source>K1981_ButtonGoJump</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>K6961_Page</source>
        <translation>page</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0640_CopyTo</source>
        <translation>Copy To</translation>
    </message>
    <message>
        <source>K9993_ComparisonTaskSupperLimit</source>
        <translation>The channel holds as many comparison tasks as it can.</translation>
    </message>
    <message>
        <source>K9709_ANPR_Failed</source>
        <translation>Failed.</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
</context>
<context>
    <name>FaceSnapPanel</name>
    <message>
        <source>K9229_ANPR_Snapshots</source>
        <translation>Snapshots</translation>
    </message>
    <message>
        <source>K9237_ANPR_More</source>
        <translation>More</translation>
    </message>
</context>
<context>
    <name>PageFaceSmart</name>
    <message>
        <source>K8033_FaceSmart</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K9233_ANPR_Snapshotall</source>
        <translation>Snapshot All</translation>
    </message>
    <message>
        <source>K8000_FaceSnap</source>
        <translation>Face Snapshot</translation>
    </message>
    <message>
        <source>K6872_FaceCompare</source>
        <translation>Face Compare</translation>
    </message>
</context>
<context>
    <name>AddFaceWidget</name>
    <message>
        <source>K6973_AddFacePicture</source>
        <translation>Add face picture</translation>
    </message>
    <message>
        <source>K9652_Face_SelectImage</source>
        <translation>Choose picture</translation>
    </message>
    <message>
        <source>K6841_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6843_Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>K9642_Face_Nationality</source>
        <translation>Nationality</translation>
    </message>
    <message>
        <source>K6843_Province</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>K6844_City</source>
        <translation>City</translation>
    </message>
    <message>
        <source>K9644_Face_IDType</source>
        <translation>ID type</translation>
    </message>
    <message>
        <source>K6847_IDCard</source>
        <translation>ID Card</translation>
    </message>
    <message>
        <source>K9650_Face_Driverslicense</source>
        <translation>Driver&apos;s licence</translation>
    </message>
    <message>
        <source>K6848_Passport</source>
        <translation>Passport</translation>
    </message>
    <message>
        <source>K6849_Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>K9645_Face_IDNo.</source>
        <translation>ID No.</translation>
    </message>
    <message>
        <source>K9271_ANPR_NextPage</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K4714_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K4713_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9270_ANPR_PrevPage</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K6842_Select_Picture</source>
        <translation>Choose a picture</translation>
    </message>
    <message>
        <source>Image Files (*.jpg)</source>
        <translation>Image files (*.jpg)</translation>
    </message>
    <message>
        <source>K4705_Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K8327_PictureNoMoreThan128KB</source>
        <translation>The picture must not be larger than 128 KB.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K6403_OperationSuccess</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>K7035_FaceDatabaseChoose</source>
        <translation>Choose face libraries</translation>
    </message>
</context>
<context>
    <name>ImportFaceWidget</name>
    <message>
        <source>K0604_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K10136_PhotoSizeNote</source>
        <translation>Each picture: a JPEG file under 4 MB in the Image folder beside the CSV file.</translation>
    </message>
    <message>
        <source>K10003_ImportFileFrom</source>
        <translation>Import from</translation>
    </message>
    <message>
        <source>K10137_SelectFile</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>K9706_ANPR_OpenFolder</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>K7012_Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K10002_FailtureItems</source>
        <translation>Failed lines</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K6841_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K9704_ANPR_ErrorInfo</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0431_Selmport</source>
        <translation>Import File</translation>
    </message>
    <message>
        <source>K2050_FileSave</source>
        <translation>File Saving</translation>
    </message>
    <message>
        <source>K4757_OpenFileFailed</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9709_ANPR_Failed</source>
        <translation>Failed.</translation>
    </message>
    <message>
        <source>K4715_ExportComplete</source>
        <translation>Export complete.</translation>
    </message>
</context>
<context>
    <name>FaceListWidget</name>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K6965_Unmodeled</source>
        <translation>Not modelled</translation>
    </message>
    <message>
        <source>K6964_ModelingSuccess</source>
        <translation>Modelled</translation>
    </message>
    <message>
        <source>K6966_ModelingFail</source>
        <translation>Modelling failed</translation>
    </message>
    <message>
        <source>K8025_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0827_PanelRestore</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>K6841_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6850_CertificateNumber</source>
        <translation>Certificate Number</translation>
    </message>
    <message>
        <source>K6956_ModelingState</source>
        <translation>Modelling state</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0640_CopyTo</source>
        <translation>Copy To</translation>
    </message>
    <message>
        <source>K6959_Modeling</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>K9698_ANPR_DownloadTemplate</source>
        <translation>Get Template</translation>
    </message>
    <message>
        <source>K1981_ButtonGoJump</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>K6961_Page</source>
        <translation>page</translation>
    </message>
    <message>
        <source>K4104_PgTotal</source>
        <translation>%1 pages</translation>
    </message>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K4705_Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>add face list failed</source>
        <translation>Adding the face library failed.</translation>
    </message>
    <message>
        <source>K10191_DeletePicNote</source>
        <translation>Delete the chosen pictures?</translation>
    </message>
    <message>
        <source>K0515_DeleteFail</source>
        <translation>Failed to delete</translation>
    </message>
    <message>
        <source>K10192_DeleteSuccessfully</source>
        <translation>Deleted.</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K2355_SaveSuccessfully</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Please select a face list</source>
        <translation>Open a face library first.</translation>
    </message>
    <message>
        <source>K0604_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K8302_ExportSelect</source>
        <translation>Choose the export folder</translation>
    </message>
    <message>
        <source>K9709_ANPR_Failed</source>
        <translation>Failed.</translation>
    </message>
    <message>
        <source>K4715_ExportComplete</source>
        <translation>Export complete.</translation>
    </message>
    <message>
        <source>K6717_List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>FaceListModel</name>
    <message>
        <source>K6841_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6843_Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>K6843_Province</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>K6844_City</source>
        <translation>City</translation>
    </message>
    <message>
        <source>K6845_CertificateType</source>
        <translation>Certificate Type</translation>
    </message>
    <message>
        <source>K6850_CertificateNumber</source>
        <translation>Certificate Number</translation>
    </message>
    <message>
        <source>K6956_ModelingState</source>
        <translation>Modelling state</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6847_IDCard</source>
        <translation>ID Card</translation>
    </message>
    <message>
        <source>K9650_Face_Driverslicense</source>
        <translation>Driver&apos;s licence</translation>
    </message>
    <message>
        <source>K6848_Passport</source>
        <translation>Passport</translation>
    </message>
    <message>
        <source>K6849_Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>K6965_Unmodeled</source>
        <translation>Not modelled</translation>
    </message>
    <message>
        <source>K6964_ModelingSuccess</source>
        <translation>Modelled</translation>
    </message>
    <message>
        <source>K6966_ModelingFail</source>
        <translation>Modelling failed</translation>
    </message>
</context>
<context>
    <name>FaceListDelegate</name>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>FaceCopyto</name>
    <message>
        <source>K4717_WeekCopyTo</source>
        <translation>Copy to</translation>
    </message>
</context>
<context>
    <name>AddPresetDlg</name>
    <message>
        <source>AddPresetDlg</source>
        <translation>Add preset</translation>
    </message>
    <message>
        <source>K6886_AddPreset</source>
        <translation>Add preset</translation>
    </message>
</context>
<context>
    <name>AddTaskDlg</name>
    <message>
        <source>K10487_AddTask</source>
        <translation>Add task</translation>
    </message>
    <message>
        <source>K10488_SelectTask</source>
        <translation>Select task</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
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
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K5307_TimeIsExistCantBeAdded</source>
        <translation>This time is already taken and cannot be added.</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
</context>
<context>
    <name>AddTaskItem</name>
    <message>
        <source>K10487_AddTask</source>
        <translation>Add task</translation>
    </message>
</context>
<context>
    <name>AlarmConfig</name>
    <message>
        <source>K2220_MobeileDetection</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>K2221_AudioVedioAbnor</source>
        <translation>Audio/Video Exception</translation>
    </message>
    <message>
        <source>K2222_AlarmIn</source>
        <translation>Alarm Input</translation>
    </message>
    <message>
        <source>K2223_AIAlarm</source>
        <translation>Smart Alarm</translation>
    </message>
    <message>
        <source>K2225_DeviceErr</source>
        <translation>Device Exception</translation>
    </message>
    <message>
        <source>K2226_AccessControl</source>
        <translation>Access Control</translation>
    </message>
    <message>
        <source>K2227_OtherAlarm</source>
        <translation>Other Alarm</translation>
    </message>
    <message>
        <source>K2228_UserDefineType</source>
        <translation>User Defined</translation>
    </message>
</context>
<context>
    <name>AlarmInItemEdit</name>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0406_GUID</source>
        <translation>GUID</translation>
    </message>
    <message>
        <source>K0442_CloudIDAdd</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K0644_ModifyAlarmIn</source>
        <translation>Edit Alarm Input</translation>
    </message>
    <message>
        <source>K0648_NameCanNotBeEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
</context>
<context>
    <name>AlarmPopup</name>
    <message>
        <source>K9361_Popup_Popup</source>
        <translation>Alarm Popup</translation>
    </message>
    <message>
        <source>K9362_Popup_LockLayout</source>
        <translation>Lock Layout</translation>
    </message>
    <message>
        <source>K4760_Set</source>
        <translation>Settings</translation>
    </message>
</context>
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
        <translation>The name may have at most %1 characters.</translation>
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
        <source>Connecting to the server...</source>
        <translation>Connecting to the server...</translation>
    </message>
    <message>
        <source>Starting the server on this computer...</source>
        <translation>Starting the server on this computer...</translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation>Logging in...</translation>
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
    <name>CTimeLineWidget</name>
    <message>
        <source>K3789_LockLine</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>K3792_PeriodOverlap</source>
        <translation>The period overlaps another one:</translation>
    </message>
    <message>
        <source>K4754_ErrMsgAboutTime</source>
        <translation>The start time must not be later than the end time.</translation>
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
    <name>CWeekCopyTo</name>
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
    <message>
        <source>K3758_DrawAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K3790_CopyTo</source>
        <translation>Copy To</translation>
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
    <name>CoaxialCtrl</name>
    <message>
        <source>K8026_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0807_PTZZoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>K0809_PTZFocus</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>K0812_PTZAperture</source>
        <translation>Iris</translation>
    </message>
    <message>
        <source>K08070_PTZZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>K0808_PTZZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>K0810_PTZFocusIn</source>
        <translation>Focus near</translation>
    </message>
    <message>
        <source>K0811_PTZFocusOut</source>
        <translation>Focus far</translation>
    </message>
    <message>
        <source>K0813_PTZApertureIn</source>
        <translation>Iris close</translation>
    </message>
    <message>
        <source>K0814_PTZApertureOut</source>
        <translation>Iris open</translation>
    </message>
    <message>
        <source>K0872_SelectAll</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>CreateGroupByDeviceDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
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
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K0603_CreateGroupByDevice</source>
        <translation>Create Groups by Device</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0629_PleaseSelectOneDevice</source>
        <translation>Please select at least one device</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>CruiseManager</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K5329_StartCruiseFail</source>
        <translation>Failed to start the cruise.</translation>
    </message>
</context>
<context>
    <name>CruizeTaskPanel</name>
    <message>
        <source>K5317_CruiseChnItemCount</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
</context>
<context>
    <name>CustomizeGrid</name>
    <message>
        <source>K0828_SaveLayoutTitle</source>
        <translation>Save layout</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K0846_Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>K0801_Grid_Merge</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>K0802_Grid_Cancel_Merge</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>K0090_Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0829_SaveLayoutSucess</source>
        <translation>The layout is saved.</translation>
    </message>
    <message>
        <source>K0830_SaveLayoutFail</source>
        <translation>Failed to save the layout.</translation>
    </message>
    <message>
        <source>K0847_FullLayout</source>
        <translation>No more custom layouts can be added (at most 8).</translation>
    </message>
    <message>
        <source>K0848_AddLayoutSuccess</source>
        <translation>The layout is added.</translation>
    </message>
    <message>
        <source>K0849_AddLayoutFail</source>
        <translation>Failed to add the layout.</translation>
    </message>
    <message>
        <source>K0850_DeleteLayoutSuccess</source>
        <translation>The layout is deleted.</translation>
    </message>
    <message>
        <source>K0851_DeleteLayoutFail</source>
        <translation>Failed to delete the layout.</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>DevDlgDataModel</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0503_DevTypeIPC</source>
        <translation>IP Camera</translation>
    </message>
    <message>
        <source>K0504_DevTypeNVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>K0505_DevTypeUVR</source>
        <translation>DVR</translation>
    </message>
    <message>
        <source>K0506_DevTypeBrisk</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K8741_DeviceTypeIOT</source>
        <translation>IoT Device</translation>
    </message>
</context>
<context>
    <name>DevManagerForm</name>
    <message>
        <source>Files (*.xml *.cfg)</source>
        <translation>Files (*.xml *.cfg)</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0086_ConfirmDelDevice</source>
        <translation>Delete the selected devices?</translation>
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
        <translation>Recording Server</translation>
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
    <name>DeviceDetailInfo</name>
    <message>
        <source>K9431_Record_Storage</source>
        <translation>Storage Medium Status (Free/Total)</translation>
    </message>
    <message>
        <source>K0451_DevStatus</source>
        <translation>Device Status</translation>
    </message>
    <message>
        <source>K8736_DeviceDetail</source>
        <translation>Device Details</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Recording Status</translation>
    </message>
    <message>
        <source>K0449_OnLineUser</source>
        <translation>Online Users</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0487_NetCfgFail</source>
        <translation>Failed to read the device.</translation>
    </message>
    <message>
        <source>K0492_NetCfgBadDevice</source>
        <translation>The device did not answer. Check that it is online.</translation>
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
    <name>DeviceInfoModel</name>
    <message>
        <source>K0448_MacAddr</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>K0427_DevVer</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>K0428_DevBuildDate</source>
        <translation>Build Date</translation>
    </message>
    <message>
        <source>K0509_DevAudio</source>
        <translation>Audio In/Out</translation>
    </message>
    <message>
        <source>K0510_DevAlarm</source>
        <translation>Alarm In/Out</translation>
    </message>
</context>
<context>
    <name>DevicesStatusDlg</name>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K6208_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K10473_Refreshevery</source>
        <translation>Refresh every</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K10472_SecurityLevel</source>
        <translation>Security Level</translation>
    </message>
    <message>
        <source>K6033_Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>K10516_Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>K9431_Record_Storage</source>
        <translation>Storage Medium Status (Free/Total)</translation>
    </message>
    <message>
        <source>K6030_OnlineUser</source>
        <translation>Online Users</translation>
    </message>
    <message>
        <source>K8758_Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>K10474_NormalFreeTotal</source>
        <translation>Normal (%1/%2)</translation>
    </message>
    <message>
        <source>Disk %1: %2
</source>
        <translation>Disk %1: %2
</translation>
    </message>
    <message>
        <source>K0298_No_HardDisk</source>
        <translation>No hard disk</translation>
    </message>
    <message>
        <source>No Disk</source>
        <translation>No Disk</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>Abnormal</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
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
        <source>K0036_Weak</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>K0035_Strong</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>K0037_Middle</source>
        <translation>Medium</translation>
    </message>
</context>
<context>
    <name>DevicesStatusDlgClass</name>
    <message>
        <source>K10473_Refreshevery</source>
        <translation>Refresh every</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DornGroupTreeView</name>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
</context>
<context>
    <name>DownLoadDialog</name>
    <message>
        <source>Failed to apply recording integrity protection.</source>
        <translation>Failed to apply recording integrity protection.</translation>
    </message>
    <message>
        <source>K3515_NoTask</source>
        <translation>No task</translation>
    </message>
    <message>
        <source>K3581_PlayBackDownload</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>K3588_StopDownloadSuccess</source>
        <translation>The download was stopped.</translation>
    </message>
    <message>
        <source>K3589_StopDownloadFail</source>
        <translation>The download could not be stopped.</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Clear all</translation>
    </message>
</context>
<context>
    <name>DownLoadItemWidget</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K11959_EncryptRecording_CannotPlay</source>
        <translation>An encrypted recording cannot be played here</translation>
    </message>
    <message>
        <source>K3516_StopDownload</source>
        <translation>Stop download</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3552_Hour</source>
        <translation>hour</translation>
    </message>
    <message>
        <source>K3553_Minute</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>K3554_Second</source>
        <translation>second</translation>
    </message>
    <message>
        <source>K3555_FileSizeLeft</source>
        <translation> left</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation> total</translation>
    </message>
    <message>
        <source>K3557_Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>K3558_ShowInFolder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K3582_Seconds</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>K3583_Minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>K3584_Hours</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>K5326_QuickTop</source>
        <translation>Download next</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>K8617_ReDownload</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>K8686_ShareNoPermission</source>
        <translation>No sharing permission</translation>
    </message>
    <message>
        <source>K8687_ShareNoPeriod</source>
        <translation>Sharing has expired</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Disk Full</translation>
    </message>
</context>
<context>
    <name>DownloadRecManager</name>
    <message>
        <source>K11991_EncryptRecording_EncryptedRecordingZIPCreated</source>
        <translation>Encrypted recording archive created: %1</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K11994_EncryptRecording_ARecordingFileMissing</source>
        <translation>A recording file is missing.</translation>
    </message>
    <message>
        <source>K11993_EncryptRecording_FailedCreateEncryptedRecording</source>
        <translation>Failed to create the encrypted recording archive.</translation>
    </message>
    <message>
        <source>K11992_EncryptRecording_RawRecordingFileCannotRemoved</source>
        <translation>A raw recording file could not be removed.</translation>
    </message>
</context>
<context>
    <name>EQATitleBar</name>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>K8547_Show</source>
        <translation>Show events</translation>
    </message>
    <message>
        <source>K8548_Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>K8549_SoundOpen</source>
        <translation>Turn the alarm sound on</translation>
    </message>
    <message>
        <source>K8550_SoundClose</source>
        <translation>Turn the alarm sound off</translation>
    </message>
    <message>
        <source>K8551_OpenAlarmPreview</source>
        <translation>Turn the alarm preview on</translation>
    </message>
    <message>
        <source>K8552_CloseAlarmPreview</source>
        <translation>Turn the alarm preview off</translation>
    </message>
    <message>
        <source>K9360_Popup_OpenNote</source>
        <translation>Open the alarm popup</translation>
    </message>
    <message>
        <source>K9382_StopRefresh</source>
        <translation>Updates paused</translation>
    </message>
</context>
<context>
    <name>EncryptedPackWorker</name>
    <message>
        <source>K11991_EncryptRecording_EncryptedRecordingZIPCreated</source>
        <translation>Encrypted recording archive created: %1</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K11994_EncryptRecording_ARecordingFileMissing</source>
        <translation>A recording file is missing.</translation>
    </message>
    <message>
        <source>K11993_EncryptRecording_FailedCreateEncryptedRecording</source>
        <translation>Failed to create the encrypted recording archive.</translation>
    </message>
    <message>
        <source>K11992_EncryptRecording_RawRecordingFileCannotRemoved</source>
        <translation>A raw recording file could not be removed.</translation>
    </message>
</context>
<context>
    <name>EventConfigModel</name>
    <message>
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>K5005_EventUrgentType</source>
        <translation>Urgency</translation>
    </message>
    <message>
        <source>K5006_Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>K5007_Important</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>K5008_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K5013_SendEMail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>K5018_EventName</source>
        <translation>Event Name</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K6326_Action</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
</context>
<context>
    <name>EventDelegate</name>
    <message>
        <source>K5025_Handled</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>K5025_UnHandled</source>
        <translation>Unhandled</translation>
    </message>
</context>
<context>
    <name>EventDeviceDelegate</name>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>EventDeviceModel</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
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
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K0426_DevID</source>
        <translation>Device ID</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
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
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K5020_Unallocated</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>K8741_DeviceTypeIOT</source>
        <translation>IoT</translation>
    </message>
</context>
<context>
    <name>EventHandleModel</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K5024_Note</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>EventHandleMsgWidget</name>
    <message>
        <source>K5009_BatchHandle</source>
        <translation>Batch Handle</translation>
    </message>
    <message>
        <source>K5014_Handle</source>
        <translation>Handle</translation>
    </message>
    <message>
        <source>K5024_Note</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>EventManager</name>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Manager</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K3541_CloseAll</source>
        <translation>Disable All</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K5001_EventDev</source>
        <translation>Device Events</translation>
    </message>
    <message>
        <source>K5002_EventAlarm</source>
        <translation>Alarm Input Events</translation>
    </message>
    <message>
        <source>K5002_EventVideo</source>
        <translation>Video Events</translation>
    </message>
    <message>
        <source>K5022_EnableAll</source>
        <translation>Enable All</translation>
    </message>
    <message>
        <source>K5023_EditCfg</source>
        <translation>Edit Linkage</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
</context>
<context>
    <name>EventModel</name>
    <message>
        <source>NO</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K5036_Design</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K5018_EventName</source>
        <translation>Event Name</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K5005_EventUrgentType</source>
        <translation>Urgency</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3904_Detailinfo</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K5017_HandleStatus</source>
        <translation>Handling</translation>
    </message>
</context>
<context>
    <name>EventServerDelegate</name>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
</context>
<context>
    <name>EventServerModel</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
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
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
</context>
<context>
    <name>EventVideoDownload</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3585_NoRecord</source>
        <translation>No recording found.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
</context>
<context>
    <name>EventVideoOPT</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no permission for this.</translation>
    </message>
    <message>
        <source>K6237_DeviceDoesNotExist</source>
        <translation>The device does not exist.</translation>
    </message>
    <message>
        <source>K3585_NoRecord</source>
        <translation>No recording found.</translation>
    </message>
</context>
<context>
    <name>EventVideoPlayback</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3585_NoRecord</source>
        <translation>No recording found.</translation>
    </message>
</context>
<context>
    <name>EventVideoSearch</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3585_NoRecord</source>
        <translation>No recording found.</translation>
    </message>
</context>
<context>
    <name>FullScreenToolbar</name>
    <message>
        <source>K10106_ExitFullScreen</source>
        <translation>Exit Full Screen</translation>
    </message>
    <message>
        <source>FullScreenPrevPage</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>FullScreenNextPage</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>FullScreenPin</source>
        <translation>Keep Shown</translation>
    </message>
</context>
<context>
    <name>GroupChanWidget</name>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Error code</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0613_GroupNameExist</source>
        <translation>The group name already exists</translation>
    </message>
    <message>
        <source>K0634_ModifyGroupSuccess</source>
        <translation>The group was saved</translation>
    </message>
    <message>
        <source>K0635_ModifyGroupFailed</source>
        <translation>saving the group failed</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0856_SingleWindowCruise</source>
        <translation>Single-Window Tour</translation>
    </message>
    <message>
        <source>K0857_Multi-windowCruise</source>
        <translation>Multi-Window Tour</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K6928_DefaultGroupNotSupport</source>
        <translation>Not supported for the default group</translation>
    </message>
    <message>
        <source>K8688_NameLength</source>
        <translation>The name may have at most %1 characters</translation>
    </message>
    <message>
        <source>K9386_FR_ShowOnline</source>
        <translation>Show Online Only</translation>
    </message>
    <message>
        <source>K9387_FR_ShowAll</source>
        <translation>Show All</translation>
    </message>
    <message>
        <source>K9389_Preview_ModifyGroupName</source>
        <translation>Rename Group</translation>
    </message>
    <message>
        <source>K9390_Preview_ModifyChannelName</source>
        <translation>Rename Channel</translation>
    </message>
</context>
<context>
    <name>GroupCopyTo</name>
    <message>
        <source>GroupCopyTo</source>
        <translation>Copy To</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0640_CopyTo</source>
        <translation>Copy To</translation>
    </message>
</context>
<context>
    <name>GroupDataModel</name>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0442_CloudIDAdd</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6060_ChannelZero</source>
        <translation>Zero Channel</translation>
    </message>
</context>
<context>
    <name>GroupPanelWidget</name>
    <message>
        <source>K0834_ViewManager</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>K0027_PtzConfig</source>
        <translation>PTZ</translation>
    </message>
    <message>
        <source>K0842_CloseAllWindow</source>
        <translation>Close All Windows</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K0869_SelectViews</source>
        <translation>Select Views</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0841_CloseWindow</source>
        <translation>Close Window</translation>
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
        <source>K0081_ConfirmExitQuestion</source>
        <translation>Are you sure you want to exit?</translation>
    </message>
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
    <name>INFRA::CTimeSettingWidget</name>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K4705_Message</source>
        <translation>Message</translation>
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
    <name>INFRA::VideoGrid</name>
    <message>
        <source>K1008_NoStream</source>
        <translation>No video stream</translation>
    </message>
    <message>
        <source>K0460_LoginFail</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>K8691_DigitalChannelNoVideoSrc</source>
        <translation>No video source on this channel</translation>
    </message>
    <message>
        <source>K8690_DigitalChannelConnecting</source>
        <translation>Connecting to the channel...</translation>
    </message>
    <message>
        <source>K8985_PasswordIncorrecCamera</source>
        <translation>Incorrect camera password</translation>
    </message>
    <message>
        <source>K8687_ShareNoPeriod</source>
        <translation>Sharing has expired</translation>
    </message>
    <message>
        <source>K8686_ShareNoPermission</source>
        <translation>No sharing permission</translation>
    </message>
    <message>
        <source>K4720_ChannelStreamInfo</source>
        <translation>Failed to get the stream</translation>
    </message>
    <message>
        <source>K0468_NotFoundHostErr</source>
        <translation>Host not found</translation>
    </message>
    <message>
        <source>K0465_LockErr</source>
        <translation>The account is locked</translation>
    </message>
    <message>
        <source>K0469_InactiveErr</source>
        <translation>The device is not activated</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>IVMSLinkAgeManager</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2359_SendErr</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2359_SendSuccess</source>
        <translation>The e-mail was sent.</translation>
    </message>
</context>
<context>
    <name>InfraDialog</name>
    <message>
        <source>K4603_LbInfo</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>KelRemoteConfig</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0427_DevVer</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>K0448_MacAddr</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0480_SubnetMask</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>K0484_Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K6033_Network</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>K6791_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K0002_OldPassword</source>
        <translation>Old Password</translation>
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
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0487_NetCfgFail</source>
        <translation>Network setup failed.</translation>
    </message>
    <message>
        <source>K0056_PasswordIsNotMatched</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>K0489_NetCfgSucess</source>
        <translation>Saved successfully.</translation>
    </message>
    <message>
        <source>K0060_OldPasswordIsWrong</source>
        <translation>The old password is wrong.</translation>
    </message>
</context>
<context>
    <name>MediaHelper</name>
    <message>
        <source>K6404_OperationFail</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Recording saved:</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Snapshot failed.</translation>
    </message>
    <message>
        <source>K8665_PictureSavePath</source>
        <translation>Picture saved:</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K6013_Downloaded</source>
        <translation>Download completed.</translation>
    </message>
    <message>
        <source>K9534_InstantPlayback_failed</source>
        <translation>Instant playback failed for %1.</translation>
    </message>
    <message>
        <source>K9851_Audioplaystopnow</source>
        <translation>%1 is playing audio. Stop it first.</translation>
    </message>
    <message>
        <source>K9849_TwoWayaudiouseStopNow</source>
        <translation>%1 is in a two-way talk. Stop it first.</translation>
    </message>
</context>
<context>
    <name>ModifyIPForm</name>
    <message>
        <source>K0452_ModifyIP</source>
        <translation>Network Parameters</translation>
    </message>
    <message>
        <source>K0485_AdminPwd</source>
        <translation>Admin Password</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0481_DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0448_MacAddr</source>
        <translation>MAC Address</translation>
    </message>
    <message>
        <source>K0480_SubnetMask</source>
        <translation>Subnet Mask</translation>
    </message>
    <message>
        <source>K0484_Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>K0482_PrimaryDNS</source>
        <translation>Primary DNS</translation>
    </message>
    <message>
        <source>K0483_SecondaryDNS</source>
        <translation>Secondary DNS</translation>
    </message>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0487_NetCfgFail</source>
        <translation>Network Setup Failed</translation>
    </message>
    <message>
        <source>K0489_NetCfgErr</source>
        <translation>Failed to save the network parameters</translation>
    </message>
    <message>
        <source>K0492_NetCfgBadDevice</source>
        <translation>The device did not answer. Check that it is online.</translation>
    </message>
    <message>
        <source>K0491_NetCfgFetchFail</source>
        <translation>Failed to read the network parameters.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K6940_SubnetmaskInvalid</source>
        <translation>The subnet mask is invalid.</translation>
    </message>
    <message>
        <source>K6425_GatewayAddressIllegal</source>
        <translation>The gateway address is invalid.</translation>
    </message>
    <message>
        <source>K0490_NetCfgBadParam</source>
        <translation>The address, subnet mask and gateway do not match.</translation>
    </message>
    <message>
        <source>K0519_IPConfict</source>
        <translation>The IP address is already in use.</translation>
    </message>
    <message>
        <source>K0488_NetCfgPass</source>
        <translation>Network Parameters Saved</translation>
    </message>
    <message>
        <source>K0489_NetCfgSucess</source>
        <translation>Saved successfully.</translation>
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
    <name>MonitorProjectDlg</name>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K5303_MissionName</source>
        <translation>Task name</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K5304_NewMonitorProject</source>
        <translation>New cruise plan</translation>
    </message>
    <message>
        <source>K5305_ModifyMonitorProject</source>
        <translation>Edit cruise plan</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K5306_PleaseSelectaTaskFirstly</source>
        <translation>Please select a task first.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K5307_TimeIsExistCantBeAdded</source>
        <translation>This time is already taken and cannot be added.</translation>
    </message>
    <message>
        <source>K5308_PleaseSelectASubItemFirst</source>
        <translation>Please select an item first.</translation>
    </message>
    <message>
        <source>K5309_AreYouSureToDeleteThisItem</source>
        <translation>Are you sure you want to delete this item?</translation>
    </message>
    <message>
        <source>K0648_NameCanNotBeEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K5318_CruiseTaskIsExisted</source>
        <translation>A cruise task with this name already exists.</translation>
    </message>
    <message>
        <source>K5314_ProjectName</source>
        <translation>Plan name</translation>
    </message>
    <message>
        <source>K6331_UpdateTime</source>
        <translation>Update time</translation>
    </message>
    <message>
        <source>K8015_Starttime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MonitorTaskDlg</name>
    <message>
        <source>K10489_MoveUp</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>K10490_MoveDown</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6365_Interval</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K5301_NewMonitorMission</source>
        <translation>New cruise task</translation>
    </message>
    <message>
        <source>K5302_ModifyMonitorMission</source>
        <translation>Edit cruise task</translation>
    </message>
    <message>
        <source>K0866_PreBtnDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K6498_ClearAll</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0834_ViewManager</source>
        <translation>Views</translation>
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
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0648_NameCanNotBeEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K5318_CruiseTaskIsExisted</source>
        <translation>A cruise task with this name already exists.</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K10457_ExitNote</source>
        <translation>The changes are not saved. Leave anyway?</translation>
    </message>
    <message>
        <source>K5303_MissionName</source>
        <translation>Task name</translation>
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
    <name>OnlineUserModel</name>
    <message>
        <source>K4738_No</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K2309_User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>K4511_LbIP</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0061_LoginType</source>
        <translation>Login Type</translation>
    </message>
    <message>
        <source>K0061_LoginTime</source>
        <translation>Login Time</translation>
    </message>
</context>
<context>
    <name>PTZCruiseInfoDataModel</name>
    <message>
        <source>K4770_Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>K4701_PTZ.StayTime(s)</source>
        <translation>Dwell time (s)</translation>
    </message>
    <message>
        <source>K6885_Speed</source>
        <translation>Speed</translation>
    </message>
</context>
<context>
    <name>PTZDataModel</name>
    <message>
        <source>K0820_PTZPreSet</source>
        <translation>Presets</translation>
    </message>
</context>
<context>
    <name>PTZDelegate</name>
    <message>
        <source>K3551_Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>K6209_Execute</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>K6923_SetLeftBorder</source>
        <translation>Set left limit</translation>
    </message>
    <message>
        <source>K6924_SetRightBorder</source>
        <translation>Set right limit</translation>
    </message>
    <message>
        <source>K6925_StartRecord</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>K6926_StopRecord</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>PTZWidget</name>
    <message>
        <source>K9573_3DPosition</source>
        <translation>3D positioning</translation>
    </message>
    <message>
        <source>K0822_PTZHorRotation</source>
        <translation>Horizontal scan</translation>
    </message>
    <message>
        <source>K0816_PTZLight</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>ugm_authdisp.AutoFocus</source>
        <translation>Auto focus</translation>
    </message>
    <message>
        <source>K6916_AFReset</source>
        <translation>Lens reset</translation>
    </message>
    <message>
        <source>K11303_Wiper On</source>
        <translation>Wiper on</translation>
    </message>
    <message>
        <source>K08070_PTZZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>K0808_PTZZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>K0810_PTZFocusIn</source>
        <translation>Focus near</translation>
    </message>
    <message>
        <source>K0811_PTZFocusOut</source>
        <translation>Focus far</translation>
    </message>
    <message>
        <source>K0813_PTZApertureIn</source>
        <translation>Iris close</translation>
    </message>
    <message>
        <source>K0814_PTZApertureOut</source>
        <translation>Iris open</translation>
    </message>
    <message>
        <source>K0854_Speed</source>
        <translation>Speed</translation>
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
        <source>K11304_Wiper Off</source>
        <translation>Wiper off</translation>
    </message>
    <message>
        <source>K6404_OperationFail</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>K8544_AFClose</source>
        <translation>Auto focus off</translation>
    </message>
    <message>
        <source>K8545_AFOpen</source>
        <translation>Auto focus on</translation>
    </message>
    <message>
        <source>MF</source>
        <translation>MF</translation>
    </message>
    <message>
        <source>AF</source>
        <translation>AF</translation>
    </message>
    <message>
        <source>K0820_PTZPreSet</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>K0821_PTZCruise</source>
        <translation>Tours</translation>
    </message>
    <message>
        <source>K0823_PTZLineScan</source>
        <translation>Line scans</translation>
    </message>
    <message>
        <source>K0824_PTZPattern</source>
        <translation>Patterns</translation>
    </message>
    <message>
        <source>K4774_PresetAddSuccess</source>
        <translation>The preset is added.</translation>
    </message>
    <message>
        <source>K4775_PresetDeleteSuccess</source>
        <translation>The preset is deleted.</translation>
    </message>
    <message>
        <source>K4776_PresetExist</source>
        <translation>A preset with this name already exists.</translation>
    </message>
    <message>
        <source>K6456_FailedToDelete</source>
        <translation>Failed to delete.</translation>
    </message>
    <message>
        <source>K6606_RestoreFactoryReset</source>
        <translation>Restore factory settings</translation>
    </message>
    <message>
        <source>K6694_ClearAllPresets</source>
        <translation>Clear all presets</translation>
    </message>
    <message>
        <source>K6879_CruiseRunning</source>
        <translation>A tour is running.</translation>
    </message>
    <message>
        <source>K6880_DeleteCurise</source>
        <translation>Delete this tour?</translation>
    </message>
    <message>
        <source>K6882_NoPreset</source>
        <translation>There is no preset.</translation>
    </message>
    <message>
        <source>K6883_SelectPreset</source>
        <translation>Please select a preset.</translation>
    </message>
    <message>
        <source>K6884_DeletePreset</source>
        <translation>Delete this preset?</translation>
    </message>
    <message>
        <source>K6887_TourRunning</source>
        <translation>A tour is running.</translation>
    </message>
    <message>
        <source>K6888_LineScanRunning</source>
        <translation>A line scan is running.</translation>
    </message>
    <message>
        <source>K6889_LineScanLeft</source>
        <translation>A line scan limit is being set.</translation>
    </message>
    <message>
        <source>K6891_PatrolRunning</source>
        <translation>A pattern is running.</translation>
    </message>
    <message>
        <source>K6892_PatrolRecording</source>
        <translation>A pattern is being recorded.</translation>
    </message>
    <message>
        <source>K6893_HScanRunning</source>
        <translation>A horizontal scan is running.</translation>
    </message>
    <message>
        <source>K6894_OpenInfrared</source>
        <translation>Infrared on</translation>
    </message>
    <message>
        <source>K6895_CloseInfrared</source>
        <translation>Infrared off</translation>
    </message>
    <message>
        <source>K6896_AutoCtrlInfrared</source>
        <translation>Infrared auto</translation>
    </message>
    <message>
        <source>K6897_OpenAllInfrared</source>
        <translation>All infrared on</translation>
    </message>
    <message>
        <source>K6898_CallHomeLocation</source>
        <translation>Go to home position</translation>
    </message>
    <message>
        <source>K6899_SetHomeLocation</source>
        <translation>Set home position</translation>
    </message>
    <message>
        <source>K6900_ClearHotmLocation</source>
        <translation>Clear home position</translation>
    </message>
    <message>
        <source>K6901_OpenFrameScan</source>
        <translation>Frame scan on</translation>
    </message>
    <message>
        <source>K6902_CloseFrameScan</source>
        <translation>Frame scan off</translation>
    </message>
    <message>
        <source>K6903_BackToZero</source>
        <translation>Return to zero</translation>
    </message>
    <message>
        <source>K6904_StopTheScan</source>
        <translation>Stop scan</translation>
    </message>
    <message>
        <source>K6905_FrameScan</source>
        <translation>Frame scan</translation>
    </message>
    <message>
        <source>K6906_PanoramicScanning</source>
        <translation>Panoramic scan</translation>
    </message>
    <message>
        <source>K6907_RandomScanning</source>
        <translation>Random scan</translation>
    </message>
    <message>
        <source>K6908_VerticalScanning</source>
        <translation>Vertical scan</translation>
    </message>
    <message>
        <source>K6909_HorizontalScanning</source>
        <translation>Horizontal scan</translation>
    </message>
    <message>
        <source>K6910_ScanTheArea</source>
        <translation>Area scan</translation>
    </message>
    <message>
        <source>K6911_AutomaticFlip</source>
        <translation>Auto flip</translation>
    </message>
    <message>
        <source>K6912_AKeyCruise</source>
        <translation>One-touch tour</translation>
    </message>
    <message>
        <source>K6913_AKeyToWatch</source>
        <translation>One-touch park</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K6403_OperationSuccess</source>
        <translation>Operation succeeded</translation>
    </message>
    <message>
        <source>K6881_UpperLimit</source>
        <translation>The upper limit has been reached.</translation>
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
    <message>
        <source>K3576_PagePlayback</source>
        <translation>Classic</translation>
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
    <name>PageEventLinkage</name>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K5005_EventUrgentType</source>
        <translation>Urgency</translation>
    </message>
    <message>
        <source>K5006_Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>K5007_Important</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>K5008_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K5013_SendEMail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>K5021_ActionTask</source>
        <translation>Cruise Task</translation>
    </message>
    <message>
        <source>K5037_MultiEvent</source>
        <translation>Several events</translation>
    </message>
    <message>
        <source>K6234_EventType</source>
        <translation>Event:</translation>
    </message>
    <message>
        <source>K6326_Action</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>K6453_Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>K8543_AlarmMaxChannels</source>
        <translation>At most 4 preview channels can be linked.</translation>
    </message>
</context>
<context>
    <name>PageEventRealtime</name>
    <message>
        <source>K5009_BatchHandle</source>
        <translation>Batch Handle</translation>
    </message>
    <message>
        <source>K3550_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K5005_EventUrgentType</source>
        <translation>Urgency</translation>
    </message>
    <message>
        <source>K5006_Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>K5007_Important</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>K5008_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K5012_EventDetail</source>
        <translation>Event Detail</translation>
    </message>
    <message>
        <source>K5013_SendEMail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>K5014_Handle</source>
        <translation>Handle</translation>
    </message>
    <message>
        <source>K0437_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K5016_HandleLog</source>
        <translation>Handling Log</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no permission for this.</translation>
    </message>
    <message>
        <source>K5039_SendEmailFail</source>
        <translation>The e-mail could not be sent.</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Handling failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Management</translation>
    </message>
    <message>
        <source>K8550_SoundClose</source>
        <translation>Turn the alarm sound off</translation>
    </message>
    <message>
        <source>K8549_SoundOpen</source>
        <translation>Turn the alarm sound on</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
</context>
<context>
    <name>PageEventSearch</name>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K6234_EventType</source>
        <translation>Event Type</translation>
    </message>
    <message>
        <source>K5018_EventName</source>
        <translation>Event Name</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K5017_HandleStatus</source>
        <translation>Handling</translation>
    </message>
    <message>
        <source>K5005_EventUrgentType</source>
        <translation>Urgency</translation>
    </message>
    <message>
        <source>K5006_Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>K5007_Important</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>K5008_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K5012_EventDetail</source>
        <translation>Event Detail</translation>
    </message>
    <message>
        <source>K5013_SendEMail</source>
        <translation>Send E-mail</translation>
    </message>
    <message>
        <source>K5014_Handle</source>
        <translation>Handle</translation>
    </message>
    <message>
        <source>K3572_EventPlayback</source>
        <translation>Event Playback</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K5016_HandleLog</source>
        <translation>Handling Log</translation>
    </message>
    <message>
        <source>K5009_BatchHandle</source>
        <translation>Batch Handle</translation>
    </message>
    <message>
        <source>K3550_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>K6947_EventBackUp</source>
        <translation>Export Events</translation>
    </message>
    <message>
        <source>K5002_EventAlarm</source>
        <translation>Event Alarm</translation>
    </message>
    <message>
        <source>K6065_NetAlarm</source>
        <translation>Network Alarm</translation>
    </message>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K5025_UnHandled</source>
        <translation>Unhandled</translation>
    </message>
    <message>
        <source>K5025_Handled</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K4765_ErrMsgSelectChn</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K5029_ErrSelectPriority</source>
        <translation>Please select at least one urgency.</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K4754_ErrMsgAboutTime</source>
        <translation>The start time must not be later than the end time.</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no permission for this.</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Management</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Handling failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>K5039_SendEmailFail</source>
        <translation>The e-mail could not be sent.</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3904_Detailinfo</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select File Path</translation>
    </message>
    <message>
        <source>xml Files (*.xml)</source>
        <translation>XML Files (*.xml)</translation>
    </message>
    <message>
        <source>K6948_EventBackUpFail</source>
        <translation>The events could not be exported.</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K0092_TipPreview</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>PageEventServerManager</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Manager</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0086_ConfirmDelDevice</source>
        <translation>Delete the selected devices?</translation>
    </message>
    <message>
        <source>K0089_Assign</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>K0092_TipPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K0451_DevStatus</source>
        <translation>Device Status</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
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
        <source>K10351_Allocatetfailed</source>
        <translation>Allocation failed.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K3550_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>K3773_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K5342_AssignServerFail</source>
        <translation>The event server could not be assigned.</translation>
    </message>
    <message>
        <source>K5343_AssignExceedMaxDev</source>
        <translation>The event server serves its maximum number of devices.</translation>
    </message>
    <message>
        <source>K8554_OpenBrowser</source>
        <translation>Open in browser</translation>
    </message>
    <message>
        <source>K8682_SharedDeviceNoSupport</source>
        <translation>Shared devices do not support this operation.</translation>
    </message>
    <message>
        <source>K8742_IOTDeviceNoSupport</source>
        <translation>IoT devices do not support this operation.</translation>
    </message>
</context>
<context>
    <name>PageGroupManager</name>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0049_EncodeChannel</source>
        <translation>Encoding Channels</translation>
    </message>
    <message>
        <source>K0050_AlarmIn</source>
        <translation>Alarm Inputs</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Error code</translation>
    </message>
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
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0216_TheresGroupNoAuth</source>
        <translation>You have no permission for some groups</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0601_AddGroup</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>K0602_DeleteGroup</source>
        <translation>Delete Group</translation>
    </message>
    <message>
        <source>K0603_CreateGroupByDevice</source>
        <translation>Create Groups by Device</translation>
    </message>
    <message>
        <source>K0604_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K0605_UpdateCameraName</source>
        <translation>Update Camera Names</translation>
    </message>
    <message>
        <source>K0606_UpdateAlarmInName</source>
        <translation>Update Alarm Input Names</translation>
    </message>
    <message>
        <source>K0609_DeleteDevGroup</source>
        <translation>Delete the selected group?</translation>
    </message>
    <message>
        <source>K0610_ModifyGroup</source>
        <translation>Rename Group</translation>
    </message>
    <message>
        <source>K0613_GroupNameExist</source>
        <translation>The group name already exists</translation>
    </message>
    <message>
        <source>K0614_ImportSelect</source>
        <translation>Import Selected</translation>
    </message>
    <message>
        <source>K0618_ImportedResource</source>
        <translation>Imported Resources</translation>
    </message>
    <message>
        <source>K0619_ImportedEncodeChn</source>
        <translation>Imported Channels</translation>
    </message>
    <message>
        <source>K0620_ImportedAlarmInChn</source>
        <translation>Imported Alarm Inputs</translation>
    </message>
    <message>
        <source>K0621_AvailableImport</source>
        <translation>Available to Import</translation>
    </message>
    <message>
        <source>K0622_NoData</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>K0627_NewGroup</source>
        <translation>New Group</translation>
    </message>
    <message>
        <source>K0628_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K0632_CreateGroupFailed</source>
        <translation>creating the group failed</translation>
    </message>
    <message>
        <source>K0633_DeleteGroupFailed</source>
        <translation>deleting the group failed</translation>
    </message>
    <message>
        <source>K0634_ModifyGroupSuccess</source>
        <translation>The group was saved</translation>
    </message>
    <message>
        <source>K0635_ModifyGroupFailed</source>
        <translation>saving the group failed</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K0650_PleaseSelectOneAlarmin</source>
        <translation>Please select an alarm input</translation>
    </message>
    <message>
        <source>K0651_DelAllGroups</source>
        <translation>Delete All Groups</translation>
    </message>
    <message>
        <source>K0652_DelAllGroupInfo</source>
        <translation>Delete all groups?</translation>
    </message>
    <message>
        <source>K0653_DeleteGroupItem</source>
        <translation>Delete Group Items</translation>
    </message>
    <message>
        <source>K0655_DeleteGroupItemInfo</source>
        <translation>Delete the selected items from the group?</translation>
    </message>
    <message>
        <source>K0656_UnselectAll</source>
        <translation>Unselect All</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>K10976_Partial</source>
        <translation>Some groups could not be saved</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K3758_DrawAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K6928_DefaultGroupNotSupport</source>
        <translation>Not supported for the default group</translation>
    </message>
    <message>
        <source>K7043_ZeroChannelNotModify</source>
        <translation>The zero channel cannot be edited</translation>
    </message>
    <message>
        <source>K8688_NameLength</source>
        <translation>The name may have at most %1 characters</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3511_Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4102_PgFirst</source>
        <translation>First</translation>
    </message>
    <message>
        <source>K4103_PgLast</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K4764_InvalidTimeInfo</source>
        <translation>Invalid time.</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K6329_None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>K6432_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>K6717_List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6831_WearGlasses</source>
        <translation>Glasses</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K7036_Similarity</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>K8018_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>K8020_SampleSource</source>
        <translation>Sample Source</translation>
    </message>
    <message>
        <source>K8022_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K8302_ExportSelect</source>
        <translation>Export Selected</translation>
    </message>
    <message>
        <source>K8303_ExportAll</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>K8304_Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>K8305_Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>K8306_Baby</source>
        <translation>Baby</translation>
    </message>
    <message>
        <source>K8307_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K8308_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K8309_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K8310_PrimeOfLife</source>
        <translation>Prime of Life</translation>
    </message>
    <message>
        <source>K8311_Prime</source>
        <translation>Prime</translation>
    </message>
    <message>
        <source>K8312_MiddleYoungAge</source>
        <translation>Middle Young Age</translation>
    </message>
    <message>
        <source>K8313_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K8314_MiddleOldAge</source>
        <translation>Middle Old Age</translation>
    </message>
    <message>
        <source>K8315_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K8316_DecliningYears</source>
        <translation>Declining Years</translation>
    </message>
    <message>
        <source>K8317_Longevity</source>
        <translation>Longevity</translation>
    </message>
    <message>
        <source>K8318_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>K8321_NoMatchData</source>
        <translation>No matching data.</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K8327_PictureNoMoreThan128KB</source>
        <translation>The picture must not be larger than 128 KB.</translation>
    </message>
    <message>
        <source>K8329_LocalSample</source>
        <translation>Local Sample</translation>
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
    <name>PageMonitorProject</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0029_MonitorProject</source>
        <translation>Monitoring Plan</translation>
    </message>
    <message>
        <source>K10454_TaskManagement</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>K10455_PlanManagement</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K5310_Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6365_Interval</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>K4702_StreamType</source>
        <translation>Stream type</translation>
    </message>
    <message>
        <source>K6579_Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K10459_CreatePlanNote</source>
        <translation>Create a plan first.</translation>
    </message>
    <message>
        <source>K5312_DeleteTask</source>
        <translation>Delete task</translation>
    </message>
    <message>
        <source>K10462_DeleteTNote</source>
        <translation>Are you sure you want to delete this task?</translation>
    </message>
    <message>
        <source>K10460_PlanLimit</source>
        <translation>No more plans can be added.</translation>
    </message>
    <message>
        <source>K6969_NameAlreadyExist</source>
        <translation>The name already exists.</translation>
    </message>
    <message>
        <source>K5313_DeletePlan</source>
        <translation>Delete plan</translation>
    </message>
    <message>
        <source>K10463_DeletePNote</source>
        <translation>Are you sure you want to delete this plan?</translation>
    </message>
    <message>
        <source>K10465_RemoveTaskNote</source>
        <translation>Are you sure you want to remove this task from the plan?</translation>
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
    <name>PagePlaybackNew</name>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>K0842_CloseAllWindow</source>
        <translation>Close All Windows</translation>
    </message>
    <message>
        <source>K0869_SelectViews</source>
        <translation>Select Views</translation>
    </message>
    <message>
        <source>K10028_SmokeandFireDetection</source>
        <translation>Smoke and Fire Detection</translation>
    </message>
    <message>
        <source>K10037_FireDetection</source>
        <translation>Fire Detection</translation>
    </message>
    <message>
        <source>K10038_SmokingDetection</source>
        <translation>Smoking Detection</translation>
    </message>
    <message>
        <source>K10335_TemperatureDetectionAlarm</source>
        <translation>Temperature Detection Alarm</translation>
    </message>
    <message>
        <source>K10336_TemperatureComparisonAlarm</source>
        <translation>Temperature Comparison Alarm</translation>
    </message>
    <message>
        <source>K10505_SmartSearch</source>
        <translation>Smart Search</translation>
    </message>
    <message>
        <source>K10516_Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>K10517_Playback Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K10518_Calendar</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>K10519_Expand</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>K10520_Collapse</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>K10521_Human</source>
        <translation>Human</translation>
    </message>
    <message>
        <source>K10522_Vehicle</source>
        <translation>Vehicle</translation>
    </message>
    <message>
        <source>K10523_Bike</source>
        <translation>Bike</translation>
    </message>
    <message>
        <source>K10526_Quick Locate</source>
        <translation>Quick Locate</translation>
    </message>
    <message>
        <source>K10552_DownloadRecording</source>
        <translation>Download Recording</translation>
    </message>
    <message>
        <source>K10553_DownloadPictures</source>
        <translation>Download Pictures</translation>
    </message>
    <message>
        <source>K10673_LicensePlateDetection</source>
        <translation>License Plate Detection</translation>
    </message>
    <message>
        <source>K10695_LPR</source>
        <translation>License Plate Recognition</translation>
    </message>
    <message>
        <source>K1584_AlarmLocal</source>
        <translation>Local Alarm</translation>
    </message>
    <message>
        <source>K1585_AlarmNet</source>
        <translation>Network Alarm</translation>
    </message>
    <message>
        <source>K1949_ButtonForward30s</source>
        <translation>Forward 30 s</translation>
    </message>
    <message>
        <source>K1950_ButtonBackward30s</source>
        <translation>Backward 30 s</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2941_Focused_Detection</source>
        <translation>Focused Detection</translation>
    </message>
    <message>
        <source>K2942_Scene_Change_Detection</source>
        <translation>Scene Change Detection</translation>
    </message>
    <message>
        <source>K2943_Audio_Anomaly_Detection</source>
        <translation>Audio Anomaly Detection</translation>
    </message>
    <message>
        <source>K3065_Sound_Zoom</source>
        <translation>Sound Rise</translation>
    </message>
    <message>
        <source>K3066_Sound_Plunge</source>
        <translation>Sound Drop</translation>
    </message>
    <message>
        <source>K3503_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K3504_Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>K3510_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K3528_Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>K3529_Async</source>
        <translation>Async</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3535_PreFrame</source>
        <translation>Previous Frame</translation>
    </message>
    <message>
        <source>K3536_NextFrame</source>
        <translation>Next Frame</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K3545_DrawLine</source>
        <translation>Draw Line</translation>
    </message>
    <message>
        <source>K3546_DrawArea</source>
        <translation>Draw Area</translation>
    </message>
    <message>
        <source>K3565_LineCrossing</source>
        <translation>Line Crossing</translation>
    </message>
    <message>
        <source>K3566_AreaIntrusion</source>
        <translation>Area Intrusion</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3740_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K3756_Clearall</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>K3761_MD</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4750_Huifang</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K4752_Backward</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4760_Set</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K4765_ErrMsgSelectChn</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6067_UnattendedObject</source>
        <translation>Unattended Object</translation>
    </message>
    <message>
        <source>K6068_ObjectMissing</source>
        <translation>Object Missing</translation>
    </message>
    <message>
        <source>K6069_RegionEntrance</source>
        <translation>Region Entrance</translation>
    </message>
    <message>
        <source>K6070_RegionExiting</source>
        <translation>Region Exiting</translation>
    </message>
    <message>
        <source>K6071_FastMoving</source>
        <translation>Fast Moving</translation>
    </message>
    <message>
        <source>K6072_FaceRecognition</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K6073_LoiteringDetection</source>
        <translation>Loitering Detection</translation>
    </message>
    <message>
        <source>K6074_PeopleGatheringDetection</source>
        <translation>People Gathering Detection</translation>
    </message>
    <message>
        <source>K6075_ParkingDetection</source>
        <translation>Parking Detection</translation>
    </message>
    <message>
        <source>K6742_ANR</source>
        <translation>ANR</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K8611_SyncSupportMax</source>
        <translation>At most %1 windows play in sync.</translation>
    </message>
    <message>
        <source>K8622_PeopleFlowCounting</source>
        <translation>People Flow Counting</translation>
    </message>
    <message>
        <source>K8623_CrowdDensityMonitoring</source>
        <translation>Crowd Density Monitoring</translation>
    </message>
    <message>
        <source>K8662_SmartMotionDetection</source>
        <translation>Smart Motion Detection</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9233_ANPR_Snapshotall</source>
        <translation>Snapshot All</translation>
    </message>
    <message>
        <source>K9252_ANPR_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K9253_ANPR_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K9370_Popup_MaxChannelNote</source>
        <translation>No more channels can be chosen.</translation>
    </message>
    <message>
        <source>K9835_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>K9921_Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>K3593_PlaybackMaxWndNum</source>
        <translation>Playback shows at most %1 windows.</translation>
    </message>
    <message>
        <source>K4603_LbInfo</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K8548_Hide</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>PagePreview</name>
    <message>
        <source>K0027_PtzConfig</source>
        <translation>PTZ</translation>
    </message>
    <message>
        <source>K0855_SaveView</source>
        <translation>Save view</translation>
    </message>
    <message>
        <source>K0873_DuplicateViewName</source>
        <translation>A view with this name already exists. Replace it?</translation>
    </message>
    <message>
        <source>K0874_TipDuplicateViewName</source>
        <translation>Duplicate view name</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K5320_CruiseFiveSeconds</source>
        <translation>5 seconds</translation>
    </message>
    <message>
        <source>K5321_CruiseTwentySeconds</source>
        <translation>20 seconds</translation>
    </message>
    <message>
        <source>K5322_CruiseFourtySeconds</source>
        <translation>40 seconds</translation>
    </message>
    <message>
        <source>K5323_CruiseOneMinute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>K5324_CruiseThreeMinutes</source>
        <translation>3 minutes</translation>
    </message>
    <message>
        <source>K5325_CruiseFiveMinutes</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>K5327_StopCruize</source>
        <translation>The tour has stopped.</translation>
    </message>
    <message>
        <source>K5328_StartCruiseSuccess</source>
        <translation>The tour has started.</translation>
    </message>
    <message>
        <source>K5330_UpdateCruiseSuccess</source>
        <translation>The tour is updated.</translation>
    </message>
    <message>
        <source>K5332_CruiseStop</source>
        <translation>The tour has stopped.</translation>
    </message>
    <message>
        <source>K6919_NonSupport</source>
        <translation>Not supported</translation>
    </message>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0029_MonitorProject</source>
        <translation>Monitoring Plan</translation>
    </message>
    <message>
        <source>K0032_MainView</source>
        <translation>Main View</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0834_ViewManager</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>K0842_CloseAllWindow</source>
        <translation>Close All Windows</translation>
    </message>
    <message>
        <source>K0869_SelectViews</source>
        <translation>Select Views</translation>
    </message>
    <message>
        <source>K10466_StartTour</source>
        <translation>Start tour</translation>
    </message>
    <message>
        <source>K10467_StopTour</source>
        <translation>Stop tour</translation>
    </message>
    <message>
        <source>K10468_TaskList</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>K10469_PlanList</source>
        <translation>Plan list</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>K10908_PreviewLimit</source>
        <translation>At most 128 windows can play at once.</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4760_Set</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0841_CloseWindow</source>
        <translation>Close Window</translation>
    </message>
    <message>
        <source>K0843_LocalRecord</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>K0871_CoaxialCtrl</source>
        <translation>Coaxial Control</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Audio</translation>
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
    <message>
        <source>K6874_OpenTalkFail</source>
        <translation>Cannot start talk while audio is playing. Turn audio off first.</translation>
    </message>
    <message>
        <source>K6914_TalkDev</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K6931_TalkOpening</source>
        <translation>Talk is starting, please wait.</translation>
    </message>
    <message>
        <source>K6932_TalkStopping</source>
        <translation>Talk is stopping, please wait.</translation>
    </message>
    <message>
        <source>K6949_TalkChannel</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K9383_FR_Snapshot</source>
        <translation>Continuous Snapshot</translation>
    </message>
    <message>
        <source>K9532_InstantPlayback_Start</source>
        <translation>Instant Playback</translation>
    </message>
    <message>
        <source>K9533_InstantPlayback_Stop</source>
        <translation>Stop Instant Playback</translation>
    </message>
    <message>
        <source>K9534_InstantPlayback_failed</source>
        <translation>Instant playback failed for %1.</translation>
    </message>
    <message>
        <source>K8683_NoAvailableTask</source>
        <translation>The plan has no task.</translation>
    </message>
    <message>
        <source>K8684_NoAvailableChannel</source>
        <translation>The task has no channel.</translation>
    </message>
</context>
<context>
    <name>PageRecordServerConfig</name>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K3587_JoinDownloadQueueSuccess</source>
        <translation>Added to the download queue.</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Disks</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record Search</translation>
    </message>
    <message>
        <source>K3722_RecordChnList</source>
        <translation>Recorded Channels</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Block Status</translation>
    </message>
    <message>
        <source>K3737_RecordServer</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>Leave the CUID empty to search every channel.</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Format Disk</translation>
    </message>
    <message>
        <source>K4778_DiskFormatInfo</source>
        <translation>Formatting erases every recording on the disk. Continue?</translation>
    </message>
    <message>
        <source>K6948_SelectDisk</source>
        <translation>Select a disk first.</translation>
    </message>
    <message>
        <source>K9620_Server_Operationnote</source>
        <translation>Freeing the disk erases its recordings. Continue?</translation>
    </message>
    <message>
        <source>LiteButton</source>
        <translation>LiteButton</translation>
    </message>
    <message>
        <source>CUID</source>
        <translation>CUID</translation>
    </message>
</context>
<context>
    <name>PageRecordServerDiskStatus</name>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3777_FormatState</source>
        <translation>Formatted</translation>
    </message>
    <message>
        <source>K3778_MountState</source>
        <translation>Mounted</translation>
    </message>
    <message>
        <source>K3779_ReadyState</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>K3780_OnRead</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>K3782_Sleep</source>
        <translation>Asleep</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K3785_Opening</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>K3786_Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>K3787_VersionObsolete</source>
        <translation>Old Version</translation>
    </message>
    <message>
        <source>K3788_SwitchIP</source>
        <translation>Address Switched</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>PanelGridControl</name>
    <message>
        <source>K0803_OpenAudioCaptureFailed</source>
        <translation>Failed to open the microphone.</translation>
    </message>
    <message>
        <source>K0804_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K0806_DiskFreeLittle</source>
        <translation>There is too little free disk space.</translation>
    </message>
    <message>
        <source>K6873_OpenAudioFail</source>
        <translation>Failed to open the sound.</translation>
    </message>
    <message>
        <source>K8666_RecordingFilesSavePath</source>
        <translation>Recordings are saved in</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Snapshot failed.</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K8665_PictureSavePath</source>
        <translation>Picture saved:</translation>
    </message>
</context>
<context>
    <name>PanelView</name>
    <message>
        <source>K0831_DeleteViewFailed</source>
        <translation>Failed to delete the view.</translation>
    </message>
    <message>
        <source>K0832_DeleteViewSuccess</source>
        <translation>The view is deleted.</translation>
    </message>
    <message>
        <source>K0833_DeleteView</source>
        <translation>Delete this view?</translation>
    </message>
    <message>
        <source>K0844_ModifyViewSuccess</source>
        <translation>The view is renamed.</translation>
    </message>
    <message>
        <source>K0845_ModifyViewFailed</source>
        <translation>Failed to rename the view.</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0613_GroupNameExist</source>
        <translation>The group name already exists</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0635_ModifyGroupFailed</source>
        <translation>saving the group failed</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K8688_NameLength</source>
        <translation>The name may have at most %1 characters.</translation>
    </message>
</context>
<context>
    <name>PicDownloadModel</name>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>K6484_PictureFormat</source>
        <translation>Picture Format</translation>
    </message>
</context>
<context>
    <name>PicDownlodDlg</name>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K10553_DownloadPictures</source>
        <translation>Download Pictures</translation>
    </message>
</context>
<context>
    <name>PictureCell</name>
    <message>
        <source>K3519_DownloadWaiting</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K10536_DeviceOffline</source>
        <translation>The device of %1 is offline.</translation>
    </message>
    <message>
        <source>K1006_OprNotSupport</source>
        <translation>The device does not support this operation.</translation>
    </message>
    <message>
        <source>K10554_NoPicture</source>
        <translation>No pictures found for %1.</translation>
    </message>
    <message>
        <source>K10534_NotSupportType</source>
        <translation>%1 does not support this recording type.</translation>
    </message>
    <message>
        <source>K10545_SearchPicFailed</source>
        <translation>Picture search failed for %1 (code %2).</translation>
    </message>
    <message>
        <source>K6404_OperationFail</source>
        <translation>Operation failed</translation>
    </message>
</context>
<context>
    <name>PlaybackCell</name>
    <message>
        <source>K10536_DeviceOffline</source>
        <translation>The device of %1 is offline.</translation>
    </message>
    <message>
        <source>K1006_OprNotSupport</source>
        <translation>The device does not support this operation.</translation>
    </message>
    <message>
        <source>K10537_NoRecording</source>
        <translation>No recordings found for %1.</translation>
    </message>
    <message>
        <source>K10534_NotSupportType</source>
        <translation>%1 does not support this recording type.</translation>
    </message>
    <message>
        <source>K10535_SearchFailed</source>
        <translation>Recording search failed for %1 (code %2).</translation>
    </message>
    <message>
        <source>K6404_OperationFail</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K3587_JoinDownloadQueueSuccess</source>
        <translation>Added to the download queue.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
</context>
<context>
    <name>PlaybackMenuCtrl</name>
    <message>
        <source>K10527_StartCut</source>
        <translation>Start Clipping</translation>
    </message>
    <message>
        <source>K0034_RecDownload</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K10528_StopCut</source>
        <translation>Stop Clipping</translation>
    </message>
</context>
<context>
    <name>PlaybackToolBar</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K08070_PTZZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>K10527_StartCut</source>
        <translation>Start Clipping</translation>
    </message>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K10549_TurnAudioOn</source>
        <translation>Turn Audio On</translation>
    </message>
    <message>
        <source>K0808_PTZZoomOut</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>K10528_StopCut</source>
        <translation>Stop Clipping</translation>
    </message>
    <message>
        <source>K10550_TurnAudioOff</source>
        <translation>Turn Audio Off</translation>
    </message>
</context>
<context>
    <name>PlayerLauncher</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0087_CanNotFindThePlayer</source>
        <translation>The player cannot be found.</translation>
    </message>
</context>
<context>
    <name>PlayerWidget</name>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Snapshot failed.</translation>
    </message>
</context>
<context>
    <name>PopupConfig</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2357_SaveFailed</source>
        <translation>Saving failed.</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K9363_Popup_Enable</source>
        <translation>Enable Popup</translation>
    </message>
    <message>
        <source>K8548_Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K9365_Popup_Autoclose</source>
        <translation>Auto Close</translation>
    </message>
    <message>
        <source>K3553_Minute</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>K9366_Popup_DeviceSelection</source>
        <translation>Device Selection</translation>
    </message>
    <message>
        <source>K2351_DefaultValue</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K2355_SaveSuccessfully</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>K8656_OperateSucceed</source>
        <translation>Operation succeeded.</translation>
    </message>
</context>
<context>
    <name>PreviewCell</name>
    <message>
        <source>K8691_DigitalChannelNoVideoSrc</source>
        <translation>No video source on this channel</translation>
    </message>
    <message>
        <source>K8690_DigitalChannelConnecting</source>
        <translation>Connecting to the channel...</translation>
    </message>
    <message>
        <source>K8985_PasswordIncorrecCamera</source>
        <translation>Incorrect camera password</translation>
    </message>
    <message>
        <source>K8687_ShareNoPeriod</source>
        <translation>Sharing has expired</translation>
    </message>
    <message>
        <source>K8686_ShareNoPermission</source>
        <translation>No sharing permission</translation>
    </message>
    <message>
        <source>K4720_ChannelStreamInfo</source>
        <translation>Failed to get the stream</translation>
    </message>
    <message>
        <source>K0468_NotFoundHostErr</source>
        <translation>Host not found</translation>
    </message>
    <message>
        <source>K0465_LockErr</source>
        <translation>The account is locked</translation>
    </message>
    <message>
        <source>K0469_InactiveErr</source>
        <translation>The device is not activated</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K1008_NoStream</source>
        <translation>No video stream</translation>
    </message>
    <message>
        <source>K0460_LoginFail</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>K8982_EnterPassword</source>
        <translation>Enter the camera password</translation>
    </message>
    <message>
        <source>K8628_118_HintVideoSearch</source>
        <translation>Searching for video...</translation>
    </message>
    <message>
        <source>K8629_118_HintDeviceOffline</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>Error code</translation>
    </message>
    <message>
        <source>K0217_VLost</source>
        <translation>Video loss</translation>
    </message>
</context>
<context>
    <name>PreviewDlgClass</name>
    <message>
        <source>PreviewDlg</source>
        <translation>PreviewDlg</translation>
    </message>
</context>
<context>
    <name>PreviewForm</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0432_Login</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K6060_ChannelZero</source>
        <translation>Zero Channel</translation>
    </message>
    <message>
        <source>K6311_UserPwderror!</source>
        <translation>Wrong user name or password</translation>
    </message>
    <message>
        <source>K0463_TimeoutErr</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>K0467_BusyErr</source>
        <translation>The device is busy</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K0462_AccountErr</source>
        <translation>The user does not exist</translation>
    </message>
    <message>
        <source>K0464_ReloginErr</source>
        <translation>The user is already logged in</translation>
    </message>
    <message>
        <source>K0465_LockErr</source>
        <translation>The account is locked</translation>
    </message>
    <message>
        <source>K0466_BlacklistErr</source>
        <translation>This address is blocked by the device</translation>
    </message>
    <message>
        <source>K0468_NotFoundHostErr</source>
        <translation>Host not found</translation>
    </message>
    <message>
        <source>K0469_InactiveErr</source>
        <translation>The device is not activated</translation>
    </message>
    <message>
        <source>K0470_CustomerNumErr</source>
        <translation>Too many users are logged in</translation>
    </message>
    <message>
        <source>K0460_LoginFail</source>
        <translation>Login failed</translation>
    </message>
</context>
<context>
    <name>PreviewMenuCtrl</name>
    <message>
        <source>K8712_ImageStitching</source>
        <translation>Image Stitching</translation>
    </message>
    <message>
        <source>K9532_InstantPlayback_Start</source>
        <translation>Instant Playback</translation>
    </message>
    <message>
        <source>K9533_InstantPlayback_Stop</source>
        <translation>Stop Instant Playback</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>K9872_Twowaystart</source>
        <translation>Two-Way Talk</translation>
    </message>
    <message>
        <source>K6949_TalkChannel</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K6914_TalkDev</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K6920_AutoSelectStream</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0843_LocalRecord</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>K7040_AlarmOutput</source>
        <translation>Alarm Output</translation>
    </message>
    <message>
        <source>K10113_StopLocalRecording</source>
        <translation>Stop Local Recording</translation>
    </message>
    <message>
        <source>K10112_StartLocalRecording</source>
        <translation>Start Local Recording</translation>
    </message>
</context>
<context>
    <name>PreviewToolBar</name>
    <message>
        <source>K8976_AlarmOutputControl</source>
        <translation>Alarm Output Control</translation>
    </message>
    <message>
        <source>K8675_SirenaOff</source>
        <translation>Turn Siren On</translation>
    </message>
    <message>
        <source>K8673_WarnningLightOff</source>
        <translation>Warning light off</translation>
    </message>
    <message>
        <source>K8536_SmartFill</source>
        <translation>Smart Light</translation>
    </message>
    <message>
        <source>K0843_LocalRecord</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K9532_InstantPlayback_Start</source>
        <translation>Instant Playback</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>K6949_TalkChannel</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K6914_TalkDev</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K08070_PTZZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>K0853_PTZ</source>
        <translation>PTZ</translation>
    </message>
    <message>
        <source>K8712_ImageStitching</source>
        <translation>Image Stitching</translation>
    </message>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K8668_LocalRecordOn</source>
        <translation>Stop Local Recording</translation>
    </message>
    <message>
        <source>K8669_LocalRecordOff</source>
        <translation>Start Local Recording</translation>
    </message>
    <message>
        <source>K8670_AudioOn</source>
        <translation>Turn Audio Off</translation>
    </message>
    <message>
        <source>K8671_AudioOff</source>
        <translation>Turn Audio On</translation>
    </message>
    <message>
        <source>K8678_TalkWithIpcOn</source>
        <translation>Stop Talking to Channel</translation>
    </message>
    <message>
        <source>K8679_TalkWithIpcOff</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K8676_TalkOn</source>
        <translation>Stop Talking to Device</translation>
    </message>
    <message>
        <source>K8677_TalkOff</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K9533_InstantPlayback_Stop</source>
        <translation>Stop Instant Playback</translation>
    </message>
    <message>
        <source>K8674_SirenaOn</source>
        <translation>Turn Siren Off</translation>
    </message>
</context>
<context>
    <name>PageLogManager</name>
    <message>
        <source>K3914_LogTime</source>
        <translation>Log Time</translation>
    </message>
    <message>
        <source>K3901_LogType</source>
        <translation>Log Type</translation>
    </message>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K3905_Syslog</source>
        <translation>System Log</translation>
    </message>
    <message>
        <source>K3906_Oprlog</source>
        <translation>Operation Log</translation>
    </message>
    <message>
        <source>K3907_Alarmlog</source>
        <translation>Alarm Log</translation>
    </message>
    <message>
        <source>K9402_LogSearch_Option</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K9403_LogSearch_Keyword</source>
        <translation>Keyword</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K3915_LogBackup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>K3913_LogClear</source>
        <translation>Clear Logs</translation>
    </message>
    <message>
        <source>K9406_LogSearch_NameSupport</source>
        <translation>The keyword matches device names and group names.</translation>
    </message>
</context>
<context>
    <name>ExportImportConfig</name>
    <message>
        <source>K9679_ImportExportConfig_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K9678_ImportExportConfig_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>*.bak</source>
        <translation>Configuration backup (*.bak)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>K0070_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K0071_strMaximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0506_DevTypeBrisk</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K2054_PicPath</source>
        <translation>Picture Path</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Run Time</translation>
    </message>
    <message>
        <source>K3765_ImportSecurityFail</source>
        <translation>The security file could not be imported.</translation>
    </message>
    <message>
        <source>K3766_ImportSecurityOK</source>
        <translation>The security file was imported.</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Security File</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K5028_BriskStart</source>
        <translation>The event service has started.</translation>
    </message>
    <message>
        <source>K5029_BriskStartFail</source>
        <translation>The event service did not start: its port may be in use or its folders cannot be written.</translation>
    </message>
    <message>
        <source>K5030_BoundServer</source>
        <translation>Bound Server</translation>
    </message>
    <message>
        <source>K5031_MaxDevNum</source>
        <translation>Max Devices</translation>
    </message>
    <message>
        <source>K5032_MaxPicDay</source>
        <translation>Days Pictures Are Kept</translation>
    </message>
    <message>
        <source>K5033_MaxEvtDay</source>
        <translation>Max Events Kept</translation>
    </message>
    <message>
        <source>K5034_PathDBS</source>
        <translation>Database Path</translation>
    </message>
    <message>
        <source>K5341_EventServerReset</source>
        <translation>The event service restarts to use the new settings. Continue?</translation>
    </message>
    <message>
        <source>K5344_MaxDevsLessthanConnect</source>
        <translation>The service already has more devices than the maximum.</translation>
    </message>
    <message>
        <source>K6945_ExitEventServer</source>
        <translation>Exit the event server?</translation>
    </message>
    <message>
        <source>K11986_EncryptRecording_Verificationpassed</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>K11987_EncryptRecording_Verificationfailed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4705_Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9679_ImportExportConfig_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K9678_ImportExportConfig_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K9681_ImportExportConfig_ExportSuccess</source>
        <translation>The configuration was exported.</translation>
    </message>
    <message>
        <source>K9682_ImportExportConfig_ImportNote</source>
        <translation>Importing a configuration replaces the current settings of this computer, and the client restarts afterwards. Continue?</translation>
    </message>
    <message>
        <source>K9683_ImportExportConfig_ImportSuccess</source>
        <translation>The configuration was imported. The client restarts now.</translation>
    </message>
    <message>
        <source>K9684_ImportExportConfig_ImportFailed</source>
        <translation>Importing the configuration failed.</translation>
    </message>
    <message>
        <source>K2357_SaveFailed</source>
        <translation>Saving failed.</translation>
    </message>
    <message>
        <source>K0038_SuperAccount</source>
        <translation>Super Account</translation>
    </message>
    <message>
        <source>K0017_Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>K0018_Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>K0013_OperateAuthority</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>K0016_NewAccount</source>
        <translation>New Account</translation>
    </message>
    <message>
        <source>K0218_ExceedMaxUserCount</source>
        <translation>No more than 32 accounts can be made.</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K0052_UsernameExist</source>
        <translation>The name is taken.</translation>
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
        <source>K0080_AddNewUserFailed</source>
        <translation>could not be added.</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0076_ModifyUserFailed</source>
        <translation>could not be changed.</translation>
    </message>
    <message>
        <source>K6870_NotSaved</source>
        <translation>The account %1 is not saved</translation>
    </message>
    <message>
        <source>K6871_WetherLeave</source>
        <translation>leave it?</translation>
    </message>
    <message>
        <source>K0057_DeleteUser</source>
        <translation>Delete Account</translation>
    </message>
    <message>
        <source>K0058_DeleteUserConfirm</source>
        <translation>Delete the selected account?</translation>
    </message>
    <message>
        <source>K0073_DeleteUserFailed</source>
        <translation>could not be deleted.</translation>
    </message>
    <message>
        <source>K0078_ModifyPasswordFailed</source>
        <translation>password could not be changed.</translation>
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
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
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
        <source>K0042_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K0027_PtzConfig</source>
        <translation>PTZ</translation>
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
        <source>K0031_LogSearch</source>
        <translation>Log Search</translation>
    </message>
    <message>
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K0024_RecordManager</source>
        <translation>Recording Manager</translation>
    </message>
    <message>
        <source>K0023_Configuration</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K0025_AlarmManager</source>
        <translation>Alarm Manager</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0034_RecDownload</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K8033_FaceSmart</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K0657_GroupManager</source>
        <translation>Group Manager</translation>
    </message>
    <message>
        <source>K9530_PeopleCounting</source>
        <translation>People Counting</translation>
    </message>
    <message>
        <source>K9290_Broadcast_Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K0843_LocalRecord</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>The file cannot be opened: %1</source>
        <translation>The file cannot be opened: %1</translation>
    </message>
    <message>
        <source>The file is not a device list.</source>
        <translation>The file is not a device list.</translation>
    </message>
    <message>
        <source>The passwords cannot be enciphered.</source>
        <translation>The passwords cannot be enciphered.</translation>
    </message>
    <message>
        <source>There is no device to export.</source>
        <translation>There is no device to export.</translation>
    </message>
    <message>
        <source>The file cannot be written: %1</source>
        <translation>The file cannot be written: %1</translation>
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
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K9143_Sever</source>
        <translation>Servers are not exported.</translation>
    </message>
    <message>
        <source>K9144_CloudDevice</source>
        <translation>Cloud account devices are not exported.</translation>
    </message>
    <message>
        <source>K9145_DeviceExportFailed</source>
        <translation>The export failed.</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Configuration Files(*.cfg)</source>
        <translation>Configuration Files(*.cfg)</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K9142_DeviceExportSuccess</source>
        <translation>The devices were exported.</translation>
    </message>
    <message>
        <source>The file holds the devices&apos; passwords: keep it in a safe place.</source>
        <translation>The file holds the devices&apos; passwords: keep it in a safe place.</translation>
    </message>
    <message>
        <source>K0431_Selmport</source>
        <translation>Import File</translation>
    </message>
    <message>
        <source>The file lists no device to import.</source>
        <translation>The file lists no device to import.</translation>
    </message>
    <message>
        <source>%1 of %2 devices created.</source>
        <translation>%1 of %2 devices created.</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K8591_ImportOver</source>
        <translation>The import has finished.</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K10349_QRCode</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>K0091_BadSearchPro</source>
        <translation>Choose at least one search protocol.</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0032_MainView</source>
        <translation>Main View</translation>
    </message>
    <message>
        <source>K8623_TipDeviceLocked</source>
        <translation>Device %1 is locked.</translation>
    </message>
    <message>
        <source>K9440_SecurityAccess_lock</source>
        <translation>%1 is locked: try again in %2 minutes.</translation>
    </message>
    <message>
        <source>K8620_NotifyPasswordWrong</source>
        <translation>The password of %1 is wrong.</translation>
    </message>
    <message>
        <source>K9439_SecurityAccess_wrongusername</source>
        <translation>Wrong user name or password for %1: %2 attempts left.</translation>
    </message>
    <message>
        <source>K8619_NotifyUsernameWrong</source>
        <translation>The user name of %1 is wrong.</translation>
    </message>
    <message>
        <source>K9019_VerificationCodeIncorrectTip</source>
        <translation>The verification code is incorrect.</translation>
    </message>
    <message>
        <source>K9441_CloudSecurityAccess_lock</source>
        <translation>Wrong verification code for %1: %2 attempts left.</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0419_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>K0604_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K9388_FR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9834_Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>K10366_Arm</source>
        <translation>Arm</translation>
    </message>
    <message>
        <source>K10367_Disarm</source>
        <translation>Disarm</translation>
    </message>
    <message>
        <source>K0452_ModifyIP</source>
        <translation>Network Parameters</translation>
    </message>
    <message>
        <source>K0450_WebBroswer</source>
        <translation>Web Page</translation>
    </message>
    <message>
        <source>K0451_DevStatus</source>
        <translation>Device Status</translation>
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
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3707_OnRecord</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>K3708_OnRead</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>K3709_Idle</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>K3710_UnFormat</source>
        <translation>Unformatted</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3717_OnRW</source>
        <translation>Reading/Writing</translation>
    </message>
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>K3781_OnWrite</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Format Disk</translation>
    </message>
    <message>
        <source>K4780_--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K6054_ChannelStatus</source>
        <translation>Channel Status</translation>
    </message>
    <message>
        <source>K9619_Server_Freed</source>
        <translation>Free Disk</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K8686_ShareNoPermission</source>
        <translation>No sharing permission</translation>
    </message>
    <message>
        <source>K8687_ShareNoPeriod</source>
        <translation>Sharing has expired</translation>
    </message>
    <message>
        <source>K11660_ConnectingDevice</source>
        <translation>The device is still connecting. Try again later.</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>K10370_ArmFail</source>
        <translation>Failed to arm %1.</translation>
    </message>
    <message>
        <source>K10371_DisarmFail</source>
        <translation>Failed to disarm %1.</translation>
    </message>
    <message>
        <source>K10368_ArmSuccess</source>
        <translation>Armed successfully.</translation>
    </message>
    <message>
        <source>K10369_DisarmSuccess</source>
        <translation>Disarmed successfully.</translation>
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
        <translation>DVR</translation>
    </message>
    <message>
        <source>K8741_DeviceTypeIOT</source>
        <translation>IoT</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K5006_Urgent</source>
        <translation>Urgent</translation>
    </message>
    <message>
        <source>K5007_Important</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>K5008_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K6182_IPConfilict</source>
        <translation>IP Conflict</translation>
    </message>
    <message>
        <source>K6921_DiskFull</source>
        <translation>Disk Full</translation>
    </message>
    <message>
        <source>info_log.no_disk</source>
        <translation>No Disk</translation>
    </message>
    <message>
        <source>K6922_DiskError</source>
        <translation>Disk Error</translation>
    </message>
    <message>
        <source>K6082_HardDiskSmart</source>
        <translation>Hard Disk S.M.A.R.T. Warning</translation>
    </message>
    <message>
        <source>K0050_AlarmIn</source>
        <translation>Alarm Input</translation>
    </message>
    <message>
        <source>K6065_NetAlarm</source>
        <translation>Network Alarm</translation>
    </message>
    <message>
        <source>K3561_VideoLost</source>
        <translation>Video Loss</translation>
    </message>
    <message>
        <source>K6062_MotionDetection</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>K3560_VideoShelter</source>
        <translation>Video Tampering</translation>
    </message>
    <message>
        <source>K6078_BlurredDetection</source>
        <translation>Blurred Detection</translation>
    </message>
    <message>
        <source>K6076_SceneChangeDetection</source>
        <translation>Scene Change Detection</translation>
    </message>
    <message>
        <source>K6079_AudioExceptionDetection</source>
        <translation>Audio Exception Detection</translation>
    </message>
    <message>
        <source>K6713_StrongSoundIntensity</source>
        <translation>Strong Sound Intensity</translation>
    </message>
    <message>
        <source>K6715_SoundIntensityDroppedSharply</source>
        <translation>Sound Intensity Dropped Sharply</translation>
    </message>
    <message>
        <source>K3565_LineCrossing</source>
        <translation>Line Crossing</translation>
    </message>
    <message>
        <source>K3566_AreaIntrusion</source>
        <translation>Area Intrusion</translation>
    </message>
    <message>
        <source>K6069_RegionEntrance</source>
        <translation>Region Entrance</translation>
    </message>
    <message>
        <source>K6070_RegionExiting</source>
        <translation>Region Exiting</translation>
    </message>
    <message>
        <source>K6071_FastMoving</source>
        <translation>Fast Moving</translation>
    </message>
    <message>
        <source>K6067_UnattendedObject</source>
        <translation>Unattended Object</translation>
    </message>
    <message>
        <source>K6068_ObjectMissing</source>
        <translation>Object Missing</translation>
    </message>
    <message>
        <source>K6072_FaceRecognition</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K6073_LoiteringDetection</source>
        <translation>Loitering Detection</translation>
    </message>
    <message>
        <source>K6075_ParkingDetection</source>
        <translation>Parking Detection</translation>
    </message>
    <message>
        <source>K6074_PeopleGatheringDetection</source>
        <translation>People Gathering Detection</translation>
    </message>
    <message>
        <source>K6872_FaceCompare</source>
        <translation>Face Compare</translation>
    </message>
    <message>
        <source>K6077_BodyDetection</source>
        <translation>Body Detection</translation>
    </message>
    <message>
        <source>K8035_LPR</source>
        <translation>Plate Recognition</translation>
    </message>
    <message>
        <source>K8038_LicencePlateCompare</source>
        <translation>Licence Plate Compare</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
    <message>
        <source>K8502_SDMHuman</source>
        <translation>Human Detection</translation>
    </message>
    <message>
        <source>K8503_SDMVehc</source>
        <translation>Vehicle Detection</translation>
    </message>
    <message>
        <source>K8504_PPCrosslineHuman</source>
        <translation>Crossline Human</translation>
    </message>
    <message>
        <source>K8505_PPCrosslineVehc</source>
        <translation>Crossline Vehicle</translation>
    </message>
    <message>
        <source>K8506_PPAreaIntrusionHuman</source>
        <translation>Area Intrusion Human</translation>
    </message>
    <message>
        <source>K8507_PPAreaIntrusionVehc</source>
        <translation>Area Intrusion Vehicle</translation>
    </message>
    <message>
        <source>K8508_PPAreaInHuman</source>
        <translation>Area In Human</translation>
    </message>
    <message>
        <source>K8509_PPAreaInVehc</source>
        <translation>Area In Vehicle</translation>
    </message>
    <message>
        <source>K8510_PPAreaOutHuman</source>
        <translation>Area Out Human</translation>
    </message>
    <message>
        <source>K8511_PPAreaOutVehc</source>
        <translation>Area Out Vehicle</translation>
    </message>
    <message>
        <source>K8781_MotionDetectionBike</source>
        <translation>Motion Detection Bike</translation>
    </message>
    <message>
        <source>K8782_PPCrossLineBike</source>
        <translation>Cross Line Bike</translation>
    </message>
    <message>
        <source>K8783_PPAreaIntrusionBike</source>
        <translation>Area Intrusion Bike</translation>
    </message>
    <message>
        <source>K8784_PPAreaInBike</source>
        <translation>Area In Bike</translation>
    </message>
    <message>
        <source>K8785_PPAreaOutBike</source>
        <translation>Area Out Bike</translation>
    </message>
    <message>
        <source>K9046_PeopleEnteredMinorAlarm</source>
        <translation>People Entered Minor Alarm</translation>
    </message>
    <message>
        <source>K9047_PeopleEnteredMajorAlarm</source>
        <translation>People Entered Major Alarm</translation>
    </message>
    <message>
        <source>K9048_PeopleEnteredCriticalAlarm</source>
        <translation>People Entered Critical Alarm</translation>
    </message>
    <message>
        <source>K9049_PeopleExitedMinorAlarm</source>
        <translation>People Exited Minor Alarm</translation>
    </message>
    <message>
        <source>K9050_PeopleExitedMajorAlarm</source>
        <translation>People Exited Major Alarm</translation>
    </message>
    <message>
        <source>K9051_PeopleExitedCriticalAlarm</source>
        <translation>People Exited Critical Alarm</translation>
    </message>
    <message>
        <source>K9052_PeopleStayingMinorAlarm</source>
        <translation>People Staying Minor Alarm</translation>
    </message>
    <message>
        <source>K9053_PeopleStayingMajorAlarm</source>
        <translation>People Staying Major Alarm</translation>
    </message>
    <message>
        <source>K9054_PeopleStayingCriticalAlarm</source>
        <translation>People Staying Critical Alarm</translation>
    </message>
    <message>
        <source>K9061_CrowdMinorAlarm</source>
        <translation>Crowd Minor Alarm</translation>
    </message>
    <message>
        <source>K9062_CrowdMajorAlarm</source>
        <translation>Crowd Major Alarm</translation>
    </message>
    <message>
        <source>K9063_CrowdCriticalAlarm</source>
        <translation>Crowd Critical Alarm</translation>
    </message>
    <message>
        <source>K10335_TemperatureDetectionAlarm</source>
        <translation>Temperature Detection Alarm</translation>
    </message>
    <message>
        <source>K10336_TemperatureComparisonAlarm</source>
        <translation>Temperature Comparison Alarm</translation>
    </message>
    <message>
        <source>K10037_FireDetection</source>
        <translation>Fire Detection</translation>
    </message>
    <message>
        <source>K10038_SmokingDetection</source>
        <translation>Smoking Detection</translation>
    </message>
    <message>
        <source>K10028_SmokeandFireDetection</source>
        <translation>Smoke and Fire Detection</translation>
    </message>
    <message>
        <source>K10695_LPR</source>
        <translation>Plate Alarm</translation>
    </message>
    <message>
        <source>K10746_LPRBlockAlarm</source>
        <translation>LPR Block Alarm</translation>
    </message>
    <message>
        <source>K10745_LPRAllowAlarm</source>
        <translation>LPR Allow Alarm</translation>
    </message>
    <message>
        <source>K10673_LicensePlateDetection</source>
        <translation>License Plate Detection</translation>
    </message>
    <message>
        <source>K10748_StrangePlate</source>
        <translation>Strange Plate</translation>
    </message>
    <message>
        <source>K10747_SuccessfulRecognition</source>
        <translation>Successful Recognition</translation>
    </message>
    <message>
        <source>K2352_Unsaved</source>
        <translation>Unsaved Changes</translation>
    </message>
    <message>
        <source>K2353_ChangesLost</source>
        <translation>Changes not saved were dropped:</translation>
    </message>
    <message>
        <source>K6861_PlaybackConfig</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K2002_Base</source>
        <translation>General</translation>
    </message>
    <message>
        <source>K2050_FileSave</source>
        <translation>File Saving</translation>
    </message>
    <message>
        <source>K2250_ToolBar</source>
        <translation>Tool Bar</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select Folder</translation>
    </message>
    <message>
        <source>DEV_Online</source>
        <translation>Device Online</translation>
    </message>
    <message>
        <source>DEV_Offline</source>
        <translation>Device Offline</translation>
    </message>
    <message>
        <source>K3783_DiskFull</source>
        <translation>Disk Full</translation>
    </message>
    <message>
        <source>K3784_DiskErr</source>
        <translation>Disk Error</translation>
    </message>
    <message>
        <source>K8622_PeopleFlowCounting</source>
        <translation>People Flow Counting</translation>
    </message>
    <message>
        <source>K8623_CrowdDensityMonitoring</source>
        <translation>Crowd Density Monitoring</translation>
    </message>
    <message>
        <source>K9110_SoftDecoder</source>
        <translation>Software Decoding</translation>
    </message>
    <message>
        <source>K9109_HardDecoder</source>
        <translation>Hardware Decoding</translation>
    </message>
    <message>
        <source>K9376_PlayMode_Note</source>
        <translation>Fluent play holds each picture for the delay to smooth out an uneven network; real time shows it at once.</translation>
    </message>
    <message>
        <source>K9124_DecoderChangeTip</source>
        <translation>The new decoder applies to videos opened from now on.</translation>
    </message>
    <message>
        <source>K6860_VideoSetting</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>K2300_E-MAIL</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>K6935_SMTPNotEmpty</source>
        <translation>Enter the SMTP server.</translation>
    </message>
    <message>
        <source>K6929_EmailNotEmpty</source>
        <translation>Enter at least one recipient.</translation>
    </message>
    <message>
        <source>K2359_SendSuccess</source>
        <translation>The e-mail was sent.</translation>
    </message>
    <message>
        <source>K2359_SendErr</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Wrong user name or password</translation>
    </message>
    <message>
        <source>K2210_HvNo</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K2211_HvType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K2212_HvAudioFile</source>
        <translation>Sound File</translation>
    </message>
    <message>
        <source>K6934_PathSelect</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K2214_SelectAudioFile</source>
        <translation>Select Sound File</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Sound files</translation>
    </message>
    <message>
        <source>K0103_SpecChars</source>
        <translation>The name cannot contain | / or \.</translation>
    </message>
    <message>
        <source>K2228_UserDefineType</source>
        <translation>User Defined</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K3914_LogTime</source>
        <translation>Log Time</translation>
    </message>
    <message>
        <source>K3901_LogType</source>
        <translation>Log Type</translation>
    </message>
    <message>
        <source>K3908_Module</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>K3902_LogOpr</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0611_GroupName</source>
        <translation>Group Name</translation>
    </message>
    <message>
        <source>K3903_ChnType</source>
        <translation>Channel Type</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K6937_ObjName</source>
        <translation>Object Name</translation>
    </message>
    <message>
        <source>K6938_ObjType</source>
        <translation>Object Type</translation>
    </message>
    <message>
        <source>K3904_Detailinfo</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K3905_Syslog</source>
        <translation>System Log</translation>
    </message>
    <message>
        <source>K3906_Oprlog</source>
        <translation>Operation Log</translation>
    </message>
    <message>
        <source>K0022_DeviceManager</source>
        <translation>Device Manager</translation>
    </message>
    <message>
        <source>K0021_AccountManager</source>
        <translation>Account Manager</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K3909_LogManager</source>
        <translation>Log Management</translation>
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
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K0029_MonitorProject</source>
        <translation>Monitoring Plan</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K4783_VMS_SYSTEM</source>
        <translation>System</translation>
    </message>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>K0031_LogSearch</source>
        <translation>Log Search</translation>
    </message>
    <message>
        <source>K3913_LogClear</source>
        <translation>Clear Logs</translation>
    </message>
    <message>
        <source>K0432_Login</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>K0511_Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>K6942_AddEventHandle</source>
        <translation>Event Handling Note</translation>
    </message>
    <message>
        <source>K6943_SendEmailSuccessed</source>
        <translation>E-mail Sent</translation>
    </message>
    <message>
        <source>K6944_SendEmailFail</source>
        <translation>E-mail Failed</translation>
    </message>
    <message>
        <source>K0066_System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>K6939_MonitorTask</source>
        <translation>Monitoring Task</translation>
    </message>
    <message>
        <source>K4754_ErrMsgAboutTime</source>
        <translation>The start time must not be later than the end time.</translation>
    </message>
    <message>
        <source>K6941_SelectLogType</source>
        <translation>Select a log type.</translation>
    </message>
    <message>
        <source>K6946_LogClearTip</source>
        <translation>Clear every log record on the server?</translation>
    </message>
    <message>
        <source>LogBak</source>
        <translation>Log Backup</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K6859_Runnig</source>
        <translation>is already running</translation>
    </message>
    <message>
        <source>K6590_Day</source>
        <translation>day(s)</translation>
    </message>
    <message>
        <source>K4536_ServerExiting</source>
        <translation>The server is shutting down, please wait...</translation>
    </message>
    <message>
        <source>K0072_Str_MinWindow</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>K4513_Set</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K4514_Logout</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K3740_Config</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K3740_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K4521_LbServer</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>K4525_LbCetification</source>
        <translation>Pairing file</translation>
    </message>
    <message>
        <source>K4527_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K4512_LbPort</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K4510_LbTime</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>K4551_TbClient</source>
        <translation>Online clients</translation>
    </message>
    <message>
        <source>K4515_LogoutInfo</source>
        <translation>Exit SightServer and stop the management server?</translation>
    </message>
    <message>
        <source>K3745_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K4506_SightServerFail</source>
        <translation>The management server could not start.</translation>
    </message>
    <message>
        <source>K3741_Msg</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K4504_SightServerSuccess</source>
        <translation>The management server is running.</translation>
    </message>
    <message>
        <source>K4507_Close</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>K4508_SightServerStop</source>
        <translation>The management server has stopped.</translation>
    </message>
    <message>
        <source>K4522_BtnStopServer</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K4523_BtnStartServer</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>K4524_LbWhetherStopServer</source>
        <translation>Stop the management server? Connected clients lose their connection.</translation>
    </message>
    <message>
        <source>K4529_BtnSavePort</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4552_HvIP</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K4553_HvAccount</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>K4554_HvLogTime</source>
        <translation>Login time</translation>
    </message>
    <message>
        <source>K4561_HvResource</source>
        <translation>Resource</translation>
    </message>
    <message>
        <source>K4562_HvUsed</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>K4563_HvTotalResource</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>K4560_TbResource</source>
        <translation>Resources</translation>
    </message>
    <message>
        <source>K6208_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K5023_EditCfg</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K8597_Running</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>K8598_NotRunning</source>
        <translation>Not running</translation>
    </message>
    <message>
        <source>K7019_Open</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Allowlist</source>
        <translation>Allowlist</translation>
    </message>
    <message>
        <source>Blocklist</source>
        <translation>Blocklist</translation>
    </message>
    <message>
        <source>K10770_LPDLinkage</source>
        <translation>Linked Libraries</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K4738_No</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K5302_ModifyMonitorMission</source>
        <translation>Modify task</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9236_ANPR_CapturedTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K9600_ANPR_OwenerName</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>K9601_ANPR_ToBeActivated</source>
        <translation>Not yet active</translation>
    </message>
    <message>
        <source>K9602_ANPR_Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>K9603_ANPR_Expired</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>K9611_ANPR_alreadyexistnote</source>
        <translation>The plate is already in the library.</translation>
    </message>
    <message>
        <source>K9612_ANPR_NoPlateNo.note</source>
        <translation>No plate number.</translation>
    </message>
    <message>
        <source>K9613_ANPR_SpecialCharactersnote</source>
        <translation>Only letters and digits are allowed.</translation>
    </message>
    <message>
        <source>K9704_ANPR_ErrorInfo</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K9745_ANPR_validityperiod</source>
        <translation>The validity period is not valid.</translation>
    </message>
    <message>
        <source>K9746_ANPR_exceedslimit</source>
        <translation>The library is full.</translation>
    </message>
    <message>
        <source>K9810_ANPR_TaskID</source>
        <translation>Task ID</translation>
    </message>
    <message>
        <source>Strange Plate</source>
        <translation>Strange Plate</translation>
    </message>
    <message>
        <source>Successful Recognition</source>
        <translation>Successful Recognition</translation>
    </message>
    <message>
        <source>K2361_SmtpNoStartTls</source>
        <translation>The mail server offers no STARTTLS, so the user name and password are not sent. Choose STARTTLS or SSL on a server that offers it, or clear the user name.</translation>
    </message>
    <message>
        <source>K2362_SmtpTlsFailed</source>
        <translation>No encrypted connection to the mail server: it refused STARTTLS or its certificate is not trusted.</translation>
    </message>
    <message>
        <source>K4715_ExportComplete</source>
        <translation>Export complete.</translation>
    </message>
</context>
<context>
    <name>RecordClipDialog</name>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Record Path</translation>
    </message>
    <message>
        <source>K3524_FileFormat</source>
        <translation>File Format</translation>
    </message>
    <message>
        <source>K3539_Cut</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>RecordManager</name>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0024_RecordManager</source>
        <translation>Recording Manager</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0640_CopyTo</source>
        <translation>Copy To</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>K2121_VCLOUD</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K2122_VOrvo</source>
        <translation>Device Recording</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manual Recording</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Scheduled Recording</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Event Recording</translation>
    </message>
    <message>
        <source>K3768_DeviceGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6915_RecorderOffline</source>
        <translation>The recording server is offline</translation>
    </message>
    <message>
        <source>K6917_NoRecordServer</source>
        <translation>There is no recording server to keep the plan. Add SightRecorder in the device list first.</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K8682_SharedDeviceNoSupport</source>
        <translation>Shared devices do not support this operation.</translation>
    </message>
    <message>
        <source>K8742_IOTDeviceNoSupport</source>
        <translation>IoT devices do not support this operation.</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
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
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manual Recording</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Scheduled Recording</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Event Recording</translation>
    </message>
    <message>
        <source>K3755_Week</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>K3756_Clearall</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>K3757_Draw_Erase</source>
        <translation>Draw / Erase</translation>
    </message>
    <message>
        <source>K3758_DrawAll</source>
        <translation>Draw All</translation>
    </message>
    <message>
        <source>K3789_LockLine</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>K3790_CopyTo</source>
        <translation>Copy To</translation>
    </message>
</context>
<context>
    <name>RecordScheduleDev</name>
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
    <message>
        <source>K3755_Week</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>K3759_Common</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>K3760_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K3761_MD</source>
        <translation>Motion</translation>
    </message>
</context>
<context>
    <name>RecordServerEdit</name>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K3737_RecordServer</source>
        <translation>Recording Servers</translation>
    </message>
    <message>
        <source>K4581_BtnRefresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>RecordServerModel</name>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0401_AddressMode</source>
        <translation>Address Mode</translation>
    </message>
</context>
<context>
    <name>RecordServerPlayback</name>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K4781_CUID: </source>
        <translation>CUID: </translation>
    </message>
    <message>
        <source>K4782_---&gt;</source>
        <translation> ---&gt; </translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>RecordStatusDelegate</name>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>RecordStatusModel</name>
    <message>
        <source>K4738_No</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K0407_OnlineStat</source>
        <translation>Online Status</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Recording Status</translation>
    </message>
    <message>
        <source>K4523_BtnStartServer</source>
        <translation>On</translation>
    </message>
    <message>
        <source>K6556_OFF</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>RemoteConfigurationDialog</name>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6865_DeviceNoSupportFunction</source>
        <translation>The device does not support this function.</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0499_UpgNetErr</source>
        <translation>could not connect to the device.</translation>
    </message>
    <message>
        <source>K6822_ReConnect</source>
        <translation>Reconnecting...</translation>
    </message>
</context>
<context>
    <name>SaveViewDlg</name>
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0648_NameCanNotBeEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K8688_NameLength</source>
        <translation>The name may have at most %1 characters.</translation>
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
    <name>SubWinToolbar</name>
    <message>
        <source>K4507_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K7025_FaceSnapshot</source>
        <translation>Face snapshot</translation>
    </message>
    <message>
        <source>K8672_WarnningLightOn</source>
        <translation>Warning light on</translation>
    </message>
    <message>
        <source>K08070_PTZZoomIn</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>K0843_LocalRecord</source>
        <translation>Local Recording</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>K6914_TalkDev</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K6949_TalkChannel</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K8536_SmartFill</source>
        <translation>Smart Light</translation>
    </message>
    <message>
        <source>K8668_LocalRecordOn</source>
        <translation>Stop Local Recording</translation>
    </message>
    <message>
        <source>K8669_LocalRecordOff</source>
        <translation>Start Local Recording</translation>
    </message>
    <message>
        <source>K8670_AudioOn</source>
        <translation>Turn Audio Off</translation>
    </message>
    <message>
        <source>K8671_AudioOff</source>
        <translation>Turn Audio On</translation>
    </message>
    <message>
        <source>K8673_WarnningLightOff</source>
        <translation>Warning light off</translation>
    </message>
    <message>
        <source>K8674_SirenaOn</source>
        <translation>Turn Siren Off</translation>
    </message>
    <message>
        <source>K8675_SirenaOff</source>
        <translation>Turn Siren On</translation>
    </message>
    <message>
        <source>K8676_TalkOn</source>
        <translation>Stop Talking to Device</translation>
    </message>
    <message>
        <source>K8677_TalkOff</source>
        <translation>Talk to Device</translation>
    </message>
    <message>
        <source>K8678_TalkWithIpcOn</source>
        <translation>Stop Talking to Channel</translation>
    </message>
    <message>
        <source>K8679_TalkWithIpcOff</source>
        <translation>Talk to Channel</translation>
    </message>
    <message>
        <source>K8712_ImageStitching</source>
        <translation>Image Stitching</translation>
    </message>
    <message>
        <source>K8976_AlarmOutputControl</source>
        <translation>Alarm Output Control</translation>
    </message>
    <message>
        <source>K9532_InstantPlayback_Start</source>
        <translation>Instant Playback</translation>
    </message>
    <message>
        <source>K9533_InstantPlayback_Stop</source>
        <translation>Stop Instant Playback</translation>
    </message>
</context>
<context>
    <name>SysConfig</name>
    <message>
        <source>Mwidget</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K2002_Base</source>
        <translation>General</translation>
    </message>
    <message>
        <source>K2050_FileSave</source>
        <translation>File Saving</translation>
    </message>
    <message>
        <source>K6861_PlaybackConfig</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K6860_VideoSetting</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K2200_AlarmSound</source>
        <translation>Alarm Sound</translation>
    </message>
    <message>
        <source>K2250_ToolBar</source>
        <translation>Tool Bar</translation>
    </message>
    <message>
        <source>K2300_E-MAIL</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>K9680_ImportExportConfig_ExportImport</source>
        <translation>Export and Import</translation>
    </message>
    <message>
        <source>K2351_DefaultValue</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K2003_LogSaveTime</source>
        <translation>Keep Logs For</translation>
    </message>
    <message>
        <source>K2004_OneDay</source>
        <translation>One Day</translation>
    </message>
    <message>
        <source>K2005_OneWeek</source>
        <translation>One Week</translation>
    </message>
    <message>
        <source>K2006_HalfMonth</source>
        <translation>Half a Month</translation>
    </message>
    <message>
        <source>K2007_OneMonth</source>
        <translation>One Month</translation>
    </message>
    <message>
        <source>K2008_TwoMonth</source>
        <translation>Two Months</translation>
    </message>
    <message>
        <source>K2009_ThreeMonth</source>
        <translation>Three Months</translation>
    </message>
    <message>
        <source>K2010_SixMonth</source>
        <translation>Six Months</translation>
    </message>
    <message>
        <source>K2015_StartWithLastState</source>
        <translation>Start with the Last State</translation>
    </message>
    <message>
        <source>K2016_AutoRunWhenBoot</source>
        <translation>Start with the System</translation>
    </message>
    <message>
        <source>K2017_AutoFullScreen</source>
        <translation>Open in Full Screen</translation>
    </message>
    <message>
        <source>K10279_ExitVerify</source>
        <translation>Verify on Exit</translation>
    </message>
    <message>
        <source>K2051_RecPath</source>
        <translation>Recording Folder</translation>
    </message>
    <message>
        <source>K2052_RecordRule</source>
        <translation>Recording Names</translation>
    </message>
    <message>
        <source>K2054_PicPath</source>
        <translation>Picture Folder</translation>
    </message>
    <message>
        <source>K2055_PictureRule</source>
        <translation>Picture Names</translation>
    </message>
    <message>
        <source>K2110_MergeRate</source>
        <translation>Merge Mode</translation>
    </message>
    <message>
        <source>K2111_MergeNIL</source>
        <translation>No Merging</translation>
    </message>
    <message>
        <source>K2112_MergeFirst</source>
        <translation>Merge First</translation>
    </message>
    <message>
        <source>K2113_MergeLast</source>
        <translation>Merge Last</translation>
    </message>
    <message>
        <source>K2053_RecordPacketType</source>
        <translation>Recording Format</translation>
    </message>
    <message>
        <source>K10517_Playback Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K3510_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K3366_SkipNonFocusVideo</source>
        <translation>Skip Non-focus Video</translation>
    </message>
    <message>
        <source>K3367_NonConcernedVideoSpeed</source>
        <translation>Non-focus Video Speed</translation>
    </message>
    <message>
        <source>K3368_ConcernedVideoSpeed</source>
        <translation>Focus Video Speed</translation>
    </message>
    <message>
        <source>K3369_PrePlayInAdvance</source>
        <translation>Pre-play in Advance (s)</translation>
    </message>
    <message>
        <source>K3370_PrePlayDelay</source>
        <translation>Pre-play Delay (s)</translation>
    </message>
    <message>
        <source>K2130_PriorPlay</source>
        <translation>Event Playback Time</translation>
    </message>
    <message>
        <source>K2131_OneSecond</source>
        <translation>1 Second</translation>
    </message>
    <message>
        <source>K2132_FiveSeconds</source>
        <translation>5 Seconds</translation>
    </message>
    <message>
        <source>K2133_TenSeconds</source>
        <translation>10 Seconds</translation>
    </message>
    <message>
        <source>K2134_HalfMinute</source>
        <translation>30 Seconds</translation>
    </message>
    <message>
        <source>K2135_OneMinite</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>K2136_NintySeconds</source>
        <translation>90 Seconds</translation>
    </message>
    <message>
        <source>K2137_HalfHour</source>
        <translation>30 Minutes</translation>
    </message>
    <message>
        <source>K2138_OneHour</source>
        <translation>1 Hour</translation>
    </message>
    <message>
        <source>K2140_OrvoPriority</source>
        <translation>Recorder First</translation>
    </message>
    <message>
        <source>K2141_OffPreview</source>
        <translation>Live View Off During Playback</translation>
    </message>
    <message>
        <source>K2142_SmartRecord</source>
        <translation>Smart Record Playback</translation>
    </message>
    <message>
        <source>K8630_RecordDuration</source>
        <translation>Recording File Length</translation>
    </message>
    <message>
        <source>K6096_Minite</source>
        <translation>min</translation>
    </message>
    <message>
        <source>K8632_RecordingDurationRange</source>
        <translation>(1-60)</translation>
    </message>
    <message>
        <source>K2101_CapturePicFormat</source>
        <translation>Snapshot Format</translation>
    </message>
    <message>
        <source>K2102_JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>K2104_BMP</source>
        <translation>BMP</translation>
    </message>
    <message>
        <source>K9384_FR_SnapshotInterval</source>
        <translation>Snapshot Interval</translation>
    </message>
    <message>
        <source>K3554_Second</source>
        <translation>s</translation>
    </message>
    <message>
        <source>K9383_FR_Snapshot</source>
        <translation>Snapshots</translation>
    </message>
    <message>
        <source>K9391_Preview_PCS</source>
        <translation>pcs</translation>
    </message>
    <message>
        <source>K2151_DisplayScale</source>
        <translation>Display Scale</translation>
    </message>
    <message>
        <source>K6344_Adaptive</source>
        <translation>Adaptive</translation>
    </message>
    <message>
        <source>K9379_Size_Original</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>K9380_Size_Coverage</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>K2153_Scale43</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>K2152_Scale169</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>K2171_HardDecoder</source>
        <translation>Decoding</translation>
    </message>
    <message>
        <source>K2172_SmartReg</source>
        <translation>Show Smart Rules</translation>
    </message>
    <message>
        <source>K9374_PlayMode_PlayMode</source>
        <translation>Play Mode</translation>
    </message>
    <message>
        <source>K9372_PlayMode_Realtime</source>
        <translation>Real Time</translation>
    </message>
    <message>
        <source>K9373_PlayMode_Fluent</source>
        <translation>Fluent</translation>
    </message>
    <message>
        <source>K9375_PlayMode_Integer</source>
        <translation>Delay (ms)</translation>
    </message>
    <message>
        <source>K2160_Quality</source>
        <translation>Playback Quality</translation>
    </message>
    <message>
        <source>K2161_Vsmooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>K2162_Vclear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>K2163_VHD</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>K2165_Frame</source>
        <translation>fps</translation>
    </message>
    <message>
        <source>K2201_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K2251_ShowToolBar</source>
        <translation>Show Tool Bar</translation>
    </message>
    <message>
        <source>K2260_PreviewToolBar</source>
        <translation>Live Tool Bar</translation>
    </message>
    <message>
        <source>K2261_PreviewToolBarInfo</source>
        <translation>Buttons shown on live windows</translation>
    </message>
    <message>
        <source>K2270_PlaybackToolBar</source>
        <translation>Playback Tool Bar</translation>
    </message>
    <message>
        <source>K2271_PlaybackToolBarInfo</source>
        <translation>Buttons shown on playback windows</translation>
    </message>
    <message>
        <source>K2301_SMTPServer</source>
        <translation>SMTP Server</translation>
    </message>
    <message>
        <source>K2302_EncryptiontType</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>K2303_NoEncryption</source>
        <translation>None</translation>
    </message>
    <message>
        <source>K2304_SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <source>K2305_STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <source>K2306_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K2309_User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>K2308_Sender</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>K2310_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K2311_Subject</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>K2312_Recipient_One</source>
        <translation>Recipient 1</translation>
    </message>
    <message>
        <source>K2313_Recipient_Two</source>
        <translation>Recipient 2</translation>
    </message>
    <message>
        <source>K2314_Recipient_Three</source>
        <translation>Recipient 3</translation>
    </message>
    <message>
        <source>K2315_SendTestMail</source>
        <translation>Send Test Mail</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2355_SaveSuccessfully</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2357_SaveFailed</source>
        <translation>Saving failed.</translation>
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
    <name>TaskWidgetItem</name>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K10464_TimeConfilict</source>
        <translation>The time overlaps another task of the plan.</translation>
    </message>
</context>
<context>
    <name>UpgradeDialog</name>
    <message>
        <source>ugm_authdisp.SysUpgrade</source>
        <translation>System Upgrade</translation>
    </message>
    <message>
        <source>K0416_CurrentVer</source>
        <translation>Current Version</translation>
    </message>
    <message>
        <source>K0417_CloudVer</source>
        <translation>Cloud Version</translation>
    </message>
    <message>
        <source>K0418_SelUpgrade</source>
        <translation>Select Upgrade File</translation>
    </message>
    <message>
        <source>K0415_LocalUpg</source>
        <translation>Local Upgrade</translation>
    </message>
    <message>
        <source>K0447_CloudUpgrade</source>
        <translation>Cloud Upgrade</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0419_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0514_TotalSelDevice</source>
        <translation>%1 devices selected</translation>
    </message>
    <message>
        <source>K0487_NetCfgFail</source>
        <translation>Failed to read the device.</translation>
    </message>
    <message>
        <source>K0492_NetCfgBadDevice</source>
        <translation>The device did not answer. Check that it is online.</translation>
    </message>
    <message>
        <source>K0502_UpgOtherErr</source>
        <translation>Query failed</translation>
    </message>
    <message>
        <source>K0479_RomExtension</source>
        <translation>Upgrade Files (*.bin);;All Files (*)</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K8988_NoLocalUpgradeFiles</source>
        <translation>Select an upgrade file first.</translation>
    </message>
    <message>
        <source>K8664_NoUpgradeFiles</source>
        <translation>No upgrade file is available.</translation>
    </message>
</context>
<context>
    <name>VMRBlockModel</name>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Block Status</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>K3728_FileNum</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>K3729_FrameNum</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>K3738_MediaType</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
</context>
<context>
    <name>VMRChnModel</name>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Record State</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bit Rate</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
</context>
<context>
    <name>VMRDiskModel</name>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Used/Total (MB)</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>VMRDiskStatusModel</name>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Used/Total (MB)</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3714_DiskType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K3716_DiskPath</source>
        <translation>Path</translation>
    </message>
</context>
<context>
    <name>VMRRecordFileModel</name>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
</context>
<context>
    <name>VMRStreamModel</name>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Record State</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bit Rate</translation>
    </message>
    <message>
        <source>K3735_FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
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
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K10962_HelpNoBrowser</source>
        <translation>No web browser was found to show the help; it is here:</translation>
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
    <name>VideoActionCtrl</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
</context>
<context>
    <name>VideoClippingDlg</name>
    <message>
        <source>K11958_EncryptRecording</source>
        <translation>Encrypt Recording</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Video Channel</source>
        <translation>Video Channel</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>File Format</source>
        <translation>File Format</translation>
    </message>
    <message>
        <source>K10551_Clip</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>K11990_EncryptRecording_PasswordCannotEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
</context>
<context>
    <name>VideoDownloadDlg</name>
    <message>
        <source>K11958_EncryptRecording</source>
        <translation>Encrypt Recording</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K10552_DownloadRecording</source>
        <translation>Download Recording</translation>
    </message>
    <message>
        <source>K11990_EncryptRecording_PasswordCannotEmpty</source>
        <translation>The password cannot be empty.</translation>
    </message>
</context>
<context>
    <name>VideoDownloadModel</name>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K4758_Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K3504_Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>K3503_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K3510_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>VideoItemEdit</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The name cannot be empty</translation>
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
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K0638_ProtocoType</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>K0639_TransProtocol</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>K0642_ThirdStream</source>
        <translation>Third Stream</translation>
    </message>
    <message>
        <source>K0643_ModifyMonitor</source>
        <translation>Edit Channel</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0647_EffectiveAfterReopenStream</source>
        <translation> (takes effect when the stream is opened again)</translation>
    </message>
    <message>
        <source>K2354_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>VideoMenuCtrl</name>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K2151_DisplayScale</source>
        <translation>Display Scale</translation>
    </message>
    <message>
        <source>K10105_RestoreSize</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>K0071_strMaximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>K10106_ExitFullScreen</source>
        <translation>Exit Full Screen</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K10108_DisableDigitalZoom</source>
        <translation>Disable Digital Zoom</translation>
    </message>
    <message>
        <source>K10107_EnableDigitalZoom</source>
        <translation>Enable Digital Zoom</translation>
    </message>
    <message>
        <source>K10550_TurnAudioOff</source>
        <translation>Turn Audio Off</translation>
    </message>
    <message>
        <source>K10549_TurnAudioOn</source>
        <translation>Turn Audio On</translation>
    </message>
    <message>
        <source>K10110_DisableSmartRules</source>
        <translation>Disable Smart Rules</translation>
    </message>
    <message>
        <source>K10109_EnableSmartRules</source>
        <translation>Enable Smart Rules</translation>
    </message>
    <message>
        <source>K0841_CloseWindow</source>
        <translation>Close Window</translation>
    </message>
    <message>
        <source>K0842_CloseAllWindow</source>
        <translation>Close All Windows</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K6344_Adaptive</source>
        <translation>Fit Window</translation>
    </message>
    <message>
        <source>K9379_Size_Original</source>
        <translation>Original Size</translation>
    </message>
    <message>
        <source>K9380_Size_Coverage</source>
        <translation>Fill Window</translation>
    </message>
    <message>
        <source>K2152_Scale169</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>K2153_Scale43</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K9383_FR_Snapshot</source>
        <translation>Continuous Snapshot</translation>
    </message>
    <message>
        <source>K10111_SnapshotAll</source>
        <translation>Snapshot All</translation>
    </message>
</context>
<context>
    <name>ViewSelectWnd</name>
    <message>
        <source>K0836_StandardGrid</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>K1540_Corridormode</source>
        <translation>Corridor mode</translation>
    </message>
    <message>
        <source>K10348_PanoramicMode</source>
        <translation>Panoramic mode</translation>
    </message>
    <message>
        <source>K0835_CustomizedGrid</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>adddevcloud</name>
    <message>
        <source>K0432_Login</source>
        <translation>Log In</translation>
    </message>
</context>
<context>
    <name>adddeviceip</name>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0422_DevAddress</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>K9357_Methodtoadd_Methodtoadd</source>
        <translation>Add Method</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K9685_TLS</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>K0424_DevPro</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>K0423_StreamPro</source>
        <translation>Stream Protocol</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K10350_SelectEventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K0444_Add2Group</source>
        <translation>Add to Group</translation>
    </message>
    <message>
        <source>K0443_AddOffline</source>
        <translation>Add Offline</translation>
    </message>
    <message>
        <source>K8685_PortMapping</source>
        <translation>Port Mapping</translation>
    </message>
    <message>
        <source>K6276_HTTPPort</source>
        <translation>HTTP Port</translation>
    </message>
    <message>
        <source>K6440_HTTPSPort</source>
        <translation>HTTPS Port</translation>
    </message>
    <message>
        <source>K6450_RTSPPort</source>
        <translation>RTSP Port</translation>
    </message>
    <message>
        <source>K0476_BatchAdd</source>
        <translation>Batch Add</translation>
    </message>
    <message>
        <source>K0477_BatchAddTip</source>
        <translation>All selected devices are added with the same user and password, each named after its address.</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>batchimport</name>
    <message>
        <source>K0445_ImportTemp</source>
        <translation>Import Template</translation>
    </message>
    <message>
        <source>K0430_GenTemp</source>
        <translation>Generate Template</translation>
    </message>
    <message>
        <source>K0431_Selmport</source>
        <translation>Import File</translation>
    </message>
</context>
<context>
    <name>devmanagerform</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0413_QRCode</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <source>K0419_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>dlgupgrade</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>K0416_CurrentVer</source>
        <translation>Current Version</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>K0415_LocalUpg</source>
        <translation>Local Upgrade</translation>
    </message>
    <message>
        <source>K0418_SelUpgrade</source>
        <translation>Select Upgrade File</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>PathButton</source>
        <translation>PathButton</translation>
    </message>
    <message>
        <source>K0447_CloudUpgrade</source>
        <translation>Cloud Upgrade</translation>
    </message>
    <message>
        <source>K0417_CloudVer</source>
        <translation>Cloud Version</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0419_Upgrade</source>
        <translation>Upgrade</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>NagaitveButton</source>
        <translation>NagaitveButton</translation>
    </message>
</context>
<context>
    <name>dornplayer</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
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
<context>
    <name>setTimePeriod</name>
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
    <message>
        <source>K0009_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0640_CopyTo</source>
        <translation>Copy To</translation>
    </message>
    <message>
        <source>K3758_DrawAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K3759_Common</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>K3760_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K3761_MD</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>K3762_Time</source>
        <translation>Period </translation>
    </message>
    <message>
        <source>K3763_DefaulTime</source>
        <translation>Default Time</translation>
    </message>
    <message>
        <source>K3764_CurTime</source>
        <translation>Current Time</translation>
    </message>
    <message>
        <source>K4705_Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K4754_ErrMsgAboutTime</source>
        <translation>The start time must not be later than the end time.</translation>
    </message>
</context>
<context>
    <name>PageEMapCtrlView</name>
    <message>
        <source>K0030_EMap</source>
        <translation>E-Map</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K5202_PreviewMode</source>
        <translation>Preview Mode</translation>
    </message>
    <message>
        <source>K5203_EditMode</source>
        <translation>Edit Mode</translation>
    </message>
    <message>
        <source>K5204_ModifyMap</source>
        <translation>Modify Map</translation>
    </message>
    <message>
        <source>K5205_DeleteMap</source>
        <translation>Delete Map</translation>
    </message>
    <message>
        <source>K5206_AddArea</source>
        <translation>Add Hot Zone</translation>
    </message>
    <message>
        <source>K5212_ModifyItem</source>
        <translation>Modify Item</translation>
    </message>
    <message>
        <source>K5211_DeleteItem</source>
        <translation>Delete Item</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0121_EMClsOverview</source>
        <translation>Close Overview</translation>
    </message>
    <message>
        <source>K0120_EmOverview</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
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
        <source>K6878_MapNameExist</source>
        <translation>A map with this name exists</translation>
    </message>
    <message>
        <source>K0645_SaveFailed</source>
        <translation>Saving failed</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K5216_ConfirmDelMap</source>
        <translation>Delete this map?</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K5218_NoHotZoneToAdd</source>
        <translation>No map left to link</translation>
    </message>
    <message>
        <source>K5215_OptionalMap</source>
        <translation>Maps to Link</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6877_SelectAnArea</source>
        <translation>Select an item first</translation>
    </message>
    <message>
        <source>K5217_ConfirmDelItem</source>
        <translation>Delete this item?</translation>
    </message>
</context>
<context>
    <name>PageBroadcast</name>
    <message>
        <source>K9290_Broadcast_Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>K9856_TwoWayAudio</source>
        <translation>Two-Way Audio</translation>
    </message>
</context>
<context>
    <name>FaceTabWidget</name>
    <message>
        <source>K8033_FaceSmart</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K9225_ANPR_Realtime</source>
        <translation>Realtime</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K9968_MonitoringTask</source>
        <translation>Monitoring task</translation>
    </message>
</context>
<context>
    <name>SmartDetectTabWidget</name>
    <message>
        <source>K3563_IADetect</source>
        <translation>Intelligent Detection</translation>
    </message>
    <message>
        <source>K9225_ANPR_Realtime</source>
        <translation>Realtime</translation>
    </message>
</context>
<context>
    <name>PageAnpr</name>
    <message>
        <source>K9224_ANPR_ANPR</source>
        <translation>ANPR</translation>
    </message>
    <message>
        <source>K10769_LicensePlateDatabase</source>
        <translation>Plate Libraries</translation>
    </message>
    <message>
        <source>K10771_AlarmRecords</source>
        <translation>Alarm Records</translation>
    </message>
    <message>
        <source>K10772_LPC</source>
        <translation>Plate Monitoring</translation>
    </message>
    <message>
        <source>K9225_ANPR_Realtime</source>
        <translation>Realtime</translation>
    </message>
    <message>
        <source>K9226_ANPR_Pass</source>
        <translation>Pass Records</translation>
    </message>
</context>
<context>
    <name>FaceSmartSearch</name>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3511_Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4102_PgFirst</source>
        <translation>First</translation>
    </message>
    <message>
        <source>K4103_PgLast</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K4764_InvalidTimeInfo</source>
        <translation>Invalid time.</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K6329_None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>K6432_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>K6717_List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6831_WearGlasses</source>
        <translation>Glasses</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K7036_Similarity</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>K8018_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>K8020_SampleSource</source>
        <translation>Sample Source</translation>
    </message>
    <message>
        <source>K8022_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K8302_ExportSelect</source>
        <translation>Export Selected</translation>
    </message>
    <message>
        <source>K8303_ExportAll</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>K8304_Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>K8305_Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>K8306_Baby</source>
        <translation>Baby</translation>
    </message>
    <message>
        <source>K8307_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K8308_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K8309_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K8310_PrimeOfLife</source>
        <translation>Prime of Life</translation>
    </message>
    <message>
        <source>K8311_Prime</source>
        <translation>Prime</translation>
    </message>
    <message>
        <source>K8312_MiddleYoungAge</source>
        <translation>Middle Young Age</translation>
    </message>
    <message>
        <source>K8313_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K8314_MiddleOldAge</source>
        <translation>Middle Old Age</translation>
    </message>
    <message>
        <source>K8315_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K8316_DecliningYears</source>
        <translation>Declining Years</translation>
    </message>
    <message>
        <source>K8317_Longevity</source>
        <translation>Longevity</translation>
    </message>
    <message>
        <source>K8318_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>K8321_NoMatchData</source>
        <translation>No matching data.</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K8324_PleaseSelectFileToExport</source>
        <translation>Please select the files to export.</translation>
    </message>
    <message>
        <source>K8325_SelectExport</source>
        <translation>Select the items to export.</translation>
    </message>
    <message>
        <source>K8327_PictureNoMoreThan128KB</source>
        <translation>The picture must not be larger than 128 KB.</translation>
    </message>
    <message>
        <source>K8329_LocalSample</source>
        <translation>Local Sample</translation>
    </message>
</context>
<context>
    <name>PagePeopleCounting</name>
    <message>
        <source>K9530_PeopleCounting</source>
        <translation>People Counting</translation>
    </message>
    <message>
        <source>PeopleCounting</source>
        <translation>People Counting</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9512_PeopleCounting_StatisticsType</source>
        <translation>Statistics by</translation>
    </message>
    <message>
        <source>K9514_PeopleCounting_byCamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>K9513_PeopleCounting_byDevice</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K9515_PeopleCounting_ReportType</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>K9521_PeopleCounting_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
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
    <message>
        <source>K3748_Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K9570_PeopleCounting_Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>K9516_PeopleCounting_Daily</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>K9517_PeopleCounting_Weekly</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>K9518_PeopleCounting_Monthly</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>K9519_PeopleCounting_Annual</source>
        <translation>Annual</translation>
    </message>
    <message>
        <source>K9520_PeopleCounting_Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>K9522_PeopleCounting_OnePeriod</source>
        <translation>One period</translation>
    </message>
    <message>
        <source>K9523_PeopleCounting_MultiplePeriod</source>
        <translation>Two periods</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K9524_PeopleCounting_PeopleEnter</source>
        <translation>Entered</translation>
    </message>
    <message>
        <source>K9525_PeopleCounting_PeopleExit</source>
        <translation>Exited</translation>
    </message>
    <message>
        <source>K9528_PeopleCounting_most1channel</source>
        <translation>Select at most %1 cameras</translation>
    </message>
    <message>
        <source>K9529_PeopleCounting_samedevice</source>
        <translation>Select cameras of one device</translation>
    </message>
    <message>
        <source>K9569_PeopleCounting_Number</source>
        <translation>People</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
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
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K10660_SearchFailed</source>
        <translation>The search of %1 failed (%2).</translation>
    </message>
    <message>
        <source>K10536_DeviceOffline</source>
        <translation>The device of %1 is offline.</translation>
    </message>
    <message>
        <source>K4503_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K0646_SaveSuccess</source>
        <translation>Saved</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>add_files</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>basic</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>snap</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>back_up</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>add_disk_file</source>
        <translation>Add disk file</translation>
    </message>
    <message>
        <source>add_URL</source>
        <translation>Add URL</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>The path is too long: the file cannot be opened.</translation>
    </message>
    <message>
        <source>play_fail</source>
        <translation>The file cannot be played.</translation>
    </message>
    <message>
        <source>snap_done</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>snap_success</source>
        <translation>The snapshot was saved.</translation>
    </message>
    <message>
        <source>snap_fail</source>
        <translation>The snapshot could not be saved.</translation>
    </message>
    <message>
        <source>cut_done</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>cut_success</source>
        <translation>The clip was saved.</translation>
    </message>
    <message>
        <source>cut_disk_full</source>
        <translation>The clip stopped: the disk is full.</translation>
    </message>
    <message>
        <source>cut_fail</source>
        <translation>The clip could not be saved.</translation>
    </message>
    <message>
        <source>local_time_stamp</source>
        <translation>Locate by offset</translation>
    </message>
    <message>
        <source>local_time_global</source>
        <translation>Locate by time</translation>
    </message>
    <message>
        <source>file_info</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Never on top</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>On top while playing</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>play_faster</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>play_slower</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>preIFrame</source>
        <translation>Previous key frame</translation>
    </message>
    <message>
        <source>backIFrame</source>
        <translation>Key frame back</translation>
    </message>
    <message>
        <source>playBack</source>
        <translation>Play backwards</translation>
    </message>
    <message>
        <source>split_window</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>full_screen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>voice_audio_on</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>voice_mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>file_filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>list_mode_single</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>list_mode_single_loop</source>
        <translation>Single loop</translation>
    </message>
    <message>
        <source>list_mode_list</source>
        <translation>List</translation>
    </message>
    <message>
        <source>list_mode_loop</source>
        <translation>List loop</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>split_1</source>
        <translation>1 view</translation>
    </message>
    <message>
        <source>split_4</source>
        <translation>4 views</translation>
    </message>
    <message>
        <source>split_9</source>
        <translation>9 views</translation>
    </message>
    <message>
        <source>split_16</source>
        <translation>16 views</translation>
    </message>
    <message>
        <source>ensure_clear_list</source>
        <translation>Clear the play list?</translation>
    </message>
    <message>
        <source>play_control</source>
        <translation>Play control</translation>
    </message>
    <message>
        <source>play_normal_speed</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>aspect_ratio</source>
        <translation>Aspect ratio</translation>
    </message>
    <message>
        <source>aspect_ratio_fill</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>aspect_ratio_4_3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>aspect_ratio_16_9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>aspect_ratio_original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>K11983_EncryptRecording_TamperVerification</source>
        <translation>Tamper verification</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>add_file</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>add_folder</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>open_src</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>play_list_hide</source>
        <translation>Hide list</translation>
    </message>
    <message>
        <source>play_list_spread</source>
        <translation>Show list</translation>
    </message>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K9167_FisheyeNote</source>
        <translation>The picture of this view is not a fisheye picture.</translation>
    </message>
    <message>
        <source>main_menu</source>
        <translation>Main menu</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>maxisize</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>minisize</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>add_to_play_list</source>
        <translation>Add to the play list</translation>
    </message>
</context>
<context>
    <name>DialogTip</name>
    <message>
        <source>file_path</source>
        <translation>File path:</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Saving path:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>About</name>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddUrl</name>
    <message>
        <source>add_URL</source>
        <translation>Add URL</translation>
    </message>
    <message>
        <source>url</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>url_example</source>
        <translation>Examples:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protocol</translation>
    </message>
    <message>
        <source>username</source>
        <translation>username</translation>
    </message>
    <message>
        <source>password</source>
        <translation>password</translation>
    </message>
    <message>
        <source>ip</source>
        <translation>ip</translation>
    </message>
    <message>
        <source>port</source>
        <translation>port</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>channel</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>stream</translation>
    </message>
    <message>
        <source>url_clear</source>
        <translation>Clear the history</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>enter_valid_url</source>
        <translation>Enter a valid URL.</translation>
    </message>
</context>
<context>
    <name>LocateByAccurateTime</name>
    <message>
        <source>local_time_global</source>
        <translation>Locate by time</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>end</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>The time lies outside the file.</translation>
    </message>
    <message>
        <source>yyyy/MM/dd HH:mm:ss</source>
        <translation>yyyy/MM/dd HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>LocateByTimeStamp</name>
    <message>
        <source>local_time_stamp</source>
        <translation>Locate by offset</translation>
    </message>
    <message>
        <source>enter_time</source>
        <translation>Offset:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>invalid_time</source>
        <translation>The offset lies outside the file.</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>file_info</source>
        <translation>File information</translation>
    </message>
    <message>
        <source>resolution</source>
        <translation>Resolution:</translation>
    </message>
    <message>
        <source>video_format</source>
        <translation>Video format:</translation>
    </message>
    <message>
        <source>audio_format</source>
        <translation>Audio format:</translation>
    </message>
    <message>
        <source>frame_rate</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>File path:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>BackupManager</name>
    <message>
        <source>back_up</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>file_size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>state</source>
        <translation>State</translation>
    </message>
    <message>
        <source>progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>backing_up</source>
        <translation>Backing up</translation>
    </message>
    <message>
        <source>backed_up</source>
        <translation>Backed up</translation>
    </message>
</context>
<context>
    <name>CutTip</name>
    <message>
        <source>cut_Info</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>cut_start</source>
        <translation>Start clip</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>cut_time</source>
        <translation>Clip time:</translation>
    </message>
    <message>
        <source>file_time</source>
        <translation>File time:</translation>
    </message>
    <message>
        <source>file_path</source>
        <translation>File path:</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Saving path:</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_cut_time</source>
        <translation>The clip's start must lie before its end.</translation>
    </message>
    <message>
        <source>enter_valid_cut_time</source>
        <translation>The clip must lie within the file.</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>path_too_long</source>
        <translation>The folder's path is too long.</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>AddDiskFile</name>
    <message>
        <source>add_disk_file</source>
        <translation>Add disk file</translation>
    </message>
    <message>
        <source>disk</source>
        <translation>Disk:</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>Stream:</translation>
    </message>
    <message>
        <source>channel</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>all</source>
        <translation>All</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>main_stream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>sub_stream</source>
        <translation>Sub stream</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>error_search_param</source>
        <translation>The search could not be made.</translation>
    </message>
    <message>
        <source>error_search_time</source>
        <translation>The start must lie before the end.</translation>
    </message>
    <message>
        <source>error_search_channel</source>
        <translation>Choose at least one channel.</translation>
    </message>
    <message>
        <source>no_record</source>
        <translation>No recording was found.</translation>
    </message>
    <message>
        <source>fail_disk_file_search</source>
        <translation>The disk could not be searched.</translation>
    </message>
    <message>
        <source>yyyy/MM/dd</source>
        <translation>yyyy/MM/dd</translation>
    </message>
    <message>
        <source>HH:mm:ss</source>
        <translation>HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>TamperVerificationDialog</name>
    <message>
        <source>K11983_EncryptRecording_TamperVerification</source>
        <translation>Recording integrity check</translation>
    </message>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K11988_EncryptRecording_SelectRecordings</source>
        <translation>Select recordings</translation>
    </message>
    <message>
        <source>K12022_EncryptRecording_Limitation</source>
        <translation>Up to 30 sealed recordings (mp4, dav, avi) are checked at a time.</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>K11984_EncryptRecording_DetectionInfo</source>
        <translation>Check results</translation>
    </message>
    <message>
        <source>file_name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>K9921_Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>K11985_EncryptRecording_StartVerification</source>
        <translation>Start check</translation>
    </message>
    <message>
        <source>K11995_Verifying</source>
        <translation>Checking</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K11989_EncryptRecording_AddOneFile</source>
        <translation>Add at least one recording to check.</translation>
    </message>
    <message>
        <source>K12023_EncryptRecording_UpFile</source>
        <translation>At most 30 recordings can be checked at a time; the others were not added.</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Setting</name>
    <message>
        <source>setting</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>stick_set</source>
        <translation>On top:</translation>
    </message>
    <message>
        <source>stick_never</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>stick_always</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>stick_playing</source>
        <translation>While playing</translation>
    </message>
    <message>
        <source>snap_set</source>
        <translation>Snapshot:</translation>
    </message>
    <message>
        <source>cut_set</source>
        <translation>Clip:</translation>
    </message>
    <message>
        <source>backup_set</source>
        <translation>Backup:</translation>
    </message>
    <message>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>saving_path</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>exit_set</source>
        <translation>On exit:</translation>
    </message>
    <message>
        <source>record_playlist</source>
        <translation>Keep the play list for the next start</translation>
    </message>
    <message>
        <source>K8626_SmartRegulation</source>
        <translation>Smart rules:</translation>
    </message>
    <message>
        <source>K2172_SmartReg</source>
        <translation>Show smart rules</translation>
    </message>
    <message>
        <source>select_folder</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SightServer</name>
    <message>
        <source>Sight Server</source>
        <translation>Sight Server</translation>
    </message>
    <message>
        <source>K4502_LbTitle</source>
        <translation>Management Server</translation>
    </message>
    <message>
        <source>K4520_PgConfig</source>
        <translation>Server configuration</translation>
    </message>
    <message>
        <source>K4550_PgMaintain</source>
        <translation>Maintenance</translation>
    </message>
    <message>
        <source>K4580_PgLog</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>K8596_ServersList</source>
        <translation>Local servers</translation>
    </message>
    <message>
        <source>K4521_LbServer</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>K4522_BtnStopServer</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K4526_BtnExportCetification</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4530_BtnCanclePort</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K4525_LbCetification</source>
        <translation>Pairing file</translation>
    </message>
    <message>
        <source>K4527_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K4535_LbAutoRunWithSys</source>
        <translation>Start at logon</translation>
    </message>
    <message>
        <source>K4551_TbClient</source>
        <translation>Online clients</translation>
    </message>
    <message>
        <source>K4570_BtnExport</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K4560_TbResource</source>
        <translation>Resources</translation>
    </message>
    <message>
        <source>K4581_BtnRefresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K4582_BtnExport</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K4510_LbTime</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>K4511_LbIP</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K4512_LbPort</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>PgConfig</name>
    <message>
        <source>K3745_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K8713_PortOccupied</source>
        <translation>Ports %1 to %1+10 are all in use; the management server was not started.</translation>
    </message>
</context>
<context>
    <name>OrvoRecordServer</name>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0070_Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>K0071_strMaximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>K0072_Str_MinWindow</source>
        <translation>Minimize</translation>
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
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0637_StreamType</source>
        <translation>Stream Type</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K3711_DiskNo</source>
        <translation>Disk No.</translation>
    </message>
    <message>
        <source>K3712_DiskSpace</source>
        <translation>Used/Total (MB)</translation>
    </message>
    <message>
        <source>K3713_DiskStatus</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>K3714_DiskType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K3715_DiskName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K3716_DiskPath</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>K3718_Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>K3719_DiskInit</source>
        <translation>Disks</translation>
    </message>
    <message>
        <source>K3720_ChnManage</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>K3721_RecordSearch</source>
        <translation>Record Search</translation>
    </message>
    <message>
        <source>K3722_RecordChnList</source>
        <translation>Recorded Channels</translation>
    </message>
    <message>
        <source>K3724_BlockStatus</source>
        <translation>Block Status</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K3726_RecordStatus</source>
        <translation>Recording Status</translation>
    </message>
    <message>
        <source>K3727_TotalTime</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>K3728_FileNum</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>K3729_FrameNum</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>K3734_BitRate</source>
        <translation>Bit Rate</translation>
    </message>
    <message>
        <source>K3735_FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>K3738_MediaType</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>K3739_CUIDTip</source>
        <translation>Leave the CUID empty to search every channel.</translation>
    </message>
    <message>
        <source>K3740_Config</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K3740_Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>K3741_Msg</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>K3742_MsgContent</source>
        <translation>Exit the recording service? Recording stops until it is started again.</translation>
    </message>
    <message>
        <source>K3744_OrvoStart</source>
        <translation>The recording service has started.</translation>
    </message>
    <message>
        <source>K3745_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K3746_OrvoFail</source>
        <translation>The recording service could not start.</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Running for</translation>
    </message>
    <message>
        <source>K3765_ImportSecurityFail</source>
        <translation>The pairing file could not be imported.</translation>
    </message>
    <message>
        <source>K3766_ImportSecurityOK</source>
        <translation>The pairing file has been imported.</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Pairing file</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Start at logon</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K4777_DiskFormat</source>
        <translation>Format Disk</translation>
    </message>
    <message>
        <source>K4778_DiskFormatInfo</source>
        <translation>Formatting erases every recording on the disk. Continue?</translation>
    </message>
    <message>
        <source>K4779_ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>K6054_ChannelStatus</source>
        <translation>Channel Status</translation>
    </message>
    <message>
        <source>K6090_HDDFull</source>
        <translation>When the disks are full</translation>
    </message>
    <message>
        <source>K6107_Overwrite</source>
        <translation>Overwrite the oldest</translation>
    </message>
    <message>
        <source>K6453_Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>K6948_SelectDisk</source>
        <translation>Select a disk first.</translation>
    </message>
    <message>
        <source>K9619_Server_Freed</source>
        <translation>Free Disk</translation>
    </message>
    <message>
        <source>K9620_Server_Operationnote</source>
        <translation>Freeing the disk erases its recordings. Continue?</translation>
    </message>
</context>
<context>
    <name>BriskApplication</name>
    <message>
        <source>K5019_EventServer</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K3769_PgConfig</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K4550_PgMaintain</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>K3776_LbIP</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K3772_LbPortNum</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>K3773_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K3770_LbSecurity</source>
        <translation>Security File</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K5030_BoundServer</source>
        <translation>Bound Server</translation>
    </message>
    <message>
        <source>K5031_MaxDevNum</source>
        <translation>Max Devices</translation>
    </message>
    <message>
        <source>K5032_MaxPicDay</source>
        <translation>Days Pictures Are Kept</translation>
    </message>
    <message>
        <source>K5033_MaxEvtDay</source>
        <translation>Max Events Kept</translation>
    </message>
    <message>
        <source>K5034_PathDBS</source>
        <translation>Database Path</translation>
    </message>
    <message>
        <source>K2054_PicPath</source>
        <translation>Picture Path</translation>
    </message>
    <message>
        <source>K2350_Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K3775_LbAutoRunWithSys</source>
        <translation>Start with the system</translation>
    </message>
    <message>
        <source>K3747_RunTime</source>
        <translation>Run Time</translation>
    </message>
    <message>
        <source>K0403_IPAddress</source>
        <translation>IP Address</translation>
    </message>
    <message>
        <source>K0405_PortNum</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>AddHotzone</name>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0048_OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K5208_MapName</source>
        <translation>Map name</translation>
    </message>
</context>
<context>
    <name>EMapAdjustTool</name>
    <message>
        <source>K11960_Map_MostFitting</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>K10525_Zoom Out</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>K10524_Zoom In</source>
        <translation>Zoom out</translation>
    </message>
</context>
<context>
    <name>EMapControl</name>
    <message>
        <source>K9366_Popup_DeviceSelection</source>
        <translation>Device Selection</translation>
    </message>
    <message>
        <source>ugm_authdisp.OutputConfig</source>
        <translation>Show items</translation>
    </message>
</context>
<context>
    <name>EMapControlClass</name>
    <message>
        <source>EMapControl</source>
        <translation>EMapControl</translation>
    </message>
    <message>
        <source>K9366_Popup_DeviceSelection</source>
        <translation>Device Selection</translation>
    </message>
</context>
<context>
    <name>EMapDataModel</name>
    <message>
        <source>K5208_MapName</source>
        <translation>Map name</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0010_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K0048_OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>EMapDrawAreaClass</name>
    <message>
        <source>EMapDrawArea</source>
        <translation>EMapDrawArea</translation>
    </message>
</context>
<context>
    <name>EMapImageCtrl</name>
    <message>
        <source>K5210_NoMap</source>
        <translation>No map for this group</translation>
    </message>
    <message>
        <source>K5209_AddMap</source>
        <translation>Add Map</translation>
    </message>
    <message>
        <source>K5207_BacktolastMap</source>
        <translation>Back</translation>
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
        <source>Click here to add a map!</source>
        <translation>Click here to add a map!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K5217_ConfirmDelItem</source>
        <translation>Delete this item?</translation>
    </message>
    <message>
        <source>K9813_Map_CameraHotSpot</source>
        <translation>Cameras</translation>
    </message>
    <message>
        <source>K9814_Map_AlarmInputHotSpot</source>
        <translation>Alarm inputs</translation>
    </message>
    <message>
        <source>K9815_Map_HotArea</source>
        <translation>Hot zones</translation>
    </message>
    <message>
        <source>K9816_Map_CameraFOV</source>
        <translation>Camera view sectors</translation>
    </message>
</context>
<context>
    <name>EMapMenu</name>
    <message>
        <source>K9813_Map_CameraHotSpot</source>
        <translation>Cameras</translation>
    </message>
    <message>
        <source>K9814_Map_AlarmInputHotSpot</source>
        <translation>Alarm inputs</translation>
    </message>
    <message>
        <source>K9815_Map_HotArea</source>
        <translation>Hot zones</translation>
    </message>
    <message>
        <source>K9816_Map_CameraFOV</source>
        <translation>Camera view sectors</translation>
    </message>
</context>
<context>
    <name>EmGalleryView</name>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>PicEditDlg</name>
    <message>
        <source>K5214_PictureDescription</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>K5208_MapName</source>
        <translation>Map name</translation>
    </message>
    <message>
        <source>K5213_PicturePath</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K8667_FileSizeLimit</source>
        <translation>The file is larger than %1 MB</translation>
    </message>
    <message>
        <source>K5222_ChooseAValidPicture</source>
        <translation>Choose a valid picture</translation>
    </message>
    <message>
        <source>K5219_PleaseInputMapName</source>
        <translation>Enter a map name</translation>
    </message>
    <message>
        <source>K5220_NameNoLongerThan32</source>
        <translation>The name is longer than 32 bytes</translation>
    </message>
    <message>
        <source>K5221_DescriptionNoLongerThan256</source>
        <translation>The description is longer than 256 bytes</translation>
    </message>
    <message>
        <source>K5209_AddMap</source>
        <translation>Add Map</translation>
    </message>
    <message>
        <source>K5204_ModifyMap</source>
        <translation>Modify Map</translation>
    </message>
</context>
<context>
    <name>SelectPreviewDlg</name>
    <message>
        <source>K9366_Popup_DeviceSelection</source>
        <translation>Device Selection</translation>
    </message>
    <message>
        <source>K9713_ANPR_VideoChannel</source>
        <translation>Cameras</translation>
    </message>
    <message>
        <source>K8618_LiveView</source>
        <translation>Live View</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9825_Map_Upto4Channel</source>
        <translation>At most 4 cameras</translation>
    </message>
</context>
<context>
    <name>CloudAccountManager</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The user name cannot be empty</translation>
    </message>
    <message>
        <source>K0068_strLock</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K009_Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>K0105_CloudDeviceErr</source>
        <translation>The devices of the cloud account cannot be loaded</translation>
    </message>
    <message>
        <source>K0106_CloudDevList</source>
        <translation>Cloud devices</translation>
    </message>
    <message>
        <source>K0107_CloudLogout</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>K0108_CloudLogin</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0111_DeleteCloud</source>
        <translation>Delete the selected cloud accounts?</translation>
    </message>
    <message>
        <source>K0115_CloudAccountErr</source>
        <translation>The cloud account cannot log in</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4706_ErrPassword</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K6284_Disable</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K9443_CloudSecurityAccess_passwordincorrect</source>
        <translation>Wrong password for %1: %2 tries left</translation>
    </message>
    <message>
        <source>K9444_CloudSecurityAccess_tryagain</source>
        <translation>%1 is locked: try again in %2 seconds</translation>
    </message>
    <message>
        <source>K9826_CloudPassword_Loginin</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>K9827_CloudPassword_IncorrectNote</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K9833_CloudPassword_Passwordchanged</source>
        <translation>Password changed on the platform</translation>
    </message>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
</context>
<context>
    <name>cloudlogin</name>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0083_LoginSave</source>
        <translation>Save password</translation>
    </message>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
</context>
<context>
    <name>CloudDeviceManager</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0086_ConfirmDelDevice</source>
        <translation>Delete the selected devices?</translation>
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
        <source>K0506_DevTypeOrvo</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K0506_DevTypeBrisk</source>
        <translation>Event Server</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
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
        <source>K0441_CloudAdd</source>
        <translation>Added by Account</translation>
    </message>
    <message>
        <source>K275_deviceOwner</source>
        <translation>Device Owner</translation>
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
        <source>K351_MyCloudDevice</source>
        <translation>My Cloud Devices</translation>
    </message>
    <message>
        <source>K0092_TipPreview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0094_TipConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0450_WebBroswer</source>
        <translation>Web Page</translation>
    </message>
    <message>
        <source>K0451_DevStatus</source>
        <translation>Device Status</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K6557_Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K354_CloudDevice</source>
        <translation>Cloud Accounts</translation>
    </message>
    <message>
        <source>K9834_Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>K0446_TotalSelection</source>
        <translation>Shown %1 of %2</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K6338_ALL</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K1005_DevOffline</source>
        <translation>The device is offline</translation>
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
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>K0032_MainView</source>
        <translation>Main View</translation>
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
        <source>IPS</source>
        <translation>IPS</translation>
    </message>
    <message>
        <source>Decoder</source>
        <translation>Decoder</translation>
    </message>
</context>
<context>
    <name>CloudDeviceDetails</name>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0402_DeviceType</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0425_DevMode</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>K0429_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0457_AddStatus</source>
        <translation>Add Status</translation>
    </message>
    <message>
        <source>K0458_Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0459_NotAdded</source>
        <translation>Not added</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K1006_OprNotSupport</source>
        <translation>The device does not support this operation.</translation>
    </message>
    <message>
        <source>K10088_StopSharingDevice</source>
        <translation>Stop using the selected shared devices?</translation>
    </message>
    <message>
        <source>K10089_DeleteDevice</source>
        <translation>Unbind the selected devices from the account?</translation>
    </message>
    <message>
        <source>K190_Remind</source>
        <translation>Accept this shared device?</translation>
    </message>
    <message>
        <source>K275_deviceOwner</source>
        <translation>Device Owner</translation>
    </message>
    <message>
        <source>K286_Rejection</source>
        <translation>Reject this shared device?</translation>
    </message>
    <message>
        <source>K351_MyCloudDevice</source>
        <translation>My Cloud Devices</translation>
    </message>
    <message>
        <source>K352_SharedCloudDevice</source>
        <translation>Shared Cloud Devices</translation>
    </message>
    <message>
        <source>K361_Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>K363_CancleShare</source>
        <translation>Stop Sharing</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K6208_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6338_ALL</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K6868_IPExist</source>
        <translation>The IP address already exists.</translation>
    </message>
    <message>
        <source>K8736_DeviceDetail</source>
        <translation>Device Details</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no right to do this</translation>
    </message>
    <message>
        <source>K353_AddManage</source>
        <translation>Add to List</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K0110_CloudDup</source>
        <translation>The cloud id is in the list already</translation>
    </message>
    <message>
        <source>K8714_DeviceExistWaitSync</source>
        <translation>The device exists and waits for synchronisation</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K277_accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>K278_rejection</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K358_deletenote</source>
        <translation>Unbind or give up %1?</translation>
    </message>
    <message>
        <source>K362_Sharerecords</source>
        <translation>Share records</translation>
    </message>
    <message>
        <source>K303_sharingtitle</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0004_DevName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>K0106_CloudDevList</source>
        <translation>Cloud devices</translation>
    </message>
    <message>
        <source>K0118_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0119_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0121_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K4701_CloudId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K4740_CloudOwn</source>
        <translation>Own device</translation>
    </message>
    <message>
        <source>K4741_CloudShareOffered</source>
        <translation>Offered to this account</translation>
    </message>
    <message>
        <source>K4742_CloudShared</source>
        <translation>Shared with this account</translation>
    </message>
</context>
<context>
    <name>CloudAccountDialog</name>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K0068_strLock</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0105_CloudDeviceErr</source>
        <translation>The devices of the cloud account cannot be loaded</translation>
    </message>
    <message>
        <source>K0106_CloudDevList</source>
        <translation>Cloud devices</translation>
    </message>
    <message>
        <source>K0107_CloudLogout</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>K0108_CloudLogin</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0111_DeleteCloud</source>
        <translation>Delete the selected cloud accounts?</translation>
    </message>
    <message>
        <source>K0115_CloudAccountErr</source>
        <translation>The cloud account cannot log in</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4706_ErrPassword</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K6284_Disable</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K9443_CloudSecurityAccess_passwordincorrect</source>
        <translation>Wrong password for %1: %2 tries left</translation>
    </message>
    <message>
        <source>K9444_CloudSecurityAccess_tryagain</source>
        <translation>%1 is locked: try again in %2 seconds</translation>
    </message>
    <message>
        <source>K9826_CloudPassword_Loginin</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>K9827_CloudPassword_IncorrectNote</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K9833_CloudPassword_Passwordchanged</source>
        <translation>Password changed on the platform</translation>
    </message>
</context>
<context>
    <name>AddCloudDevice</name>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no right to do this</translation>
    </message>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0110_CloudDup</source>
        <translation>The cloud id is in the list already</translation>
    </message>
    <message>
        <source>K0400_DeviceName</source>
        <translation>Device Name</translation>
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
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0444_Add2Group</source>
        <translation>Add to a group</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K1001_DevNameEmpty</source>
        <translation>The device name cannot be empty</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K255_error600104</source>
        <translation>The device user name or password is wrong</translation>
    </message>
    <message>
        <source>K257_error600107</source>
        <translation>The verification code is wrong</translation>
    </message>
    <message>
        <source>K353_AddManage</source>
        <translation>Add to the device list</translation>
    </message>
    <message>
        <source>K355_CloudIDnotexist</source>
        <translation>No device has this cloud id</translation>
    </message>
    <message>
        <source>K356_notsupportmultiple</source>
        <translation>The device cannot be bound by this account</translation>
    </message>
    <message>
        <source>K357_hasbeenboundnote</source>
        <translation>The device is bound to an account already</translation>
    </message>
    <message>
        <source>K364_LoginFreeAccount</source>
        <translation>Free account</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K7065_CloudIdEmpty</source>
        <translation>The cloud id cannot be empty</translation>
    </message>
    <message>
        <source>K8714_DeviceExistWaitSync</source>
        <translation>The device exists and waits for synchronisation</translation>
    </message>
    <message>
        <source>K9019_VerificationCodeIncorrectTip</source>
        <translation>Enter the verification code</translation>
    </message>
    <message>
        <source>K9357_Methodtoadd_Methodtoadd</source>
        <translation>Method to add</translation>
    </message>
    <message>
        <source>K9358_Methodtoadd_Account</source>
        <translation>Device account</translation>
    </message>
    <message>
        <source>K9359_Methodtoadd_Verification</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>K9571_Password_Countinue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>K9827_CloudPassword_IncorrectNote</source>
        <translation>Enter the device user name</translation>
    </message>
</context>
<context>
    <name>DeviceShareDlg</name>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0026_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote configuration</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The user name cannot be empty</translation>
    </message>
    <message>
        <source>K039_DeviceOwner</source>
        <translation>Share with (account)</translation>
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
        <source>K0437_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0631_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K298_noAccount</source>
        <translation>No such account</translation>
    </message>
    <message>
        <source>K300_permissions</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>K303_sharingtitle</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>K305_shareType</source>
        <translation>Share type</translation>
    </message>
    <message>
        <source>K306_byChannel</source>
        <translation>By channel</translation>
    </message>
    <message>
        <source>K319_shareSuccess</source>
        <translation>Shared</translation>
    </message>
    <message>
        <source>K349_cannotshareonself</source>
        <translation>A device cannot be shared with its own account</translation>
    </message>
    <message>
        <source>K3510_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K354_CloudDevice</source>
        <translation>Cloud device</translation>
    </message>
    <message>
        <source>K359_bydevice</source>
        <translation>Whole device</translation>
    </message>
    <message>
        <source>K360_Applyallchannels</source>
        <translation>Apply to all channels</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K6444_Period</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>K6585_ValidityPeriod</source>
        <translation>Validity</translation>
    </message>
</context>
<context>
    <name>ShareChannelItem</name>
    <message>
        <source>K0026_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote configuration</translation>
    </message>
    <message>
        <source>K0437_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0631_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K136_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K137_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K138_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K304_config</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K6444_Period</source>
        <translation>Period</translation>
    </message>
</context>
<context>
    <name>DeviceShareDlgClass</name>
    <message>
        <source>Mon</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>ShareChannelItemClass</name>
    <message>
        <source>Mon</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Sun</translation>
    </message>
</context>
<context>
    <name>ShareRecordDlg</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K039_DeviceOwner</source>
        <translation>Shared with</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K135_Power</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>K136_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K137_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K138_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K180_Status</source>
        <translation>Share state</translation>
    </message>
    <message>
        <source>K181_Share</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>K191_Ignore</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>K196_Stay</source>
        <translation>Offered</translation>
    </message>
    <message>
        <source>K304_config</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>K330_confirmStopShareDevice</source>
        <translation>Stop sharing %1?</translation>
    </message>
    <message>
        <source>K362_Sharerecords</source>
        <translation>Share records</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Cloud device</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Device state</translation>
    </message>
    <message>
        <source>K6585_ValidityPeriod</source>
        <translation>Validity</translation>
    </message>
</context>
<context>
    <name>CloudDevListDlg</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0110_CloudDup</source>
        <translation>The cloud id is in the list already</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0457_AddStatus</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0458_Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0459_NotAdded</source>
        <translation>Not added</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K0520_Exists</source>
        <translation>In the device list</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Cloud device</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Device state</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>You have no right to do this</translation>
    </message>
    <message>
        <source>K6274_IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K6868_IPExist</source>
        <translation>The address is in the list already</translation>
    </message>
    <message>
        <source>K8714_DeviceExistWaitSync</source>
        <translation>The device exists and waits for synchronisation</translation>
    </message>
</context>
<context>
    <name>faceSmartSearch</name>
    <message>
        <source>info_log.logFilter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K0864_Seq</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3511_Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4102_PgFirst</source>
        <translation>First</translation>
    </message>
    <message>
        <source>K4103_PgLast</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K4764_InvalidTimeInfo</source>
        <translation>Invalid time.</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K6198_SelectAll</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>K6329_None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>K6432_Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>K6717_List</source>
        <translation>List</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6831_WearGlasses</source>
        <translation>Glasses</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K7036_Similarity</source>
        <translation>Similarity</translation>
    </message>
    <message>
        <source>K8018_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>K8020_SampleSource</source>
        <translation>Sample Source</translation>
    </message>
    <message>
        <source>K8022_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K8302_ExportSelect</source>
        <translation>Export Selected</translation>
    </message>
    <message>
        <source>K8303_ExportAll</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>K8304_Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>K8305_Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>K8306_Baby</source>
        <translation>Baby</translation>
    </message>
    <message>
        <source>K8307_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K8308_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K8309_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K8310_PrimeOfLife</source>
        <translation>Prime of Life</translation>
    </message>
    <message>
        <source>K8311_Prime</source>
        <translation>Prime</translation>
    </message>
    <message>
        <source>K8312_MiddleYoungAge</source>
        <translation>Middle Young Age</translation>
    </message>
    <message>
        <source>K8313_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K8314_MiddleOldAge</source>
        <translation>Middle Old Age</translation>
    </message>
    <message>
        <source>K8315_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K8316_DecliningYears</source>
        <translation>Declining Years</translation>
    </message>
    <message>
        <source>K8317_Longevity</source>
        <translation>Longevity</translation>
    </message>
    <message>
        <source>K8318_No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>K8321_NoMatchData</source>
        <translation>No matching data.</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K8327_PictureNoMoreThan128KB</source>
        <translation>The picture must not be larger than 128 KB.</translation>
    </message>
    <message>
        <source>K8329_LocalSample</source>
        <translation>Local Sample</translation>
    </message>
</context>
<context>
    <name>RealtimeResultDetails</name>
    <message>
        <source>K0435_MainStream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0498_UpgDownloding</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Snapshot failed.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K7034_SnapShot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9239_ANPR_Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K9240_ANPR_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K9244_ANPR_Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>K9245_ANPR_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K9252_ANPR_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K9253_ANPR_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9777_ANPR_capturetime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K10689_Object</source>
        <translation>Object</translation>
    </message>
</context>
<context>
    <name>EventOption</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>K4741_CMotionDetectConfig</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>K4743_VideoShelterAlarm</source>
        <translation>Video Tampering</translation>
    </message>
    <message>
        <source>K4744_SHIPINGDIUSHI</source>
        <translation>Video Loss</translation>
    </message>
    <message>
        <source>K4745_DWSJ</source>
        <translation>Disk Event</translation>
    </message>
    <message>
        <source>K4746_IA</source>
        <translation>Intelligent Analysis</translation>
    </message>
    <message>
        <source>K4742_BAOJINGSHURU</source>
        <translation>Alarm Input</translation>
    </message>
    <message>
        <source>K4748_CrossLine</source>
        <translation>Line Crossing</translation>
    </message>
    <message>
        <source>K4749_AreaSmartEvent</source>
        <translation>Area Intrusion</translation>
    </message>
    <message>
        <source>K4747_Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>PlaybackResultModel</name>
    <message>
        <source>K2210_HvNo</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K4762_Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K3701_FileSize</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>K4763_CUID</source>
        <translation>CUID</translation>
    </message>
    <message>
        <source>K3702_Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>K3527_EncodeingFormat</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>K3705_RecordType</source>
        <translation>Record Type</translation>
    </message>
    <message>
        <source>K3706_FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>K3732_ScheduleRecord</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>K3733_EventRecord</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>K3731_ManualRecord</source>
        <translation>Manual</translation>
    </message>
</context>
<context>
    <name>RecordSearchResult</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K6875_TimeBefore</source>
        <translation>Before (s)</translation>
    </message>
    <message>
        <source>K6876_TimeDelay</source>
        <translation>After (s)</translation>
    </message>
    <message>
        <source>strBofang</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K3525_Return</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>smartplaybacksetting</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>CheckBox</source>
        <translation>CheckBox</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>K3366_SkipNonFocusVideo</source>
        <translation>Skip Non-focus Video</translation>
    </message>
    <message>
        <source>K3367_NonConcernedVideoSpeed</source>
        <translation>Non-focus Video Speed</translation>
    </message>
    <message>
        <source>K3368_ConcernedVideoSpeed</source>
        <translation>Focus Video Speed</translation>
    </message>
    <message>
        <source>K3369_PrePlayInAdvance</source>
        <translation>Pre-play in Advance (s)</translation>
    </message>
    <message>
        <source>K3370_PrePlayDelay</source>
        <translation>Pre-play Delay (s)</translation>
    </message>
</context>
<context>
    <name>AddCloudDlg</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0005_Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>K0083_LoginSave</source>
        <translation>Save password</translation>
    </message>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
</context>
<context>
    <name>CloudAccoundModel</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K0068_strLock</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0105_CloudDeviceErr</source>
        <translation>The devices of the cloud account cannot be loaded</translation>
    </message>
    <message>
        <source>K0106_CloudDevList</source>
        <translation>Cloud devices</translation>
    </message>
    <message>
        <source>K0107_CloudLogout</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>K0108_CloudLogin</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0111_DeleteCloud</source>
        <translation>Delete the selected cloud accounts?</translation>
    </message>
    <message>
        <source>K0115_CloudAccountErr</source>
        <translation>The cloud account cannot log in</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4706_ErrPassword</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K6284_Disable</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K9443_CloudSecurityAccess_passwordincorrect</source>
        <translation>Wrong password for %1: %2 tries left</translation>
    </message>
    <message>
        <source>K9444_CloudSecurityAccess_tryagain</source>
        <translation>%1 is locked: try again in %2 seconds</translation>
    </message>
    <message>
        <source>K9826_CloudPassword_Loginin</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>K9827_CloudPassword_IncorrectNote</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K9833_CloudPassword_Passwordchanged</source>
        <translation>Password changed on the platform</translation>
    </message>
</context>
<context>
    <name>CloudDevListWidget</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0110_CloudDup</source>
        <translation>The cloud id is in the list already</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0457_AddStatus</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0458_Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0459_NotAdded</source>
        <translation>Not added</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K0520_Exists</source>
        <translation>In the device list</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation> total</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6274_IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K6868_IPExist</source>
        <translation>The IP address already exists.</translation>
    </message>
    <message>
        <source>K8714_DeviceExistWaitSync</source>
        <translation>The device exists and waits for synchronisation</translation>
    </message>
</context>
<context>
    <name>DeviceListModel</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0110_CloudDup</source>
        <translation>The cloud id is in the list already</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K0457_AddStatus</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0458_Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>K0459_NotAdded</source>
        <translation>Not added</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K0520_Exists</source>
        <translation>In the device list</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3556_TotalFileSize</source>
        <translation> total</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4736_CloudDevId</source>
        <translation>Cloud ID</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6274_IPAddress</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>K6868_IPExist</source>
        <translation>The IP address already exists.</translation>
    </message>
    <message>
        <source>K8714_DeviceExistWaitSync</source>
        <translation>The device exists and waits for synchronisation</translation>
    </message>
</context>
<context>
    <name>EMapPictureLabel</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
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
        <source>K5207_BacktolastMap</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>K5209_AddMap</source>
        <translation>Add Map</translation>
    </message>
    <message>
        <source>K5210_NoMap</source>
        <translation>No map for this group</translation>
    </message>
    <message>
        <source>K5217_ConfirmDelItem</source>
        <translation>Delete this item?</translation>
    </message>
    <message>
        <source>K9813_Map_CameraHotSpot</source>
        <translation>Cameras</translation>
    </message>
    <message>
        <source>K9814_Map_AlarmInputHotSpot</source>
        <translation>Alarm inputs</translation>
    </message>
    <message>
        <source>K9815_Map_HotArea</source>
        <translation>Hot zones</translation>
    </message>
    <message>
        <source>K9816_Map_CameraFOV</source>
        <translation>Camera view sectors</translation>
    </message>
</context>
<context>
    <name>EmGalleryWidget</name>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
</context>
<context>
    <name>FacePictureDisplay</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown</translation>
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
    <message>
        <source>K6827_MonitoInfo</source>
        <translation>Monitoring Info</translation>
    </message>
    <message>
        <source>K6828_CaptureTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6831_WearGlasses</source>
        <translation>Glasses</translation>
    </message>
    <message>
        <source>K6832_NoWearGlasses</source>
        <translation>No Glasses</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6835_Uncertain</source>
        <translation>Uncertain</translation>
    </message>
    <message>
        <source>K6836_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K6837_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K6838_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K6839_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K6840_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K6841_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K6842_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K6843_Birthday</source>
        <translation>Birthday</translation>
    </message>
    <message>
        <source>K6843_Province</source>
        <translation>Province</translation>
    </message>
    <message>
        <source>K6844_City</source>
        <translation>City</translation>
    </message>
    <message>
        <source>K6845_CertificateType</source>
        <translation>Certificate Type</translation>
    </message>
    <message>
        <source>K6846_OfficerCard</source>
        <translation>Officer Card</translation>
    </message>
    <message>
        <source>K6847_IDCard</source>
        <translation>ID Card</translation>
    </message>
    <message>
        <source>K6848_Passport</source>
        <translation>Passport</translation>
    </message>
    <message>
        <source>K6849_Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>K6850_CertificateNumber</source>
        <translation>Certificate Number</translation>
    </message>
    <message>
        <source>K6851_ContactWay</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>K6852_DatabaseName</source>
        <translation>Database Name</translation>
    </message>
    <message>
        <source>K6854_DeviceNO</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>K6855_NameNotEmpty</source>
        <translation>The name must not be empty.</translation>
    </message>
    <message>
        <source>K8000_FaceSnap</source>
        <translation>Face Snapshot</translation>
    </message>
</context>
<context>
    <name>FaceSampleSelectDlg</name>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K2211_HvType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K7018_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K8319_NoFaceDatabase</source>
        <translation>No face database.</translation>
    </message>
    <message>
        <source>K8320_MsgNameEmpy</source>
        <translation>The name is empty.</translation>
    </message>
    <message>
        <source>K8321_NoMatchData</source>
        <translation>No matching data.</translation>
    </message>
    <message>
        <source>K8322_MaxFivePictures</source>
        <translation>Up to five pictures can be chosen.</translation>
    </message>
    <message>
        <source>K8328_FaceDBSample</source>
        <translation>Face Database Sample</translation>
    </message>
</context>
<context>
    <name>FaceSearchQuery</name>
    <message>
        <source>K0112_CloudDeviceDisabled</source>
        <translation>The cloud device is disabled.</translation>
    </message>
    <message>
        <source>K4765_ErrMsgSelectChn</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K8326_SelectedDeferentDevChns</source>
        <translation>The selected channels belong to different devices.</translation>
    </message>
</context>
<context>
    <name>HumanBodyDisplay</name>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K6077_BodyDetection</source>
        <translation>Body Detection</translation>
    </message>
    <message>
        <source>K6827_MonitoInfo</source>
        <translation>Monitoring Info</translation>
    </message>
    <message>
        <source>K6828_CaptureTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6835_Uncertain</source>
        <translation>Uncertain</translation>
    </message>
    <message>
        <source>K6836_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K6837_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K6838_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K6839_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K6840_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K6854_DeviceNO</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>K6856_CoatColor</source>
        <translation>Coat Color</translation>
    </message>
    <message>
        <source>K6857_DressColor</source>
        <translation>Dress Color</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
</context>
<context>
    <name>LoginThread</name>
    <message>
        <source>K0001_Username</source>
        <translation>User Name</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0051_UsernameIsEmpty</source>
        <translation>The name cannot be empty</translation>
    </message>
    <message>
        <source>K0068_strLock</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>K0084_AutoLogin</source>
        <translation>Automatic login</translation>
    </message>
    <message>
        <source>K0096_TipDelete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0105_CloudDeviceErr</source>
        <translation>The devices of the cloud account cannot be loaded</translation>
    </message>
    <message>
        <source>K0106_CloudDevList</source>
        <translation>Cloud devices</translation>
    </message>
    <message>
        <source>K0107_CloudLogout</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>K0108_CloudLogin</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0111_DeleteCloud</source>
        <translation>Delete the selected cloud accounts?</translation>
    </message>
    <message>
        <source>K0115_CloudAccountErr</source>
        <translation>The cloud account cannot log in</translation>
    </message>
    <message>
        <source>K0433_Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>K0441_CloudAdd</source>
        <translation>Cloud Account</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0517_AddFail</source>
        <translation>Failed to add</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4706_ErrPassword</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6235_Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K6284_Disable</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>K9443_CloudSecurityAccess_passwordincorrect</source>
        <translation>Wrong password for %1: %2 tries left</translation>
    </message>
    <message>
        <source>K9444_CloudSecurityAccess_tryagain</source>
        <translation>%1 is locked: try again in %2 seconds</translation>
    </message>
    <message>
        <source>K9826_CloudPassword_Loginin</source>
        <translation>Logged in</translation>
    </message>
    <message>
        <source>K9827_CloudPassword_IncorrectNote</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>K9833_CloudPassword_Passwordchanged</source>
        <translation>Password changed on the platform</translation>
    </message>
</context>
<context>
    <name>PageSmartDetect</name>
    <message>
        <source>K3563_IADetect</source>
        <translation>Intelligent Detection</translation>
    </message>
    <message>
        <source>K6077_BodyDetection</source>
        <translation>Body Detection</translation>
    </message>
    <message>
        <source>K6999_FaceDetection</source>
        <translation>Face Detection</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
    <message>
        <source>K10690_StartRefresh</source>
        <translation>Start Refreshing</translation>
    </message>
    <message>
        <source>K10691_StopRefresh</source>
        <translation>Stop Refreshing</translation>
    </message>
</context>
<context>
    <name>PictureViewer</name>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K7034_SnapShot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9239_ANPR_Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K9240_ANPR_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K9244_ANPR_Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>K9245_ANPR_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K9252_ANPR_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K9253_ANPR_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9777_ANPR_capturetime</source>
        <translation>Capture Time</translation>
    </message>
</context>
<context>
    <name>RealtimeResult</name>
    <message>
        <source>K8031_Face</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K10521_Human</source>
        <translation>Human</translation>
    </message>
    <message>
        <source>K10522_Vehicle</source>
        <translation>Vehicle</translation>
    </message>
</context>
<context>
    <name>RealtimeResultClass</name>
    <message>
        <source>K8031_Face</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>RealtimeResultDetailsClass</name>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K7034_SnapShot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9239_ANPR_Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K9240_ANPR_Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>K9244_ANPR_Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>K9245_ANPR_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K9252_ANPR_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K9253_ANPR_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9777_ANPR_capturetime</source>
        <translation>Capture Time</translation>
    </message>
</context>
<context>
    <name>ShapeDisplayBase</name>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K6077_BodyDetection</source>
        <translation>Body Detection</translation>
    </message>
    <message>
        <source>K6827_MonitoInfo</source>
        <translation>Monitoring Info</translation>
    </message>
    <message>
        <source>K6828_CaptureTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6835_Uncertain</source>
        <translation>Uncertain</translation>
    </message>
    <message>
        <source>K6836_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K6837_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K6838_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K6839_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K6840_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K6854_DeviceNO</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>K6856_CoatColor</source>
        <translation>Coat Color</translation>
    </message>
    <message>
        <source>K6857_DressColor</source>
        <translation>Dress Color</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
</context>
<context>
    <name>ShareControls</name>
    <message>
        <source>K0026_Playback</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K0033_RemoteConfig</source>
        <translation>Remote Configuration</translation>
    </message>
    <message>
        <source>K0437_Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>K0631_Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>K6444_Period</source>
        <translation>Period</translation>
    </message>
</context>
<context>
    <name>ShareRecordListModel</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K4528_BtnEditPort</source>
        <translation>Edit Login</translation>
    </message>
    <message>
        <source>K4735_CloudDevName</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K4737_CloudDevStatus</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K6585_ValidityPeriod</source>
        <translation>Validity</translation>
    </message>
</context>
<context>
    <name>SmartPanel</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K6583_Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>K6919_NonSupport</source>
        <translation>Not supported</translation>
    </message>
</context>
<context>
    <name>SmartPic</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K6583_Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>K6919_NonSupport</source>
        <translation>Not supported</translation>
    </message>
</context>
<context>
    <name>SmartPreviewWidget</name>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0842_CloseAllWindow</source>
        <translation>Close All Windows</translation>
    </message>
    <message>
        <source>K0869_SelectViews</source>
        <translation>Select Views</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6872_FaceCompare</source>
        <translation>Face Compare</translation>
    </message>
    <message>
        <source>K8000_FaceSnap</source>
        <translation>Face Snapshot</translation>
    </message>
    <message>
        <source>K9233_ANPR_Snapshotall</source>
        <translation>Snapshot All</translation>
    </message>
</context>
<context>
    <name>SmartView</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K6583_Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>K6919_NonSupport</source>
        <translation>Not supported</translation>
    </message>
</context>
<context>
    <name>TransparentWidget</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K6583_Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>K6919_NonSupport</source>
        <translation>Not supported</translation>
    </message>
</context>
<context>
    <name>VMSFaceSearch</name>
    <message>
        <source>K0112_CloudDeviceDisabled</source>
        <translation>The cloud device is disabled.</translation>
    </message>
    <message>
        <source>K4765_ErrMsgSelectChn</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K8326_SelectedDeferentDevChns</source>
        <translation>The selected channels belong to different devices.</translation>
    </message>
</context>
<context>
    <name>VehicleShapeDisplay</name>
    <message>
        <source>K3564_Unknown</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>K6077_BodyDetection</source>
        <translation>Body Detection</translation>
    </message>
    <message>
        <source>K6827_MonitoInfo</source>
        <translation>Monitoring Info</translation>
    </message>
    <message>
        <source>K6828_CaptureTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K6829_Gender</source>
        <translation>Gender</translation>
    </message>
    <message>
        <source>K6830_AgeRange</source>
        <translation>Age Range</translation>
    </message>
    <message>
        <source>K6833_Male</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>K6834_Female</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>K6835_Uncertain</source>
        <translation>Uncertain</translation>
    </message>
    <message>
        <source>K6836_Child</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>K6837_Juvenile</source>
        <translation>Juvenile</translation>
    </message>
    <message>
        <source>K6838_Youth</source>
        <translation>Youth</translation>
    </message>
    <message>
        <source>K6839_MiddleAge</source>
        <translation>Middle Age</translation>
    </message>
    <message>
        <source>K6840_Elderly</source>
        <translation>Elderly</translation>
    </message>
    <message>
        <source>K6854_DeviceNO</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>K6856_CoatColor</source>
        <translation>Coat Color</translation>
    </message>
    <message>
        <source>K6857_DressColor</source>
        <translation>Dress Color</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
</context>
<context>
    <name>facesampleselectdlg</name>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K0623_Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>K2211_HvType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K3916_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K4101_PgNext</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>K4107_PgPrevious</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>K7018_FaceDatabase</source>
        <translation>Face Database</translation>
    </message>
    <message>
        <source>K8319_NoFaceDatabase</source>
        <translation>No face database.</translation>
    </message>
    <message>
        <source>K8320_MsgNameEmpy</source>
        <translation>The name is empty.</translation>
    </message>
    <message>
        <source>K8321_NoMatchData</source>
        <translation>No matching data.</translation>
    </message>
    <message>
        <source>K8322_MaxFivePictures</source>
        <translation>Up to five pictures can be chosen.</translation>
    </message>
    <message>
        <source>K8328_FaceDBSample</source>
        <translation>Face Database Sample</translation>
    </message>
</context>
<context>
    <name>PlateListFile</name>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9600_ANPR_OwenerName</source>
        <translation>Owner Name</translation>
    </message>
    <message>
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K6208_Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>K9602_ANPR_Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>K9603_ANPR_Expired</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>K9601_ANPR_ToBeActivated</source>
        <translation>To Be Activated</translation>
    </message>
    <message>
        <source>K9704_ANPR_ErrorInfo</source>
        <translation>Error Info</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>PlateFileActions</name>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6485_Filepath</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>PageVideoWall</name>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9304_Wall_VideoWall</source>
        <translation>Video Wall</translation>
    </message>
    <message>
        <source>K9307_Wall_SelectVideoWall</source>
        <translation>Select Video Wall</translation>
    </message>
    <message>
        <source>K9308_Wall_VideoWallNote</source>
        <translation>No video wall yet. Add one to lay out the screens of your decoders.</translation>
    </message>
    <message>
        <source>K2504_Loading</source>
        <translation>Loading</translation>
    </message>
</context>
<context>
    <name>PageAddVideoWall</name>
    <message>
        <source>K9310_Wall_VideoWallName</source>
        <translation>Video Wall Name</translation>
    </message>
    <message>
        <source>K9304_Wall_VideoWall</source>
        <translation>Video Wall</translation>
    </message>
    <message>
        <source>K9311_Wall_VideoWallLayout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>K9312_Wall_AutoBindChannel</source>
        <translation>Bind channels automatically</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9313_Wall_OnekeyBingding</source>
        <translation>One-Key Binding</translation>
    </message>
    <message>
        <source>K9314_Wall_UnbindAll</source>
        <translation>Unbind All</translation>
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
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9426_Wall_Decorder</source>
        <translation>Place at least one decoder output on the wall.</translation>
    </message>
</context>
<context>
    <name>DecoderView</name>
    <message>
        <source>Video Source Not bind</source>
        <translation>Video Source Not bind</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>decoding</source>
        <translation>decoding</translation>
    </message>
    <message>
        <source>not decoding</source>
        <translation>not decoding</translation>
    </message>
    <message>
        <source>Unbind Device</source>
        <translation>Unbind Device</translation>
    </message>
    <message>
        <source>Start Decoding</source>
        <translation>Start Decoding</translation>
    </message>
    <message>
        <source>Stop Decoding</source>
        <translation>Stop Decoding</translation>
    </message>
</context>
<context>
    <name>EditOutputDecoder</name>
    <message>
        <source>Decoder Output Name</source>
        <translation>Decoder Output Name</translation>
    </message>
    <message>
        <source>Resolution Settings</source>
        <translation>Resolution Settings</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LprComparePanel</name>
    <message>
        <source>Comparsion</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>K9237_ANPR_More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>LprCompare</source>
        <translation>Plate Comparison</translation>
    </message>
</context>
<context>
    <name>LprDetailDialog</name>
    <message>
        <source>+ Quick Add</source>
        <translation>+ Quick Add</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>Alarm Type</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9236_ANPR_CapturedTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9252_ANPR_Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>K9253_ANPR_Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>LprExportWidget</name>
    <message>
        <source>K0420_Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9272_ANPR_ExportPicture</source>
        <translation>Export pictures</translation>
    </message>
    <message>
        <source>K9273_ANPR_ExportDetails</source>
        <translation>Export details</translation>
    </message>
</context>
<context>
    <name>LprPlayControl</name>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K0414_Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select File Path</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6485_Filepath</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>K9244_ANPR_Mute</source>
        <translation>Mute</translation>
    </message>
</context>
<context>
    <name>LprQuickAddPlate</name>
    <message>
        <source>K8039_LPSelect</source>
        <translation>Select Plate Libraries</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9577_ANPR_PlateList</source>
        <translation>Plate Libraries</translation>
    </message>
</context>
<context>
    <name>LprSnapshotPanel</name>
    <message>
        <source>K9229_ANPR_Snapshots</source>
        <translation>Snapshots</translation>
    </message>
    <message>
        <source>K9237_ANPR_More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>LprPanel</source>
        <translation>Plate Snapshots</translation>
    </message>
</context>
<context>
    <name>LprView</name>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9236_ANPR_CapturedTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>LprRecordPage</name>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select File Path</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3568_FailedToSearch</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K6485_Filepath</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>K8015_Starttime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>K8016_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K8018_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9236_ANPR_CapturedTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9255_ANPR_Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>K9256_ANPR_Last3</source>
        <translation>Last 3 Days</translation>
    </message>
    <message>
        <source>K9257_ANPR_Last7</source>
        <translation>Last 7 Days</translation>
    </message>
    <message>
        <source>K9260_ANPR_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K9261_ANPR_Export Selected</source>
        <translation>Export Selected</translation>
    </message>
    <message>
        <source>K9262_ANPR_Export All</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>K9263_ANPR_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K9264_ANPR_Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>K9265_ANPR_Thumbnail</source>
        <translation>Cards</translation>
    </message>
    <message>
        <source>K9266_ANPR_List</source>
        <translation>Table</translation>
    </message>
</context>
<context>
    <name>PageLprAlarmRecord</name>
    <message>
        <source>K0019_All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>K10699_SuccesfulRecognition</source>
        <translation>Successful Recognition</translation>
    </message>
    <message>
        <source>K10700_StrangePlate</source>
        <translation>Strange Plate</translation>
    </message>
    <message>
        <source>K2211_HvType</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>K9597_ANPR_Allowlist</source>
        <translation>Allowlist</translation>
    </message>
    <message>
        <source>K9598_ANPR_Blocklist</source>
        <translation>Blocklist</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K2056_SelectFilePath</source>
        <translation>Select File Path</translation>
    </message>
    <message>
        <source>K3526_SerialNumber</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K3568_FailedToSearch</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K6485_Filepath</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>K8015_Starttime</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>K8016_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K8018_Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>K8323_PleaseSelectOneChannel</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9236_ANPR_CapturedTime</source>
        <translation>Capture Time</translation>
    </message>
    <message>
        <source>K9238_ANPR_Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>K9254_ANPR_Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>K9255_ANPR_Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>K9256_ANPR_Last3</source>
        <translation>Last 3 Days</translation>
    </message>
    <message>
        <source>K9257_ANPR_Last7</source>
        <translation>Last 7 Days</translation>
    </message>
    <message>
        <source>K9260_ANPR_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K9261_ANPR_Export Selected</source>
        <translation>Export Selected</translation>
    </message>
    <message>
        <source>K9262_ANPR_Export All</source>
        <translation>Export All</translation>
    </message>
    <message>
        <source>K9263_ANPR_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K9264_ANPR_Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>K9265_ANPR_Thumbnail</source>
        <translation>Cards</translation>
    </message>
    <message>
        <source>K9266_ANPR_List</source>
        <translation>Table</translation>
    </message>
</context>
<context>
    <name>PageLprMonitorTask</name>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0107_CloudLogout</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>K0108_CloudLogin</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K11848_ANPR_ChanneNotSupportANPR</source>
        <translation>This channel does not support licence plate recognition.</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Strange Plate</source>
        <translation>Strange Plate</translation>
    </message>
    <message>
        <source>Successful Recognition</source>
        <translation>Successful Recognition</translation>
    </message>
</context>
<context>
    <name>LprUptMonitorTask</name>
    <message>
        <source>K10770_LPDLinkage</source>
        <translation>Linked Libraries</translation>
    </message>
</context>
<context>
    <name>PageBroadcastCtrl</name>
    <message>
        <source>K0803_OpenAudioCaptureFailed</source>
        <translation>Failed to open the microphone.</translation>
    </message>
    <message>
        <source>K0804_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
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
        <source>K9849_TwoWayaudiouseStopNow</source>
        <translation>%1 is in a two-way talk. Stop it first.</translation>
    </message>
    <message>
        <source>K9854_TurnMicOn</source>
        <translation>Turn microphone on</translation>
    </message>
    <message>
        <source>K9855_TurnMicOff</source>
        <translation>Turn microphone off</translation>
    </message>
    <message>
        <source>K9857_AudioChannel</source>
        <translation>Audio Channels</translation>
    </message>
    <message>
        <source>K9858_BroadcastList</source>
        <translation>Broadcast List</translation>
    </message>
    <message>
        <source>K9859_StartBroadcast</source>
        <translation>Start Broadcast</translation>
    </message>
    <message>
        <source>K9860_StopBroadcast</source>
        <translation>Stop Broadcast</translation>
    </message>
</context>
<context>
    <name>BroadcastModel</name>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K0088_Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>K0461_PasswordErr</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>K0462_AccountErr</source>
        <translation>The user does not exist</translation>
    </message>
    <message>
        <source>K0465_LockErr</source>
        <translation>The account is locked</translation>
    </message>
    <message>
        <source>K0466_BlacklistErr</source>
        <translation>This address is blocked by the device</translation>
    </message>
    <message>
        <source>K0467_BusyErr</source>
        <translation>The device is busy</translation>
    </message>
    <message>
        <source>K0470_CustomerNumErr</source>
        <translation>Too many users are logged in</translation>
    </message>
    <message>
        <source>K0474_Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>K0475_Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>K0503_DevTypeIPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>K0508_DevTypeUNK</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>K1006_OprNotSupport</source>
        <translation>The device does not support this operation.</translation>
    </message>
    <message>
        <source>K3903_ChnType</source>
        <translation>Channel Type</translation>
    </message>
    <message>
        <source>K4738_No</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K6054_ChannelStatus</source>
        <translation>Channel Status</translation>
    </message>
    <message>
        <source>K9234_ANPR_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K9848_IPS</source>
        <translation>IPS</translation>
    </message>
    <message>
        <source>K9861_BroadcastStatus</source>
        <translation>Broadcast Status</translation>
    </message>
    <message>
        <source>K9867_BroadcastPending</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>K9868_Broadcastinuse</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>K9869_Broadcastfailed</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>PageTwowayAudio</name>
    <message>
        <source>K0803_OpenAudioCaptureFailed</source>
        <translation>Failed to open the microphone.</translation>
    </message>
    <message>
        <source>K0804_Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K10836_TalkFail</source>
        <translation>Two-way talk failed (code %1).</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6791_ChannelName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K6931_TalkOpening</source>
        <translation>Talk is starting, please wait.</translation>
    </message>
    <message>
        <source>K6932_TalkStopping</source>
        <translation>Talk is stopping, please wait.</translation>
    </message>
    <message>
        <source>K9850_Broadcaststopnow</source>
        <translation>A broadcast is running. Stop it and start the two-way talk?</translation>
    </message>
    <message>
        <source>K9851_Audioplaystopnow</source>
        <translation>%1 is playing audio. Stop it first.</translation>
    </message>
    <message>
        <source>K9852_TurnAudioOn</source>
        <translation>Turn speaker on</translation>
    </message>
    <message>
        <source>K9853_TurnAudioOff</source>
        <translation>Turn speaker off</translation>
    </message>
    <message>
        <source>K9854_TurnMicOn</source>
        <translation>Turn microphone on</translation>
    </message>
    <message>
        <source>K9855_TurnMicOff</source>
        <translation>Turn microphone off</translation>
    </message>
    <message>
        <source>K9857_AudioChannel</source>
        <translation>Audio Channels</translation>
    </message>
    <message>
        <source>K9870_Broadcastdoes</source>
        <translation>%1 does not support two-way talk.</translation>
    </message>
    <message>
        <source>K9871_Twowayuse</source>
        <translation>Two-way talk in progress</translation>
    </message>
    <message>
        <source>K9872_Twowaystart</source>
        <translation>Two-Way Talk</translation>
    </message>
    <message>
        <source>K9873_Twowaystop</source>
        <translation>Stop Two-Way Talk</translation>
    </message>
</context>
<context>
    <name>RecordSearch</name>
    <message>
        <source>ANR</source>
        <translation>ANR</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0624_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K1448_SzComboItemAlarmIn</source>
        <translation>Alarm Input</translation>
    </message>
    <message>
        <source>K1584_AlarmLocal</source>
        <translation>Local Alarm</translation>
    </message>
    <message>
        <source>K1585_AlarmNet</source>
        <translation>Network Alarm</translation>
    </message>
    <message>
        <source>K2120_VSearchLocation</source>
        <translation>Search In</translation>
    </message>
    <message>
        <source>K2121_VCLOUD</source>
        <translation>Recording Server</translation>
    </message>
    <message>
        <source>K2122_VOrvo</source>
        <translation>Device Recording</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K2844_Abnormal_Audio_Input</source>
        <translation>Abnormal Audio Input</translation>
    </message>
    <message>
        <source>K2941_Focused_Detection</source>
        <translation>Focused Detection</translation>
    </message>
    <message>
        <source>K2942_Scene_Change_Detection</source>
        <translation>Scene Change Detection</translation>
    </message>
    <message>
        <source>K2943_Audio_Anomaly_Detection</source>
        <translation>Audio Anomaly Detection</translation>
    </message>
    <message>
        <source>K2944_Dia_Smart</source>
        <translation>Video Diagnosis</translation>
    </message>
    <message>
        <source>K3065_Sound_Zoom</source>
        <translation>Sound Rise</translation>
    </message>
    <message>
        <source>K3066_Sound_Plunge</source>
        <translation>Sound Drop</translation>
    </message>
    <message>
        <source>K3512_Jalaali</source>
        <translation>Jalaali</translation>
    </message>
    <message>
        <source>K3513_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K3559_MotionDetectConfig</source>
        <translation>Motion Detection</translation>
    </message>
    <message>
        <source>K3563_IADetect</source>
        <translation>Intelligent Detection</translation>
    </message>
    <message>
        <source>K3565_LineCrossing</source>
        <translation>Line Crossing</translation>
    </message>
    <message>
        <source>K3566_AreaIntrusion</source>
        <translation>Area Intrusion</translation>
    </message>
    <message>
        <source>K3568_FailedToSearch</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>K3585_NoRecord</source>
        <translation>No recording found.</translation>
    </message>
    <message>
        <source>K3592_Storage</source>
        <translation>Storage</translation>
    </message>
    <message>
        <source>K3725_ChnName</source>
        <translation>Channel Name</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4758_Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K4764_InvalidTimeInfo</source>
        <translation>Invalid time.</translation>
    </message>
    <message>
        <source>K4765_ErrMsgSelectChn</source>
        <translation>Please select a channel.</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6067_UnattendedObject</source>
        <translation>Unattended Object</translation>
    </message>
    <message>
        <source>K6068_ObjectMissing</source>
        <translation>Object Missing</translation>
    </message>
    <message>
        <source>K6069_RegionEntrance</source>
        <translation>Region Entrance</translation>
    </message>
    <message>
        <source>K6070_RegionExiting</source>
        <translation>Region Exiting</translation>
    </message>
    <message>
        <source>K6071_FastMoving</source>
        <translation>Fast Moving</translation>
    </message>
    <message>
        <source>K6072_FaceRecognition</source>
        <translation>Face Recognition</translation>
    </message>
    <message>
        <source>K6073_LoiteringDetection</source>
        <translation>Loitering Detection</translation>
    </message>
    <message>
        <source>K6074_PeopleGatheringDetection</source>
        <translation>People Gathering Detection</translation>
    </message>
    <message>
        <source>K6075_ParkingDetection</source>
        <translation>Parking Detection</translation>
    </message>
    <message>
        <source>K6865_DeviceNoSupportFunction</source>
        <translation>The device does not support this function.</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K8602_SubStreamFirst</source>
        <translation>Sub Stream First</translation>
    </message>
    <message>
        <source>K8611_SyncSupportMax</source>
        <translation>At most %1 windows play in sync.</translation>
    </message>
    <message>
        <source>K8622_PeopleFlowCounting</source>
        <translation>People Flow Counting</translation>
    </message>
    <message>
        <source>K8623_CrowdDensityMonitoring</source>
        <translation>Crowd Density Monitoring</translation>
    </message>
    <message>
        <source>K8662_SmartMotionDetection</source>
        <translation>Smart Motion Detection</translation>
    </message>
    <message>
        <source>K9835_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>Pop out</translation>
    </message>
    <message>
        <source>avi</source>
        <translation>AVI</translation>
    </message>
    <message>
        <source>dav</source>
        <translation>DAV</translation>
    </message>
    <message>
        <source>mp4</source>
        <translation>MP4</translation>
    </message>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K3517_MsgStopDownloading</source>
        <translation>Stop the download?</translation>
    </message>
    <message>
        <source>K3521_SelectDownloadFile</source>
        <translation>Please select the files to download.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K3523_StopDownload</source>
        <translation>Stop Download</translation>
    </message>
    <message>
        <source>K3587_JoinDownloadQueueSuccess</source>
        <translation>Added to the download queue.</translation>
    </message>
    <message>
        <source>K4712_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K6013_Downloaded</source>
        <translation>Download completed.</translation>
    </message>
</context>
<context>
    <name>RecordSearchManager</name>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K6865_DeviceNoSupportFunction</source>
        <translation>The device does not support this function.</translation>
    </message>
</context>
<context>
    <name>PagePlayback</name>
    <message>
        <source>K3545_DrawLine</source>
        <translation>Draw Line</translation>
    </message>
    <message>
        <source>K3546_DrawArea</source>
        <translation>Draw Area</translation>
    </message>
    <message>
        <source>K3547_DrawMotionRect</source>
        <translation>Draw Motion Area</translation>
    </message>
    <message>
        <source>K3548_DrawMotionRectFull</source>
        <translation>Motion in the Whole Picture</translation>
    </message>
    <message>
        <source>K3549_FaceSearch</source>
        <translation>Face Search</translation>
    </message>
    <message>
        <source>K3550_Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>K8034_VehicleShapeDetection</source>
        <translation>Vehicle Shape Detection</translation>
    </message>
    <message>
        <source>K8730_HumanDetection</source>
        <translation>Human</translation>
    </message>
    <message>
        <source>K8780_Bike</source>
        <translation>Bicycle</translation>
    </message>
    <message>
        <source>K3590_CutTimesInvalid</source>
        <translation>The start and end of the cut are the same.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K0805_CaptureFailed</source>
        <translation>Snapshot failed.</translation>
    </message>
    <message>
        <source>K4756_OpenFile</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>K4757_OpenFileFailed</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <source>K0020_Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>K0112_CloudDeviceDisabled</source>
        <translation>The cloud device is disabled.</translation>
    </message>
    <message>
        <source>K0113_PbBadVideoParam</source>
        <translation>The channel cannot be played back.</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0869_SelectViews</source>
        <translation>Select Views</translation>
    </message>
    <message>
        <source>K1949_ButtonForward30s</source>
        <translation>Forward 30 s</translation>
    </message>
    <message>
        <source>K1950_ButtonBackward30s</source>
        <translation>Backward 30 s</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3503_Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>K3504_Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>K3509_Intelligent</source>
        <translation>Intelligent</translation>
    </message>
    <message>
        <source>K3528_Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>K3529_Async</source>
        <translation>Async</translation>
    </message>
    <message>
        <source>K3530_Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>K3531_Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>K3532_Fast</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>K3534_Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>K3535_PreFrame</source>
        <translation>Previous Frame</translation>
    </message>
    <message>
        <source>K3536_NextFrame</source>
        <translation>Next Frame</translation>
    </message>
    <message>
        <source>K3538_OpenFile</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>K3539_Cut</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>K3540_Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>K3541_CloseAll</source>
        <translation>Disable All</translation>
    </message>
    <message>
        <source>K3542_RecordLock</source>
        <translation>Lock Record</translation>
    </message>
    <message>
        <source>K3543_FullScreen</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>K3544_Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>K3551_Set</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>K3593_PlaybackMaxWndNum</source>
        <translation>Playback shows at most %1 windows.</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4750_Huifang</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>K4752_Backward</source>
        <translation>Backward</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4760_Set</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6918_DigitalZoom</source>
        <translation>Digital Zoom</translation>
    </message>
    <message>
        <source>K8611_SyncSupportMax</source>
        <translation>At most %1 windows play in sync.</translation>
    </message>
    <message>
        <source>K9171_Fisheye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>K9835_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K9167_FisheyeNote</source>
        <translation>The picture of this view is not a fisheye picture.</translation>
    </message>
    <message>
        <source>K8548_Hide</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>PagePlaybackFrame</name>
    <message>
        <source>K3572_EventPlayback</source>
        <translation>Event Playback</translation>
    </message>
    <message>
        <source>K3573_SmartPlayback</source>
        <translation>Smart Playback</translation>
    </message>
    <message>
        <source>K3574_RecordPlayback</source>
        <translation>Record Playback</translation>
    </message>
    <message>
        <source>K3575_PicturePlayback</source>
        <translation>Picture Playback</translation>
    </message>
    <message>
        <source>K3576_PagePlayback</source>
        <translation>Classic Playback</translation>
    </message>
</context>
<context>
    <name>TimeBar2</name>
    <message>
        <source>K3533_Play</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>PageLprLibraryMgr</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K10769_LicensePlateDatabase</source>
        <translation>Plate Libraries</translation>
    </message>
    <message>
        <source>K3723_Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K3771_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K4602_LbTitle</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K4711_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>K9228_ANPR_Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>K9599_ANPR_ClearExpireddata</source>
        <translation>Clear Expired</translation>
    </message>
    <message>
        <source>K9698_ANPR_DownloadTemplate</source>
        <translation>Get Template</translation>
    </message>
    <message>
        <source>K9718_ANPR_DeleteNote</source>
        <translation>Delete the selected items?</translation>
    </message>
    <message>
        <source>K9724_ANPR_FileName</source>
        <translation>A device holds at most 16 plate libraries.</translation>
    </message>
    <message>
        <source>K9742_ANPR_PlatenameNote</source>
        <translation>Another library has this name.</translation>
    </message>
    <message>
        <source>K9743_ANPR_lengthnote</source>
        <translation>The name may be at most %1 bytes long.</translation>
    </message>
</context>
<context>
    <name>LprCUPlateInLib</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0411_AddContinue</source>
        <translation>Add and Continue</translation>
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
        <source>K3703_StartTime</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>K3704_EndTime</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>K4604_LbWarning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>K9235_ANPR_Plate</source>
        <translation>Plate Number</translation>
    </message>
    <message>
        <source>K9526_PeopleCounting_timetip</source>
        <translation>The start time must be earlier than the end time.</translation>
    </message>
    <message>
        <source>K9600_ANPR_OwenerName</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>K9610_ANPR_ExpirationDate</source>
        <translation>Validity Period</translation>
    </message>
</context>
<context>
    <name>LprImportPlate</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>K0604_Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>K6485_Filepath</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>K6934_PathSelect</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>K7014_Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>K9708_ANPR_Succeeded</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>K9709_ANPR_Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K9744_ANPR_failureItem</source>
        <translation>Failed rows</translation>
    </message>
</context>
<context>
    <name>PageImageViewer</name>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K8686_ShareNoPermission</source>
        <translation>No sharing permission</translation>
    </message>
    <message>
        <source>K8687_ShareNoPeriod</source>
        <translation>Sharing has expired</translation>
    </message>
    <message>
        <source>K8689_ConnectTimeout</source>
        <translation>Connection timed out</translation>
    </message>
</context>
<context>
    <name>PicturePanelGrid</name>
    <message>
        <source>K3519_DownloadWaiting</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
</context>
<context>
    <name>PicutreSearchResult</name>
    <message>
        <source>K0069_strDownLoad</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>K0453_DevGroup</source>
        <translation>Device Group</translation>
    </message>
    <message>
        <source>K0478_Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>K0498_UpgDownloding</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>K3519_DownloadWaiting</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>K3521_SelectDownloadFile</source>
        <translation>Please select the files to download.</translation>
    </message>
    <message>
        <source>K3522_MsgDownloadFileErr</source>
        <translation>The file could not be downloaded.</translation>
    </message>
    <message>
        <source>K4738_No</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K4759_Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>K5015_Pic</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>K6013_Downloaded</source>
        <translation>Download completed.</translation>
    </message>
</context>
<context>
    <name>UxPagePlayback</name>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Pop</source>
        <translation>Pop out</translation>
    </message>
    <message>
        <source>SearchResult</source>
        <translation>Search results</translation>
    </message>
</context>
<context>
    <name>UxRecordSearch</name>
    <message>
        <source>K0074_ErrorCode</source>
        <translation>error code</translation>
    </message>
    <message>
        <source>K0215_TheresChannelNoAuth</source>
        <translation>You have no permission for some channels</translation>
    </message>
    <message>
        <source>K0436_SubStream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>K0649_PleaseSelectChannels</source>
        <translation>Please select channels</translation>
    </message>
    <message>
        <source>K2356_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K3512_Jalaali</source>
        <translation>Jalaali</translation>
    </message>
    <message>
        <source>K3568_FailedToSearch</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>K4505_Fail</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>K4754_ErrMsgAboutTime</source>
        <translation>The start time must not be later than the end time.</translation>
    </message>
    <message>
        <source>K4755_ErrNoPri</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>K6003_Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>K6927_DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>K9835_Disconnect</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>VMSMediaSearch</name>
    <message>
        <source>K0112_CloudDeviceDisabled</source>
        <translation>The cloud device is disabled.</translation>
    </message>
</context>
<context>
    <name>progressWidget</name>
    <message>
        <source>K3726_Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>K3727_Fail</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>INFRA::BusyLoading</name>
    <message>
        <source>K0421_Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LibraryTreeDelegate</name>
    <message>
        <source>K0007_Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>K0008_Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>K6936_Modify</source>
        <translation>Modify</translation>
    </message>
</context>
</TS>
