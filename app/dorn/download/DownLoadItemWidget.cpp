/*
 * Shows one download task as a row and reports the operator's clicks as signals, without calling
 * the engine itself. The owner stores the ids and texts that identify the task and then feeds in
 * state, error code and progress. The state decides which buttons are visible, and together with
 * the error code it decides what the status text says. For that reason the state and the code have
 * to be set before SetProgressInfo is called.
 */
#include "download/DownLoadItemWidget.h"

#include "ui_DownLoadItemWidget.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

#include <cstring>

namespace {

// Copies at most 511 characters and always ends the field with a zero; longer text is cut. A null
// pointer leaves the old content in place.
void CopyText(char (&field)[512], const char* text)
{
    if (!text)
        return;
    std::strncpy(field, text, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

QString Fixed2(float value)
{
    return QString::asprintf("%.2f", double(value));
}

} // namespace

DownLoadItemWidget::DownLoadItemWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DownLoadItemWidget)
    , m_menu(new QMenu)
{
    ui->setupUi(this);
    ui->progressBar_downloadProgress->setValue(0);
    ui->pushButton_cancel->setToolTip(tr("K3516_StopDownload"));
    ui->pushButton_deltask->setToolTip(tr("K0008_Delete"));
    ui->m_btnPlay->setToolTip(tr("K3533_Play"));
    ui->m_btnDownloadRetry->setToolTip(tr("K8617_ReDownload"));
    for (QWidget* w : {static_cast<QWidget*>(ui->pushButton_cancel), static_cast<QWidget*>(ui->pushButton_deltask),
                       static_cast<QWidget*>(ui->m_btnPlay), static_cast<QWidget*>(ui->m_btnDownloadRetry)})
        w->setToolTipDuration(10000);
    ui->m_btnShowFile->setFullText(tr("K3558_ShowInFolder"));

    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &DownLoadItemWidget::signal_stopDown);
    connect(ui->pushButton_deltask, &QPushButton::clicked, this, &DownLoadItemWidget::signal_delTask);
    connect(ui->m_btnShowFile, &QPushButton::clicked, this, &DownLoadItemWidget::signal_showFile);
    connect(ui->m_btnPlay, &QToolButton::clicked, this, &DownLoadItemWidget::signal_playfile);
    connect(ui->m_btnOrderUp, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderUp);
    connect(ui->m_btnOrderDown, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderDown);
    connect(ui->m_btnDownloadRetry, &QToolButton::clicked, this, &DownLoadItemWidget::signal_downloadretry);

    m_actionQuickTop = m_menu->addAction(tr("K5326_QuickTop"));
    m_actionQuickTop->setData(QStringLiteral("quicktop"));
    m_actionClearAll = m_menu->addAction(tr("K6498_ClearAll"));
    m_actionClearAll->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadItemWidget::OnMenuTriggered);
    // Brings the buttons into line with a waiting task, so the row is consistent before its owner
    // sets anything.
    SetState(Waiting);
}

DownLoadItemWidget::~DownLoadItemWidget()
{
    disconnect(ui->pushButton_cancel, nullptr, this, nullptr);
    disconnect(ui->pushButton_deltask, nullptr, this, nullptr);
    delete m_menu; // owns its two actions
    delete ui;
}

void DownLoadItemWidget::SetDst(const char* dst) { CopyText(m_dst, dst); }
void DownLoadItemWidget::SetKey(const char* key) { CopyText(m_key, key); }
void DownLoadItemWidget::SetTaskName(const char* name) { CopyText(m_taskName, name); }

void DownLoadItemWidget::SetTitle(const QString& title)
{
    ui->label_downItemName->setText(title);
}

void DownLoadItemWidget::SetProgress(int percent)
{
    ui->progressBar_downloadProgress->setValue(percent);
}

void DownLoadItemWidget::SetOrderVisible(bool visible)
{
    ui->m_btnOrderUp->setVisible(visible);
    ui->m_btnOrderDown->setVisible(visible);
}

// A value outside Waiting to Failed is stored but leaves the buttons as they are. Cancel serves
// running and failed rows, delete serves waiting and finished ones, so exactly one of the two is
// meant for each state.
void DownLoadItemWidget::SetState(int state)
{
    m_state = state;
    if (state < Waiting || state > Failed)
        return;
    ui->pushButton_cancel->setVisible(state == Downloading || state == Failed);
    ui->pushButton_deltask->setVisible(state == Waiting || state == Finished);
    ui->m_btnPlay->setVisible(state == Finished);
    ui->m_btnShowFile->setVisible(state == Finished);
    ui->label_speed->setVisible(state != Finished);
    ui->m_btnDownloadRetry->setVisible(state == Failed);
    // Play has just been made visible, but whether it can be used depends on the packed and
    // encrypted marks.
    if (state == Finished)
        UpdatePlayButton();
}

void DownLoadItemWidget::UpdatePlayButton()
{
    // A sealed batch member or a packed file is not a plain recording the player can open.
    const bool playable = !m_packed && !m_encryptMember;
    ui->m_btnPlay->setVisible(true);
    ui->m_btnPlay->setEnabled(playable);
    ui->m_btnPlay->setToolTip(playable ? tr("K3533_Play") : tr("K11959_EncryptRecording_CannotPlay"));
}

