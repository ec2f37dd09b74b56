/*
 * Hands out one search manager per playback window and gathers their ends in a single slot. Asking
 * for a window creates its manager and connects its signals, so a search begun later always
 * reports back here. SearchGroup spreads a group's video items over neighbouring windows; as each
 * search ends, search_end moves its files to the display manager before passing the signal on. The
 * window map and the window number kept inside each manager must agree, which ExchangeWindows
 * preserves.
 */
#include "SearchManager.h"

#include "RecordSearchManager.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>

#include <atomic>

namespace {

// One value for the whole process, not per SearchManager; atomic, so a read on another thread is
// sound.
std::atomic<int> g_searchKind{0};

} // namespace

int SearchManager::PublishedSearchKind()
{
    return g_searchKind.load();
}

void SearchManager::PublishSearchKind(int kind)
{
    g_searchKind.store(kind);
}

SearchManager::SearchManager(CDisplayManager* display, int windowCount) : m_display(display), m_windowCount(windowCount)
{
    if (m_display)
        m_display->SetSearchManager(this);
}

SearchManager::~SearchManager()
{
    // Detached first, so the display manager holds no pointer to this object while its window
    // managers are being deleted.
    if (m_display)
        m_display->SetSearchManager(nullptr);
    for (auto& w : m_windows)
        delete w.second;
    m_windows.clear();
    delete m_event;
    delete m_smart;
}

RecordSearchManager* SearchManager::GetRecordSearchManager(int window)
{
    auto it = m_windows.find(window);
    if (it != m_windows.end())
        return it->second;
    auto* m = new RecordSearchManager(this, window, m_windowCount);
    m_windows[window] = m;
    connect(m, &RecordSearchManager::signalSearchEnd, this, &SearchManager::search_end);
    connect(m, &RecordSearchManager::signalSearchStart, this, &SearchManager::signalSearchStart);
    return m;
}

RecordSearchManager* SearchManager::GetEventSearchManager()
{
    if (!m_event) {
        m_event = new RecordSearchManager(this, -1, m_windowCount);
        // Only the end is connected; unlike a window's manager, this one does not have its search
        // start passed on.
        connect(m_event, &RecordSearchManager::signalSearchEnd, this, &SearchManager::search_end);
    }
    return m_event;
}

RecordSearchManager* SearchManager::GetSmartSearchManager()
{
    if (!m_smart) {
        m_smart = new RecordSearchManager(this, -1, m_windowCount);
        connect(m_smart, &RecordSearchManager::signalSearchEnd, this, &SearchManager::search_end);
    }
    return m_smart;
}

bool SearchManager::IsIdle() const
{
    for (const auto& w : m_windows)
        if (w.second->IsSearching())
            return false;
    return true;
}

bool SearchManager::IsSearching(int window) const
{
    auto it = m_windows.find(window);
    return it != m_windows.end() && it->second->IsSearching();
}

void SearchManager::ExchangeWindows(int a, int b)
{
    if (a == b)
        return;
    // Both pointers are fetched before either entry is erased. If only window 2 has a manager,
    // exchanging 2 and 5 moves it to 5 and leaves 2 without one until it is next asked for.
    RecordSearchManager* ma = m_windows.count(a) ? m_windows[a] : nullptr;
    RecordSearchManager* mb = m_windows.count(b) ? m_windows[b] : nullptr;
    m_windows.erase(a);
    m_windows.erase(b);
    if (ma) {
        ma->SetWindow(b);
        m_windows[b] = ma;
    }
    if (mb) {
        mb->SetWindow(a);
        m_windows[a] = mb;
    }
}

bool SearchManager::GetWindowDate(int window, CKelTime* day)
{
    // A plain lookup, so asking for a date creates no manager; day may be null when only the
    // answer matters.
    auto it = m_windows.find(window);
    if (it == m_windows.end() || it->second->GetDate().IsEmpty())
        return false;
    if (day)
        *day = it->second->GetDate();
    return true;
}

void SearchManager::search_end(int nResult, int type, int subtype, int wnd)
{
    if (subtype != 1 && subtype != 2) {
        RecordSearchManager* m = GetRecordSearchManager(wnd);
        CKelFileDescList* files = m ? m->GetFileList() : nullptr;
        if (files) {
            // The display manager owns the list from here on, also when it refuses it.
            if (!m_display)
                delete files;
            else
                m_display->SetWindowFiles(wnd, files);
            // The list is deleted or given away by now, so the manager must not keep pointing at
            // it.
            m->SetFileList(nullptr);
        }
    }
    emit signalSearchEnd(nResult, type, subtype, wnd);
}

int SearchManager::SearchGroup(IVMSDataGRP* group, int firstWindow, int type, const CKelTime* start,
                               const CKelTime* end, int stream, int mode, int subStreamFirst)
{
    RecordSearchManager* first = GetRecordSearchManager(firstWindow);
    if (!first || !group)
        return -1;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (group->GetVideoItemCount() > 0 && firstWindow < m_windowCount) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(0);
        item->SetStreamType(stream);
        list->Add(item);
    }
    first->Reset();
    first->SetType(type);
    first->SetTimes(start, end);
    if (first->CreateWorkers(list.Get(), mode) != 0)
        return -1;
    first->SetStream(stream);
    first->SetSubStreamFirst(subStreamFirst);
    first->SetLocal(0);
    list.Reset();
    first->Start();
    // Stops at the last item or the last window, whichever comes first: with 4 windows,
    // firstWindow 2 and 6 items, items 0 and 1 go to windows 2 and 3 and the rest are not
    // searched.
    for (int i = 1; i < group->GetVideoItemCount() && firstWindow + i < m_windowCount; ++i) {
        RecordSearchManager* m = GetRecordSearchManager(firstWindow + i);
        if (!m)
            continue;
        auto one = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        one->Add(item);
        m->Reset();
        m->SetType(type);
        m->SetTimes(start, end);
        m->CreateWorkers(one.Get(), mode);
        m->SetStream(stream);
        m->SetLocal(0);
        m->Start();
    }
    return 0;
}
