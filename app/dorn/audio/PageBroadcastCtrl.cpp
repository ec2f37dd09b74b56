/*
 * Keeps a list of channels picked from a device tree and broadcasts to them. AddChannel and
 * RemoveChannel keep m_rows and m_present in step and join or leave a running broadcast. A start
 * is posted to its device's queue with a ticket and the round number; its answer marks the row
 * only on failure, while the device's report, passed from a callback to the UI thread, marks it in
 * use or failed. m_sent maps the URL of each posted start to its queue, so a stop lands behind its
 * start. Raising m_round makes starts and answers of earlier rounds void.
 */
#include "AudioTabFrame.h"
#include "audio/PageBroadcastCtrl.h"

#include "audio/AudioVolumeCtrl.h"
#include "audio/BroadcastQueue.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelTalk.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/KelSliderWithTooltip.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegExp>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

Q_LOGGING_CATEGORY(lcBroadcast, "dorn.audio.broadcast")

namespace {

// Asks the application object at each call and keeps nothing, so callers get the handle of the
// moment, or null while there is no application object.
DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

DORN_HANDLE SessionOf(void*)
{
    return Session();
}

// A plain range test, because the C function isdigit is undefined for negative char values, which
// bytes from a device can have.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the words name channel position p (1-based).
bool Names(const QVector<quint32>& words, int p)
{
    // The range test also turns away 0, the index of a row without a channel. Position 33 is word
    // 1, bit 0; a list too short to have that word does not name the channel.
    if (p < 1 || p > PageBroadcastCtrl::MaxMaskWords * 32)
        return false;
    const int w = (p - 1) / 32;
    return w < words.size() && ((words[w] >> ((p - 1) % 32)) & 1u);
}

} // namespace

PageBroadcastCtrl::PageBroadcastCtrl(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageBroadcastCtrl"), QSet<int>{VMSCategory::Device, VMSCategory::Channel}, false)
    , m_rows(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
{
    setObjectName(QStringLiteral("PageBroadcastCtrl"));
    BuildForm();

    m_tree->setItemType(VMSTreeView::VideoChannels | VMSTreeView::IpsChannels);
    m_tree->setCheckable(true);
    m_tree->setDefaultCheckState(Qt::Unchecked);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setServer(&SessionOf, this);

    m_model = new BroadcastModel(this);
    m_proxy = new VMSPagedFilterModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Every column is searched, and the list is one page.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->SetPageInfo(1, INT_MAX);

    m_delegate = new BroadcastDelegate(m_table);
    m_table->setAlternatingRowColors(true);

    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_header->setFixedHeight(45);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns(QSet<int>{0, 6}, BroadcastModel::ColumnCount, true);
    m_table->setHorizontalHeader(m_header);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_header->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setModel(m_proxy);
    m_table->setItemDelegate(m_delegate);
    // The last column stretches over what is left; together they fit the tab at 1280 pixels.
    const int widths[] = {40, 120, 200, 130, 200, 160, 120};
    // The loop reads one width for each model column, so the array needs as many entries as
    // ColumnCount: seven, from ColCheck to ColOperation. A new column needs a new width here.
    for (int c = 0; c < BroadcastModel::ColumnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);

    m_treeFilter->setPlaceholderText(tr("K0624_Filter"));
    m_tableFilter->setPlaceholderText(tr("K0624_Filter"));
    m_btnDel->setEnabled(false);
    // The tab is the context that OnBroadcastNotice gets back. StartAll attaches this object, and
    // StopAll and the destructor detach it with the same pair of arguments, so it has to stay the
    // same object in between.
    m_callback = std::make_unique<IKelCallback>(this, &PageBroadcastCtrl::OnBroadcastNotice);

    AudioVolumeCtrl& mic = AudioVolumeCtrl::CaptureInstance();
    // The slider's signal is connected further down, so showing the current volume here does not
    // write it back to the microphone.
    m_sliderVolume->setValue(mic.GetVolume());
    UpdateMicButton(false);
    // The handler toggles m_micMuted, so it runs once at most here and counts on the flag still
    // being false; flag, slider and button then agree with a microphone that is already muted.
    if (mic.GetMute())
        OnBtnMuteClicked();

    m_labChan->setText(tr("K9857_AudioChannel"));
    m_labTitle->setText(tr("K9858_BroadcastList"));
    m_btnAdd->setText(tr("K0007_Add"));
    m_btnDel->setText(tr("K0008_Delete"));
    SetBroadcastButton(false);

    connect(m_btnAdd, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnAddClicked);
    connect(m_btnDel, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnDelClicked);
    connect(m_btnBroadcast, &QPushButton::clicked, this, &PageBroadcastCtrl::OnBtnBcClicked);
    connect(m_btnMicrophone, &QToolButton::clicked, this, &PageBroadcastCtrl::OnBtnMuteClicked);
    connect(m_sliderVolume, &QSlider::valueChanged, this, &PageBroadcastCtrl::OnMicValueChanged);
    connect(m_treeFilter, &QLineEdit::textChanged, m_tree, &VMSTreeView::filterItem);
    connect(m_tableFilter, &QLineEdit::textChanged, this, &PageBroadcastCtrl::OnBcDataFilter);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &PageBroadcastCtrl::OnTableAction);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this, &PageBroadcastCtrl::OnItemCheckStateChange);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, m_model, &VMSDataModel::SetAllItemCheckState);
}

