/*
 * Shows a message and ends with accept for OK or reject for Cancel, the close button and the
 * timeout. The constructor builds all the widgets, including the path rows, and hides the group of
 * rows when they are not wanted. SetFilePaths then fills the rows, and StartAutoClose starts the
 * countdown, which the constructor does not do by itself. The title bar is an ordinary child
 * widget, so eventFilter moves the window from its mouse events.
 */
#include "DialogTip.h"

#include "PlayerConfig.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

DialogTip::DialogTip(const QString& title, const QString& text, QWidget* parent, bool autoClose, bool showPaths)
    : QDialog(parent), m_autoClose(autoClose), m_title(title), m_text(text), m_showPaths(showPaths)
{
    setObjectName(QStringLiteral("DialogTip"));
    setModal(true);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(410, 182);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    m_widgetTittle = new QWidget(this);
    m_widgetTittle->setObjectName(QStringLiteral("widgetTittle"));
    m_widgetTittle->setFixedHeight(30);
    // Sends the bar's mouse events through eventFilter, without which the frameless window could
    // not be dragged by it.
    m_widgetTittle->installEventFilter(this);
    auto* bar = new QHBoxLayout(m_widgetTittle);
    bar->setContentsMargins(10, 0, 5, 0);
    m_labelTittle = new QLabel(title, m_widgetTittle);
    m_labelTittle->setObjectName(QStringLiteral("labelTittle"));
    m_btnClose = new QPushButton(QStringLiteral("X"), m_widgetTittle);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(20, 20);
    m_btnClose->setFlat(true);
    bar->addWidget(m_labelTittle, 1);
    bar->addWidget(m_btnClose);
    root->addWidget(m_widgetTittle);

    m_labelTip = new QLabel(text, this);
    m_labelTip->setObjectName(QStringLiteral("labelTip"));
    m_labelTip->setMinimumHeight(22);
    m_labelTip->setWordWrap(true);
    m_labelTip->setContentsMargins(15, 0, 15, 0);
    root->addWidget(m_labelTip);

    m_widgetFileInfo = new QWidget(this);
    m_widgetFileInfo->setObjectName(QStringLiteral("widgetFileInfo"));
    auto* grid = new QGridLayout(m_widgetFileInfo);
    grid->setContentsMargins(15, 0, 15, 0);
    m_labelFilePath = new QLabel(m_widgetFileInfo);
    m_labelFilePath->setObjectName(QStringLiteral("labelFilePath"));
    // Captions get up to 130 pixels: the stand-in fonts of this platform run wider.
    m_labelFilePath->setMinimumWidth(100);
    m_labelFilePath->setMaximumWidth(130);
    m_labelFilePathInfo = new QLabel(m_widgetFileInfo);
    m_labelFilePathInfo->setObjectName(QStringLiteral("labelFilePathInfo"));
    m_labelFilePathInfo->setMinimumWidth(200);
    m_labelPath = new QLabel(m_widgetFileInfo);
    m_labelPath->setObjectName(QStringLiteral("labelPath"));
    m_labelPath->setMinimumWidth(100);
    m_labelPath->setMaximumWidth(130);
    m_labelPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_labelPathInfo = new QLabel(m_widgetFileInfo);
    m_labelPathInfo->setObjectName(QStringLiteral("labelPathInfo"));
    m_labelPathInfo->setMinimumWidth(200);
    m_labelPathInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_btnOpen = new QPushButton(QStringLiteral("..."), m_widgetFileInfo);
    m_btnOpen->setObjectName(QStringLiteral("btnOpen"));
    m_btnOpen->setFixedSize(20, 20);
    m_btnOpen->setFlat(true);
    grid->addWidget(m_labelFilePath, 0, 0);
    grid->addWidget(m_labelFilePathInfo, 0, 1, 1, 2);
    grid->addWidget(m_labelPath, 1, 0);
    grid->addWidget(m_labelPathInfo, 1, 1);
    grid->addWidget(m_btnOpen, 1, 2);
    root->addWidget(m_widgetFileInfo);
    // The rows are created in either case, so SetFilePaths can use their pointers without a check.
    // When the group is hidden its children stay invisible, even if paths are set later.
    if (!showPaths) {
        m_widgetFileInfo->hide();
    } else {
        m_labelFilePath->setText(tr("file_path"));
        m_labelPath->setText(tr("saving_path"));
    }
    root->addStretch();

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->setContentsMargins(0, 0, 15, 0);
    root->addWidget(m_buttonBox);

    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &DialogTip::on_buttonBox_clicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_btnClose, &QPushButton::clicked, this, &DialogTip::on_btnClose_clicked);
    connect(m_btnOpen, &QPushButton::clicked, this, &DialogTip::on_btnOpen_clicked);
}

