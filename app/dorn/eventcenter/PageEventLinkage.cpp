/*
 * Edits what happens when an event occurs: its priority, sound, mail, map and preview channels.
 * LoadConfig keeps a reference to the entry and fills the widgets and the channel tree from it.
 * OnSave checks the number of preview channels and emits a signal, and ApplyTo writes the state of
 * the widgets into the entry it is given. The sound list comes from the shared configuration and
 * is filled again when that sends notice 2.
 */
#include "eventcenter/PageEventLinkage.h"

#include "eventcenter/AlarmSoundPlayer.h"
#include "eventcenter/EventCodes.h"
#include "eventcenter/EventConfigSupport.h"

#include "core/PageControlPanel.h"
#include "core/VMSMainWindow.h"
#include "settings/AlarmConfig.h"

#include <SightCore/IVMSList.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/NotifierManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

// Names of the alarm sound list: the eight alarm types are keys of the alarm settings page.
QString TranslateAlarmType(const QString& name)
{
    return AlarmConfig::TranslateAlarmType(name);
}

// Given to the device tree as a callback, so the tree can ask for the server handle when it needs
// it; the context argument is not used.
DORN_HANDLE ServerOfApp(void*)
{
    return EventConfigSupport::ServerHandle();
}

QCheckBox* MakeBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