PageBroadcastCtrl::~PageBroadcastCtrl()
{
    // Detaching waits for a notice being delivered; none runs after it. The devices are told on
    // their queues; the tab does not wait for them.
    KelBroadcastDetach(m_callback.get(), &IKelCallback::OnSignal);
    // Starts still waiting in a queue now see another round and return without reaching their
    // device. The counter is shared with those jobs, so they can read it after the tab is gone.
    ++*m_round;
    for (auto it = m_sent.cbegin(); it != m_sent.cend(); ++it)
        PostStop(it.key(), it.value());
    m_sent.clear();
    if (m_broadcasting)
        VMSUtility::SetBroadcast(false);
    // The model is a child object and is destroyed after the members, m_rows among them, so it is
    // taken off the list while the list still exists.
    m_model->SetupModelData(nullptr);
}

// Creates and lays out the widgets that the constructor then configures, so it has to run before
// the tree, the table, the buttons or the filters are used. Captions and connections are left to
// the constructor.
void PageBroadcastCtrl::BuildForm()
{
    const AudioTabFrame frame = BuildAudioTabFrame(this);
    QWidget* wallpaper = frame.wallpaper;
    QHBoxLayout* row = frame.row;
    QWidget* left = frame.left;
    QVBoxLayout* leftLayout = frame.leftLayout;
    m_labChan = frame.caption;
    leftLayout->addWidget(m_labChan);
    auto* treeBox = new QWidget(left);
    treeBox->setObjectName(QStringLiteral("wgttreeview"));
    auto* treeLayout = new QVBoxLayout(treeBox);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_treeFilter = new LineEditIgnoreDrop(treeBox);
    m_treeFilter->setObjectName(QStringLiteral("leditTreeFilter"));
    m_treeFilter->setFixedHeight(32);
    m_tree = new BCDeviceTreeView(treeBox);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_btnAdd = new QPushButton(treeBox);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setFixedHeight(25);
    treeLayout->addWidget(m_treeFilter);
    treeLayout->addWidget(m_tree, 1);
    treeLayout->addWidget(m_btnAdd);
    leftLayout->addWidget(treeBox, 1);
    row->addWidget(left);

    auto* main = new QVBoxLayout;
    main->setObjectName(QStringLiteral("mainlayout"));
    auto* title = new QWidget(wallpaper);
    title->setObjectName(QStringLiteral("wgttitle"));
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(5, 0, 0, 0);
    m_labTitle = new QLabel(title);
    m_labTitle->setObjectName(QStringLiteral("labTitle"));
    m_labTitle->setFixedHeight(30);
    titleLayout->addWidget(m_labTitle);
    main->addWidget(title);

    auto* ctrl = new QWidget(wallpaper);
    ctrl->setObjectName(QStringLiteral("wgtctrl"));
    ctrl->setFixedHeight(35);
    auto* ctrlLayout = new QHBoxLayout(ctrl);
    ctrlLayout->setContentsMargins(5, 0, 5, 0);
    m_btnDel = new QPushButton(ctrl);
    m_btnDel->setObjectName(QStringLiteral("btnDel"));
    m_btnDel->setMinimumWidth(80);
    m_btnBroadcast = new QPushButton(ctrl);
    m_btnBroadcast->setObjectName(QStringLiteral("btnBroadcast"));
    m_btnBroadcast->setMinimumWidth(160);
    m_btnMicrophone = new QToolButton(ctrl);
    m_btnMicrophone->setObjectName(QStringLiteral("btnMicrophone"));
    m_btnMicrophone->setFixedSize(20, 20);
    m_btnMicrophone->setCheckable(true);
    m_btnMicrophone->setAutoRaise(true);
    m_btnMicrophone->setChecked(false);
    // The Off and On pictures follow the button's checked state, so UpdateMicButton changes the
    // picture through setChecked alone.
    QIcon mic;
    mic.addFile(QStringLiteral(":/res/default/image/cell/talk2dev.png"), QSize(), QIcon::Normal, QIcon::Off);
    mic.addFile(QStringLiteral(":/res/default/image/cell/talk2dev_on.png"), QSize(), QIcon::Normal, QIcon::On);
    m_btnMicrophone->setIcon(mic);
    m_sliderVolume = new KelSliderWithTooltip(Qt::Horizontal, ctrl);
    m_sliderVolume->setObjectName(QStringLiteral("sliderVolume"));
    m_sliderVolume->setMinimumWidth(160);
    m_tableFilter = new LineEditIgnoreDrop(ctrl);
    m_tableFilter->setObjectName(QStringLiteral("leditTableFilter"));
    ctrlLayout->addWidget(m_btnDel);
    ctrlLayout->addWidget(m_btnBroadcast);
    ctrlLayout->addWidget(m_btnMicrophone);
    ctrlLayout->addWidget(m_sliderVolume);
    ctrlLayout->addWidget(m_tableFilter, 1);
    main->addWidget(ctrl);

    m_table = new QTableView(wallpaper);
    m_table->setObjectName(QStringLiteral("tableView"));
    main->addWidget(m_table, 1);
    row->addLayout(main, 1);
    resize(1130, 736);
}

