#include "PreviewPageConfigure.h"

#include "SysConfigForm.h"

#include <QListWidget>

PreviewPageConfigure::PreviewPageConfigure(QWidget* parent) : SysConfig(parent)
{
    // General, file saving, video, alarm sounds, tool bar and e-mail go, controllers with their
    // pages, so that no notice or save reaches a control that is gone.
    for (int row : {0, 1, 3, 4, 5, 6}) {
        RemovePage(row);
        Form()->listWidget->setRowHidden(row, true);
    }
    HidePageList();
    OnSwitchPage(2);
}
