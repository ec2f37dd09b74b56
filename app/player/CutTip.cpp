/*
 * Lets the user pick two times of day, a folder and a format for a clip, and checks them before
 * accepting. SetCutInfo loads the request, the widgets and m_folder hold the edits, and GetCutInfo
 * reads them back after the dialog ends. ReadTimes joins the edited times with the file's dates
 * for both the check and the result. The configuration is written on a valid OK, so browsing or
 * cancelling leaves it as it was.
 */
#include "CutTip.h"

#include "DialogTip.h"
#include "PlayerConfig.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimeEdit>

namespace {

QLabel* Named(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Fits the text to the label's width at the time of the call and keeps the full text in the
// tooltip. qMax stops a negative width from turning into a huge unsigned one.
void ShowElided(QLabel* label, const QString& text)
{
    QString shown = text;
    CPlayerConfig::ElideText(shown, unsigned(qMax(0, label->width())), 2, 5);
    label->setText(shown);
    label->setToolTip(text);
    label->setToolTipDuration(10000);
}

// Unpacks the time of day and drops the date: seconds in bits 0 to 5, minutes in 6 to 11, hours in
// 12 to 16. For 13:05:09 the low bits are 13 * 4096 + 5 * 64 + 9 = 53577, which gives back 13, 5
// and 9.
QTime TimeOf(const CKelTime& t)
{
    const PackedDeviceTime p = t.ToPacked();
    return QTime(int((p >> 12) & 0x1F), int((p >> 6) & 0x3F), int(p & 0x3F));
}

} // namespace

// Returns a reference to one shared function, so an assignment through it affects every later
// browse in the process. A replacement should return an empty string for "cancelled", as the
// default does.
std::function<QString(QWidget*)>& CutTip::FolderChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, CutTip::tr("select_folder"), QString(), QFileDialog::ShowDirsOnly);
    };
    return chooser;
}

CutTip::CutTip(QWidget* parent) : PlayerDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CutTip"));
    resize(539, 319);
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(15, 12, 15, 10);
    grid->addWidget(Named(Content(), "labelCutTime"), 0, 0);
    m_timeEditS = new QTimeEdit(Content());
    m_timeEditS->setObjectName(QStringLiteral("timeEditS"));
    m_timeEditS->setDisplayFormat(tr("HH:mm:ss"));
    m_timeEditS->setMinimumWidth(90);
    m_timeEditE = new QTimeEdit(Content());
    m_timeEditE->setObjectName(QStringLiteral("timeEditE"));
    m_timeEditE->setDisplayFormat(tr("HH:mm:ss"));
    m_timeEditE->setMinimumWidth(80);
    auto* times = new QHBoxLayout;
    times->addWidget(m_timeEditS);
    times->addWidget(new QLabel(QStringLiteral("-"), Content()));
    times->addWidget(m_timeEditE);
    times->addStretch();
    grid->addLayout(times, 0, 1, 1, 2);
    grid->addWidget(Named(Content(), "labelFileTime"), 1, 0);
    m_labelFileTimeInfo = Named(Content(), "labelFileTimeInfo");
    grid->addWidget(m_labelFileTimeInfo, 1, 1, 1, 2);
    grid->addWidget(Named(Content(), "labelFilePath"), 2, 0);
    m_labelFilePathInfo = Named(Content(), "labelFilePathInfo");
    m_labelFilePathInfo->setMinimumWidth(300);
    grid->addWidget(m_labelFilePathInfo, 2, 1, 1, 2);
    grid->addWidget(Named(Content(), "labelPath"), 3, 0);
    m_labelPathInfo = Named(Content(), "labelPathInfo");
    m_labelPathInfo->setMinimumWidth(300);
    grid->addWidget(m_labelPathInfo, 3, 1);
    auto* browse = new QPushButton(tr("..."), Content());
    browse->setObjectName(QStringLiteral("btnBrowseCut"));
    browse->setMinimumSize(34, 20);
    grid->addWidget(browse, 3, 2);
    grid->addWidget(Named(Content(), "labelFormat"), 4, 0);
    m_comboBoxFormatCut = new QComboBox(Content());
    m_comboBoxFormatCut->setObjectName(QStringLiteral("comboBoxFormatCut"));
    m_comboBoxFormatCut->setMinimumWidth(100);
    m_comboBoxFormatCut->setView(new QListView(m_comboBoxFormatCut));
    // The item data, not the row, is the format number that SetCutInfo looks up and GetCutInfo
    // returns.
    m_comboBoxFormatCut->addItem(QStringLiteral("DAV"), 0);
    m_comboBoxFormatCut->addItem(QStringLiteral("AVI"), 1);
    grid->addWidget(m_comboBoxFormatCut, 4, 1, Qt::AlignLeft);
    grid->setRowStretch(5, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, Content());
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttonBox, 6, 0, 1, 3);
    // Captions have no members and are found by object name here and in Retranslate. Neither place
    // tests for null, so a name changed in one place only would crash.
    for (QLabel* caption : {findChild<QLabel*>(QStringLiteral("labelCutTime")), findChild<QLabel*>(QStringLiteral("labelFileTime")),
                            findChild<QLabel*>(QStringLiteral("labelFilePath")), findChild<QLabel*>(QStringLiteral("labelPath")),
                            findChild<QLabel*>(QStringLiteral("labelFormat"))})
        caption->setMinimumWidth(100);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &CutTip::on_buttonBox_clicked);
    connect(browse, &QPushButton::clicked, this, &CutTip::on_btnBrowseCut_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &CutTip::on_btnClose_clicked);
    // Comes last because it needs the captions and the button box to exist.
    Retranslate();
}

