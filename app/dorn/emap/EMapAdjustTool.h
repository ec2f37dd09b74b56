#pragma once

#include <QSlider>
#include <QWidget>

class QPushButton;

// A slider that jumps to the value under the pointer on a left press.
class clickedSlider : public QSlider
{
    Q_OBJECT
public:
    explicit clickedSlider(QWidget* parent = nullptr);
    clickedSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Zoom tool bar of the map view: fit, zoom in and zoom out; the hidden slider holds the zoom
// scale x 4 (1..8) and reports each change.
class EMapAdjustTool : public QWidget
{
    Q_OBJECT
public:
    explicit EMapAdjustTool(QWidget* parent = nullptr);

    void setZoomValue(int value);
    int zoomValue() const;
    clickedSlider* slider() const { return m_slider; }
    QPushButton* fitButton() const { return m_fit; }
    QPushButton* zoomInButton() const { return m_in; }
    QPushButton* zoomOutButton() const { return m_out; }

signals:
    void btnClicked(int type);
    void sliderValueChanged(int value);

public slots:
    void btnUpClicked() { emit btnClicked(0); }
    void btnLeftClicked() { emit btnClicked(1); }
    void btnFitClicked() { emit btnClicked(2); }
    void btnRightClicked() { emit btnClicked(3); }
    void btnDownClicked() { emit btnClicked(4); }
    void btnAddClicked();
    void btnReduceClicked();

private:
    QPushButton* m_fit;
    QPushButton* m_in;
    QPushButton* m_out;
    clickedSlider* m_slider;
};
