#pragma once

// One card of the smart detection page's result list: the scene picture of a face, human-body or
// vehicle result fitted into 240 x 120, its capture time, channel and kind, and a details button.
// SetResult runs on the thread that feeds the list and touches no widget: it prepares the texts
// and the image under the card's lock, and OnUpdateView (UI thread) shows them.

#include <QImage>
#include <QMutex>
#include <QWidget>

#include <atomic>
#include <functional>

class CPacket;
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

    // Takes over info (a copy made for the card); null changes nothing. The picture is decoded
    // before the card's lock is taken, so the UI thread never waits for a decode.
    void SetResult(int index, ISmartInfo* info);
    // The scene picture of a packet fitted into 240 x 120, decoded at the reduced size.
    static QImage Thumbnail(CPacket* scene);
    // Where the card gets its pictures (the list panel shares decoded pictures between cards).
    void SetThumbnailer(std::function<QImage(CPacket*)> fn) { m_thumbnailer = std::move(fn); }
    // The serial of the result the card's copy was made from (0 none).
    uint64_t SourceSerial() const { return m_source.load(); }
    void SetSourceSerial(uint64_t s) { m_source = s; }
    // The card's record, owned by the card; valid until the next SetResult. UI thread.
    ISmartInfo* GetInfo() const;
    int GetIndex() const { return m_index; }

    QLabel* ImageLabel() const { return m_imgLbl; }
    QLabel* AddrLabel() const;
    QLabel* TimeLabel() const;
    QLabel* ObjLabel() const;
    QPushButton* DetailButton() const { return m_detailBtn; }

    // The capture time and scene picture of a face, human or vehicle result; false for others.
    static bool TimeAndScene(const ISmartInfo* info, QString* time, CPacket** scene);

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
    std::function<QImage(CPacket*)> m_thumbnailer;
    std::atomic<uint64_t> m_source{0};

    QLabel* m_imgLbl;
    autoFitLabel *m_addrLbl, *m_timeLbl, *m_objLbl;
    QPushButton* m_detailBtn;
};
