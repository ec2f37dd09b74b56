#pragma once

#include <KelBase/IKelRef.h>

#include <string>

// A reference-counted object that travels as JSON text (UTF-8).
class IVMSSerializable : public IKelRef
{
public:
    virtual std::string ToJsonString() const = 0;
    // 0 when the text was read, -1 when it is not a JSON object of this kind.
    virtual int LoadJsonString(const std::string& json) = 0;
};
