#pragma once

class VMSCloudConfig;

// Start-up of the cloud platform services of this process and access to the stored platform
// configurations. Both read the configurations through the application's server connection.

// Once per process (under a lock): reads every cloud configuration (type 3588) and starts the
// service of each platform type with it (VMSCloudAccount::InitServer). Later calls do nothing,
// also when the first one found no configuration. Any thread.
void InitCloudServers();

// The first stored configuration of that platform type (VMSCloudPlatform), with one reference
// for the caller; null when none is stored. Any thread.
VMSCloudConfig* GetCloudConfig(int platformType);
