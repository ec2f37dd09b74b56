#pragma once

#include <QWidget>

#include "core/DornDispatcher.h"

// The one alarm popup window of the client, created and destroyed by the control panel.
class AlarmPopup : public QWidget, public DornDispatcher
{
    Q_OBJECT
public:
    ~AlarmPopup() override;

    // Creates the window once; later calls do nothing.
    static void CreateInstance(QWidget* parent);
    // The window, or null when it was not created.
    static QWidget* GetInstance();
    // Deletes the window when it exists.
    static void DestroyInstance();

private:
    explicit AlarmPopup(QWidget* parent);
};
