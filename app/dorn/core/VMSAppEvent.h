#pragma once

#include <QEvent>
#include <QSet>

class IVMSData;
class IKelRef;
class DornDispatcher;

// Application event types. 2000..2013 is the application range; 2002, 2003 and 2010..2012 are
// reserved and never posted.
namespace VMSAppEventType {
enum : int {
    First = 2000,
    ServerAttached = 2000,
    AllInitialised = 2001,
    CategoryReset = 2004,
    CategoryReady = 2005,
    DataChanged = 2006,
    CurrentUserChanged = 2007,
    ConnectionLost = 2008,
    SystemData = 2009,
    InitLate = 2013,
    Last = 2013,
};
}

// The one application-wide event: a notice of the management server or of the client itself,
// posted to the application object and routed by the dispatcher. It owns one reference on its
// payload and on its second object.
class VMSAppEvent : public QEvent
{
public:
    static constexpr int SystemCategory = 0x7FFF;

    explicit VMSAppEvent(int type, DornDispatcher* target = nullptr);
    ~VMSAppEvent() override;
    VMSAppEvent(const VMSAppEvent&) = delete;
    VMSAppEvent& operator=(const VMSAppEvent&) = delete;

    // Stores payload and second object, taking a reference on each that is not null.
    void SetData(IVMSData* payload, IKelRef* second = nullptr, quint64 value = 0, int extra = 0);
    void SetId(int category);
    void SetIds(const QSet<int>& categories);
    bool HasId(int category) const { return m_categories.contains(category); }
    // The only category of the set, or 0 when the set holds none or several.
    int GetSingleId() const;
    const QSet<int>& GetIds() const { return m_categories; }

    int GetType() const { return static_cast<int>(type()); }
    void SetCode(int code) { m_code = code; }
    int GetCode() const { return m_code; }
    IVMSData* GetData() const { return m_payload; }
    IKelRef* GetSecond() const { return m_second; }
    quint64 GetValue() const { return m_value; }
    int GetExtra() const { return m_extra; }
    DornDispatcher* GetTarget() const { return m_target; }

    // Same type, categories, code, payload and second object (one more reference each);
    // value, extra and target are not copied.
    VMSAppEvent* Clone() const;
    static VMSAppEvent* FromEvent(QEvent* event);
    static bool IsAppEventType(int type) { return type >= VMSAppEventType::First && type <= VMSAppEventType::Last; }

private:
    int m_code = 0;
    IVMSData* m_payload = nullptr;
    IKelRef* m_second = nullptr;
    quint64 m_value = 0;
    int m_extra = 0;
    QSet<int> m_categories{SystemCategory};
    DornDispatcher* m_target;
};
