#pragma once

#include <QList>

#include <string>

class VMSCloudConfig;

// Cloud accounts of the programs. The client number identifies this installation towards the
// cloud services; it is set once at start-up and read by every account. The platform services
// are process-wide: one per platform type, started with the platform's configuration. All calls
// are thread-safe.
class VMSCloudAccount
{
public:
    // utf8 null clears the number.
    static void SetClientNo(const char* utf8);
    static std::string GetClientNo();

    // Starts the service of a platform type (VMSCloudPlatform) with its configuration, which is
    // copied. 0; -1 without a configuration or for a type the configuration is not of. Starting
    // a running platform again takes the new configuration.
    static int InitServer(int platformType, const VMSCloudConfig* config);
    // Stops every platform service.
    static void UninServer();
    // The platform types whose service runs, in ascending order.
    static QList<int> RunningServers();
    // A copy of the configuration a running platform was started with (one reference), or null.
    static VMSCloudConfig* ServerConfig(int platformType);
};
