#pragma once

// The stitching distance bar laid over the bottom edge of a live cell while image stitching is
// on: the distance slider (1 to 200 m) and a close button. The page places the slider at the
// device's distance through sigStitchingDistance2value (silently) and writes what the operator
// chooses, which comes as sigStitchingDistanceChanged.

#include <QWidget>

#include <memory>

class customslider;
class QHBoxLayout;
class QToolButton;

struct Ui_StitchingWidget
{
    QHBoxLayout* horizontalLayout = nullptr;
    customslider* horizontalSlider = nullptr;
    QToolButton* btn_close = nullptr;
    void setupUi(QWidget* widget);
};

class StitchingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit StitchingWidget(QWidget* parent = nullptr);
    ~StitchingWidget() override;

    customslider* Slider() const { return m_ui->horizontalSlider; }
    QToolButton* CloseButton() const { return m_ui->btn_close; }
    // Lays the bar over the bottom edge of cell (re-parented to it) and shows it.
    void PlaceOn(QWidget* cell);

signals:
    void sigStitchingDistanceChanged(double nStitchingDistance);
    void sigStitchingDistance2value(int nValue);

public slots:
    void on_btn_close_clicked();
    void on_horizontalSlider_sliderReleased(double value);

private:
    std::unique_ptr<Ui_StitchingWidget> m_ui;
};
