#include "cloud/ShareChannelItem.h"

#include <SightCore/VMSCloudAccountNimbo.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {

const char* const kDayNames[7] = {"monBtn", "tueBtn", "wedBtn", "thuBtn", "friBtn", "satBtn", "sunBtn"};
const char* const kDayTexts[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char kDayStyle[] = "QPushButton{background:#ffffff;color:#000000;}"
                         "QPushButton:checked{background:#1d6dc3;color:#ffffff;}";

QString Tr(const char* key)
{
    return QCoreApplication::translate("ShareChannelItem", key);
}

QByteArray Joined(const QList<QByteArray>& parts)
{
    QByteArray out;
    for (const QByteArray& p : parts)
        out += p + ',';
    // Written only when longer than one character before the trailing comma goes.
    if (out.size() <= 1)
        return QByteArray();
    out.chop(1);
    return out;
}

} // namespace

QByteArray ShareRightsText(bool remote, bool playback, bool alarm)
{
    QList<QByteArray> parts{"1"};
    if (remote)
        parts << "2";
    if (playback)
        parts << "3";
    if (alarm)
        parts << "4";
    return Joined(parts);
}

QByteArray ShareWeekdaysText(const QList<bool>& days)
{
    QList<QByteArray> parts;
    for (int i = 0; i < days.size() && i < 7; ++i) {
        if (days[i])
            parts << QByteArray::number(i);
    }
    QByteArray out;
    for (const QByteArray& p : parts)
        out += p + ',';
    out.chop(1);
    return out;
}

QByteArray SharePeriodsText(const QList<bool>& checked, const QList<QTime>& starts, const QList<QTime>& ends)
{
    QList<QByteArray> parts;
    for (int i = 0; i < checked.size() && i < starts.size() && i < ends.size(); ++i) {
        if (checked[i])
            parts << (starts[i].toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('-') +
                      ends[i].toString(QStringLiteral("hh:mm:ss")))
                         .toLatin1();
    }
    return Joined(parts);
}

QWidget* ShareControls::BuildRights(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* h = new QHBoxLayout(box);
    const std::pair<QCheckBox**, const char*> boxes[] = {
        {&preview, "previewChk"}, {&playback, "playbackChk"}, {&alarm, "alarmChk"}, {&remote, "remoteChk"}};
    for (const auto& b : boxes) {
        *b.first = new QCheckBox(box);
        (*b.first)->setObjectName(QString::fromLatin1(b.second));
        h->addWidget(*b.first);
    }
    h->addStretch(1);
    preview->setChecked(true);
    preview->setEnabled(false);
    playback->setChecked(true);
    alarm->setChecked(true);
    remote->setChecked(false);
    return box;
}

QWidget* ShareControls::BuildSchedule(QWidget* parent, const char* context)
{
    auto* box = new QGroupBox(parent);
    auto* v = new QVBoxLayout(box);
    auto* grid = new QGridLayout();
    for (int i = 0; i < 3; ++i) {
        periods[i] = new QCheckBox(box);
        periods[i]->setObjectName(QStringLiteral("periodChk%1").arg(i + 1));
        starts[i] = new QTimeEdit(QTime(0, 0), box);
        starts[i]->setObjectName(QStringLiteral("starttimeEdit%1").arg(i + 1));
        ends[i] = new QTimeEdit(QTime(23, 59, 59), box);
        ends[i]->setObjectName(QStringLiteral("endtimeEdit%1").arg(i + 1));
        for (QTimeEdit* e : {starts[i], ends[i]}) {
            e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
            e->setCalendarPopup(true);
        }
        grid->addWidget(periods[i], i, 0);
        grid->addWidget(starts[i], i, 1);
        grid->addWidget(ends[i], i, 2);
    }
    periods[0]->setChecked(true);
    periods[0]->setEnabled(false);
    v->addLayout(grid);
    auto* line = new QHBoxLayout();
    for (int i = 0; i < 7; ++i) {
        days[i] = new QPushButton(QCoreApplication::translate(context, kDayTexts[i]), box);
        days[i]->setObjectName(QString::fromLatin1(kDayNames[i]));
        days[i]->setCheckable(true);
        days[i]->setChecked(true);
        days[i]->setStyleSheet(QString::fromLatin1(kDayStyle));
        line->addWidget(days[i]);
    }
    line->addStretch(1);
    v->addLayout(line);
    return box;
}

