#pragma once

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelBase/CKelTimeout.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>

class CKelMsg;
class CKelThreadPool;
class CDeviceManager;
class DevManagerForm;
class IVMSDataDEV;

// The cloud side of one device of the device table: its cloud client and up to two tunnels, a
// CGI tunnel (HTTP configuration) and an access tunnel (the private media protocol), each ending
// on a local port, and the local URLs with the device's credentials that the client hands out as
// the device's CGI and access URLs. Runs on the manager's pool; the SDK's notices arrive on the
// SDK's thread. The URLs are kept here only, never written into the stored device.
class CDevice : public CKelObject
{
public:
    enum Command : unsigned { Start = 200, Remove = 201, Restart = 202, ProbeIotDevice = 203 };

    CDevice(std::string key, std::string accessKey, int devId, CDeviceManager* manager);
    ~CDevice() override;

    // Under the manager's devices lock.
    void Setup(IVMSDataDEV* dev);
    void OnPoolMessage(CKelMessageT* message, unsigned unused, unsigned& interval);
    static int OnCloudID(void* context, void* unused, int code, CKelMsg* first, CKelMsg* second);

    // Read under the manager's devices lock.
    uint DeviceId() const { return m_devId; }
    const CKelString& CgiUrl() const { return m_cgiUrl; }
    const CKelString& AccessUrl() const { return m_accessUrl; }
    const CKelString& CgiScheme() const { return m_cgiScheme; }
    int64_t CgiTunnel() const { return m_cgiTunnel; }
    int64_t AccessTunnel() const { return m_accessTunnel; }
    bool HasCloudClient() const { return m_cloud != nullptr; }
    // The tunnel type the last CGI open asked for (0 none).
    int CgiType() const { return m_cgiType; }

private:
    friend class CDeviceManager;
    void OpenCgiTunnel();
    void OpenAccessTunnel();
    void ProbeIot(const CKelString& cgiUrl);

    std::string m_key;
    std::string m_accessKey;
    CDeviceManager* m_manager;
    CKelTimeout m_recheck;
    uint m_devId;
    CKelString m_cloudId;
    void* m_cloud = nullptr;
    int16_t m_accessPort = 0;
    CKelString m_cgiUrl;
    CKelString m_cgiScheme;
    CKelString m_accessUrl;
    int64_t m_cgiTunnel = 0;
    int64_t m_accessTunnel = 0;
    CKelString m_user;
    CKelString m_password;
    bool m_removed = false;
    int m_cgiType = 0;
};

// Keeps a CDevice for every device the device table shows, by the device's full URL, and the
// pool that runs them; devices leave through a graveyard emptied on the manager's own thread.
class CDeviceManager : public CKelThread
{
public:
    explicit CDeviceManager(DevManagerForm* page);
    ~CDeviceManager() override;

    void AddDevice(IVMSDataDEV* dev);
    void RemoveDevice(const std::string& key, bool keep);
    void ModifyDevice(IVMSDataDEV* dev, IVMSDataDEV* old);
    // The tunnel URLs of a device (copies), empty when it has none (yet).
    CKelString GetCgiUrl(uint devId);
    CKelString GetAccessUrl(uint devId);
    void QueueDelete(CDevice* device);

    // The key of a device in the map: its URL with the account (and its cloud id); empty for none.
    static std::string DeviceKey(const IVMSDataDEV* dev);
    int DeviceCount();
    // Runs f on the device of devId under the devices lock (for checks); false when none.
    template <class F>
    bool WithDevice(uint devId, F f)
    {
        CKelGuardLike guard(m_devicesLock);
        for (auto& kv : m_devices)
            if (kv.second && kv.second->DeviceId() == devId) {
                f(*kv.second);
                return true;
            }
        return false;
    }

    CKelMutex& DevicesLock() { return m_devicesLock; }
    CKelThreadPool* Pool() const { return m_pool; }

protected:
    int Run() override;

private:
    struct CKelGuardLike
    {
        explicit CKelGuardLike(CKelMutex& m) : m_m(m) { m_m.Enter(); }
        ~CKelGuardLike() { m_m.Leave(); }
        CKelMutex& m_m;
    };
    std::map<std::string, CDevice*> m_devices;
    CKelMutex m_devicesLock;
    std::list<CDevice*> m_graveyard;
    CKelMutex m_graveyardLock;
    DevManagerForm* m_page;
    CKelThreadPool* m_pool;
};
