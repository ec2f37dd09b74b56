// PTZ configuration of device connections: the records of KelConfig/CKelPtzAdvCfg.h to and
// from the JSON bodies of the device protocol.
#include "KelDeviceInternal.h"

#include <KelConfig/CKelPtzAdvCfg.h>

#include <QJsonArray>

namespace {

QJsonObject PointToJson(const CKelPtzPresetPoint& p)
{
    return QJsonObject{{QStringLiteral("id"), int(p.get_preset_id())},
                       {QStringLiteral("name"), QString::fromUtf8(p.get_preset_name())},
                       {QStringLiteral("type"), p.get_preset_type()},
                       {QStringLiteral("speed"), p.get_speed_param()->get_cur_value()},
                       {QStringLiteral("dwell"), p.get_dwellTime_param()->get_cur_value()}};
}

CKelPtzPresetPoint PointFromJson(const QJsonObject& o, int channel)
{
    CKelPtzPresetPoint p;
    p.set_preset_id(uint8_t(qBound(0, o.value(QLatin1String("id")).toInt(), 255)));
    p.set_preset_name(o.value(QLatin1String("name")).toString().toUtf8().constData());
    p.set_preset_type(o.value(QLatin1String("type")).toInt());
    p.get_speed_param()->set_cur_value(o.value(QLatin1String("speed")).toInt());
    p.get_dwellTime_param()->set_cur_value(o.value(QLatin1String("dwell")).toInt());
    p.set_channel_index(channel);
    return p;
}

QJsonObject TourToJson(CKelPtzTourPresetInfo& t)
{
    QJsonArray points;
    for (int j = 0; j < t.get_preset_count(); ++j)
        points.append(PointToJson(*t.get_preset_info(j)));
    return QJsonObject{{QStringLiteral("index"), int(t.get_tour_index())}, {QStringLiteral("points"), points}};
}

void FillPresets(const QJsonObject& o, CKelPtzPresetPointCfg* part)
{
    part->clear_presets();
    part->set_totalPreset_max_num(o.value(QLatin1String("presetMax")).toInt());
    part->set_spPreset_version(o.value(QLatin1String("spVersion")).toInt());
    for (const QJsonValue& v : o.value(QLatin1String("presets")).toArray())
        part->add_coPreset_info(PointFromJson(v.toObject(), part->GetChannelID()));
    for (const QJsonValue& v : o.value(QLatin1String("special")).toArray())
        part->add_spPreset_info(PointFromJson(v.toObject(), part->GetChannelID()));
}

void FillRecord(const QJsonObject& o, CKelPtzAdvCfg* cfg)
{
    FillPresets(o, cfg->get_preset_cfg());
    CKelPtzTourCfg* tours = cfg->get_tour_cfg();
    tours->get_tour_abbi()->set_is_new_ptz(o.value(QLatin1String("newPtz")).toBool());
    tours->get_tour_info()->clear();
    for (const QJsonValue& v : o.value(QLatin1String("tours")).toArray()) {
        const QJsonObject t = v.toObject();
        CKelPtzTourPresetInfo item;
        item.set_tour_index(uint8_t(qBound(0, t.value(QLatin1String("index")).toInt(), 255)));
        for (const QJsonValue& p : t.value(QLatin1String("points")).toArray())
            item.add_preset_info(PointFromJson(p.toObject(), cfg->get_channelIndex()));
        tours->add_tour_item_info(item);
    }
    const QJsonObject l = o.value(QLatin1String("limits")).toObject();
    CKelPtzAbbi* a = cfg->get_ptz_abbi();
    a->maxTourNum = l.value(QLatin1String("maxTourNum")).toInt(a->maxTourNum);
    a->maxPresetNumPerTour = l.value(QLatin1String("maxPresetNumPerTour")).toInt(a->maxPresetNumPerTour);
    a->maxSelfStudyNum = l.value(QLatin1String("maxSelfStudyNum")).toInt(a->maxSelfStudyNum);
    a->minPresetSpeed = l.value(QLatin1String("minPresetSpeed")).toInt(a->minPresetSpeed);
    a->maxPresetSpeed = l.value(QLatin1String("maxPresetSpeed")).toInt(a->maxPresetSpeed);
    a->speedChangeable = l.value(QLatin1String("speedChangeable")).toInt(a->speedChangeable);
    a->minDwellTime = l.value(QLatin1String("minDwellTime")).toInt(a->minDwellTime);
    a->maxDwellTime = l.value(QLatin1String("maxDwellTime")).toInt(a->maxDwellTime);
    a->defaultTourSpeed = l.value(QLatin1String("defaultTourSpeed")).toInt(a->defaultTourSpeed);
}

} // namespace