QByteArray ShareControls::Rights() const
{
    return ShareRightsText(remote->isChecked(), playback->isChecked(), alarm->isChecked());
}

QByteArray ShareControls::Weekdays() const
{
    QList<bool> checked;
    for (QPushButton* b : days)
        checked << b->isChecked();
    return ShareWeekdaysText(checked);
}

QByteArray ShareControls::Periods(bool all) const
{
    QList<bool> checked;
    QList<QTime> from, to;
    for (int i = 0; i < 3; ++i) {
        checked << (all || periods[i]->isChecked());
        from << starts[i]->time();
        to << ends[i]->time();
    }
    return SharePeriodsText(checked, from, to);
}

void ShareControls::Load(const QString& rights, const QString& weekdays, const QString& periodText)
{
    preview->setChecked(rights.contains(QLatin1Char('1')));
    remote->setChecked(rights.contains(QLatin1Char('2')));
    playback->setChecked(rights.contains(QLatin1Char('3')));
    alarm->setChecked(rights.contains(QLatin1Char('4')));
    for (int i = 0; i < 7; ++i)
        days[i]->setChecked(weekdays.contains(QString::number(i)));
    const QStringList parts = periodText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        const QStringList ends2 = parts[i].split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (ends2.size() < 2)
            continue;
        starts[i]->setTime(QTime::fromString(ends2[0], QStringLiteral("hh:mm:ss")));
        ends[i]->setTime(QTime::fromString(ends2[1], QStringLiteral("hh:mm:ss")));
    }
}

ShareChannelItem::ShareChannelItem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShareChannelItemClass"));
    resize(800, 150);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("horizontalWidget"));
    top->setFixedHeight(30);
    auto* frame = new QWidget(top);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setStyleSheet(QStringLiteral("#widget{border:1px solid #434343;}"));
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(frame);
    auto* fh = new QHBoxLayout(frame);
    fh->setContentsMargins(4, 0, 0, 0);
    m_check = new QCheckBox(frame);
    m_check->setObjectName(QStringLiteral("chnChk"));
    m_check->setChecked(true);
    m_summary = new QLabel(frame);
    m_summary->setObjectName(QStringLiteral("permissionsLbl"));
    m_toggle = new QPushButton(frame);
    m_toggle->setObjectName(QStringLiteral("optBtn"));
    m_toggle->setFixedSize(30, 30);
    m_toggle->setCheckable(true);
    m_toggle->setChecked(true);
    m_toggle->setProperty("uitype", QStringLiteral("LiteButton"));
    m_toggle->setIconSize(QSize(30, 30));
    m_toggle->setIcon(QIcon(QStringLiteral(":res/default/image/icons/commsettings/expand_normal.png")));
    fh->addWidget(m_check);
    fh->addStretch(1);
    fh->addWidget(m_summary);
    fh->addWidget(m_toggle);
    v->addWidget(top);
    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("verticalWidget"));
    auto* dv = new QVBoxLayout(m_details);
    QWidget* rights = m_controls.BuildRights(m_details);
    rights->setObjectName(QStringLiteral("groupBox1"));
    QWidget* schedule = m_controls.BuildSchedule(m_details, "ShareChannelItemClass");
    schedule->setObjectName(QStringLiteral("groupBox2"));
    dv->addWidget(rights);
    dv->addWidget(schedule);
    v->addWidget(m_details);
    m_controls.preview->setText(Tr("K0437_Preview"));
    m_controls.playback->setText(Tr("K0026_Playback"));
    m_controls.alarm->setText(Tr("K0631_Alarm"));
    m_controls.remote->setText(Tr("K0033_RemoteConfig"));
    for (QCheckBox* p : m_controls.periods)
        p->setText(Tr("K6444_Period"));

    connect(m_check, &QCheckBox::stateChanged, this, &ShareChannelItem::stateChanged);
    connect(m_toggle, &QPushButton::clicked, this, &ShareChannelItem::ToggleDetails);
    for (QCheckBox* b : {m_controls.preview, m_controls.playback, m_controls.alarm, m_controls.remote})
        connect(b, &QCheckBox::stateChanged, this, &ShareChannelItem::OnStateChanged);
    for (QPushButton* b : m_controls.days)
        connect(b, &QPushButton::clicked, this, &ShareChannelItem::OnWeekdays);
    // Starts closed, with the collapse picture.
    m_details->show();
    ToggleDetails();
    OnStateChanged(0);
}

