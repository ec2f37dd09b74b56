#pragma once

// The application's background services (alarm linkage) that the event-centre module owns: the
// application starts them after the login and stops them before the session ends.
class IAppFacility
{
public:
    virtual ~IAppFacility() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};
