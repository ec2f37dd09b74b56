/*
 * Lets the user pick a disk, a time span and channels, searches the disk for recordings and hands
 * the files found to the listeners of onAddDiskFile. Ok leads from on_buttonBox_clicked through
 * SearchDiskFile to FillSearchParam, which checks the input before the search function is called.
 * One return code travels back along that path and decides between closing the dialog and showing
 * a tip. The channel buttons and the button for all channels are kept in step by their click
 * handlers, and ChannelMask turns them into 64 bits.
 */
#include "AddDiskFile.h"

#include "DialogTip.h"
#include "DiskManager.h"
#include "PlayerConfig.h"

#include <KelBase/CKelList.h>
#include <KelBase/CKelTime.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

CKelTime TimeOf(const QDate& d, const QTime& t)
{
    // Starts from no packed time; the setters below then fill in each part down to the second.
    CKelTime k(static_cast<const PackedDeviceTime*>(nullptr), 0);
    k.SetYear(d.year());
    k.SetMonth(d.month());
    k.SetDay(d.day());
    k.SetHour(t.hour());
    k.SetMinute(t.minute());
    k.SetSecond(t.second());
    return k;
}

} // namespace

AddDiskFile::Search& AddDiskFile::SearchFunction()
{
    // The function is a static returned by reference, so assigning to the result replaces the
    // search for all dialogs. By default it goes to the disk manager.
    static Search search = [](const char* disk, IKelFSSearchParam* param, CKelFileDescList* out) {
        return CDiskManager::GetInstance()->MediaSearch(disk, param, out, 0);
    };
    return search;
}

AddDiskFile::AddDiskFile(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("AddDiskFile"));
    resize(606, 409);
    setMaximumWidth(606);
    auto* v = new QVBoxLayout(Content());
    v->setContentsMargins(15, 10, 15, 10);
    auto* grid = new QGridLayout;
    m_labelDisk = new QLabel(Content());
    m_labelDisk->setObjectName(QStringLiteral("labelDisk"));
    m_comboBoxDisk = new QComboBox(Content());
    m_comboBoxDisk->setObjectName(QStringLiteral("comboBoxDisk"));
    m_comboBoxDisk->setView(new QListView(m_comboBoxDisk));
    m_comboBoxDisk->setMinimumWidth(380);
    m_btnRefresh = new QPushButton(Content());
    m_btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    grid->addWidget(m_labelDisk, 0, 0);
    grid->addWidget(m_comboBoxDisk, 0, 1, 1, 3);
    grid->addWidget(m_btnRefresh, 0, 4);
    m_labelTime = new QLabel(Content());
    m_labelTime->setObjectName(QStringLiteral("labelTime"));
    m_dateEditS = new QDateEdit(Content());
    m_dateEditS->setObjectName(QStringLiteral("dateEditS"));
    m_timeEditS = new QTimeEdit(Content());
    m_timeEditS->setObjectName(QStringLiteral("timeEditS"));
    m_dateEditE = new QDateEdit(Content());
    m_dateEditE->setObjectName(QStringLiteral("dateEditE"));
    m_timeEditE = new QTimeEdit(Content());
    m_timeEditE->setObjectName(QStringLiteral("timeEditE"));
    for (QDateEdit* d : {m_dateEditS, m_dateEditE}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(tr("yyyy/MM/dd"));
    }
    for (QTimeEdit* t : {m_timeEditS, m_timeEditE})
        t->setDisplayFormat(tr("HH:mm:ss"));
    auto* span = new QHBoxLayout;
    span->addWidget(m_dateEditS);
    span->addWidget(m_timeEditS);
    span->addWidget(new QLabel(QStringLiteral("-"), Content()));
    span->addWidget(m_dateEditE);
    span->addWidget(m_timeEditE);
    span->addStretch();
    grid->addWidget(m_labelTime, 1, 0);
    grid->addLayout(span, 1, 1, 1, 4);
    m_widgetStream = new QWidget(Content());
    m_widgetStream->setObjectName(QStringLiteral("widgetStream"));
    auto* stream = new QHBoxLayout(m_widgetStream);
    stream->setContentsMargins(0, 0, 0, 0);
    m_labelStream = new QLabel(m_widgetStream);
    m_labelStream->setObjectName(QStringLiteral("labelStream"));
    m_comboBoxStream = new QComboBox(m_widgetStream);
    m_comboBoxStream->setObjectName(QStringLiteral("comboBoxStream"));
    m_comboBoxStream->setView(new QListView(m_comboBoxStream));
    stream->addWidget(m_labelStream);
    stream->addWidget(m_comboBoxStream);
    grid->addWidget(m_widgetStream, 2, 0, 1, 5);
    m_labelChannel = new QLabel(Content());
    m_labelChannel->setObjectName(QStringLiteral("labelChannel"));
    m_editChannel = new QLineEdit(Content());
    m_editChannel->setObjectName(QStringLiteral("editChannel"));
    // At zero width the edit stays in the grid without being seen; channels are chosen with the
    // buttons below.
    m_editChannel->setFixedWidth(0);
    m_btnChannalAll = new QPushButton(Content());
    m_btnChannalAll->setObjectName(QStringLiteral("btnChannalAll"));
    m_btnChannalAll->setCheckable(true);
    grid->addWidget(m_labelChannel, 3, 0);
    grid->addWidget(m_editChannel, 3, 1);
    grid->addWidget(m_btnChannalAll, 3, 2, Qt::AlignLeft);
    v->addLayout(grid);
    auto* channels = new QGridLayout;
    channels->setHorizontalSpacing(10);
    for (int n = 1; n <= 64; ++n) {
        auto* b = new QPushButton(QString::number(n), Content());
        b->setObjectName(QStringLiteral("btnChannal%1").arg(n));
        b->setCheckable(true);
        b->setFlat(true);
        b->setFixedSize(20, 20);
        // Sixteen buttons to a row: channel 17 lands in row 1, column 0, and channel 64 in row 3,
        // column 15.
        channels->addWidget(b, (n - 1) / 16, (n - 1) % 16);
        // clicked is used and not toggled, so setting the buttons from code does not run
        // OnChannelClicked.
        connect(b, &QPushButton::clicked, this, [this, n] { OnChannelClicked(n); });
        m_channels << b;
    }
    v->addLayout(channels);
    v->addStretch();
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, Content());
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    v->addWidget(m_buttonBox);

    connect(m_btnClose, &QPushButton::clicked, this, &AddDiskFile::on_btnClose_clicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &AddDiskFile::on_btnRefresh_clicked);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &AddDiskFile::on_buttonBox_clicked);
    connect(m_btnChannalAll, &QPushButton::clicked, this, &AddDiskFile::on_btnChannalAll_clicked);

    // The start date's calendar has no month menu.
    if (auto* month = m_dateEditS->calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        month->setMenu(nullptr);
    // Runs after all widgets exist, since it checks the first channel button and sets texts
    // throughout the dialog.
    InitDialog();
    // Without a disk the search inputs and Ok stay off, while the refresh button still works for
    // another try.
    if (RefreshDisk() != 0)
        SetControlsEnabled(false);
}