void ShareChannelItem::ToggleDetails()
{
    if (m_details->isVisibleTo(this)) {
        m_details->hide();
        m_toggle->setIcon(QIcon(QStringLiteral(":res/default/image/icons/commsettings/collapse_normal.png")));
    } else {
        m_details->show();
        m_toggle->setIcon(QIcon(QStringLiteral(":res/default/image/icons/commsettings/expand_normal.png")));
    }
    m_toggle->setIconSize(QSize(30, 30));
}

bool ShareChannelItem::DetailsShown() const
{
    return m_details->isVisibleTo(const_cast<ShareChannelItem*>(this));
}

void ShareChannelItem::SetChannel(int channel, const QString& name, const QString& code)
{
    m_channel = channel;
    m_name = name;
    m_code = code;
    m_check->setText(QStringLiteral("%1: CAM %2").arg(name).arg(channel));
}

QString ShareChannelItem::ChannelText() const
{
    return m_check->text();
}

bool ShareChannelItem::IsChecked() const
{
    return m_check->isChecked();
}

void ShareChannelItem::SetChecked(bool checked)
{
    m_check->setChecked(checked);
}

void ShareChannelItem::SetPeriodsChecked(bool first, bool second, bool third)
{
    m_controls.periods[0]->setChecked(first);
    m_controls.periods[1]->setChecked(second);
    m_controls.periods[2]->setChecked(third);
}

void ShareChannelItem::OnStateChanged(int)
{
    if (!m_controls.preview->isChecked())
        m_controls.preview->setChecked(true);
    QString text;
    if (m_controls.preview->isChecked())
        text += Tr("K136_Preview") + QLatin1Char(',');
    if (m_controls.remote->isChecked())
        text += Tr("K304_config") + QLatin1Char(',');
    if (m_controls.playback->isChecked())
        text += Tr("K137_Playback") + QLatin1Char(',');
    if (m_controls.alarm->isChecked())
        text += Tr("K138_Alarm") + QLatin1Char(',');
    if (text.size() > 1) {
        text.chop(1);
        m_summary->setText(text);
    }
}

QString ShareChannelItem::Summary() const
{
    return m_summary->text();
}

void ShareChannelItem::OnWeekdays()
{
    for (QPushButton* b : m_controls.days) {
        if (b->isChecked())
            return;
    }
    if (auto* clicked = qobject_cast<QPushButton*>(sender()))
        clicked->setChecked(true);
}

void ShareChannelItem::LoadSubDevice(const QString& rights, const QString& weekdays, const QString& periods)
{
    m_controls.Load(rights, weekdays, periods);
}

void ShareChannelItem::FillSubDevice(ShareSubDeviceRecord* record) const
{
    if (!record)
        return;
    memset(record, 0, sizeof(*record));
    VMSCloudAccountNimbo::CopyText(record->code, sizeof(record->code), m_code.toUtf8());
    VMSCloudAccountNimbo::CopyText(record->name, sizeof(record->name), m_name.toUtf8());
    VMSCloudAccountNimbo::CopyText(record->rights, sizeof(record->rights), m_controls.Rights());
    VMSCloudAccountNimbo::CopyText(record->weekdays, sizeof(record->weekdays), m_controls.Weekdays());
    VMSCloudAccountNimbo::CopyText(record->periods, sizeof(record->periods), m_controls.Periods());
}