// --- Data of the management server ----------------------------------------------------------

int PageBroadcastCtrl::OnDataInitEvent(VMSAppEvent* event)
{
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(Session(), devices.Get());
    // Recording and event servers have no audio.
    for (int i = devices->GetCount() - 1; i >= 0; --i) {
        // The walk goes from the end, so a deletion shifts only entries that have already been
        // looked at.
        auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(i));
        if (dev && (dev->GetType() == IVMSDataDEV::RecordServer || dev->GetType() == IVMSDataDEV::EventServer))
            devices->DelAt(i);
    }
    m_tree->create(devices.Get());
    return DornDispatcher::OnDataInitEvent(event);
}

int PageBroadcastCtrl::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsDataPending())
        return 0;
    return DornDispatcher::OnDataResetEvent(event);
}

// As used here, code 0 adds the payload, 1 removes it and 2 puts the payload in the place of the
// second object. A replaced device changes the tree and leaves the list rows as they are; a
// removed one takes its rows along. For channels only code 2 is handled, and a null object makes
// the event a no-op.
int PageBroadcastCtrl::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return 0;
    IVMSData* payload = event->GetData();
    auto* second = dynamic_cast<IVMSData*>(event->GetSecond());
    const int code = event->GetCode();
    switch (event->GetSingleId()) {
    case VMSCategory::Device:
        if (code == 0 && payload) {
            m_tree->addDevice(payload);
        } else if (code == 1 && payload) {
            m_tree->removeDevice(payload);
            RemoveDeviceRows(payload);
        } else if (code == 2 && payload && second) {
            m_tree->removeDevice(second);
            m_tree->addDevice(payload);
            update();
        }
        break;
    case VMSCategory::Channel:
        if (code == 2 && payload && second) {
            // The tree is refreshed a whole device at a time, so the channel's device is fetched
            // by its related id. If that fails the tree stays as it is, but the rows are still
            // checked against the changed channel.
            KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            if (DornGetDev(Session(), payload->GetRelateDataID(VMSType::Device), dev.Get()) == 0)
                m_tree->updateDevice(dev.Get());
            RemoveChangedChannelRows(payload);
        }
        break;
    default:
        break;
    }
    return 0;
}

// --- Rows -----------------------------------------------------------------------------------

void PageBroadcastCtrl::AddChannel(IVMSData* channel)
{
    // Changes m_rows but not the model: the caller hands the list over with SetupModelData once
    // the last channel is in.
    if (!channel)
        return;
    // Ids are compared within one object type, so a video channel and an IPS channel with equal
    // ids are two rows. A channel already in the list is passed over, which keeps it to one row
    // however often it is added.
    QSet<unsigned>& ids = m_present[channel->GetObjectID()];
    if (ids.contains(channel->GetID()))
        return;
    ids.insert(channel->GetID());
    auto row = KelRefPtr<IVMSDataBC>::Adopt(IVMSDataBC::CreateObject(channel));
    // Count plus one equals the row's position only while the ids have no gap. If row 2 of 3 were
    // deleted without renumbering, the rows left would have ids 1 and 3 and the next one added
    // would be a second 3.
    row->SetID(unsigned(m_rows->GetCount() + 1));
    m_rows->Add(row.Get());
    // A row added during a broadcast joins it; its state waits for the device's report.
    if (m_broadcasting)
        StartChannel(row.Get());
}

