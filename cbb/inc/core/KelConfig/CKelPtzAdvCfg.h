#pragma once

// PTZ configuration of one channel as the device gives it (IO-control 174 reads it, 125 its
// presets, 175 writes tours, 0xAF0001 / 0xAF0002 set and delete a preset), the camera
// abilities (195) and the coaxial-control record of analog channels (178).
//
// The record is a plain value: the preset part holds the common presets (the operator's) and the
// special presets (functions of the camera reached by number), the tour part the tours with
// their points, and the PTZ abilities the limits the panel offers. "Last changed" indexes name
// the element a write is about.

#include <QByteArray>
#include <QList>

#include <cstdint>

// PTZ command of a configuration read or write (old / new command set).
enum EM_PTZCOMMANDTYPE : int {
    PTZ_CMD_FIRST_READ = 0,
    PTZ_CMD_READ_PRESET = 1,
    PTZ_CMD_CHECK = 2,
    PTZ_CMD_CHECK_NEW = 3,
    PTZ_CMD_READ_PRESET_NEW = 4,
    PTZ_CMD_READ_PRESET_2 = 5,
    PTZ_CMD_READ_TOUR = 6,
    PTZ_CMD_READ_TOUR_NEW = 7,
    PTZ_CMD_SET_PRESET = 8,
    PTZ_CMD_SET_PRESET_NEW = 9,
    PTZ_CMD_SAVE_TOUR = 10,
    PTZ_CMD_DELETE_PRESET = 11,
    PTZ_CMD_DELETE_PRESET_NEW = 12,
    PTZ_CMD_SAVE_TOUR_NEW = 13,
    PTZ_CMD_DELETE_TOUR_POINT = 14,
    PTZ_CMD_DELETE_TOUR_POINT_NEW = 15,
    PTZ_CMD_DELETE_TOUR = 18,
    PTZ_CMD_DELETE_TOUR_NEW = 19,
};

// A value of a preset point with its range.
class CKelPtzParam
{
public:
    int get_cur_value() const { return m_value; }
    void set_cur_value(int v) { m_value = v; }

private:
    int m_value = 0;
};

class CKelPtzPresetPoint
{
public:
    uint8_t get_preset_id() const { return m_id; }
    void set_preset_id(uint8_t id) { m_id = id; }
    // UTF-8; empty when the preset has no name.
    const char* get_preset_name() const { return m_name.constData(); }
    void set_preset_name(const char* name) { m_name = QByteArray(name ? name : ""); }
    // Null when the preset has no name (as GetPresetName of the preset part's slots).
    const char* GetPresetName() const { return m_name.isEmpty() ? nullptr : m_name.constData(); }
    // 0 a position; 1 or 2 a camera function that changes the configuration when called.
    int get_preset_type() const { return m_type; }
    void set_preset_type(int type) { m_type = type; }
    int get_channel_index() const { return m_channel; }
    void set_channel_index(int channel) { m_channel = channel; }
    CKelPtzParam* get_speed_param() { return &m_speed; }
    CKelPtzParam* get_dwellTime_param() { return &m_dwell; }
    const CKelPtzParam* get_speed_param() const { return &m_speed; }
    const CKelPtzParam* get_dwellTime_param() const { return &m_dwell; }
    void SetSpeed(int speed) { m_speed.set_cur_value(speed); }
    void SetDWellTime(int seconds) { m_dwell.set_cur_value(seconds); }

private:
    uint8_t m_id = 0;
    QByteArray m_name;
    int m_type = 0, m_channel = 0;
    CKelPtzParam m_speed, m_dwell;
};

class CKelPtzPresetPointCfg
{
public:
    void SetChannelID(int channel) { m_channel = channel; }
    int GetChannelID() const { return m_channel; }
    void set_is_new_dev(bool on) { m_newDev = on; }
    bool get_is_new_dev() const { return m_newDev; }
    int get_totalPreset_max_num() const { return m_max; }
    void set_totalPreset_max_num(int n) { m_max = n; }
    int get_spPreset_version() const { return m_spVersion; }
    void set_spPreset_version(int v) { m_spVersion = v; }

