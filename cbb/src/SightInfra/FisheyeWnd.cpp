#include <SightInfra/FisheyeWnd.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace INFRA {

namespace {

struct ModeButton
{
    unsigned mode;
    int row, column;
    const char* text; // views shown by the mode
};

// Rows: 0 original, 1 ceiling (16-24), 2 wall (32-40), 3 desktop (48-56).
const ModeButton Buttons[] = {
    {0, 0, 0, "1"},
    {16, 1, 0, "1"}, {17, 1, 1, "1+1"}, {18, 1, 2, "1P"}, {19, 1, 3, "4"}, {20, 1, 4, "1+4"}, {22, 1, 5, "1+6"}, {24, 1, 6, "1+8"},
    {32, 2, 0, "1"}, {33, 2, 1, "1P"}, {35, 2, 3, "4"}, {36, 2, 4, "1+4"}, {40, 2, 6, "1+8"},
    {48, 3, 0, "1"}, {49, 3, 1, "1+1"}, {50, 3, 2, "1P"}, {51, 3, 3, "4"}, {52, 3, 4, "1+4"}, {54, 3, 5, "1+6"}, {56, 3, 6, "1+8"},
};

} // namespace

QList<unsigned> FisheyeWnd::Modes()
{
    QList<unsigned> modes;
    for (const ModeButton& b : Buttons)
        modes << b.mode;
    return modes;
}

FisheyeWnd::FisheyeWnd(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const ModeButton& b : Buttons) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(b.text));
        button->setCheckable(true);
        button->setProperty("fisheyeMode", b.mode);
        group->addButton(button);
        grid->addWidget(button, b.row, b.column);
        m_buttons.insert(b.mode, button);
        const unsigned mode = b.mode;
        connect(button, &QToolButton::clicked, this, [this, mode] {
            emit fisheyeSetSig(mode);
            emit menuHideSig();
        });
    }
    setFisheyeModeView(0);
}

FisheyeWnd::~FisheyeWnd() = default;

void FisheyeWnd::setWndFormat(Fomart format)
{
    m_format = format;
    if (format == Popup) {
        setAttribute(Qt::WA_StyledBackground);
        setProperty("uitype", QStringLiteral("fisheyePopup"));
        setAutoFillBackground(true);
    }
    adjustSize();
}

void FisheyeWnd::setFisheyeModeView(int mode)
{
    QAbstractButton* b = m_buttons.value(unsigned(mode), m_buttons.value(0));
    b->setChecked(true);
}

int FisheyeWnd::checkedMode() const
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        if (it.value()->isChecked())
            return int(it.key());
    }
    return 0;
}

void FisheyeWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit menuHideSig();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace INFRA
