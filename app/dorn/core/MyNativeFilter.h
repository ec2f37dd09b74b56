#pragma once

#include <QAbstractNativeEventFilter>

// Keeps accessibility queries of the window system (WM_GETOBJECT) away from Qt's accessibility
// code; every other native message passes.
class MyNativeFilter : public QAbstractNativeEventFilter
{
public:
    static constexpr unsigned WindowMessageGetObject = 61;
    ~MyNativeFilter() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
};