// The two marks exclude each other: setting one clears the other, while passing false clears only
// its own. The button is refreshed only on a finished row, because UpdatePlayButton makes it
// visible.
void DownLoadItemWidget::SetPacked(bool packed)
{
    m_packed = packed;
    if (packed)
        m_encryptMember = false;
    if (m_state == Finished)
        UpdatePlayButton();
}

void DownLoadItemWidget::SetEncryptMember(bool member)
{
    m_encryptMember = member;
    if (member)
        m_packed = false;
    if (m_state == Finished)
        UpdatePlayButton();
}

// Takes bits per second and, above 8, shows bytes: 8388608 is 8 * 1024 * 1024 and 8192 is 8 *
// 1024. So 16777216 gives "2.00Mb/s" and 12288 gives "1.50Kb/s". The limits are exclusive, so
// exactly 8192 still reads "1024.00B/s".
QString DownLoadItemWidget::SpeedText(uint32_t r)
{
    if (r > 8388608u)
        return QStringLiteral("%1Mb/s").arg(Fixed2(float(r) / 8388608.0f));
    if (r > 8192u)
        return QStringLiteral("%1Kb/s").arg(Fixed2(float(r) / 8192.0f));
    if (r > 8u)
        return QStringLiteral("%1B/s").arg(Fixed2(float(r) / 8.0f));
    return QStringLiteral("%1b/s").arg(Fixed2(float(r)));
}

// Takes bytes in steps of 1024, again with exclusive limits: 1536 gives "1.50Kb", while 1024 stays
// "1024.00B".
QString DownLoadItemWidget::SizeText(uint64_t n)
{
    if (n > 1048576u)
        return QStringLiteral("%1Mb").arg(Fixed2(float(n) / 1048576.0f));
    if (n > 1024u)
        return QStringLiteral("%1Kb").arg(Fixed2(float(n) / 1024.0f));
    return QStringLiteral("%1B").arg(Fixed2(float(n)));
}

// Shows one whole unit, rounded down, with separate words for one and for several. 7199 seconds is
// 1 hour, 3600 is 60 minutes, 119 is 1 minute and 60 is 60 seconds. Both 0 and 1 take the singular
// word.
QString DownLoadItemWidget::TimeLeftText(uint64_t s)
{
    const char* key;
    uint64_t number;
    if (s >= 7200) {
        number = s / 3600;
        key = "K3584_Hours";
    } else if (s > 3600) {
        number = s / 3600;
        key = "K3552_Hour";
    } else if (s >= 120) {
        number = s / 60;
        key = "K3583_Minutes";
    } else if (s > 60) {
        number = s / 60;
        key = "K3553_Minute";
    } else if (s > 1) {
        number = s;
        key = "K3582_Seconds";
    } else {
        number = s;
        key = "K3554_Second";
    }
    return QStringLiteral("%1 ").arg(number) + tr(key);
}

// The number is always part of the text, so a code without its own wording can still be told
// apart.
QString DownLoadItemWidget::FailureText(int code)
{
    const char* key = code == -46 ? "K8687_ShareNoPeriod"
                      : code == -45 ? "K8686_ShareNoPermission"
                      : code == -22 ? "K3783_DiskFull"
                      : code == -2 ? "K8689_ConnectTimeout"
                                   : "K3564_Unknown";
    return QStringLiteral("%1, %2").arg(code).arg(tr(key));
}

void DownLoadItemWidget::SetProgressInfo(uint32_t bitrate, uint64_t downloaded, uint64_t total, uint64_t secondsLeft)
{
    QString text;
    // A waiting row adds the failure behind the waiting text, so a task moved back after an error
    // still says why.
    if (m_state == Waiting) {
        text = tr("K3557_Waiting");
        if (m_errorCode != 0)
            text += QLatin1Char(' ') + FailureText(m_errorCode);
    } else if (m_state == Finished) {
        // A finished row only gets its bar filled; SetState has already hidden the text label.
        ui->progressBar_downloadProgress->setValue(100);
        return;
    } else if (m_errorCode != 0) {
        // While a code is set it replaces the figures, until the owner clears it with
        // SetErrorCode(0).
        text = FailureText(m_errorCode);
    } else if (bitrate != 4294967295u) {
        text = (QStringLiteral("%1 - %2,") + tr("K3556_TotalFileSize") + QStringLiteral(" %3,") + tr("K3555_FileSizeLeft")
                + QStringLiteral(" %4"))
                   .arg(SpeedText(bitrate), SizeText(downloaded), SizeText(total), TimeLeftText(secondsLeft));
    }
    ui->label_speed->setText(text);
}

// Handling the event here opens the row's own menu, which adds the quick-top entry, in place of
// the dialog's.
void DownLoadItemWidget::contextMenuEvent(QContextMenuEvent*)
{
    m_menu->popup(QCursor::pos());
}

void DownLoadItemWidget::OnMenuTriggered(QAction* action)
{
    // A null action yields an empty string, which matches neither entry, so no signal is sent.
    const QString data = action ? action->data().toString() : QString();
    if (data == QLatin1String("quicktop"))
        emit signal_quicktop();
    else if (data == QLatin1String("clear"))
        emit signal_clear();
}
