#include "smart/anpr/LprExportWidget.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

LprExportWidget::LprExportWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LprExportWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 6, 6);
    column->setSpacing(6);
    m_picture = new QCheckBox(tr("K9272_ANPR_ExportPicture"), this);
    m_picture->setObjectName(QStringLiteral("chkpicture"));
    m_picture->setChecked(true);
    column->addWidget(m_picture);
    m_detail = new QCheckBox(tr("K9273_ANPR_ExportDetails"), this);
    m_detail->setObjectName(QStringLiteral("chkdetail"));
    m_detail->setChecked(true);
    column->addWidget(m_detail);
    column->addStretch(1);
    // Cancel, then Confirm at the right; each as wide as its text needs.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("K0421_Cancel"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    auto* ok = new QPushButton(tr("K0420_Confirm"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    for (QPushButton* b : {cancel, ok}) {
        b->setProperty("uitype", QStringLiteral("LiteButton"));
        b->setFixedHeight(25);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    // 160 x 100, or what the texts need when that is more.
    ensurePolished();
    setFixedSize(sizeHint().expandedTo(QSize(160, 100)));
    connect(ok, &QPushButton::clicked, this, [this] {
        emit sigExportMode(m_picture->isChecked(), m_detail->isChecked());
        hide();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void LprExportWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LprExportWidget::closeEvent(QCloseEvent* event)
{
    m_picture->setChecked(true);
    m_detail->setChecked(true);
    QWidget::closeEvent(event);
}
