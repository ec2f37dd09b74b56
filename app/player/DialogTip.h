#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QPushButton;

// The player's modal message box: a title bar, a message, optional file-path and saving-path
// rows (the saving path can be shown in the file manager) and OK / Cancel. With autoClose it can
// close itself after a while (StartAutoClose), with the result of Cancel.
class DialogTip : public QDialog
{
    Q_OBJECT
public:
    DialogTip(const QString& title, const QString& text, QWidget* parent = nullptr, bool autoClose = false,
              bool showPaths = false);

    void SetFilePaths(const QString& filePath, const QString& savingPath);
    void StartAutoClose(int ms);
    int TimerId() const { return m_timerId; }

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnClose_clicked();
    void on_btnOpen_clicked();

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_autoClose;
    QString m_title, m_text;
    bool m_showPaths;
    QString m_filePath, m_savingPath;
    int m_timerId = 0;
    QWidget* m_widgetTittle;
    QLabel* m_labelTittle;
    QPushButton* m_btnClose;
    QLabel* m_labelTip;
    QWidget* m_widgetFileInfo;
    QLabel* m_labelFilePath;
    QLabel* m_labelFilePathInfo;
    QLabel* m_labelPath;
    QLabel* m_labelPathInfo;
    QPushButton* m_btnOpen;
    QDialogButtonBox* m_buttonBox;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
