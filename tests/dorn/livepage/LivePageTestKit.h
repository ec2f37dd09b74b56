#pragma once
// What the live page's test programs share: the application's store, a few object makers and
// the drag message of the group tree.

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QList>
#include <QString>
#include <QtTest>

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

} // namespace LivePageTest