AddDiskFile::~AddDiskFile() = default;

void AddDiskFile::InitDialog()
{
    // When both streams are searched there is nothing to choose, so the stream row is hidden.
    if (m_allStreams)
        m_widgetStream->hide();
    m_dateEditS->setDate(QDate::currentDate());
    m_dateEditE->setDate(QDate::currentDate());
    // Today from 00:00:00 to 23:59:59 with channel 1 checked passes the checks in FillSearchParam,
    // so Ok works without further input.
    m_timeEditS->setTime(QTime(0, 0, 0));
    m_timeEditE->setTime(QTime(23, 59, 59));
    m_channels[0]->setChecked(true);
    UpdateTexts();
    m_btnChannalAll->setProperty("channel", true);
    for (QPushButton* b : qAsConst(m_channels))
        b->setProperty("channel", true);
}

void AddDiskFile::UpdateTexts()
{
    m_labelTittle->setText(tr("add_disk_file"));
    m_labelDisk->setText(tr("disk"));
    m_btnRefresh->setText(tr("refresh"));
    m_labelTime->setText(tr("time"));
    m_labelStream->setText(tr("stream"));
    m_labelChannel->setText(tr("channel"));
    m_btnChannalAll->setText(tr("all"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // This also runs on a language change, so the old entries must go or they would be doubled.
    // The selection returns to the first stream.
    m_comboBoxStream->clear();
    m_comboBoxStream->addItem(tr("main_stream"));
    m_comboBoxStream->addItem(tr("sub_stream"));
    const QLocale locale(QLocale::Language(CPlayerConfig::GetInstance()->LocaleLanguage()), QLocale::AnyCountry);
    m_dateEditE->calendarWidget()->setLocale(locale);
    m_dateEditS->calendarWidget()->setLocale(locale);
}

void AddDiskFile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        UpdateTexts();
}

int AddDiskFile::RefreshDisk()
{
    CDiskManager::GetInstance()->CheckRemovableDrives();
    CKelList disks(10);
    // Cleared before the search, so a failed refresh leaves an empty list and not disks that may
    // be gone.
    m_comboBoxDisk->clear();
    // A search that fails and one that finds no disk give the same -1, and the callers treat them
    // alike.
    if (CDiskManager::GetInstance()->SearchDisks("kelfs://local/", &disks) != 0 || disks.IsEmpty())
        return -1;
    for (const char* d = disks.First(); d; d = disks.Next(d))
        m_comboBoxDisk->addItem(QString::fromUtf8(d));
    return 0;
}

uint64_t AddDiskFile::ChannelMask() const
{
    // The button for all channels wins over the single ones and gives all 64 bits.
    if (m_btnChannalAll->isChecked())
        return ~uint64_t(0);
    uint64_t mask = 0;
    for (int n = 1; n <= 64; ++n)
        if (m_channels[n - 1]->isChecked())
            mask |= uint64_t(1) << (n - 1);
    return mask;
}

int AddDiskFile::FillSearchParam(IKelFSSearchParam* param) const
{
    if (!param)
        return -9;
    const CKelTime start = TimeOf(m_dateEditS->date(), m_timeEditS->time());
    const CKelTime end = TimeOf(m_dateEditE->date(), m_timeEditE->time());
    // The start must lie before the end: equal times, such as 08:00:00 to 08:00:00, are refused
    // with 100 as well.
    if (start - end >= 0)
        return 100;
    param->SetTimeS(start);
    param->SetTimeE(end);
    const uint64_t mask = ChannelMask();
    // No channel gives 101. The times are already in the parameter by then, so it is only complete
    // when 0 is returned.
    if (mask == 0)
        return 101;
    if (m_allStreams) {
        // Both stream indexes get the same channels.
        param->SetChannelMask(0, mask);
        param->SetChannelMask(1, mask);
    }
    return 0;
}

int AddDiskFile::SearchDiskFile(CKelFileDescList* out) const
{
    if (!out)
        return -9;
    // Kept in a local because the search receives a bare pointer into these bytes.
    const QByteArray disk = m_comboBoxDisk->currentText().toUtf8();
    IKelFSSearchParam param(1);
    // Any code but 0 ends here and the disk is not touched. The positive codes 100 and 101 reach
    // the caller unchanged and select its tip.
    if (int rc = FillSearchParam(&param))
        return rc;
    return SearchFunction()(disk.constData(), &param, out);
}

void AddDiskFile::Tip(const char* title, const char* key)
{
    // The keys arrive as variables and are looked up at run time, so each needs an entry in the
    // translations to show as real text.
    DialogTip tip(tr(title), tr(key), this, false, false);
    tip.exec();
}

void AddDiskFile::on_buttonBox_clicked(QAbstractButton* button)
{
    const QDialogButtonBox::StandardButton which = m_buttonBox->standardButton(button);
    if (which == QDialogButtonBox::Cancel) {
        // Cancel only hides the dialog, so the user's choices are still there when it is shown
        // again.
        hide();
        return;
    }
    if (which != QDialogButtonBox::Ok)
        return;
    // The inputs stay off until the search is done and any tip has been closed, and come back on
    // at the end of every path below.
    SetControlsEnabled(false);
    CKelFileDescList found(true);
    const int rc = SearchDiskFile(&found);
    // A result of -3 still counts as success when files were found; with an empty list it falls
    // through to the no_record tip.
    if (rc == 0 || (rc == -3 && !found.IsEmpty())) {
        m_fileList.RemoveAll();
        m_fileList = found;
        hide();
        // Listeners get a pointer to the member, not to the local list that is emptied below. The
        // next successful search replaces its content.
        emit onAddDiskFile(&m_fileList);
    } else if (rc == -9) {
        Tip("warning", "error_search_param");
    } else if (rc == 100) {
        Tip("tip", "error_search_time");
    } else if (rc == 101) {
        Tip("tip", "error_search_channel");
    } else if (rc == -3) {
        Tip("tip", "no_record");
    } else {
        Tip("warning", "fail_disk_file_search");
    }
    SetControlsEnabled(true);
    found.RemoveAll();
}

void AddDiskFile::SetControlsEnabled(bool on)
{
    // The disk list, the refresh button and Cancel are left out on purpose, so the user can look
    // for disks again or leave while the rest is off.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_dateEditS, m_dateEditE, m_timeEditS, m_timeEditE, m_comboBoxStream,
                                                      m_editChannel, m_btnChannalAll})
        w->setEnabled(on);
    for (QPushButton* b : qAsConst(m_channels))
        b->setEnabled(on);
}

