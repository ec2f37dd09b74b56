#include "SightInfra/NavigationButton.h"

#include <QAction>
#include <QEvent>

NavigationButton::NavigationButton(QWidget* parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setIconSize(QSize(64, 64));
    setCursor(Qt::PointingHandCursor);
    // The int form carries the id; the bool form of the base stays available to style code.
    connect(this, &QAbstractButton::clicked, this, [this](bool) { emit clicked(m_buttonId); });
}

NavigationButton::~NavigationButton() = default;

void NavigationButton::SetMainText(const QString& text)
{
    m_mainText = text;
    setText(text);
    setToolTip(text);
}

void NavigationButton::SetIconPixmap(const QPixmap& pixmap)
{
    setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

NavigationButtonH::NavigationButtonH(QWidget* parent)
    : NavigationButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(24, 24));
}

NavigationButtonH::~NavigationButtonH() = default;

SubPreviewButton::SubPreviewButton(QWidget* parent)
    : NavigationButton(parent)
{
    m_delete = new QAction(this);
    m_setScreen = new QAction(this);
    m_recall = new QAction(this);
    connect(m_delete, &QAction::triggered, this, &SubPreviewButton::SignalDeletePreview);
    connect(m_setScreen, &QAction::triggered, this, &SubPreviewButton::SignalSetPreviewScreen);
    connect(m_recall, &QAction::triggered, this, &SubPreviewButton::SignalPreviewRecall);
    addAction(m_setScreen);
    addAction(m_recall);
    addAction(m_delete);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    Retranslate();
}

SubPreviewButton::~SubPreviewButton() = default;

void SubPreviewButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    NavigationButton::changeEvent(event);
}

void SubPreviewButton::Retranslate()
{
    m_setScreen->setText(tr("K2601_BindScreen"));
    m_recall->setText(tr("Recall"));
    m_delete->setText(tr("Delete"));
}