// Each path is handled on its own: an empty one hides its row, and an empty saving path also hides
// the open button. Nothing here shows a hidden row again, and an empty argument leaves the stored
// path as it was.
void DialogTip::SetFilePaths(const QString& filePath, const QString& savingPath)
{
    auto fill = [](QLabel* label, const QString& path) {
        QString shown = path;
        // Shortens a copy to fit the label's width at the time of the call; the tooltip and the
        // stored member keep the whole path. qMax guards the conversion to unsigned against a
        // negative width.
        CPlayerConfig::ElideText(shown, unsigned(qMax(0, label->width())), 5, 10);
        label->setText(shown);
        label->setToolTip(path);
        label->setToolTipDuration(10000);
    };
    if (!filePath.isEmpty()) {
        m_filePath = filePath;
        fill(m_labelFilePathInfo, filePath);
    } else {
        m_labelFilePath->hide();
        m_labelFilePathInfo->hide();
    }
    if (!savingPath.isEmpty()) {
        m_savingPath = savingPath;
        fill(m_labelPathInfo, savingPath);
    } else {
        m_labelPath->hide();
        m_labelPathInfo->hide();
        m_btnOpen->hide();
    }
}

// Does nothing unless the dialog was built with autoClose, and TimerId() then stays 0. The coarse
// timer may be about 5 percent off, so 5000 ms can end some 250 ms early or late.
void DialogTip::StartAutoClose(int ms)
{
    if (m_autoClose)
        m_timerId = startTimer(ms, Qt::CoarseTimer);
}

void DialogTip::timerEvent(QTimerEvent* event)
{
    // Zero in m_timerId means that no countdown is running; events of other timers are ignored.
    if (m_timerId && event->timerId() == m_timerId) {
        // QObject timers repeat, so this one is stopped and its id cleared before the dialog is
        // rejected, making it fire once.
        killTimer(m_timerId);
        m_timerId = 0;
        reject();
    }
}

void DialogTip::on_buttonBox_clicked(QAbstractButton* button)
{
    // Whatever is not the standard OK button counts as Cancel.
    if (m_buttonBox->standardButton(button) == QDialogButtonBox::Ok)
        accept();
    else
        reject();
}

void DialogTip::on_btnClose_clicked()
{
    reject();
}

void DialogTip::on_btnOpen_clicked()
{
    // Uses the stored full path, since the label may hold a shortened one; without a saving path
    // the click has no effect.
    if (!m_savingPath.isEmpty())
        CPlayerConfig::ShowInExplorer(m_savingPath);
}

// Watches the title bar without consuming anything: each event goes on to the base class, so the
// bar still gets its normal handling.
bool DialogTip::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease;
    if (watched == m_widgetTittle && mouse) {
        auto* m = static_cast<QMouseEvent*>(event);
        // A drag starts with the left button only, and the flag keeps moves without such a press
        // from shifting the window.
        if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            m_dragging = true;
            // Remembers where inside the window the cursor took hold, so the window does not jump
            // to the cursor. Pressing at (500, 300) with the window at (450, 290) gives the offset
            // (50, 10); moving to (520, 330) then puts the window at (470, 320).
            m_dragOffset = m->globalPos() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            move(m->globalPos() - m_dragOffset);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The release of any button ends the drag.
            m_dragging = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}
