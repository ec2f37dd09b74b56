#pragma once

// The pop-up of a plate record page's export: pictures, details (CSV) or both.

#include <QWidget>

class QCheckBox;
class QPushButton;

class LprExportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LprExportWidget(QWidget* parent = nullptr);
    QCheckBox* PictureBox() const { return m_picture; }
    QCheckBox* DetailBox() const { return m_detail; }

signals:
    void sigExportMode(bool pic, bool detail);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QCheckBox* m_picture = nullptr;
    QCheckBox* m_detail = nullptr;
};
