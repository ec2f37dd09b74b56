#pragma once

// Camera image settings of a device's channels (IO-control 105 reads them; 0x6A000F writes a
// channel's part with its smart light, 0x6A0011 with its auto focus).
//
// A channel part holds the image mode, the day/night mode, the day period (times of day) and
// the image information of the three profiles (0 the single profile of image modes above 1,
// 1 day, 2 night): the functions it supports (22 = smart light), its iris type (0 auto iris) and
// its smart light (current mode 0 close, 1 manual, 2 auto; the modes and the abilities 0 and 1 it
// supports). The smart light and the auto focus are one setting of the channel, seen from every
// profile.

#include <KelConfig/CKelTimePeriod.h>

#include <QList>
#include <QSet>

#include <memory>

class CKelCameraIRISCfg
{
public:
    int GetCurIRISType() const { return m_type; }
    void SetCurIRISType(int type) { m_type = type; }

private:
    int m_type = 0;
};

class CKelSmartLightCfg
{
public:
    int GetCurSmartLightMode() const { return m_mode; }
    void SetCurSmartLightMode(int mode) { m_mode = mode; }
    bool GetIsSupportSmartLightMode(int mode) const { return m_modes.contains(mode); }
    bool GetIsSupportSmartLightAbility(int ability) const { return m_abilities.contains(ability); }
    void SetSupportSmartLightMode(int mode, bool on) { on ? void(m_modes.insert(mode)) : void(m_modes.remove(mode)); }
    void SetSupportSmartLightAbility(int ability, bool on)
    {
        on ? void(m_abilities.insert(ability)) : void(m_abilities.remove(ability));
    }

private:
    int m_mode = 0;
    QSet<int> m_modes, m_abilities;
};

class CKelImageInfo
{
public:
    bool IsSupportFunc(int function) const { return m_functions.contains(function); }
    void SetSupportFunc(int function, bool on) { on ? void(m_functions.insert(function)) : void(m_functions.remove(function)); }
    CKelCameraIRISCfg* GetIrisCfg() { return &m_iris; }
    const CKelCameraIRISCfg* GetIrisCfg() const { return &m_iris; }
    // The channel's smart light (shared by its profiles).
    CKelSmartLightCfg* GetSmartLightCfg() { return m_smartLight; }

private:
    friend class CKelCameraImageChnCfg;
    QSet<int> m_functions;
    CKelCameraIRISCfg m_iris;
    CKelSmartLightCfg* m_smartLight = nullptr;
};

class CKelCameraImageChnCfg
{
public:
    CKelCameraImageChnCfg() { link(); }
    CKelCameraImageChnCfg(const CKelCameraImageChnCfg& o) { *this = o; }
    CKelCameraImageChnCfg& operator=(const CKelCameraImageChnCfg& o)
    {
        m_channel = o.m_channel;
        m_imageMode = o.m_imageMode;
        m_dayNightMode = o.m_dayNightMode;
        m_dayPeriod = o.m_dayPeriod;
        m_smartLight = o.m_smartLight;
        m_autoFocus = o.m_autoFocus;
        m_autoFocusMask = o.m_autoFocusMask;
        for (int i = 0; i < 3; ++i) {
            m_info[i] = o.m_info[i];
            m_hasInfo[i] = o.m_hasInfo[i];
        }
        link();
        return *this;
    }

    int GetChannelNo() const { return m_channel; } // 0-based
    void SetChannelNo(int channel) { m_channel = channel; }
    int GetImageMode() const { return m_imageMode; }
    void SetImageMode(int mode) { m_imageMode = mode; }
    int GetDayNightMode() const { return m_dayNightMode; }
    void SetDayNightMode(int mode) { m_dayNightMode = mode; }
    CKelTimePeriod* GetDayPeriod() { return &m_dayPeriod; }
    // The image information of an image mode (0..3) and profile (0..2); null when there is none.
    CKelImageInfo* GetImageInfo(int imageMode, int profile)
    {
        return imageMode >= 0 && imageMode <= 3 && profile >= 0 && profile < 3 && m_hasInfo[profile] ? &m_info[profile] : nullptr;
    }
    // Profile p gets image information (or loses it).
    CKelImageInfo* SetImageInfo(int profile, bool present)
    {
        if (profile < 0 || profile >= 3)
            return nullptr;
        m_hasInfo[profile] = present;
        return present ? &m_info[profile] : nullptr;
    }
    CKelSmartLightCfg* GetSmartLightCfg() { return &m_smartLight; }
    uint8_t GetAutoFocus() const { return m_autoFocus; }
    uint32_t GetAutoFocusMask() const { return m_autoFocusMask; }
    void SetAutoFocus(uint8_t value) { m_autoFocus = value; }
    void SetAutoFocusMask(uint32_t mask) { m_autoFocusMask = mask; }

private:
    void link()
    {
        for (CKelImageInfo& i : m_info)
            i.m_smartLight = &m_smartLight;
    }
    int m_channel = 0, m_imageMode = 0, m_dayNightMode = 0;
    CKelTimePeriod m_dayPeriod;
    CKelSmartLightCfg m_smartLight;
    CKelImageInfo m_info[3];
    bool m_hasInfo[3] = {false, false, false};
    uint8_t m_autoFocus = 0;
    uint32_t m_autoFocusMask = 0;
};

class CKelCameraImageCfg
{
public:
    // The channel (0-based) a read asks for; -1 every channel.
    void SetDoChannelNo(int channel) { m_doChannel = channel; }
    int GetDoChannelNo() const { return m_doChannel; }
    CKelCameraImageChnCfg* GetCameraImageChnCfgByChannelNo(int channel)
    {
        for (CKelCameraImageChnCfg& c : m_channels) {
            if (c.GetChannelNo() == channel)
                return &c;
        }
        return nullptr;
    }
    // The image information of a channel part (as the part's own GetImageInfo).
    CKelImageInfo* GetImageInfo(CKelCameraImageChnCfg* part, int imageMode, int profile)
    {
        return part ? part->GetImageInfo(imageMode, profile) : nullptr;
    }
    int GetChannelCount() const { return m_channels.size(); }
    void AddChannel(const CKelCameraImageChnCfg& part) { m_channels.append(part); }
    void RemoveAll() { m_channels.clear(); }

private:
    int m_doChannel = -1;
    QList<CKelCameraImageChnCfg> m_channels;
};
