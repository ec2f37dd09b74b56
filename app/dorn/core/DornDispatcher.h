#pragma once

#include <QSet>
#include <QString>

class VMSAppEvent;

// Mix-in through which pages, dialogs and widgets receive application events. Each dispatcher
// names the data categories it depends on; the base runs every dispatcher's data initialisation
// once the categories of all non-late dispatchers are ready (late ones follow in a second pass),
// posts 2001 when all are initialised and afterwards forwards object changes only to the
// dependants of the changed category.
//
// UI thread only: producers on other threads only post events (PostAppEvent).
class DornDispatcher
{
public:
    DornDispatcher(const QString& name, const QSet<int>& dependencies = {}, bool late = false);
    virtual ~DornDispatcher();
    DornDispatcher(const DornDispatcher&) = delete;
    DornDispatcher& operator=(const DornDispatcher&) = delete;

    // The registry entry of dispatcher and this dispatcher's dependencies become a copy of
    // dependencies. 0, or -1 for a null dispatcher.
    virtual int Register(DornDispatcher* dispatcher, const QSet<int>& dependencies);
    virtual int Subscribe(int eventType);
    virtual int SetSubscriptions(const QSet<int>& eventTypes);
    virtual int Unsubscribe(int eventType);
    virtual int Unregister();

    // Handlers; the base versions of the init and reset handlers keep the flags and 2001 right,
    // so overrides do their own work first and then call them.
    virtual int OnAppEvent(VMSAppEvent* event);
    virtual int OnServerReady(VMSAppEvent* event);
    virtual int OnDataInitEvent(VMSAppEvent* event);
    virtual int OnDataChangeEvent(VMSAppEvent* event);
    virtual int OnDataResetEvent(VMSAppEvent* event);

    bool IsInitialised() const { return m_initialised; }
    bool IsDataPending() const { return m_dataPending; }
    void SetInitialised(bool initialised) { m_initialised = initialised; }
    bool IsLate() const { return m_late; }
    void SetLate(bool late) { m_late = late; }
    const QString& GetDispatcherName() const { return m_name; }
    const QSet<int>& GetDependencies() const { return m_dependencies; }
    const QSet<int>& GetReadyCategories() const { return m_readyCategories; }
    const QSet<int>& GetSubscriptions() const { return m_subscriptions; }

    // Routes one application event to the registered dispatchers (called by the application
    // object's notify).
    static void Dispatch(VMSAppEvent* event);
    // Posts the event to the application object; Qt's event queue owns it from then on.
    static void PostAppEvent(VMSAppEvent* event);
    // Posts 2001 when every registered dispatcher is initialised.
    static void CheckAllInitialised();

    // Categories the server has reported ready (process-wide).
    static QSet<int> GetReadySet();
    static int RegisteredCount();

protected:
    void HandleEvent(VMSAppEvent* event, const QSet<int>& dependencies);
    void RunDataInit(VMSAppEvent* event);

private:
    QSet<int> m_subscriptions;
    QSet<int> m_readyCategories;
    QSet<int> m_dependencies;
    bool m_initialised = false;
    bool m_unregistered = false;
    bool m_dataPending = true;
    QString m_name;
    bool m_late;
};
