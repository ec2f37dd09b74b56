#pragma once

// Real-time detection of faces, human bodies and vehicles: the smart base page with a row of
// type check boxes and a refresh button above the result list of the newest 20 cards.

#include "smart/PageSmartBase.h"

#include <QList>

class QCheckBox;
class QToolButton;
class RealtimeResultListPanel;

class PageSmartDetect : public PageSmartBase
{
    Q_OBJECT
public:
    PageSmartDetect(int pageId, QWidget* parent = nullptr);
    ~PageSmartDetect() override;

    RealtimeResultListPanel* ResultList() const { return m_list; }
    const QList<QCheckBox*>& TypeBoxes() const { return m_boxes; }
    QToolButton* RefreshButton() const { return m_refresh; }

public slots:
    void OnFaceChecked(int state);
    void OnBodyChecked(int state);
    void OnVehcChecked(int state);
    void OnPlayClicked(bool check);

protected:
    void OnPreviewOpen() override;
    void OnClearPanel() override;

private:
    void InitPage();
    void InitSidePanel();
    void SetBit(unsigned bit, bool on);

    RealtimeResultListPanel* m_list = nullptr;
    QList<QCheckBox*> m_boxes;
    QToolButton* m_refresh = nullptr;
};
