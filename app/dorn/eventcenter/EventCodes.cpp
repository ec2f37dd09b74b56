/*
 * Translates numeric event codes into names and icon paths through one constant table, and turns
 * an event's device type and priority into display text. Name, icon and existence queries all go
 * through one binary search, so they agree on which codes are known. Group mapping works on code
 * ranges alone and does not consult the table. Texts are looked up with QObject::tr at each call,
 * so they follow the translator installed at that moment.
 */
#include "eventcenter/EventCodes.h"

#include <PellEvent/PellEvent.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <iterator>

namespace {

// One known code with its translation key and the two icon file stems, given without folder or
// extension. Stems may repeat between rows: 0x303000D and 0x3030011 both show the body pictures.
struct CodeRow
{
    unsigned code;
    // Passed to QObject::tr at run time, which returns the key itself when no translation is
    // installed for it.
    const char* key;
    const char* start;
    const char* end;
};

// Sorted by code.
const CodeRow kRows[] = {
    {0x1000003, "K6182_IPConfilict", "ipconflict_start", "ipconflict_end"},
    {0x1000004, "K6921_DiskFull", "hddfull_start", "hddfull_end"},
    {0x1000005, "info_log.no_disk", "nohdd_start", "nohdd_end"},
    {0x1000006, "K6922_DiskError", "hdderror_start", "hdderror_end"},
    {0x1000007, "K6082_HardDiskSmart", "hddsmart_start", "hddsmart_end"},
    {0x2000001, "K0050_AlarmIn", "alarmin_start", "alarmin_end"},
    {0x2010001, "K6065_NetAlarm", "net_start", "net_end"},
    {0x3010001, "K3561_VideoLost", "lost_start", "lost_end"},
    {0x3010002, "K6062_MotionDetection", "md_start", "md_end"},
    {0x3010003, "K3560_VideoShelter", "cover_start", "cover_end"},
    {0x3010004, "K6078_BlurredDetection", "defocus_start", "defocus_end"},
    {0x3010005, "K6076_SceneChangeDetection", "scene_start", "scene_end"},
    {0x3020001, "K6079_AudioExceptionDetection", "audio_start", "audio_end"},
    {0x3020002, "K6713_StrongSoundIntensity", "soundrise_start", "soundrise_end"},
    {0x3020003, "K6715_SoundIntensityDroppedSharply", "soundsteep_start", "soundsteep_end"},
    {0x3030001, "K3565_LineCrossing", "cross_start", "cross_end"},
    {0x3030002, "K3566_AreaIntrusion", "area_start", "area_end"},
    {0x3030003, "K6069_RegionEntrance", "areaenter_start", "areaenter_end"},
    {0x3030004, "K6070_RegionExiting", "areadeparture_start", "areadeparture_end"},
    {0x3030005, "K6071_FastMoving", "quick_start", "quick_end"},
    {0x3030006, "K6067_UnattendedObject", "article_start", "article_end"},
    {0x3030007, "K6068_ObjectMissing", "objmiss_start", "objmiss_end"},
    {0x3030008, "K6072_FaceRecognition", "face_start", "face_end"},
    {0x3030009, "K6073_LoiteringDetection", "wander_start", "wander_end"},
    {0x303000A, "K6075_ParkingDetection", "park_start", "park_end"},
    {0x303000B, "K6074_PeopleGatheringDetection", "crowd_start", "crowd_end"},
    {0x303000C, "K6872_FaceCompare", "facecompare_start", "facecompare_end"},
    {0x303000D, "K6077_BodyDetection", "body_start", "body_end"},
    {0x303000E, "K8035_LPR", "lpr_start", "lpr_end"},
    {0x303000F, "K8038_LicencePlateCompare", "lprcompare_start", "lprcompare_end"},
    {0x3030010, "K8034_VehicleShapeDetection", "vehicle_start", "vehicle_end"},
    {0x3030011, "K8502_SDMHuman", "body_start", "body_end"},
    {0x3030012, "K8503_SDMVehc", "vehicle_start", "vehicle_end"},
    {0x3030013, "K8504_PPCrosslineHuman", "body_start", "body_end"},
    {0x3030014, "K8505_PPCrosslineVehc", "vehicle_start", "vehicle_end"},
    {0x3030015, "K8506_PPAreaIntrusionHuman", "body_start", "body_end"},
    {0x3030016, "K8507_PPAreaIntrusionVehc", "vehicle_start", "vehicle_end"},
    {0x3030017, "K8508_PPAreaInHuman", "body_start", "body_end"},
    {0x3030018, "K8509_PPAreaInVehc", "vehicle_start", "vehicle_end"},
    {0x3030019, "K8510_PPAreaOutHuman", "body_start", "body_end"},
    {0x303001A, "K8511_PPAreaOutVehc", "vehicle_start", "vehicle_end"},
    {0x303001C, "K8781_MotionDetectionBike", "bicycle_start", "bicycle_end"},
    {0x303001D, "K8782_PPCrossLineBike", "bicycle_start", "bicycle_end"},
    {0x303001E, "K8783_PPAreaIntrusionBike", "bicycle_start", "bicycle_end"},
    {0x303001F, "K8784_PPAreaInBike", "bicycle_start", "bicycle_end"},
    {0x3030020, "K8785_PPAreaOutBike", "bicycle_start", "bicycle_end"},
    {0x3030023, "K9046_PeopleEnteredMinorAlarm", "crosscount_start", "crosscount_end"},
    {0x3030024, "K9047_PeopleEnteredMajorAlarm", "crosscount_start", "crosscount_end"},
    {0x3030025, "K9048_PeopleEnteredCriticalAlarm", "crosscount_start", "crosscount_end"},
    {0x3030026, "K9049_PeopleExitedMinorAlarm", "crosscount_start", "crosscount_end"},
    {0x3030027, "K9050_PeopleExitedMajorAlarm", "crosscount_start", "crosscount_end"},
    {0x3030028, "K9051_PeopleExitedCriticalAlarm", "crosscount_start", "crosscount_end"},
    {0x3030029, "K9052_PeopleStayingMinorAlarm", "crosscount_start", "crosscount_end"},
    {0x303002A, "K9053_PeopleStayingMajorAlarm", "crosscount_start", "crosscount_end"},
    {0x303002B, "K9054_PeopleStayingCriticalAlarm", "crosscount_start", "crosscount_end"},
    {0x303002D, "K9061_CrowdMinorAlarm", "areacrowd_start", "areacrowd_end"},
    {0x303002E, "K9062_CrowdMajorAlarm", "areacrowd_start", "areacrowd_end"},
    {0x303002F, "K9063_CrowdCriticalAlarm", "areacrowd_start", "areacrowd_end"},
    {0x3030030, "K10335_TemperatureDetectionAlarm", "temp_start", "temp_end"},
    {0x3030031, "K10336_TemperatureComparisonAlarm", "temp_compare_start", "temp_compare_end"},
    {0x3030032, "K10037_FireDetection", "fire_start", "fire_end"},
    {0x3030033, "K10038_SmokingDetection", "smoke_start", "somke_end"},
    {0x3030034, "K10028_SmokeandFireDetection", "fire_smoke_start", "fire_smoke_end"},
    {0x3030036, "K10695_LPR", "lpr_alarm_start", "lpr_alarm_end"},
    {0x3030037, "K10746_LPRBlockAlarm", "blocklist_start", "blocklist_end"},
    {0x3030038, "K10745_LPRAllowAlarm", "allowlist_start", "allowlist_end"},
    {0x3030039, "K10673_LicensePlateDetection", "lpd_start", "lpd_end"},
    {0x303003A, "K10748_StrangePlate", "strange_plate_start", "strange_plate_end"},
    {0x303003B, "K10747_SuccessfulRecognition", "successful_recognition_start", "successful_recognition_end"},
};

// Binary search over the table, which works only while the rows stay in ascending code order; a
// row inserted out of place could make itself or its neighbours unfindable. Returns null for a
// code without a row, so callers must test the result before using it.
const CodeRow* FindRow(unsigned code)
{
    const CodeRow* begin = std::begin(kRows);
    const CodeRow* end = std::end(kRows);
    const CodeRow* it = std::lower_bound(begin, end, code,
                                         [](const CodeRow& row, unsigned c) { return row.code < c; });
    // lower_bound stops at the first row not below the code, which need not be a match. For
    // 0x303001B it stops at 0x303001C, the codes differ and the result is null. A code above
    // 0x303003B gives end, which must be ruled out before the row is read.
    return it != end && it->code == code ? it : nullptr;
}

} // namespace

