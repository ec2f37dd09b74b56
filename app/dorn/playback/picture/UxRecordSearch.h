#pragma once

// The search column of the picture page: a day (Gregorian, or Jalaali where the build enables
// it), a span of that day and checked channels of the group tree. The search button turns the
// checked channels the operator may play back into the searcher's request, runs the search on
// a busy-loading worker and hands the searcher to the page with SigSearchFinished. Failures are
// toasts; a search that reached devices which all failed shows the search failure text.

#include "VMSMediaSearch.h"
#include "core/DornDispatcher.h"

#include <KelBase/CKelTime.h>
#include <SightInfra/VMSPermWidget.h>

namespace INFRA {
class BusyLoading;
}
namespace Ui {
class RecordSearch;
}

class UxRecordSearch : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit UxRecordSearch(QWidget* parent = nullptr);
    ~UxRecordSearch() override;

    // Kind 2 (pictures) hides the record-only controls.
    void SetSearchKind(int kind);
    int GetSearchKind() const { return m_kind; }
    VMSMediaSearch* Searcher() const { return m_search; }
    Ui::RecordSearch* Form() const { return m_ui; }

    // The chosen day at the two times; false unless start is before end.
    bool GetTimeSpan(CKelTime* start, CKelTime* end) const;
    // Fills the span, media type 2, every record type and the sub stream when checked; -1 with a
    // toast for an invalid span.
    int FillSearchParam(IKelFSSearchParam* param);
    // The checked channels into the searcher's request: 0, or -1 (with a toast) when nothing may
    // be searched.
    int BuildRequest();
    void LoadGroupTree();
    // True while a search runs on the worker.
    bool IsSearching() const { return m_busy != nullptr; }

signals:
    void SigSearchFinished(void* searcher);
    void SigClearResult();

public slots:
    void OnSearch();
    void OnPersianCanlendar();
    void OnGroupTreeFiltering(QString text);
    void OnNotify(QString str);
    int ThreadSearchMedia(void* param);
    int ThreadSearchMediaDone(int code);

protected:
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ResetDateToToday();
    void RetranslateUi();
    void Toast(const QString& title, const QString& text);

    Ui::RecordSearch* m_ui;
    VMSMediaSearch* m_search;
    int m_kind = 2;
    INFRA::BusyLoading* m_busy = nullptr;
};
