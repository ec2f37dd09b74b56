#pragma once

// One card of the smart detection page's result list: the scene picture of a face, human-body or
// vehicle result fitted into 240 x 120, its capture time, channel and kind, and a details button.
// SetResult runs on the thread that feeds the list and touches no widget: it prepares the texts
// and the image under the card's lock, and OnUpdateView (UI thread) shows them.

#include <QImage>
#include <QMutex>
#include <QWidget>

class ISmartInfo;
class QLabel;
class QPushButton;
class autoFitLabel;

class RealtimeResult : public QWidget
{
    Q_OBJECT
public:
    explicit RealtimeResult(QWidget* parent = nullptr);
    ~RealtimeResult() override;

    // Takes over info (a copy made for the card); null changes nothing.
    void SetResult(int index, ISmartInfo* info);
    // The card's record, owned by the card; valid until the next SetResult. UI thread.
    ISmartInfo* GetInfo() const;
    int GetIndex() const { return m_index; }

    QLabel* ImageLabel() const { return m_imgLbl; }
    QLabel* AddrLabel() const;
    QLabel* TimeLabel() const;
    QLabel* ObjLabel() const;
    QPushButton* DetailButton() const { return m_detailBtn; }

    // The capture time and scene picture of a face, human or vehicle result; false for others.
    static bool TimeAndScene(const ISmartInfo* info, QString* time, class CPacket** scene);

signals:
    void signalShowDetails(int index);
    void signalUpdateView();

public slots:
    void OnShowDetails();
    void OnUpdateView();

private:
    mutable QMutex m_lock;
    ISmartInfo* m_result = nullptr;
    int m_index = 0;
    QString m_timeText = QStringLiteral("12:00:00"), m_typeText = QStringLiteral("Vehide"), m_label;
    QImage m_picture;
    bool m_pictureChanged = false;

    QLabel* m_imgLbl;
    autoFitLabel *m_addrLbl, *m_timeLbl, *m_objLbl;
    QPushButton* m_detailBtn;
};
