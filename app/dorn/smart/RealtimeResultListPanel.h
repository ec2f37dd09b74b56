#pragma once

// The result list of the smart detection page: the newest 20 results as cards, newest on top.
// The result thread gives each card its result from its worker (SetItem, under the panel lock);
// rows of the list widget are added on the UI thread the first time each index is filled.

#include "smart/ISmartPanelBase.h"

#include <KelBase/CKelMutex.h>

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>

class CPacket;
class QListWidget;
class RealtimeResult;
class RealtimeResultDetails;

class RealtimeResultListPanel : public ISmartPanelBase
{
    Q_OBJECT
public:
    explicit RealtimeResultListPanel(QWidget* parent = nullptr);
    ~RealtimeResultListPanel() override;

    void SetOption(int, int, int, double) override {}
    void Relayout() override {}
    void Build() override;
    void Clear() override;
    int Capacity() override { return m_capacity; }
    void SetItem(int index, ISmartInfo* info) override;

    QListWidget* ListWidget() const { return m_list; }
    RealtimeResultDetails* Details() const { return m_details; }
    int CardCount() const { return m_cards.size(); }
    RealtimeResult* Card(int i) const { return m_cards.value(i); }

signals:
    void signalUpdateIdx(int index);

public slots:
    void OnUpdateIdx(int index);
    void OnShowDetails(int index);

private:
    void InitDetails();
    // The decoded scene of a packet, shared by the cards: each picture is decoded once while it
    // is among the newest shown, however often the cards move it along.
    QImage Thumbnail(CPacket* scene);

    CKelMutex m_lock;
    const int m_capacity = 20;
    QList<RealtimeResult*> m_cards;
    RealtimeResultDetails* m_details = nullptr;
    QListWidget* m_list = nullptr;
    QMutex m_thumbLock;
    QList<QPair<CPacket*, QImage>> m_thumbs; // newest last; each packet holds a reference
};
