#pragma once

// The details dialog of one smart-detection result: its scene picture (saved as a PNG or shown
// full screen), a video tab, and an information column with the channel, the capture time and
// the kind, with buttons for the previous and next result of the list. The dialog keeps its own
// copy of the result; the list panel shows it again for every result.

#include <SightInfra/FrameLessDialog.h>

#include <KelBase/CKelTime.h>

#include <QWidget>

#include <functional>
#include <memory>

class ISmartInfo;
class InstantPlaybackBar;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class autoFitLabel;

class PictureViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& pixmap);
    QLabel* Label() const { return m_label; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* m_label;
};

class RealtimeResultDetails : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit RealtimeResultDetails(QWidget* parent = nullptr);
    ~RealtimeResultDetails() override;

    void SetResult(int index, ISmartInfo* info);
    int GetIndex() const { return m_index; }
    ISmartInfo* GetResult() const { return m_result; }
    // Capture time minus 20 s, empty before a timed result.
    const CKelTime& GetSeekStart() const { return m_seekStart; }

    QTabWidget* Tabs() const { return m_tabs; }
    QLabel* ImageLabel() const { return m_imgLbl; }
    QLabel* ChannelValue() const;
    QLabel* TimeValue() const;
    QLabel* ObjectValue() const;
    PictureViewer* Viewer() const { return m_viewer; }

    // Where OnDownImage asks for its folder; tests give their own.
    std::function<QString(QWidget*)> folderChooser;

signals:
    void signalShowDetails(int index);

public slots:
    void OnShowPrev();
    void OnShowNext();
    void OnDownImage();
    void OnFullImage();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildForm(QWidget* main);

    ISmartInfo* m_result = nullptr;
    PictureViewer* m_viewer = nullptr;
    CKelTime m_seekStart;
    int m_index = -1;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_imgLbl = nullptr;
    autoFitLabel *m_chnVal = nullptr, *m_timeVal = nullptr, *m_objVal = nullptr;
    QLabel* m_timeLbl2 = nullptr;
    QLabel* m_rateLbl = nullptr;
    InstantPlaybackBar* m_bar = nullptr;
    QPushButton *m_prevBtn = nullptr, *m_nextBtn = nullptr, *m_cancelBtn = nullptr;
    QToolButton *m_downBtn1 = nullptr, *m_fullBtn1 = nullptr;
};
