/*
 * Builds the widget tree of the live view in one call: setupUi creates the widgets and layouts and
 * keeps each in a public pointer, null until then. The form gets one row with the side box, a
 * narrow button and the right-hand area, which stacks a stretching view area above a bar of fixed
 * height. The bar holds three button groups, made through the private helpers Tool and Spacer.
 * Qt's parent links own all of it, so there is no destructor.
 */
#pragma once

// The form of the smart live view: side tree column, show/hide button, cell area and tool bar.

#include <SightInfra/ToolBoxWidget.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

// The pointers are borrowed: they dangle once the form is destroyed, so an object of this class
// must not be used after its form.
class Ui_SmartPreviewWidget
{
public:
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QWidget* wallpaper = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout_left = nullptr;
    INFRA::ToolBox* wLeftCtrlBox = nullptr;
    QToolButton* btnShowOrHide = nullptr;
    QWidget* wRightCtrlBox = nullptr;
    QVBoxLayout* panelviewlayout = nullptr;
    QWidget* wGraphicsViewCtrl = nullptr;
    QWidget* wOperationCtrl = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* btnCloseAll = nullptr;
    QToolButton* btnPreviousScreen = nullptr;
    QLabel* labelPage = nullptr;
    QToolButton* btnNextScreen = nullptr;
    QToolButton* btnFaceSnapshot = nullptr;
    QToolButton* btnFaceCompare = nullptr;
    QToolButton* btnSnapshotAll = nullptr;
    QToolButton* btnSelectView = nullptr;
    QToolButton* btnFullScreen = nullptr;