void PageBroadcastCtrl::RemoveChannel(IVMSData* channel)
{
    // Like AddChannel this leaves the model alone; callers follow it with RenumberAndReset after
    // their last removal. A channel that m_present does not hold is ignored, so neither a row nor
    // a stop is looked for.
    if (!channel)
        return;
    auto it = m_present.find(channel->GetObjectID());
    if (it == m_present.end() || !it->contains(channel->GetID()))
        return;
    it->remove(channel->GetID());
    // The channel stays referenced until it is stopped.
    KelRefPtr<IVMSData> hold = KelRefPtr<IVMSData>::Retain(channel);
    for (IVMSData* d : m_rows->GetTable()) {
        auto* row = static_cast<IVMSDataBC*>(d);
        if (row->ChannelType() == channel->GetObjectID() && row->GetChannel()->GetID() == channel->GetID()) {
            // The loop has to end right after the deletion, because Del changes the list being
            // walked. One match is enough, since m_present lets a channel in once.
            m_rows->Del(row);
            break;
        }
    }
    // The row is gone by now, so the stop is worked out from the channel alone.
    if (m_broadcasting)
        StopChannel(hold.Get());
}

// Belongs after removals: it closes the gaps in the ids, gives the model the shortened list and
// sets the header box and the delete button back to nothing checked.
void PageBroadcastCtrl::RenumberAndReset()
{
    unsigned id = 1;
    for (IVMSData* d : m_rows->GetTable())
        d->SetID(id++);
    m_model->SetupModelData(m_rows.Get());
    OnResetChecked();
}

// Called by the two delete handlers after the rows are gone. The stops of the single channels have
// been posted by then; StopAll is still needed to detach the callback and to end the round.
void PageBroadcastCtrl::EndIfEmpty()
{
    if (m_broadcasting && m_rows->GetCount() == 0) {
        SetBroadcastButton(false);
        StopAll();
        VMSUtility::SetBroadcast(false);
        m_broadcasting = false;
    }
}

void PageBroadcastCtrl::OnBtnAddClicked()
{
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_tree->getCheckedChnItems(checked.Get());
    if (checked->GetCount() == 0)
        return;
    for (IVMSData* channel : checked->GetTable())
        AddChannel(channel);
    m_model->SetupModelData(m_rows.Get());
}

void PageBroadcastCtrl::OnBtnDelClicked()
{
    // The channels are collected and retained before the first one is removed: the checks and rows
    // are read by index, and a removal in the middle of the walk could shift those indexes or free
    // a channel still needed.
    QList<KelRefPtr<IVMSData>> doomed;
    for (int r = m_model->GetRowCount() - 1; r >= 0; --r) {
        if (!m_model->IsRowChecked(r))
            continue;
        if (auto* row = static_cast<IVMSDataBC*>(m_model->GetRowData(r)); row && row->GetChannel())
            doomed.append(KelRefPtr<IVMSData>::Retain(row->GetChannel()));
    }
    for (const KelRefPtr<IVMSData>& channel : doomed)
        RemoveChannel(channel.Get());
    RenumberAndReset();
    EndIfEmpty();
}

void PageBroadcastCtrl::OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action)
{
    Q_UNUSED(view)
    if (action != 0)
        return;
    // The index comes from the proxy, which sorts and filters; its row numbers differ from the
    // model's as soon as either applies.
    const int source = m_proxy->mapToSource(index).row();
    auto* row = static_cast<IVMSDataBC*>(m_model->GetRowData(source));
    if (!row || !row->GetChannel())
        return;
    KelRefPtr<IVMSData> channel = KelRefPtr<IVMSData>::Retain(row->GetChannel());
    RemoveChannel(channel.Get());
    RenumberAndReset();
    OnBcDataFilter(m_tableFilter->text());
    EndIfEmpty();
}

void PageBroadcastCtrl::RemoveDeviceRows(IVMSData* device)
{
    if (!device)
        return;
    // A copy of the table, so RemoveChannel can change m_rows during the walk. The copied pointers
    // hold no reference, but a call removes just the row being visited, which is not read again
    // afterwards.
    const QVector<IVMSData*> rows = m_rows->GetTable();
    for (int i = rows.size() - 1; i >= 0; --i) {
        auto* row = static_cast<IVMSDataBC*>(rows[i]);
        if (row->GetChannel() && row->DeviceId() == device->GetID()) {
            KelRefPtr<IVMSData> channel = KelRefPtr<IVMSData>::Retain(row->GetChannel());
            RemoveChannel(channel.Get());
        }
    }
    RenumberAndReset();
}