// An unknown code still gives a text rather than an empty string, so callers cannot detect a
// missing row from an empty name; HasEventCodeRow answers that.
QString EventCodeName(unsigned code)
{
    const CodeRow* row = FindRow(code);
    return QObject::tr(row ? row->key : "--");
}

// Only state 1 selects the start picture; 0 and every other value select the end picture. Code
// 0x1000004 with state 1 gives ":res/default/image/event/hddfull_start.png". EventDelegate relies
// on the empty path for unknown codes to skip drawing an icon.
QString EventCodeIcon(unsigned code, int state)
{
    const CodeRow* row = FindRow(code);
    if (!row)
        return QString();
    // Every stem of the table is a picture of the pack's event folder.
    return QStringLiteral(":res/default/image/event/") + QLatin1String(state == 1 ? row->start : row->end)
           + QStringLiteral(".png");
}

// A type outside the listed values gets the unknown-device name, so an empty result means only
// that there was no event.
QString DeviceTypeName(const IVMSEvent* event)
{
    if (!event)
        return QString();
    switch (event->GetDeviceType()) {
    case 0: return QObject::tr("K0503_DevTypeIPC");
    case 1: return QObject::tr("K0504_DevTypeNVR");
    case 2: return QObject::tr("K0505_DevTypeUVR");
    case 3: return QObject::tr("K8741_DeviceTypeIOT");
    case 50: return QObject::tr("K0506_DevTypeOrvo");
    default: return QObject::tr("K0508_DevTypeUNK");
    }
}

// Unlike the device type, an unlisted priority has no fallback name, so an empty result can mean
// either a null event or a value outside 0 to 2.
QString EventPriorityName(const IVMSEvent* event)
{
    if (!event)
        return QString();
    switch (event->GetPriority()) {
    case 0: return QObject::tr("K5006_Urgent");
    case 1: return QObject::tr("K5007_Important");
    case 2: return QObject::tr("K5008_Normal");
    default: return QString();
    }
}

// The two ranges must match those in IsLevelAlarm of the configuration model, which leaves the
// same codes unnamed because they are configured under their group.
unsigned EventGroupCode(unsigned code)
{
    // For example, 0x3030025 becomes 0x3030022 and 0x303002E becomes 0x303002C. The group codes
    // lie outside both ranges, so mapping a code twice gives the same result as mapping it once.
    if (code >= 0x3030023 && code <= 0x303002B)
        return 0x3030022;
    if (code >= 0x303002D && code <= 0x303002F)
        return 0x303002C;
    return code;
}

// False for the group codes 0x3030022 and 0x303002C: they have no display row and get their names
// from the configuration table instead.
bool HasEventCodeRow(unsigned code)
{
    return FindRow(code) != nullptr;
}

int EventCodeRowCount()
{
    return int(std::size(kRows));
}
