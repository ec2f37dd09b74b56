/*
 * Builds a fixed-size form with a name field, an empty resolution list and an OK and Cancel row,
 * all in the constructor. No member keeps the widgets, so code outside the constructor has to find
 * them by object name.
 */
#include "videowall/EditOutputDecoder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

EditOutputDecoder::EditOutputDecoder(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    // Hides the inherited tr within the constructor and looks texts up under the context
    // "EditOutputDecoder", which translation files must use for these strings.
    auto tr = [](const char* text) { return QCoreApplication::translate("EditOutputDecoder", text); };
    // The controls are children of the dialog's main widget, not of the dialog itself, and are
    // destroyed with it.
    QWidget* main = GetMainWidget();
    main->setFixedSize(300, 200);
    setWindowTitle(QStringLiteral("EditOutputDecoder"));
    auto* vertical = new QVBoxLayout(main);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(10, 10, 10, 10);
    auto* decoderLbl = new QLabel(tr("Decoder Output Name"), main);
    decoderLbl->setObjectName(QStringLiteral("decoderLbl"));
    auto* decoderEdt = new QLineEdit(main);
    decoderEdt->setObjectName(QStringLiteral("decoderEdt"));
    auto* resolutionLbl = new QLabel(tr("Resolution Settings"), main);
    resolutionLbl->setObjectName(QStringLiteral("resolutionLbl"));
    auto* resolutionCbx = new QComboBox(main);
    resolutionCbx->setObjectName(QStringLiteral("resolutionCbx"));
    resolutionCbx->setMinimumHeight(30);
    vertical->addWidget(decoderLbl);
    vertical->addWidget(decoderEdt);
    vertical->addWidget(resolutionLbl);
    vertical->addWidget(resolutionCbx);
    // Created without a parent; addLayout at the end hands it to the vertical layout, which then
    // owns it.
    auto* horizontal = new QHBoxLayout;
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal->setSpacing(10);
    horizontal->setContentsMargins(0, 10, 0, 0);
    // The expanding spacer takes the spare width and pushes both buttons to the right.
    horizontal->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* confirBtn = new QPushButton(tr("OK"), main);
    confirBtn->setObjectName(QStringLiteral("confirBtn"));
    confirBtn->setMinimumHeight(30);
    auto* cancelBtn = new QPushButton(tr("Cancel"), main);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setMinimumHeight(30);
    horizontal->addWidget(confirBtn);
    horizontal->addWidget(cancelBtn);
    vertical->addLayout(horizontal);
}