PageEventLinkage::PageEventLinkage(QWidget* parent)
    : QWidget(parent), DornDispatcher(QStringLiteral("PageEventLinkage"), {3, 1}, false)
{
    setObjectName(QStringLiteral("PageEventLinkage"));
    setWindowTitle(QStringLiteral("Form"));
    resize(387, 693);
    auto* column = new QVBoxLayout(this);

    auto* eventRow = new QHBoxLayout;
    auto* label = new QLabel(tr("K6234_EventType"), this);
    label->setObjectName(QStringLiteral("label"));
    m_lblEvent = new QLabel(this);
    m_lblEvent->setObjectName(QStringLiteral("lblevent"));
    eventRow->addWidget(label);
    eventRow->addWidget(m_lblEvent, 1);
    column->addLayout(eventRow);

    auto* priLabel = new QLabel(tr("K5005_EventUrgentType"), this);
    priLabel->setObjectName(QStringLiteral("label_9"));
    column->addWidget(priLabel);
    auto* priRow = new QHBoxLayout;
    priRow->setContentsMargins(9, 9, 0, 9);
    m_combPri = new QComboBox(this);
    m_combPri->setObjectName(QStringLiteral("m_CombPri"));
    priRow->addWidget(m_combPri);
    priRow->addStretch();
    column->addLayout(priRow);

    m_actAll = MakeBox(this, "m_ActAll", tr("K6326_Action"));
    m_sound = MakeBox(this, "m_Sound", tr("K2200_AlarmSound"));
    column->addWidget(m_actAll);
    column->addWidget(m_sound);
    auto* soundRow = new QHBoxLayout;
    soundRow->setSpacing(0);
    soundRow->setContentsMargins(0, 9, 0, 9);
    m_cbxSound = new QComboBox(this);
    m_cbxSound->setObjectName(QStringLiteral("cbxsound"));
    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_9"));
    buttons->setMaximumWidth(60);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_btnSelect = new QPushButton(buttons);
    m_btnSelect->setObjectName(QStringLiteral("btnselect"));
    m_btnSelect->setProperty("uitype", QStringLiteral("PathButton"));
    m_btnSelect->setMaximumWidth(30);
    m_btnSelect->setStyleSheet(
        QStringLiteral("margin-left:-2px;height:30px;border:none;background:transparent;"));
    m_btnPlay = new QPushButton(buttons);
    m_btnPlay->setObjectName(QStringLiteral("btnplay"));
    m_btnPlay->setMaximumSize(30, 30);
    m_btnPlay->setStyleSheet(
        QStringLiteral("margin-left:-2px;height:22px;width:24px;border:none;background:transparent;"));
    buttonRow->addWidget(m_btnSelect);
    buttonRow->addWidget(m_btnPlay);
    soundRow->addWidget(m_cbxSound, 1);
    soundRow->addWidget(buttons);
    column->addLayout(soundRow);

    m_email = MakeBox(this, "m_Email", tr("K5013_SendEMail"));
    m_email->setMinimumWidth(120);
    m_emap = MakeBox(this, "m_Emap", tr("K0030_EMap"));
    column->addWidget(m_email);
    column->addWidget(m_emap);

    m_lblTask = new QLabel(tr("K5021_ActionTask"), this);
    m_lblTask->setObjectName(QStringLiteral("label_8"));
    column->addWidget(m_lblTask);
    m_taskBox = new QWidget(this);
    m_taskBox->setObjectName(QStringLiteral("widget_2"));
    auto* taskRow = new QHBoxLayout(m_taskBox);
    taskRow->setContentsMargins(0, 0, 0, 0);
    m_combTask = new QComboBox(m_taskBox);
    m_combTask->setObjectName(QStringLiteral("m_CombTask"));
    taskRow->addWidget(m_combTask);
    column->addWidget(m_taskBox);

    m_tree = new INFRA::DeviceTreeView(this);
    m_tree->setObjectName(QStringLiteral("DevTreeView"));
    m_tree->setMinimumHeight(300);
    // The stretch factor gives the tree the spare height of the page.
    column->addWidget(m_tree, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("widget_3"));
    footer->setStyleSheet(QStringLiteral(".QWidget{background:transparent;}"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->addStretch();
    m_btnSave = new AutoPushButton(footer);
    m_btnSave->setObjectName(QStringLiteral("m_BtnSave"));
    m_btnSave->setDefault(true);
    m_btnSave->setAutoDefault(true);
    m_btnCancel = new AutoPushButton(tr("K0010_Cancel"), footer);
    m_btnCancel->setObjectName(QStringLiteral("m_BtnCancel"));
    footerRow->addWidget(m_btnSave);
    footerRow->addWidget(m_btnCancel);
    column->addWidget(footer);

    m_btnSave->setText(tr("K6453_Apply"));
    connect(m_btnSave, &QPushButton::clicked, this, &PageEventLinkage::OnSave);
    connect(m_btnCancel, &QPushButton::clicked, this, &PageEventLinkage::SignalCancel);
    // The boxes are connected through clicked, which setChecked and setCheckState do not emit. The
    // handlers can therefore change each other's boxes without calling themselves again, but code
    // that sets a box must refresh the dependent widgets itself.
    connect(m_actAll, &QCheckBox::clicked, this, &PageEventLinkage::OnActAll);
    connect(m_sound, &QCheckBox::clicked, this, &PageEventLinkage::OnSoundChecked);
    connect(m_email, &QCheckBox::clicked, this, &PageEventLinkage::OnEmailChecked);
    connect(m_emap, &QCheckBox::clicked, this, &PageEventLinkage::OnEmapChecked);
    connect(m_btnPlay, &QPushButton::clicked, this, &PageEventLinkage::OnTestSound);
    connect(m_btnSelect, &QPushButton::clicked, this, &PageEventLinkage::OnConfigSound);

    // Each item's data equals its row. ShowConfig selects by row and ApplyTo reads the data, so a
    // new priority must keep the two equal.
    m_combPri->addItem(tr("K5006_Urgent"), 0);
    m_combPri->addItem(tr("K5007_Important"), 1);
    m_combPri->addItem(tr("K5008_Normal"), 2);
    FillSounds();

    // The entry keeps its cruise task; the operator does not choose one here.
    m_combTask->setEnabled(false);
    m_taskBox->hide();
    m_lblTask->setEnabled(false);
    m_lblTask->hide();
    m_actAll->setTristate(true);
    // The sound box starts unchecked, so this call disables the sound list and its two buttons
    // until a sound is wanted.
    OnSoundChecked();

    // The configuration gets a plain pointer to this page, which is why the destructor has to
    // detach with the same pair of arguments.
    DornConfiguration::GetDornConfig()->Attach(this, &PageEventLinkage::OnOptionNotice);
}

PageEventLinkage::~PageEventLinkage()
{
    DornConfiguration::GetDornConfig()->Detach(this, &PageEventLinkage::OnOptionNotice);
}

// Receives the page as holder, because the configuration calls it without an object. Codes other
// than 2 are ignored, and the result is 0 for each code.
int PageEventLinkage::OnOptionNotice(void* holder, unsigned code, void*, void*, void*)
{
    if (code == 2)
        static_cast<PageEventLinkage*>(holder)->FillSounds();
    return 0;
}

void PageEventLinkage::FillSounds()
{
    m_cbxSound->clear();
    const Dorn::AlarmOption& option = DornConfiguration::GetDornConfig()->GetAlarmOption();
    // The sound's key travels as item data, and SelectSound, OnTestSound and ApplyTo work with
    // that key, so the shown name can be translated freely.
    for (auto it = option.Sounds().cbegin(); it != option.Sounds().cend(); ++it)
        m_cbxSound->addItem(TranslateAlarmType(option.GetSoundName(it.key())), it.key());
}

// A null entry gives -1 and leaves the page as it was. The entry must be stored before the two
// calls below, since both read it. With multi set, the page shows a general caption in place of
// the event's name.
int PageEventLinkage::LoadConfig(IVMSEventCFG* entry, bool multi)
{
    if (!entry)
        return -1;
    m_multi = multi;
    m_entry = KelRefPtr<IVMSEventCFG>::Retain(entry);
    ShowConfig();
    LoadPreviewTree();
    return 0;
}

// Needs a loaded entry, which ShowConfig checks beforehand. The list is fetched from the server
// again on each call.
void PageEventLinkage::FillCruiseTasks()
{
    m_combTask->clear();
    // The first row stands for task 0. An entry whose task id is not in the server's list stays on
    // this row, and ApplyTo then writes 0.
    m_combTask->addItem(QStringLiteral("N/A"), 0u);
    auto tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseTaskList(EventConfigSupport::ServerHandle(), tasks.Get());
    for (IVMSData* data : tasks->GetTable()) {
        if (auto* task = VMSDataCast<IVMSDataCruiseTask>(data))
            m_combTask->addItem(task->GetName(), task->GetID());
    }
    m_combTask->setCurrentIndex(0);
    for (int i = 0; i < m_combTask->count(); ++i) {
        if (m_combTask->itemData(i).toUInt() == m_entry->GetACTTask()) {
            m_combTask->setCurrentIndex(i);
            break;
        }
    }
}

void PageEventLinkage::ShowConfig()
{
    if (!m_entry)
        return;
    FillCruiseTasks();
    m_sound->setChecked(m_entry->GetACTSound() != 0);
    m_email->setChecked(m_entry->IsACTEmail());
    m_emap->setChecked(m_entry->IsACTEmap());
    // A priority out of range selects nothing.
    const int priority = m_entry->GetPriority();
    // With three rows, priority 1 selects the second one, while 5 gives row -1, which ApplyTo
    // later writes as priority 0.
    m_combPri->setCurrentIndex(priority >= 0 && priority < m_combPri->count() ? priority : -1);
    // Setting the boxes above ran no click handler, so the summary box and the sound controls are
    // updated here.
    UpdateActAll();
    OnSoundChecked();
    m_lblEvent->setText(m_multi ? tr("K5037_MultiEvent") : EventCodeName(m_entry->GetEvent()));
    SelectSound();
}

// The id to show is worked out from the entry's sound index and its event code together. When the
// list has no such id, the selection stays as it was.
void PageEventLinkage::SelectSound()
{
    const int id = DornConfiguration::GetDornConfig()->GetAlarmOption().EvaluateSound(m_entry->GetACTSound(),
                                                                                        m_entry->GetEvent());
    const int index = m_cbxSound->findData(id);
    if (index >= 0)
        m_cbxSound->setCurrentIndex(index);
}

void PageEventLinkage::LoadPreviewTree()
{
    DORN_HANDLE h = EventConfigSupport::ServerHandle();
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, devices.Get());
    // Item type, check boxes and server callback are set before create builds the items.
    m_tree->setItemType(INFRA::VMSTreeView::VideoChannels);
    m_tree->setCheckable(true);
    m_tree->setDefaultCheckState(Qt::Unchecked);
    m_tree->setServer(&ServerOfApp, nullptr);
    auto admitted = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : devices->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(data);
        if (!EventConfigSupport::IsAdmitted(dev))
            continue;
        // The tree gets copies of the admitted devices, so the fetched list can be released at the
        // end of this method.
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        copy->Copy(dev, 1);
        admitted->Add(copy.Get());
    }
    m_tree->create(admitted.Get());
    if (!m_entry)
        return;
    // The saved text holds device and channel pairs. "7_0,7_2" splits at the comma into two pairs,
    // and "7_2" then gives device 7, channel 2.
    const QString text = QString::fromUtf8(m_entry->GetAlarmPreview());
    if (text.isEmpty())
        return;
    for (const QString& pair : text.split(QLatin1Char(','))) {
        const QStringList pieces = pair.split(QLatin1Char('_'));
        // A damaged pair is skipped without stopping the others: "7" has just one piece, and "7_x"
        // fails the number conversion below.
        if (pieces.size() != 2)
            continue;
        bool devOk = false, chnOk = false;
        const unsigned devId = pieces[0].toUInt(&devOk);
        const int chn = pieces[1].toInt(&chnOk);
        if (!devOk || !chnOk)
            continue;
        // A saved channel that has no item in the tree is passed over. GetPreviewText collects
        // checked items, so such a channel is also absent from the next text.
        if (QStandardItem* item = m_tree->getItemByChn(devId, chn))
            item->setCheckState(Qt::Checked);
    }
}

