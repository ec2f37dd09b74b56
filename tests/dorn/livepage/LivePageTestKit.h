#pragma once
// What the live page's test programs share: the application's store, a few object makers, the
// drag message of the group tree, and opening a screen's page.

#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtTest>

#include <memory>

namespace LivePageTest {

inline CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

inline INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

// A test store that the application uses as its server, logged in as its user.
struct AppStore : DornTestStore
{
    explicit AppStore(const char* phrase) : DornTestStore(phrase)
    {
        app()->SetServerHandle(h);
        if (user)
            app()->SetCurrentUser(user.Get());
    }
    ~AppStore()
    {
        if (h) {
            DornTest::WaitIdle(h, 5000);
            DornAttachServer(h, nullptr);
        }
        QTest::qWait(20);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
    }
};

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// The group tree's drag message: a whole group (source 0) or some of its channels (source 1).
inline QString DragMessage(int source, unsigned group, const QList<unsigned>& ids)
{
    KelRefPtr<PreviewDragDropMSg> msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg());
    msg->SetSourceType(source);
    msg->SetGroupId(group);
    msg->SetIDs(ids);
    return QString::fromStdString(msg->ToJsonString());
}

// A preview screen of the store's user.
inline unsigned AddScreen(DornTestStore& store, const QString& name = QStringLiteral("Screen"))
{
    auto screen = Make<IVMSDataPreviewScreen>();
    screen->SetName(name);
    screen->SetUsrID(store.user->GetID());
    DornCreatePreviewScreen(store.h, screen.Get());
    return screen->GetID();
}

// The page of a screen at 1280 x 720, loaded; its data initialised through the dispatcher.
inline std::unique_ptr<PagePreview> OpenPage(unsigned screen, unsigned meta = 0)
{
    auto page = std::make_unique<PagePreview>(int(501 + screen));
    page->InitData(int(meta));
    page->resize(1280, 720);
    if (!page->IsInitialised())
        app()->LoadMeta();
    [&] { QTRY_VERIFY(page->IsInitialised()); }();
    page->OnLoad();
    return page;
}

// Waits until the page shows preview data with `records` cell records; notices already queued
// are applied too, so the count is the settled one.
inline bool WaitRecords(DORN_HANDLE h, PagePreview* page, int records)
{
    QElapsedTimer t;
    t.start();
    while (!(page->PreviewData() && page->PreviewData()->GetGridsCount() == records) && t.elapsed() < 10000)
        QTest::qWait(10);
    DornTest::WaitIdle(h, 5000);
    QTest::qWait(20);
    return page->PreviewData() && page->PreviewData()->GetGridsCount() == records;
}

} // namespace LivePageTest