    int get_coPreset_num() const { return m_common.size(); }
    CKelPtzPresetPoint* get_info_from_common_preset(int j) { return j >= 0 && j < m_common.size() ? &m_common[j] : nullptr; }
    int get_spPreset_num() const { return m_special.size(); }
    CKelPtzPresetPoint* get_info_from_special_preset(int j) { return j >= 0 && j < m_special.size() ? &m_special[j] : nullptr; }
    void add_coPreset_info(const CKelPtzPresetPoint& p) { m_common.append(p); }
    void add_spPreset_info(const CKelPtzPresetPoint& p) { m_special.append(p); }
    void clear_presets()
    {
        m_common.clear();
        m_special.clear();
    }
    void set_last_changed_coPreset_index(int i) { m_lastChanged = i; }
    int get_last_changed_coPreset_index() const { return m_lastChanged; }
    // The common preset with that number: its index, -1 when none.
    int get_coPreset_index_by_id(int id) const
    {
        for (int j = 0; j < m_common.size(); ++j)
            if (m_common[j].get_preset_id() == id)
                return j;
        return -1;
    }
    CKelPtzPresetPoint* get_coPreset_info_by_id(int id)
    {
        const int j = get_coPreset_index_by_id(id);
        return j < 0 ? nullptr : &m_common[j];
    }
    // The preset slot of row i (number i + 1): the common preset of that number, or null.
    CKelPtzPresetPoint* GetPresetPointByIndex(int i) { return get_coPreset_info_by_id(i + 1); }

private:
    int m_channel = 0, m_max = 0, m_spVersion = 0, m_lastChanged = -1;
    bool m_newDev = false;
    QList<CKelPtzPresetPoint> m_common, m_special;
};

class CKelPtzTourPresetInfo
{
public:
    uint8_t get_tour_index() const { return m_index; }
    void set_tour_index(uint8_t index) { m_index = index; }
    int get_preset_count() const { return m_points.size(); }
    CKelPtzPresetPoint* get_preset_info(int j) { return j >= 0 && j < m_points.size() ? &m_points[j] : nullptr; }
    void add_preset_info(const CKelPtzPresetPoint& p) { m_points.append(p); }
    void set_last_changed_tourPreset_index(int j) { m_lastChanged = j; }
    int get_last_changed_tourPreset_index() const { return m_lastChanged; }

private:
    uint8_t m_index = 0;
    int m_lastChanged = -1;
    QList<CKelPtzPresetPoint> m_points;
};

class CKelPtzTourAbbi
{
public:
    bool get_is_new_ptz() const { return m_newPtz; }
    void set_is_new_ptz(bool on) { m_newPtz = on; }

private:
    bool m_newPtz = false;
};

class CKelPtzTourInfo
{
public:
    int get_tour_total_num() const { return m_items.size(); }
    CKelPtzTourPresetInfo* get_tour_item_info(int k) { return k >= 0 && k < m_items.size() ? &m_items[k] : nullptr; }
    void add_tour_item_info(const CKelPtzTourPresetInfo& item) { m_items.append(item); }
    void clear() { m_items.clear(); }

private:
    QList<CKelPtzTourPresetInfo> m_items;
};

