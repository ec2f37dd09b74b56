/*
 * Shows a small bar with a distance slider and a close button at the bottom of a cell. Slider
 * changes leave as sigStitchingDistanceChanged, and a value emitted through
 * sigStitchingDistance2value travels the other way, into the slider. PlaceOn moves the one bar
 * from cell to cell.
 */
#include "StitchingWidget.h"
#include "customslider.h"

#include <QHBoxLayout>
#include <QToolButton>

void Ui_StitchingWidget::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("Widget"));
    widget->resize(400, 42);
    widget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    widget->setMinimumSize(400, 30);
    widget->setWindowTitle(QStringLiteral("Widget"));
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(3, 5, 3, 0);
    horizontalSlider = new customslider(widget);
    horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    horizontalSlider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalSlider->setMinimumSize(200, 30);
    horizontalSlider->setOrientation(Qt::Horizontal);
    horizontalLayout->addWidget(horizontalSlider, 10);
    btn_close = new QToolButton(widget);
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btn_close->setMinimumSize(20, 20);
    btn_close->setText(QString());
    horizontalLayout->addWidget(btn_close);
    // Connects by object name, so btn_close reaches on_btn_close_clicked. The names must be set
    // before this call, and renaming a widget or its slot breaks the link.
    QMetaObject::connectSlotsByName(widget);
}

StitchingWidget::StitchingWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui_StitchingWidget)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::SubWindow);
    setAttribute(Qt::WA_StyledBackground, true);
    connect(m_ui->horizontalSlider, &customslider::realValueChanged, this, &StitchingWidget::sigStitchingDistanceChanged);
    connect(this, &StitchingWidget::sigStitchingDistance2value, m_ui->horizontalSlider,
            [this](int value) { m_ui->horizontalSlider->SetRealValue(value); });
}

StitchingWidget::~StitchingWidget() = default;

void StitchingWidget::PlaceOn(QWidget* cell)
{
    if (!cell)
        return;
    if (parentWidget() != cell) {
        setParent(cell);
        // setParent clears the window type flags and hides the widget, which is why the flags are
        // set again here and show follows below.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::SubWindow);
    }
    const QRect r = cell->rect();
    // Centred, one pixel above the bottom edge: a 400x42 bar in a 640x480 cell lands at x = 320 -
    // 200 = 120 and y = 480 - 42 - 1 = 437.
    move((r.width() + r.x()) / 2 - width() / 2, r.y() + r.height() - height() - 1);
    show();
    raise();
}

void StitchingWidget::on_btn_close_clicked()
{
    close();
}

void StitchingWidget::on_horizontalSlider_sliderReleased(double value)
{
    emit sigStitchingDistanceChanged(value);
}