void PageBroadcastCtrl::RemoveChangedChannelRows(IVMSData* channel)
{
    if (!channel)
        return;
    // A changed channel keeps its row while IsSupport(1) holds for it. The loop below is then
    // skipped through its condition, but the model and the check marks in the header are still
    // reset at the end. An object that is neither a video nor an IPS channel changes nothing.
    bool keeps = false;
    if (auto* chn = VMSDataCast<IVMSDataCHN>(channel))
        keeps = chn->IsSupport(1);
    else if (auto* ips = VMSDataCast<IVMSDataIPS>(channel))
        keeps = ips->IsSupport(1);
    else
        return;
    const unsigned devId = channel->GetRelateDataID(VMSType::Device);
    const QVector<IVMSData*> rows = m_rows->GetTable();
    for (int i = rows.size() - 1; i >= 0 && !keeps; --i) {
        auto* row = static_cast<IVMSDataBC*>(rows[i]);
        if (row->ChannelType() == channel->GetObjectID() && row->GetChannel()->GetID() == channel->GetID()
            && row->DeviceId() == devId) {
            KelRefPtr<IVMSData> held = KelRefPtr<IVMSData>::Retain(row->GetChannel());
            RemoveChannel(held.Get());
        }
    }
    RenumberAndReset();
}

void PageBroadcastCtrl::OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index)
{
    Q_UNUSED(view)
    Q_UNUSED(index)
    const int n = m_model->GetRowCount();
    const int c = m_model->GetDetailCheckedCount();
    // With 5 rows, 5 checked give Checked, 2 give PartiallyChecked and 0 give Unchecked. The test
    // n > 0 is for the empty list, where 0 == 0 would otherwise show the header as checked.
    m_header->setChecked(n > 0 && c == n ? Qt::Checked : c > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    m_btnDel->setEnabled(c > 0);
}

void PageBroadcastCtrl::OnResetChecked()
{
    m_header->setChecked(Qt::Unchecked);
    m_btnDel->setEnabled(false);
}

// A row matches if it contains one of the words at least: "cam 1.2" becomes ".*cam.*|.*1\.2.*".
// Blank text gives an empty pattern, which the proxy takes as no filter, so the whole list shows.
QString PageBroadcastCtrl::BuildFilterPattern(const QString& text)
{
    QStringList wrapped;
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts))
        // Words are literal: a "." (and any other mark the pattern would read) matches itself.
        wrapped.append(QStringLiteral(".*%1.*").arg(QRegularExpression::escape(word)));
    return wrapped.join(QLatin1Char('|'));
}

void PageBroadcastCtrl::OnBcDataFilter(const QString& text)
{
    m_proxy->setFilterRegExp(QRegExp(BuildFilterPattern(text), Qt::CaseSensitive));
}

// --- Microphone -----------------------------------------------------------------------------

void PageBroadcastCtrl::OnBtnMuteClicked()
{
    // The flag is toggled, not the button read: a click has already flipped the checkable button
    // by itself, and UpdateMicButton then sets it to what the flag says. This way the call from
    // the constructor, where nobody clicked, works too.
    m_micMuted = !m_micMuted;
    m_sliderVolume->setEnabled(!m_micMuted);
    AudioVolumeCtrl::CaptureInstance().SetMute(m_micMuted);
    UpdateMicButton(m_micMuted);
}

void PageBroadcastCtrl::UpdateMicButton(bool muted)
{
    m_btnMicrophone->setChecked(muted);
    m_btnMicrophone->setToolTip(muted ? tr("K9855_TurnMicOff") : tr("K9854_TurnMicOn"));
}

void PageBroadcastCtrl::OnMicValueChanged(int val)
{
    AudioVolumeCtrl::CaptureInstance().SetVolume(val);
}

// --- Broadcast ------------------------------------------------------------------------------

void PageBroadcastCtrl::SetBroadcastButton(bool broadcasting)
{
    m_btnBroadcast->setText(broadcasting ? tr("K9860_StopBroadcast") : tr("K9859_StartBroadcast"));
}

