#pragma once

#include "eventcenter/VMSLinkAgeSVCImpl.h"

class IVMSEvent;

// Alarm e-mail service (type 2): queues the events to mail and turns one per worker pass into
// the eight-line alarm text, handed to the manager (SignalEmail) that sends it on the UI thread.
class VMSEmailSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    static constexpr int MailSpacingMs = 1000;

    // spacingMs: pause after each mail (tests shorten it).
    explicit VMSEmailSVC(QObject* parent = nullptr, int spacingMs = MailSpacingMs);
    ~VMSEmailSVC() override;

    int Tick() override;
    int Handle(IVMSEvent* event, int flags, bool front) override;
    int Type() override { return 2; }

    static QString ComposeAlarmMail(IVMSEvent* event);

private:
    int m_spacingMs;
};
