#pragma once

#include <SightInfra/NoticeSupport.h>

#include <QString>

namespace INFRA {

// A short non-modal message that names a saved file and offers to open its folder. Show may be
// called from any thread; the window is made on the UI thread and closes itself after a while.
class FolderMessageBox
{
public:
    static void Show(const QString& text, const QString& folder);

    // What was asked for last in this process (for checks).
    struct Notice
    {
        QString text;
        QString folder;
    };
    static Notice LastShown();
    static int ShownCount();
    static void ResetLast();
};

} // namespace INFRA