    // Call it once, on a form that has no layout yet: Qt refuses to install a second layout on the
    // same widget.
    void setupUi(QWidget* form)
    {
        form->resize(1186, 776);
        form->setWindowTitle(QStringLiteral("Form"));
        horizontalLayout_7 = new QHBoxLayout(form);
        horizontalLayout_7->setContentsMargins(2, 2, 2, 2);
        wallpaper = new QWidget(form);
        wallpaper->setObjectName(QStringLiteral("wallpaper"));
        horizontalLayout_7->addWidget(wallpaper);
        horizontalLayout = new QHBoxLayout(wallpaper);
        horizontalLayout->setContentsMargins(3, 3, 3, 3);

        // Made without a parent because wallpaper already has its layout; addLayout below hands
        // ownership to horizontalLayout. The nested layouts of the tool bar work the same way.
        verticalLayout_left = new QVBoxLayout;
        verticalLayout_left->setSpacing(0);
        const QMargins m = verticalLayout_left->contentsMargins();
        verticalLayout_left->setContentsMargins(m.left(), 0, 0, 0);
        wLeftCtrlBox = new INFRA::ToolBox(wallpaper);
        wLeftCtrlBox->setObjectName(QStringLiteral("wLeftCtrlBox"));
        // Equal minimum and maximum pin the width, so widening the form widens only the right-hand
        // area.
        wLeftCtrlBox->setMinimumWidth(276);
        wLeftCtrlBox->setMaximumWidth(276);
        wLeftCtrlBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        verticalLayout_left->addWidget(wLeftCtrlBox);
        horizontalLayout->addLayout(verticalLayout_left);

        btnShowOrHide = Tool(wallpaper, "btnShowOrHide");
        btnShowOrHide->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        btnShowOrHide->setMinimumSize(10, 40);
        // Tool has pinned the button to 36 by 36; left in place, that maximum would contradict the
        // minimum height of 40 set above.
        btnShowOrHide->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        btnShowOrHide->setIconSize(QSize(6, 40));
        horizontalLayout->addWidget(btnShowOrHide);

        wRightCtrlBox = new QWidget(wallpaper);
        wRightCtrlBox->setObjectName(QStringLiteral("wRightCtrlBox"));
        wRightCtrlBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Stretch 1 against 0 for the two entries before it sends the spare width here.
        horizontalLayout->addWidget(wRightCtrlBox, 1);
        panelviewlayout = new QVBoxLayout(wRightCtrlBox);
        panelviewlayout->setSpacing(0);
        panelviewlayout->setContentsMargins(0, 0, 0, 0);
        wGraphicsViewCtrl = new QWidget(wRightCtrlBox);
        wGraphicsViewCtrl->setObjectName(QStringLiteral("wGraphicsViewCtrl"));
        wGraphicsViewCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        panelviewlayout->addWidget(wGraphicsViewCtrl);
        wOperationCtrl = new QWidget(wRightCtrlBox);
        wOperationCtrl->setObjectName(QStringLiteral("wOperationCtrl"));
        // Of the 43 pixels, the layout below keeps 6 as its bottom margin, which leaves 37 for
        // buttons that Tool pins to 36.
        wOperationCtrl->setFixedHeight(43);
        wOperationCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panelviewlayout->addWidget(wOperationCtrl);

        horizontalLayout_2 = new QHBoxLayout(wOperationCtrl);
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setContentsMargins(0, 0, 0, 6);
        horizontalLayout_4 = new QHBoxLayout;
        horizontalLayout_4->setSpacing(15);
        btnCloseAll = Tool(wOperationCtrl, "btnCloseAll");
        horizontalLayout_4->addWidget(btnCloseAll);
        horizontalLayout_4->addItem(Spacer());
        // This group and the right-hand one get equal stretch, which keeps the paging group near
        // the middle although one side holds one button and the other five.
        horizontalLayout_2->addLayout(horizontalLayout_4, 1);
        horizontalLayout_2->addItem(Spacer());
        horizontalLayout_5 = new QHBoxLayout;
        btnPreviousScreen = Tool(wOperationCtrl, "btnPreviousScreen", true);
        labelPage = new QLabel(QStringLiteral("1/20"), wOperationCtrl);
        labelPage->setObjectName(QStringLiteral("labelPage"));
        // Keeps the two paging buttons in place while the page text changes within 80 pixels.
        labelPage->setMinimumWidth(80);
        labelPage->setMaximumHeight(36);
        labelPage->setAlignment(Qt::AlignCenter);
        btnNextScreen = Tool(wOperationCtrl, "btnNextScreen", true);
        horizontalLayout_5->addWidget(btnPreviousScreen);
        horizontalLayout_5->addWidget(labelPage);
        horizontalLayout_5->addWidget(btnNextScreen);
        horizontalLayout_2->addLayout(horizontalLayout_5);
        horizontalLayout_2->addItem(Spacer());
        horizontalLayout_3 = new QHBoxLayout;
        horizontalLayout_3->setSpacing(15);
        // The leading spacer pushes the five buttons to the right edge, as the trailing one after
        // btnCloseAll pushes that button to the left.
        horizontalLayout_3->addItem(Spacer());
        btnFaceSnapshot = Tool(wOperationCtrl, "btnFaceSnapshot", true);
        btnFaceCompare = Tool(wOperationCtrl, "btnFaceCompare", true);
        btnSnapshotAll = Tool(wOperationCtrl, "btnSnapshotAll", false, true);
        btnSelectView = Tool(wOperationCtrl, "btnSelectView", false, true);
        btnSelectView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        btnFullScreen = Tool(wOperationCtrl, "btnFullScreen", false, true);
        btnFullScreen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The order of this list is the order on screen. A button created above but left out here
        // would belong to no layout and stay unplaced.
        for (QToolButton* b : {btnFaceSnapshot, btnFaceCompare, btnSnapshotAll, btnSelectView, btnFullScreen})
            horizontalLayout_3->addWidget(b);
        horizontalLayout_2->addLayout(horizontalLayout_3, 1);
    }

private:
    // A checkable button gets the large icon whatever bigIcon says; with neither flag set, as for
    // btnCloseAll, the style's icon size stays.
    static QToolButton* Tool(QWidget* parent, const char* name, bool checkable = false, bool bigIcon = false)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setMinimumSize(36, 36);
        b->setMaximumSize(36, 36);
        b->setCheckable(checkable);
        if (checkable || bigIcon)
            b->setIconSize(QSize(50, 50));
        return b;
    }
    // The layout that receives the item owns it, so each place needs a new one.
    static QSpacerItem* Spacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
};