void PageBroadcastCtrl::OnBtnBcClicked()
{
    if (m_broadcasting) {
        SetBroadcastButton(false);
        StopAll();
        VMSUtility::SetBroadcast(false);
        m_broadcasting = false;
        return;
    }
    // An empty list starts nothing, nor does a filter that hides every row. With one row visible
    // the start still covers the whole list, since StartAll walks the model and not the proxy.
    if (m_model->GetRowCount() == 0 || m_proxy->rowCount() == 0)
        return;
    // Without a microphone there is nothing to broadcast: no row is taken, no talk is stopped.
    if (!KelAudioHasInput()) {
        INFRA::MessageBox::Warning(this, tr("K0804_Error"), tr("K0803_OpenAudioCaptureFailed"));
        return;
    }
    // An empty first member means that no talk is running. Otherwise the user has to agree to end
    // it; any answer but Ok leaves the talk running and the broadcast unstarted, because nothing
    // has been changed up to here.
    const QPair<QByteArray, QString> talk = VMSUtility::GetTalkUrl();
    if (!talk.first.isEmpty()) {
        const int answer = INFRA::MessageBox::Warning(this, QString(), tr("K9849_TwoWayaudiouseStopNow").arg(talk.second),
                                                      QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        INFRA::VideoGrid::GetTalkThread()->StopTalk(talk.first);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    }
    SetBroadcastButton(true);
    StartAll();
    VMSUtility::SetBroadcast(true);
    // OnStartAnswer and OnDeviceReport ignore what reaches them while this flag is false. Both are
    // called through the event loop, so nothing between StartAll and this line may run one, or an
    // early answer would be lost.
    m_broadcasting = true;
}

void PageBroadcastCtrl::StartAll()
{
    // Attached before the first start is posted, so that a device that answers quickly finds the
    // callback in place.
    KelBroadcastAttach(m_callback.get(), &IKelCallback::OnSignal);
    // A new round: answers still to come of an earlier one are dropped.
    ++*m_round;
    m_waiting.clear();
    bool refused = false;
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        auto* row = static_cast<IVMSDataBC*>(m_model->GetRowData(r));
        if (!row)
            continue;
        row->SetState(IVMSDataBC::Pending);
        // Broadcasting to a device takes the talk right on it, as a talk does.
        __AolAct act;
        act.kind = 1;
        act.a = row->DeviceId();
        if (!INFRA::VMSPermWidget::VerifyUserPermission(20, act, nullptr)) {
            row->SetState(IVMSDataBC::Failed);
            // A refusal fails its own row and the loop goes on with the others; the user gets one
            // message after the loop, however many rows were refused.
            refused = true;
            continue;
        }
        // False means that no URL could be made and nothing was posted. No answer or report will
        // follow for this row, so it would stay pending if it were not failed here.
        if (!StartChannel(row))
            row->SetState(IVMSDataBC::Failed);
    }
    if (refused)
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
    m_table->viewport()->update();
}

// Makes a login URL that names one channel: one bit in the mask of its type, with the other mask
// all zero. StartChannel and StopChannel both take the URL from here, as it is the key of m_sent.
// url and key must point to something, address and port may be null; when the result is false none
// of them has been written.
bool PageBroadcastCtrl::ChannelUrl(IVMSData* channel, QByteArray* url, QByteArray* key, QString* address, int* port) const
{
    if (!channel)
        return false;
    const int type = channel->GetObjectID();
    const unsigned devId = channel->GetRelateDataID(VMSType::Device);
    if ((type != VMSType::Channel && type != VMSType::IpsChannel) || devId == 0)
        return false;
    int position = 0;
    if (auto* chn = VMSDataCast<IVMSDataCHN>(channel))
        position = chn->GetChnIndex();
    else if (auto* ips = VMSDataCast<IVMSDataIPS>(channel))
        position = ips->GetChnIndex();
    // The masks hold 256 channels; another position is not sent.
    if (position < 1 || position > MaxMaskWords * 32)
        return false;
    quint32 video[MaxMaskWords] = {};
    quint32 audio[MaxMaskWords] = {};
    quint32* mask = type == VMSType::Channel ? video : audio;
    // Position 40 sets bit 7 of word 1, as 39 / 32 is 1 with 7 left over. Names reads the reports
    // by the same rule.
    mask[(position - 1) / 32] |= 1u << ((position - 1) % 32);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), devId, dev.Get());
    if (address)
        *address = dev->GetAddress();
    if (port)
        *port = dev->GetIPPort();
    CKelString text;
    dev->GetLoginBroadcastURL(text, video, audio);
    *url = QByteArray(text.GetBuffer());
    *key = dev->GetAccessKey().isEmpty() ? QByteArray(DefaultKey) : dev->GetAccessKey().toUtf8();
    return true;
}

bool PageBroadcastCtrl::StartChannel(IVMSDataBC* row)
{
    if (!row)
        return false;
    QByteArray url, key;
    QString address;
    int port = 0;
    if (!ChannelUrl(row->GetChannel(), &url, &key, &address, &port))
        return false;
    row->SetEndpoint(address, port);
    // The queue is named by the device and not by the channel, so the starts and stops of all
    // channels behind one address and port share one order.
    const QString device = QStringLiteral("%1:%2").arg(address).arg(port);
    const quint64 ticket = ++m_nextTicket;
    const int round = m_round->load();
    // The answer finds its row by the ticket. The map holds a reference until then, so a row
    // deleted from the list in the meantime still exists when its answer comes.
    m_waiting[ticket] = KelRefPtr<IVMSDataBC>::Retain(row);
    // Noted when the start is posted, not when it succeeds: a stop may be asked for while the
    // outcome is open, and it then queues up behind the start.
    m_sent.insert(url, device);
    // The job runs on a worker thread and may outlive the tab, so it captures the shared counter
    // and copies of the strings, not this. The answer does use this, which is why the tab is also
    // passed as its context.
    std::shared_ptr<const std::atomic<int>> current = m_round;
    BroadcastQueue::Instance()->Post(
        device,
        [current, round, url, key] {
            // A start of a round that ended while it waited does not reach the device.
            if (current->load() != round)
                return int(KelMediaError::BadParameter);
            return KelBroadcastStart(url.constData(), key.constData(), key.constData(), key.constData());
        },
        this, [this, ticket, round](int rc) { OnStartAnswer(ticket, round, rc); });
    return true;
}

