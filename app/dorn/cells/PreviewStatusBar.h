#pragma once

// The top strip of a live cell: the recording clock and a close button that stops the cell's
// stream. The cell shows it on hover and keeps it up while it records locally.

#include <QWidget>

class QToolButton;
class PreviewActionCtrl;
class RecordDisplay;

class PreviewStatusBar : public QWidget
{
    Q_OBJECT
public:
    PreviewStatusBar(PreviewActionCtrl* ctrl, QWidget* cell);
    ~PreviewStatusBar() override;

    void SetRecording(bool on);
    bool IsRecording() const { return recording; }
    void ShowCloseButton(bool show);
    void StopRecordDisplay();
    QToolButton* CloseButton() const { return closeButton; }
    RecordDisplay* GetRecordDisplay() const { return recordDisplay; }

public slots:
    void OnActionCtrl(int act);
    void OnCloseClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitUi();

    PreviewActionCtrl* ctrl;
    bool recording = false;
    QToolButton* closeButton = nullptr;
    RecordDisplay* recordDisplay = nullptr;
};