bool KelDevicePtzIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc)
{
    if (code != KelIoCode::PtzConfig && code != KelIoCode::PtzTourWrite && code != KelIoCode::PtzPresetRead &&
        code != KelIoCode::PtzSetPreset && code != KelIoCode::PtzDeletePreset && code != KelIoCode::CameraAbility &&
        code != KelIoCode::CoaxControl)
        return false;
    // The records go as the output argument; a caller that passes them as input is served too.
    void* record = out ? out : const_cast<void*>(in);
    if (!record) {
        *rc = KelDeviceError::BadArgument;
        return true;
    }
    QJsonObject body;
    switch (code) {
    case KelIoCode::PtzConfig:
    case KelIoCode::PtzTourWrite: {
        auto* cfg = static_cast<CKelPtzAdvCfg*>(record);
        body = QJsonObject{{QStringLiteral("channel"), cfg->get_channelIndex()}, {QStringLiteral("command"), cfg->get_command()}};
        if (code == KelIoCode::PtzTourWrite) {
            CKelPtzTourCfg* tours = cfg->get_tour_cfg();
            CKelPtzTourPresetInfo* item = tours->get_tour_info()->get_tour_item_info(tours->get_last_changed_tour_index());
            if (!item) {
                *rc = KelDeviceError::BadArgument;
                return true;
            }
            body.insert(QStringLiteral("tour"), TourToJson(*item));
            body.insert(QStringLiteral("point"), item->get_last_changed_tourPreset_index());
        }
        break;
    }
    case KelIoCode::PtzPresetRead:
    case KelIoCode::PtzSetPreset:
    case KelIoCode::PtzDeletePreset: {
        auto* part = static_cast<CKelPtzPresetPointCfg*>(record);
        body = QJsonObject{{QStringLiteral("channel"), part->GetChannelID()}, {QStringLiteral("new"), part->get_is_new_dev()}};
        if (code != KelIoCode::PtzPresetRead) {
            const CKelPtzPresetPoint* p = part->get_info_from_common_preset(part->get_last_changed_coPreset_index());
            if (!p) {
                *rc = KelDeviceError::BadArgument;
                return true;
            }
            body.insert(QStringLiteral("preset"), int(p->get_preset_id()));
            body.insert(QStringLiteral("name"), QString::fromUtf8(p->get_preset_name()));
        }
        break;
    }
    case KelIoCode::CameraAbility:
        body = QJsonObject{{QStringLiteral("channel"), static_cast<CKelCameraAbilityCfg*>(record)->GetChannelNo()}};
        break;
    case KelIoCode::CoaxControl: {
        auto* coax = static_cast<CKelCoaxControl*>(record);
        body = QJsonObject{{QStringLiteral("channel"), coax->GetChannel()}, {QStringLiteral("command"), int(coax->GetOpt())}};
        break;
    }
    }
    QJsonObject answer;
    *rc = KelDeviceCallIo(dev, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("in"), body}}, timeoutMs, &answer);
    if (*rc != 0)
        return true;
    const QJsonObject o = answer.value(QLatin1String("out")).toObject();
    if (code == KelIoCode::PtzConfig)
        FillRecord(o, static_cast<CKelPtzAdvCfg*>(record));
    else if (code == KelIoCode::PtzPresetRead)
        FillPresets(o, static_cast<CKelPtzPresetPointCfg*>(record));
    else if (code == KelIoCode::CameraAbility) {
        auto* ability = static_cast<CKelCameraAbilityCfg*>(record);
        ability->SetCamAbility(uint32_t(o.value(QLatin1String("ability")).toDouble()));
        ability->SetCamAbility2(uint32_t(o.value(QLatin1String("ability2")).toDouble()));
    }
    return true;
}