class CKelPtzTourCfg
{
public:
    CKelPtzTourAbbi* get_tour_abbi() { return &m_abbi; }
    const CKelPtzTourAbbi* get_tour_abbi() const { return &m_abbi; }
    CKelPtzTourInfo* get_tour_info() { return &m_info; }
    // The tour of that number, or null; its position, or -1.
    CKelPtzTourPresetInfo* find_tourPresetInfo_by_id(int tour)
    {
        const int k = find_tourPresetIndex_by_id(tour);
        return k < 0 ? nullptr : m_info.get_tour_item_info(k);
    }
    int find_tourPresetIndex_by_id(int tour)
    {
        for (int k = 0; k < m_info.get_tour_total_num(); ++k)
            if (m_info.get_tour_item_info(k)->get_tour_index() == tour)
                return k;
        return -1;
    }
    void add_tour_item_info(const CKelPtzTourPresetInfo& item) { m_info.add_tour_item_info(item); }
    void set_last_changed_tour_index(int k) { m_lastChanged = k; }
    int get_last_changed_tour_index() const { return m_lastChanged; }

private:
    CKelPtzTourAbbi m_abbi;
    CKelPtzTourInfo m_info;
    int m_lastChanged = -1;
};

// Limits of the camera's PTZ functions.
class CKelPtzAbbi
{
public:
    int Get_MaxTourNum() const { return maxTourNum; }
    int Get_MaxPresetNumPerTour() const { return maxPresetNumPerTour; }
    int Get_MaxSelfStudyNum() const { return maxSelfStudyNum; }
    int Get_MinPresetSpeed() const { return minPresetSpeed; }
    int Get_MaxPresetSpeed() const { return maxPresetSpeed; }
    int Get_SpeedChangeable() const { return speedChangeable; }
    int Get_MinDwellTime() const { return minDwellTime; }
    int Get_MaxDwellTime() const { return maxDwellTime; }
    int Get_DefaultTourSpeedValue() const { return defaultTourSpeed; }

    int maxTourNum = 0, maxPresetNumPerTour = 0, maxSelfStudyNum = 0;
    int minPresetSpeed = 1, maxPresetSpeed = 8, speedChangeable = 1;
    int minDwellTime = 1, maxDwellTime = 60, defaultTourSpeed = 5;
};

class CKelPtzAdvCfg
{
public:
    void set_command(int command) { m_command = command; }
    int get_command() const { return m_command; }
    void set_channelIndex(int channel) { m_channel = channel; }
    int get_channelIndex() const { return m_channel; }
    void SetCamAbility(uint32_t word) { m_ability = word; }
    void SetCamAbility2(uint32_t word) { m_ability2 = word; }
    uint32_t GetCamAbility() const { return m_ability; }
    uint32_t GetCamAbility2() const { return m_ability2; }
    CKelPtzPresetPointCfg* get_preset_cfg() { return &m_presets; }
    CKelPtzTourCfg* get_tour_cfg() { return &m_tours; }
    CKelPtzAbbi* get_ptz_abbi() { return &m_abbi; }
    const CKelPtzAbbi* get_ptz_abbi() const { return &m_abbi; }

private:
    int m_command = 0, m_channel = 0;
    uint32_t m_ability = 0, m_ability2 = 0;
    CKelPtzPresetPointCfg m_presets;
    CKelPtzTourCfg m_tours;
    CKelPtzAbbi m_abbi;
};

// Camera ability words of one channel (IO-control 195).
class CKelCameraAbilityCfg
{
public:
    void SetChannelNo(int channel) { m_channel = channel; }
    int GetChannelNo() const { return m_channel; }
    uint32_t GetCamAbility() const { return m_ability; }
    uint32_t GetCamAbility2() const { return m_ability2; }
    void SetCamAbility(uint32_t word) { m_ability = word; }
    void SetCamAbility2(uint32_t word) { m_ability2 = word; }

private:
    int m_channel = 0;
    uint32_t m_ability = 0, m_ability2 = 0;
};

// One coaxial-control command for an analog channel behind a recorder (IO-control 178).
class CKelCoaxControl
{
public:
    void SetCmd(int channel, unsigned command)
    {
        m_channel = channel;
        m_command = command;
    }
    unsigned GetOpt() const { return m_command; }
    int GetChannel() const { return m_channel; }

private:
    int m_channel = 0;
    unsigned m_command = 0;
};