void AddDiskFile::SetAllChannelsChecked(bool on)
{
    for (QPushButton* b : qAsConst(m_channels))
        b->setChecked(on);
}

QPushButton* AddDiskFile::ChannelButton(int n) const
{
    // 0 stands for the button for all channels and 1 to 64 for the single ones; other numbers give
    // null.
    return n == 0 ? m_btnChannalAll : (n >= 1 && n <= 64 ? m_channels[n - 1] : nullptr);
}

void AddDiskFile::on_btnClose_clicked()
{
    hide();
}

void AddDiskFile::on_btnRefresh_clicked()
{
    SetControlsEnabled(false);
    // After a failed refresh the inputs stay off until a later one finds a disk.
    if (RefreshDisk() == 0)
        SetControlsEnabled(true);
}

void AddDiskFile::on_btnChannalAll_clicked()
{
    // The button has already changed state when clicked arrives. Switching it off clears every
    // channel, and Ok then ends with 101.
    SetAllChannelsChecked(m_btnChannalAll->isChecked());
}

void AddDiskFile::OnChannelClicked(int n)
{
    // Unchecking one channel must release the button for all, as ChannelMask would otherwise still
    // report all 64. The other 63 stay checked.
    if (!m_channels[n - 1]->isChecked())
        m_btnChannalAll->setChecked(false);
    else if (ChannelMask() == ~uint64_t(0))
        m_btnChannalAll->setChecked(true);
}