void PageEventLinkage::UpdateActAll()
{
    const int checked = int(m_sound->isChecked()) + int(m_email->isChecked()) + int(m_emap->isChecked());
    // Two boxes checked out of three give the partial state; only a count of 3 gives the full
    // check and only 0 clears it.
    m_actAll->setCheckState(checked == 3 ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Qt moves a tri-state box from unchecked to partial, then to checked, then back to unchecked. A
// click on the empty box therefore arrives here as partial and is raised to checked, and a click
// on the full box arrives as unchecked and clears the three actions.
void PageEventLinkage::OnActAll()
{
    // A click on the partly checked box moves it to checked first (next tri-state), so that
    // click checks all three.
    if (m_actAll->checkState() == Qt::PartiallyChecked)
        m_actAll->setCheckState(Qt::Checked);
    const bool on = m_actAll->checkState() != Qt::Unchecked;
    m_sound->setChecked(on);
    m_email->setChecked(on);
    m_emap->setChecked(on);
    // This also calls UpdateActAll, which confirms the state of the summary box from the three
    // boxes just set.
    OnSoundChecked();
}

void PageEventLinkage::OnSoundChecked()
{
    UpdateActAll();
    const bool on = m_sound->isChecked();
    m_cbxSound->setEnabled(on);
    m_btnPlay->setEnabled(on);
    m_btnSelect->setEnabled(on);
}

void PageEventLinkage::OnEmailChecked()
{
    UpdateActAll();
}

void PageEventLinkage::OnEmapChecked()
{
    UpdateActAll();
}

void PageEventLinkage::OnTestSound()
{
    const int id = m_cbxSound->currentData().toInt();
    const QString file = DornConfiguration::GetDornConfig()->GetAlarmOption().GetAlarmSound(id);
    // With no file for the selected sound the method returns before touching the player, so a test
    // already playing goes on.
    if (file.isEmpty())
        return;
    // The running test is stopped before its player is replaced, so two test sounds do not
    // overlap.
    if (m_testPlayer)
        m_testPlayer->Stop();
    m_testPlayer = AlarmSoundPlayer::Create(file);
    if (m_testPlayer)
        m_testPlayer->Play(1);
}

void PageEventLinkage::OnConfigSound()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    auto* window = app ? qobject_cast<VMSMainWindow*>(app->GetMainWindow()) : nullptr;
    PageControlPanel* panel = window ? window->GetControlPanel() : nullptr;
    // Without a main window of the expected type, or without its control panel, the button does
    // nothing.
    if (!panel)
        return;
    panel->OnOpenPage(5, true);
    // Every settings window, the one just opened among them, shows the alarm sound page.
    DornConfiguration::GetDornConfig()->OnSwitchConfig(4);
}

// Builds the text that LoadPreviewTree reads back. Up to four checked channels are accepted; no
// checked channel is valid too and gives an empty text.
bool PageEventLinkage::GetPreviewText(QString& text) const
{
    text.clear();
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_tree->getCheckedChnItems(channels.Get());
    // The limit is tested before any text is built, so a refusal at five channels leaves the
    // caller's string empty.
    if (channels->GetCount() >= 5)
        return false;
    for (IVMSData* data : channels->GetTable()) {
        if (auto* chn = VMSDataCast<IVMSDataCHN>(data))
            text += QStringLiteral("%1_%2,").arg(chn->GetDeviceId()).arg(chn->GetChnIndex());
    }
    // Each pair ends with a comma, so "7_0,7_2," becomes "7_0,7_2"; on an empty string chop does
    // nothing.
    text.chop(1);
    return true;
}

// Writes nothing into the entry itself: it checks the channel limit and then signals that the
// settings are ready for ApplyTo. Above the limit the user gets a message and no signal is sent.
void PageEventLinkage::OnSave()
{
    QString text;
    if (GetPreviewText(text)) {
        emit OnSigEventActConfigChanged();
        return;
    }
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K8543_AlarmMaxChannels"), 1, QStringLiteral("#"));
}

// Copies the widgets into the given entry, which need not be the one passed to LoadConfig. It
// changes the object in memory and makes no server call itself.
int PageEventLinkage::ApplyTo(IVMSEventCFG* entry)
{
    if (!entry)
        return -1;
    tag_EVTACT& act = entry->GetEventACT();
    // The id is stored in eight bits, so it must lie between 1 and 255 to survive: 256 would
    // become 0, which ShowConfig reads as no sound.
    act.sound = m_sound->isChecked() ? quint8(m_cbxSound->currentData().toInt()) : 0;
    act.email = m_email->isChecked() ? 1 : 0;
    act.emap = m_emap->isChecked() ? 1 : 0;
    // The hidden task list is still the source of this value, so FillCruiseTasks must have
    // selected the entry's task beforehand; an empty list gives 0.
    act.task = m_combTask->currentIndex() >= 0 ? m_combTask->currentData().toUInt() : 0u;
    entry->SetPriority(m_combPri->currentIndex() >= 0 ? int(quint8(m_combPri->currentData().toUInt())) : 0);
    QString text;
    // The result is not looked at here: five or more channels leave the text empty and would clear
    // the preview, so OnSave's check has to come first.
    GetPreviewText(text);
    // The UTF-8 buffer is a temporary that lives until the end of this statement, so its pointer
    // is valid during the call only.
    entry->SetAlarmPreview(text.toUtf8().constData());
    return 0;
}