void CutTip::Retranslate()
{
    m_labelTittle->setText(tr("cut_Info"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("cut_start"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    findChild<QLabel*>(QStringLiteral("labelCutTime"))->setText(tr("cut_time"));
    findChild<QLabel*>(QStringLiteral("labelFileTime"))->setText(tr("file_time"));
    findChild<QLabel*>(QStringLiteral("labelFilePath"))->setText(tr("file_path"));
    findChild<QLabel*>(QStringLiteral("labelPath"))->setText(tr("saving_path"));
    findChild<QLabel*>(QStringLiteral("labelFormat"))->setText(tr("format"));
}

void CutTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

// Must run before the dialog is used, since the file's limits and the folder come from here and
// not from the widgets.
void CutTip::SetCutInfo(const CutInfo& info)
{
    m_fileStart = info.fileStart;
    m_fileEnd = info.fileEnd;
    m_folder = info.folder;
    ShowElided(m_labelFilePathInfo, info.filePath);
    ShowElided(m_labelPathInfo, info.folder);
    m_labelFileTimeInfo->setText(info.fileTimeText);
    const int at = m_comboBoxFormatCut->findData(int(info.format));
    // An unknown format gives -1 from findData and falls back to the first row, DAV.
    m_comboBoxFormatCut->setCurrentIndex(at < 0 ? 0 : at);
    // A reversed span is put in order for display: start 10:00:00 and end 09:00:00 on one day show
    // as 09:00:00 and 10:00:00. The caller's structure stays unchanged.
    const bool swap = info.end < info.start;
    m_timeEditS->setTime(TimeOf(swap ? info.end : info.start));
    m_timeEditE->setTime(TimeOf(swap ? info.start : info.end));
}

// Starts from the file's own limits so that the dates survive, then replaces the time of day. For
// a file from 23:50 to 00:20 the next day, entering 23:55 and 00:10 gives a clip of 15 minutes
// across midnight.
void CutTip::ReadTimes(CKelTime& start, CKelTime& end) const
{
    start = m_fileStart;
    start.SetHour(m_timeEditS->time().hour());
    start.SetMinute(m_timeEditS->time().minute());
    start.SetSecond(m_timeEditS->time().second());
    end = m_fileEnd;
    end.SetHour(m_timeEditE->time().hour());
    end.SetMinute(m_timeEditE->time().minute());
    end.SetSecond(m_timeEditE->time().second());
}

// Fills just the times, format and folder; the file's limits, path and time text in info stay as
// the caller left them.
void CutTip::GetCutInfo(CutInfo& info) const
{
    ReadTimes(info.start, info.end);
    info.format = unsigned(m_comboBoxFormatCut->currentData().toInt());
    info.folder = m_folder;
}

void CutTip::Tip(const char* key)
{
    DialogTip tip(tr("tip"), tr(key), this, false, false);
    tip.exec();
}

void CutTip::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_buttonBox->standardButton(button) != QDialogButtonBox::Ok) {
        reject();
        return;
    }
    CKelTime start, end;
    ReadTimes(start, end);
    // Equal times are refused too, so an accepted clip is never empty. Each refusal returns before
    // accept(), which leaves the dialog open for correction.
    if (start - end >= 0) {
        Tip("error_cut_time");
        return;
    }
    // The limits themselves are allowed: with a file from 10:00:00 to 10:30:00, that exact span
    // passes, while a start of 09:59:59 is refused.
    if (m_fileStart - start > 0 || end - m_fileEnd > 0) {
        Tip("enter_valid_cut_time");
        return;
    }
    CPlayerConfig* c = CPlayerConfig::GetInstance();
    const int format = m_comboBoxFormatCut->currentData().toInt();
    if (format != c->CutRecordFormat)
        c->CutRecordFormat = format;
    if (m_folder != c->CutRecordFolder)
        c->CutRecordFolder = m_folder;
    accept();
}

void CutTip::on_btnBrowseCut_clicked()
{
    // An empty result means the chooser was cancelled, and the earlier folder stays.
    const QString chosen = FolderChooser()(this);
    if (chosen.isEmpty())
        return;
    // A folder the engine could take only cut would put the clip somewhere else: refused whole.
    if (chosen.toUtf8().size() > MaxFolderBytes) {
        // The limit counts UTF-8 bytes, not characters: 85 characters of three bytes make 255 and
        // pass, 86 make 258 and are refused. The earlier folder stays in force.
        Tip("path_too_long");
        return;
    }
    // Kept in full because the label may show a shortened path, which must not be read back as the
    // folder.
    m_folder = chosen;
    ShowElided(m_labelPathInfo, chosen);
}

void CutTip::on_btnClose_clicked()
{
    reject();
}
