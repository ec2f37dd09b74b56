#include "smart/anpr/LprExportWidget.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

LprExportWidget::LprExportWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("LprExportWidget"));
    setFixedSize(160, 100);
    m_picture = new QCheckBox(tr("K9272_ANPR_ExportPicture"), this);
    m_picture->setObjectName(QStringLiteral("chkpicture"));
    m_picture->move(12, 12);
    m_picture->setChecked(true);
    m_detail = new QCheckBox(tr("K9273_ANPR_ExportDetails"), this);
    m_detail->setObjectName(QStringLiteral("chkdetail"));
    m_detail->move(12, 42);
    m_detail->setChecked(true);
    auto* ok = new QPushButton(tr("K0420_Confirm"), this);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setFixedSize(40, 25);
    ok->move(120, 68);
    auto* cancel = new QPushButton(tr("K0421_Cancel"), this);
    cancel->setObjectName(QStringLiteral("btncancel"));
    cancel->setFixedSize(45, 25);
    cancel->move(75, 68);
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
