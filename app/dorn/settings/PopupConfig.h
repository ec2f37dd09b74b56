#pragma once

#include "core/DornDispatcher.h"

#include <KelBase/CKelMutex.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/VMSPermWidget.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace INFRA {
class GroupTreeView;
}

// Settings panel of the alarm popup over the store's popup option: whether alarms pop up,
// the stream, the auto-close time and the channels that may pop up. The popup reads the
// option only through GetPopupOption, under the panel's (recursive) lock.
class PopupConfig : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PopupConfig(QWidget* parent = nullptr);
    ~PopupConfig() override;

    void GetPopupOption(Dorn::PopupOption& option);

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    INFRA::GroupTreeView* Tree() const { return m_tree; }
    void Load();
    // The controls into the record, saved: the save's result (0, or -1 when the option file
    // cannot be written).
    int Store();

signals:
    void SigUpdateDisplay();
    void SigLayoutChanged(bool bIsLock, int splitNum = 0);
    void SigOnSave2();
    void SigData2UI();
    void SigStreamSwitch(int nStream);
    void SigDeviceChanged(int type, uint devid);

public slots:
    void OnLayoutChange(bool bIsLock, int splitNum);
    void OnSave();
    void OnDefault();
    void FilterTree(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static Dorn::PopupOption& Record();
    static void ToastSaveFailed();
    CKelMutex m_lock;
    QCheckBox* m_enable;
    QComboBox* m_stream;
    QComboBox* m_closeTime;
    QLineEdit* m_search;
    INFRA::GroupTreeView* m_tree;
    QPushButton* m_btnDefault;
    QPushButton* m_btnSave;
    QToolButton* m_btnClose;
};
