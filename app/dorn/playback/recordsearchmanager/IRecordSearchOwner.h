#pragma once

class QWidget;
class WidgetResult;

namespace INFRA {
class HelperContainer;
class FrameLessDialog;
}

// What the record search panel (RecordSearch) calls on the playback page that owns it. The page
// implements it; the panel holds it as a plain pointer for the page's lifetime and never deletes
// anything it hands out: the result widget, its anchored container and its pop-out dialog belong
// to the page, the panel only creates them when missing and stores them back here.
class IRecordSearchOwner
{
public:
    virtual ~IRecordSearchOwner() = default;

    // Assigns a group channel (channelId != 0) of group groupId to window, or with channelId 0
    // the whole group from window on, and starts the window's record search.
    virtual void addChannel(unsigned int channelId, unsigned int groupId, int window) = 0;
    // The day every time of day of the time bar refers to: that date at 00:00:00.
    virtual void SetSearchDay(int year, int month, int day) = 0;
    // Switches to a predefined layout (1 single window, ...) with window selected, saving the
    // present layout and selected window so the page can return to them.
    virtual void ApplyPredefinedLayout(unsigned int layoutId, int window) = 0;
    // Synchronised play is on and at least the synchronised-window maximum of windows play.
    virtual bool IsSyncLimitReached() const = 0;
    // The synchronised-window maximum (at most the window count).
    virtual int GetSyncMax() const = 0;

    // The result widget the panel created; null before.
    virtual WidgetResult* GetResultWidget() const = 0;
    virtual void SetResultWidget(WidgetResult* widget) = 0;
    // The container anchoring the result widget over the video area; null until first shown.
    virtual INFRA::HelperContainer* GetResultContainer() const = 0;
    virtual void SetResultContainer(INFRA::HelperContainer* container) = 0;
    // The dialog holding the result widget when popped out; null until first popped.
    virtual INFRA::FrameLessDialog* GetResultPopup() const = 0;
    virtual void SetResultPopup(INFRA::FrameLessDialog* dialog) = 0;
    // The widget the result container anchors to (the parent of the video panel).
    virtual QWidget* GetVideoAreaParent() const = 0;
};
