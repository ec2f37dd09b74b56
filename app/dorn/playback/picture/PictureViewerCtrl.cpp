#include "PictureViewerCtrl.h"

#include "UxPagePlayback.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

PbControlPanel::PbControlPanel(UxPagePlayback* shell, QWidget* parent) : INFRA::VMSPermWidget(parent), m_shell(shell) {}

void PbControlPanel::SetCtrlState(int bits, bool on)
{
    if (on)
        m_state |= bits;
    else
        m_state &= ~bits;
}

PictureViewerCtrl::PictureViewerCtrl(UxPagePlayback* shell, QWidget* parent) : PbControlPanel(shell, parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("picviewerctrl"));
    resize(702, 56);
    auto make = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(36, 36);
        b->setMaximumSize(36, 36);
        return b;
    };
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->addLayout(row);
    row->addWidget(make("tbclr"));
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (const char* n : {"tbprior", "tbplay", "tbpause", "tbnext"})
        row->addWidget(make(n));
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget"));
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setObjectName(QStringLiteral("horizontalLayout"));
    rightRow->setSpacing(0);
    rightRow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(right);
    for (const char* n : {"tbgrid", "tbdwonlist", "tbfullscr", "tbsettings"}) {
        QToolButton* b = make(n);
        b->setParent(right);
        rightRow->addWidget(b);
    }
    // The bar's pictures (a style sheet may give others by object name).
    const std::pair<const char*, const char*> icons[] = {
        {"tbclr", ":res/default/image/playback/closeall.png"},     {"tbprior", ":res/default/image/playback/prev.png"},
        {"tbplay", ":res/default/image/playback/play.png"},        {"tbpause", ":res/default/image/playback/pause.png"},
        {"tbnext", ":res/default/image/playback/next.png"},        {"tbgrid", ":res/default/image/playback/selectview.png"},
        {"tbdwonlist", ":res/default/image/playback/download.png"}, {"tbfullscr", ":res/default/image/playback/fullscreen.png"},
        {"tbsettings", ":res/default/image/playback/setting.png"}};
    for (const auto& i : icons) {
        QToolButton* b = Button(i.first);
        b->setIcon(QIcon(QLatin1String(i.second)));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
    }
    setFixedHeight(64);
    for (const char* n : {"tbclr", "tbfullscr", "tbgrid", "tbnext", "tbprior"})
        Button(n)->setCursor(Qt::PointingHandCursor);
    // The layout button stays: it is how the operator gives the slide show more cells.
    for (const char* n : {"tbsettings", "tbpause"})
        Button(n)->hide();
    connect(Button("tbclr"), &QToolButton::clicked, this, &PbControlPanel::SigClearScreen);
    connect(Button("tbfullscr"), &QToolButton::clicked, this, &PbControlPanel::SigFullScreen);
    connect(Button("tbgrid"), &QToolButton::clicked, this, &PictureViewerCtrl::OnSelectGridLayout);
    connect(Button("tbnext"), &QToolButton::clicked, this, &PbControlPanel::SigNext);
    connect(Button("tbprior"), &QToolButton::clicked, this, &PbControlPanel::SigPrevious);
    connect(Button("tbsettings"), &QToolButton::clicked, this, &PbControlPanel::SigSettings);
    connect(Button("tbplay"), &QToolButton::clicked, this, &PictureViewerCtrl::OnPlay);
    connect(Button("tbpause"), &QToolButton::clicked, this, &PictureViewerCtrl::OnPause);
    connect(Button("tbdwonlist"), &QToolButton::clicked, this, &PbControlPanel::SigDownList);
}

QToolButton* PictureViewerCtrl::Button(const char* name) const
{
    return findChild<QToolButton*>(QLatin1String(name));
}

void PictureViewerCtrl::SetCtrlState(int bits, bool on)
{
    PbControlPanel::SetCtrlState(bits, on);
    if (m_state & Stopped) {
        Button("tbplay")->show();
        Button("tbpause")->hide();
    } else if (m_state & Playing) {
        Button("tbplay")->hide();
        Button("tbpause")->show();
    }
}

void PictureViewerCtrl::OnPlay()
{
    Button("tbpause")->show();
    Button("tbplay")->hide();
    emit SigPlay();
}

void PictureViewerCtrl::OnPause()
{
    Button("tbpause")->hide();
    Button("tbplay")->show();
    emit SigPause();
}

void PictureViewerCtrl::OnDownList()
{
    emit SigDownList();
}

void PictureViewerCtrl::OnSelectGridLayout()
{
    if (m_shell)
        m_shell->OnSelectPanelLayout(Button("tbgrid")->mapToGlobal(QPoint(0, 0)), 128, true);
}
