#include "emap/EMapControl.h"

#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

EMapControl::EMapControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EMapControlClass"));
    setWindowTitle(QCoreApplication::translate("EMapControlClass", "EMapControl"));
    resize(160, 40);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget"));
    box->setMaximumSize(200, 40);
    outer->addWidget(box);
    auto* inner = new QHBoxLayout(box);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(20);
    inner->setContentsMargins(8, 0, 8, 0);
    auto make = [&](const char* name, const QString& tip) {
        auto* b = new QPushButton(box);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        b->setMaximumSize(25, 25);
        b->setMinimumSize(25, 25);
        b->setToolTip(tip);
        inner->addWidget(b);
        return b;
    };
    m_draw = make("drawBtn", tr("K9366_Popup_DeviceSelection"));
    m_menu = make("menuBtn", tr("ugm_authdisp.OutputConfig"));
    // The skin's pictures; a style sheet may give others by object name.
    const QString folder = VMSUtility::GetStyleFolder() + QStringLiteral("image/e-map/");
    m_draw->setIcon(QIcon(folder + QStringLiteral("btn_select.png")));
    m_menu->setIcon(QIcon(folder + QStringLiteral("btn_filter.png")));
    m_draw->setIconSize(QSize(21, 21));
    m_menu->setIconSize(QSize(21, 21));
    connect(m_draw, &QPushButton::clicked, this, &EMapControl::onDraw);
    connect(m_menu, &QPushButton::clicked, this, &EMapControl::onMenu);
}

void EMapControl::setDrawChecked(bool checked)
{
    m_draw->setChecked(checked);
    emit onDraw(checked);
}

void EMapControl::setDrawEnabled(bool enabled)
{
    m_draw->setEnabled(enabled);
}
