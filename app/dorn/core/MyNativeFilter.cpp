#include "core/MyNativeFilter.h"

#include <QByteArray>

namespace {
// Leading part of a native window message as the Windows message loop delivers it.
struct NativeWindowMessage
{
    void* window;
    unsigned message;
};
} // namespace

MyNativeFilter::~MyNativeFilter() = default;

bool MyNativeFilter::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (!message || (eventType != "windows_generic_MSG" && eventType != "windows_dispatcher_MSG"))
        return false;
    return static_cast<const NativeWindowMessage*>(message)->message == WindowMessageGetObject;
}
