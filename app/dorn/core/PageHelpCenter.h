#pragma once

#include "SightInfra/PageBase.h"
#include "core/DornDispatcher.h"

namespace Ui {
class PageHelpCenter;
}

// Help centre (page 205): a tools area with the button that starts the standalone player or
// brings its window to the front, and a small wizard of shortcuts to other pages.
class PageHelpCenter : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageHelpCenter(QWidget* parent);
    ~PageHelpCenter() override;

    void OnApplyPermissionRoles() override;
    int OnDataInitEvent(VMSAppEvent* event) override;

public slots:
    void OnShowOperation(int id);
    void OnOpenPlayer(int id);
    void OnOperation(int id);
    void OnReturn();

private:
    Ui::PageHelpCenter* m_ui;
};
