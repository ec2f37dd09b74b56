#pragma once

#include <QObject>
#include <QString>

class IVMSEvent;

// A linkage service: takes the events offered to it on the UI thread and does its work on its
// own worker thread. Type 1 is the alarm sound, type 2 the alarm e-mail.
class IVMSLinkAgeSVC : public QObject
{
    Q_OBJECT
public:
    // Flag of Handle: act on an event whose alarm has ended too.
    static constexpr int FlagAnyState = 2;

    using QObject::QObject;

    virtual int Tick() { return 0; }
    virtual int StopCurrent() { return 0; }
    virtual int Stop() { return 0; }
    virtual int Handle(IVMSEvent* event, int flags, bool front) = 0;
    virtual int Type() = 0;

signals:
    void SignalEmail(QString message, bool notify, bool writelog);
};
