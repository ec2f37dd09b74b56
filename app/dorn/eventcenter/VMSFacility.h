#pragma once

#include "core/IAppFacility.h"

#include <QObject>

class IVMSLinkAgeManager;

// Owner of the alarm linkage services of the program.
class VMSFacility : public QObject, public IAppFacility
{
    Q_OBJECT
public:
    explicit VMSFacility(QObject* parent = nullptr);
    // Stops the linkage manager before it goes with the children.
    ~VMSFacility() override;

    void Start() override;
    void Stop() override;
    IVMSLinkAgeManager* GetLinkAgeManager() const { return m_manager; }
    IVMSLinkAgeManager* GetManager() const { return m_manager; }

private:
    IVMSLinkAgeManager* m_manager;
};
