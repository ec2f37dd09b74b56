#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

class AlarmSoundPlayer;
class IVMSEvent;
class IVMSLinkAgeSVC;
class MessageCenter;

// Owner of the running alarm linkage services. While started it subscribes to the event feed in
// batch mode and offers each event to the e-mail service (when its record asks for a mail) and
// then to the sound service (when it has a sound index and sounds are on, function bit 0). It
// sends the services' mails on the UI thread and reports each result.
class IVMSLinkAgeManager : public QObject
{
    Q_OBJECT
public:
    explicit IVMSLinkAgeManager(QObject* parent = nullptr);
    ~IVMSLinkAgeManager() override;

    // Subscribes once; calling again while subscribed does nothing.
    void Start();
    // Drops the subscription (and its pending batch), then stops and deletes every running
    // service. Safe when nothing runs.
    void Stop();

    bool IsStarted() const { return m_messageCenter != nullptr; }
    MessageCenter* GetMessageCenter() const { return m_messageCenter; }
    // Takes ownership of a running linkage service (stopped and deleted by Stop).
    void AddService(QObject* service);
    int GetServiceCount() const;
    // Number of events received since the start (for the status view and tests).
    int GetReceivedCount() const { return m_received; }

    // The service of type 1 (sound) or 2 (e-mail), made on first use; null for other types.
    IVMSLinkAgeSVC* GetService(int type);
    int GetFunc() const { return m_func; }
    void SetFunc(int func);
    // Stops the playing sound: the sound service's StopCurrent, -1 without one.
    int StopSound();
    // Mails an event by hand (any state): 0, -1 for null.
    int SendEventMail(IVMSEvent* event, bool front);
    int PlayEventSound(IVMSEvent* event);
    // Hands every event of a list (or one event) to the services.
    void Dispatch(IVMSEvent* event);

    // The operation-log record of an alarm mail (operation 8 sent, 9 failed).
    static void WriteEmailLog(bool success);

signals:
    void SignalFuncChanged(int func);
    // One batch of events arrived (borrowed for the duration of the emission).
    void SignalEvents(void* list);

public slots:
    // A batch from the event feed: an IVMSList* (or one IVMSEvent*) with one reference for this object.
    void OnEventHappen(void* list);
    void OnEmailRequest(QString message, bool notify, bool writelog);
    void OnSndPlay(QString file);
    void EmailSendReturn(int code, bool notify, bool writelog, void* smtp);

private:
    MessageCenter* m_messageCenter = nullptr;
    mutable QMutex m_mutex;
    QList<QObject*> m_services;
    int m_received = 0;
    int m_func = 3;
    std::unique_ptr<AlarmSoundPlayer> m_sound;
};