void PageBroadcastCtrl::OnStartAnswer(quint64 ticket, int round, int rc)
{
    // No entry means that StartAll or StopAll has emptied the map since the start was posted, so
    // the answer has no row to mark any more.
    const auto it = m_waiting.find(ticket);
    if (it == m_waiting.end())
        return;
    // Takes its own reference before the erase below drops the map's, which may be the last one.
    const KelRefPtr<IVMSDataBC> row = it->second;
    m_waiting.erase(it);
    if (round != m_round->load() || !m_broadcasting)
        return;
    qCDebug(lcBroadcast) << "start of row" << row->GetID() << "answered" << rc;
    // A start that went through waits for the device's report ("in use" or its refusal).
    if (rc != 0) {
        row->SetState(IVMSDataBC::Failed);
        m_table->viewport()->update();
    }
}

// Posted as a kept job, so it still runs when the application ends. It captures the URL alone and
// has no answer, so it needs neither the tab nor a context, and the destructor can use it as well.
void PageBroadcastCtrl::PostStop(const QByteArray& url, const QString& device)
{
    BroadcastQueue::Instance()->Post(device, [url] { return KelBroadcastStop(url.constData()); }, nullptr, {}, true);
}

void PageBroadcastCtrl::StopChannel(IVMSData* channel)
{
    QByteArray url, key;
    if (!ChannelUrl(channel, &url, &key, nullptr, nullptr))
        return;
    // Without an entry nothing was started under this URL, as for a row that was refused
    // permission, and the device is not bothered with a stop.
    const auto it = m_sent.find(url);
    if (it == m_sent.end())
        return;
    PostStop(url, it.value());
    m_sent.erase(it);
}

void PageBroadcastCtrl::StopAll()
{
    // The order counts: after the detach no new notice comes in, the raised round voids starts
    // still waiting, and the stops are then queued behind any start already under way.
    // m_broadcasting is left to the callers, which clear it after this returns.
    KelBroadcastDetach(m_callback.get(), &IKelCallback::OnSignal);
    ++*m_round;
    m_waiting.clear();
    for (auto it = m_sent.cbegin(); it != m_sent.cend(); ++it)
        PostStop(it.key(), it.value());
    m_sent.clear();
    for (IVMSData* d : m_rows->GetTable())
        static_cast<IVMSDataBC*>(d)->SetState(IVMSDataBC::Idle);
    m_table->viewport()->update();
}

// Does nothing without a running broadcast, so the talk tab can emit its signal without asking
// first. On return the callback is detached and the stops are queued; the workers send them to the
// devices.
void PageBroadcastCtrl::StopBroadcast()
{
    if (!m_broadcasting)
        return;
    SetBroadcastButton(false);
    StopAll();
    VMSUtility::SetBroadcast(false);
    m_broadcasting = false;
}

// --- Device reports -------------------------------------------------------------------------

int PageBroadcastCtrl::OnBroadcastNotice(void* context, unsigned code, void* p1, void*, void*)
{
    if (code != 6101 || !context || !p1)
        return 0;
    auto* self = static_cast<PageBroadcastCtrl*>(context);
    auto* msg = static_cast<CKelMsg*>(p1);
    // Text, address and port are copied into Qt values here, because the queued call below runs
    // after this function has returned and must not touch the message. A message without a result
    // leaves the text empty, which ParseResult reads as naming no channel.
    QByteArray text;
    if (auto* result = static_cast<CKelString*>(msg->GetParam0()); result && !result->IsEmpty())
        text = QByteArray(result->GetBuffer());
    const QString address = QString::fromLatin1(msg->GetUrl().GetIP().GetBuffer());
    const int port = msg->GetUrl().GetPort();
    // The tab is touched on the UI thread only; a tab gone meanwhile drops the call.
    QMetaObject::invokeMethod(self, [self, text, address, port] { self->OnDeviceReport(text, address, port); },
                              Qt::QueuedConnection);
    return 0;
}

void PageBroadcastCtrl::OnDeviceReport(const QByteArray& text, const QString& address, int port)
{
    qCDebug(lcBroadcast) << "device report" << address << port << text;
    // A report that comes after the end of the broadcast is of no row's start.
    if (!m_broadcasting)
        return;
    ParseResult(text);
    ApplyResult(address, port);
    // ReadSection appends to the lists it finds, so results left over would be mixed into the next
    // device's report.
    ClearResults();
    m_table->viewport()->update();
}

