#pragma once

// The comparison column of the face page: rows of a captured face beside the library face it
// matched, with the similarity, channel, time, name and face list. The comparison thread gives
// the rows their records from its worker (GetRow, SetInfo); each row decodes there into images
// and hands them to the UI thread in an event, where they become pixmaps.

#include <KelBase/CKelMutex.h>

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class IFaceCompareInfo;
class QLabel;

class FaceCompareView : public QWidget
{
    Q_OBJECT
public:
    FaceCompareView(QWidget* parent, int half, int width);

    // Worker thread: copies the record into an event for the UI thread. Null does nothing.
    void SetInfo(IFaceCompareInfo* info);

    QLabel* SimilarityLabel() const { return m_sim; }
    QLabel* NameLabel() const { return m_name; }
    QLabel* ListLabel() const { return m_list; }
    QLabel* TimeLabel() const { return m_time; }
    QLabel* ChannelLabel() const { return m_channel; }
    QLabel* SnapshotLabel() const { return m_snap; }

    // "%.1f%%" of tenths of a percent (876 gives "87.6%").
    static QString SimilarityText(unsigned tenths);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void LayoutParts(int half, int width);
    void SetElidedText(QLabel* label, const QString& text);

    QLabel *m_snap = nullptr, *m_library = nullptr, *m_sim = nullptr;
    QLabel *m_channel = nullptr, *m_time = nullptr, *m_name = nullptr, *m_list = nullptr;
    // Label sizes fixed at construction, read by the worker without touching the widgets.
    QSize m_snapSize, m_librarySize;
    int m_eventType;
};

class FaceComparePanel : public QWidget
{
    Q_OBJECT
public:
    explicit FaceComparePanel(QWidget* parent = nullptr);
    ~FaceComparePanel() override;

    int SetPanelWidth(int width);
    // Rows for a screen of extent pixels (0: the desktop's height); returns the count.
    int EnsureRows(int extent = 0);
    void Arrange();
    FaceCompareView* GetRow(unsigned index);
    int RowCount();
    int RowHeight() const { return m_rowHeight; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QList<FaceCompareView*> m_rows;
    int m_width = 0;
    int m_rowHeight = 1;
    CKelMutex m_mutex;
};
