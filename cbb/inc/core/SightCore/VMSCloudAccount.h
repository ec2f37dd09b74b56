#pragma once

#include <string>

// Cloud accounts of the programs. The client number identifies this installation towards the
// cloud services; it is set once at start-up and read by every account. Thread-safe.
class VMSCloudAccount
{
public:
    // utf8 null clears the number.
    static void SetClientNo(const char* utf8);
    static std::string GetClientNo();
};
