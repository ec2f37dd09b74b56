#pragma once

// Abstract base of the smart result panels. The result thread drives a panel only through these
// operations: Capacity to bound its queue (under the thread's lock, on the thread that queues the
// result), SetItem once per kept result (0 the newest) and Refresh once after each pass, on the
// thread's own worker; a panel hands every widget change to the UI thread and ignores indexes it
// has no place for. The others run on the UI thread.
//
// The second operation is Relayout; the tile panel calls it Arrange, an inline alias here. Some
// callers name the panels' face record SmartViewFaceInfo and the hook after face frames
// OnSmartFrame, with gender 0/1/2: this code keeps the names SmartFaceDetail and OnFaceFrameDone
// and gender -1/0/1 (unknown, male, female).

#include <QWidget>

class ISmartInfo;

class ISmartPanelBase : public QWidget
{
public:
    explicit ISmartPanelBase(QWidget* parent = nullptr) : QWidget(parent) {}
    ~ISmartPanelBase() override = default;

    virtual void SetOption(int /*mode*/, int /*size*/, int /*type*/, double /*aspect*/) {}
    virtual void Relayout() {}
    virtual void Build() {}
    virtual void Clear() {}
    virtual void Refresh() {}
    virtual int Capacity() = 0;
    virtual void SetItem(int index, ISmartInfo* info) = 0;

    void Arrange() { Relayout(); }
};