void PageBroadcastCtrl::ClearResults()
{
    m_videoResults.clear();
    m_ipsResults.clear();
}

// Reads entries of the form code=mask from pos up to the closing bracket. A single "&" joins
// another mask to the same code, "&&" begins the next code. From "0=5&&3=2)" come code 0 with
// channels 1 and 3 and code 3 with channel 2. Returns the position of the bracket, or the place
// where the text ended or stopped fitting; entries read until then stay in the map. Each turn of
// the outer loop moves pos on or returns, so malformed text cannot hold it.
int PageBroadcastCtrl::ReadSection(const QByteArray& text, int pos, ResultMap& map)
{
    const int n = text.size();
    while (pos < n && text[pos] != ')') {
        int code = 0;
        // The limit (INT_MAX - 9) / 10 is 214748363, so the largest value still multiplied gives
        // at most 2147483639 and fits an int. A code that has reached INT_MAX stays there.
        while (pos < n && IsDigit(text[pos])) {
            // Codes beyond an int are not the device's: they saturate.
            code = code > (INT_MAX - 9) / 10 ? INT_MAX : code * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos >= n || text[pos] != '=')
            return pos;
        ++pos;
        if (pos >= n)
            return pos;
        for (;;) {
            // A mask of any length, kept as its low 256 bits (the channels a device can name).
            quint32 words[MaxMaskWords] = {};
            bool beyond = false;
            while (pos < n && IsDigit(text[pos])) {
                // Long multiplication with 32-bit words, lowest first: a digit multiplies each
                // word by 10, and the upper half of the product is carried to the next word.
                // "4294967296" ends as word 0 = 0 and word 1 = 1, which is channel 33.
                quint64 carry = quint64(text[pos] - '0');
                for (quint32& w : words) {
                    const quint64 v = quint64(w) * 10 + carry;
                    w = quint32(v);
                    carry = v >> 32;
                }
                // A carry out of the last word means that the number has outgrown 256 bits. All
                // words are then kept below, whereas for a smaller number the zero words at the
                // top are left off.
                beyond = beyond || carry != 0;
                ++pos;
            }
            int used = beyond ? MaxMaskWords : 0;
            if (!beyond)
                for (int w = MaxMaskWords - 1; w >= 0 && used == 0; --w)
                    if (words[w])
                        used = w + 1;
            // Joined masks continue the same list: "1&1" gives the words 1 and 1, which are
            // channels 1 and 33. Words past MaxMaskWords are dropped, so the list stays within
            // what Names can look up.
            QVector<quint32>& list = map[code];
            for (int w = 0; w < used && list.size() < MaxMaskWords; ++w)
                list.append(words[w]);
            if (pos >= n)
                return pos;
            if (text[pos] != '&')
                break;
            if (pos + 1 < n && text[pos + 1] == '&') {
                pos += 2;
                break;
            }
            ++pos;
        }
    }
    return pos;
}

void PageBroadcastCtrl::ParseResult(const QByteArray& text)
{
    int pos = 0;
    if (text.startsWith("IPC(")) {
        // ReadSection stops on the closing bracket; adding 2 steps over it and over one separating
        // character. In "IPC(0=1)" the bracket is at 7, so a second section is looked for at 9,
        // and a text that ends before that has none. A text that starts with "IPS(" is read from
        // position 0.
        pos = ReadSection(text, 4, m_videoResults) + 2;
        if (pos >= text.size())
            return;
    }
    if (text.mid(pos).startsWith("IPS("))
        ReadSection(text, pos + 4, m_ipsResults);
}

void PageBroadcastCtrl::ApplyResult(const QString& address, int port)
{
    if (address.isEmpty())
        return;
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        auto* row = static_cast<IVMSDataBC*>(m_model->GetRowData(r));
        // Both parts have to match what StartChannel stored in the row. A row that was never
        // started has no address and is passed over, since an empty one was turned away above.
        if (!row || row->GetAddress() != address || row->GetPort() != port)
            continue;
        // Video and IPS channels are both numbered from 1 on their device, so each type looks in
        // its own section only; position 3 of one says nothing about position 3 of the other.
        const ResultMap* map = row->ChannelType() == VMSType::Channel     ? &m_videoResults
                               : row->ChannelType() == VMSType::IpsChannel ? &m_ipsResults
                                                                          : nullptr;
        if (!map)
            continue;
        for (const auto& entry : *map) {
            // The first code whose words name the channel decides: 0 means in use, any other is a
            // failure, with the code kept in the row. A row that the report does not name keeps
            // its state, so a pending one goes on waiting.
            if (Names(entry.second, row->ChannelIndex())) {
                row->SetCode(entry.first);
                row->SetState(entry.first == 0 ? IVMSDataBC::InUse : IVMSDataBC::Failed);
                break;
            }
        }
    }
}
