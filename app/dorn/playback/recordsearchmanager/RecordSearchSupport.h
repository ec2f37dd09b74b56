// Small helpers the record search panel's source files share: the server handle, an object of
// the server by type and id, a control of the result form by name, and the posted progress of an
// event download.
#pragma once

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QEvent>
#include <QWidget>

namespace RecordSearchSupport {

inline DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <typename T>
KelRefPtr<T> Object(int type, unsigned id)
{
    DORN_HANDLE h = ServerHandle();
    auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, type, id) : nullptr);
    return KelRefPtr<T>::Retain(dynamic_cast<T*>(obj.Get()));
}

// A control of the result widget's form by its object name.
template <typename T>
T* Part(QWidget* result, const char* name)
{
    return result->findChild<T*>(QLatin1String(name));
}

// The progress of an event download, posted from the worker to the panel.
class CMessageEvent : public QEvent
{
public:
    CMessageEvent(int type, int index, int total) : QEvent(QEvent::Type(type)), m_index(index), m_total(total) {}
    int GetIndex() const { return m_index; }
    int GetTotal() const { return m_total; }

private:
    int m_index;
    int m_total;
};

const int BeforeAfterSeconds[] = {5, 10, 30, 60, 120, 300, 600};


} // namespace RecordSearchSupport
