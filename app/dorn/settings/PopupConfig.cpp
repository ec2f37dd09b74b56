/*
 * Builds the alarm popup's settings panel in code and keeps its controls in step with one shared
 * option record. The data-init event builds the channel tree and then calls Load, which copies the
 * record into the controls; Store goes the other way and saves. Load also runs on each show and
 * after a reset to defaults, so the record, not the controls, is what lasts. Group changes update
 * the tree, and a removed or changed group also leads to Store. Record access takes the panel's
 * lock, and several methods emit signals while holding it, so their slots may enter it again.
 */
#include "PopupConfig.h"

#include "core/VMSAppEvent.h"

#include <KelBase/CKelGuard.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/NotifierManager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Seconds, kept as item data. The visible text is in minutes, so 15 shows as 1/4, 30 as 1/2 and
// 180 as 3.
constexpr int kCloseSeconds[] = {15, 30, 60, 180, 300, 600, 900, 1200, 1500, 1800};

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

PopupConfig::PopupConfig(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PopupConfig"), {3, 1}, false)
{
    setObjectName(QStringLiteral("PopupConfig"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_enable = new QCheckBox(tr("K9363_Popup_Enable"), this);
    m_enable->setObjectName(QStringLiteral("checkBox"));
    head->addWidget(m_enable, 1);
    m_btnClose = new QToolButton(this);
    m_btnClose->setObjectName(QStringLiteral("btnclose"));
    m_btnClose->setToolTip(tr("K8548_Hide"));
    head->addWidget(m_btnClose);
    column->addLayout(head);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, "labstreamtype", tr("K0637_StreamType")), 0, 0);
    m_stream = new QComboBox(this);
    m_stream->setObjectName(QStringLiteral("cbstreamtype"));
    grid->addWidget(m_stream, 0, 1, 1, 2);
    grid->addWidget(Label(this, "labautoclose", tr("K9365_Popup_Autoclose")), 1, 0);
    m_closeTime = new QComboBox(this);
    m_closeTime->setObjectName(QStringLiteral("cbclosetime"));
    grid->addWidget(m_closeTime, 1, 1);
    grid->addWidget(Label(this, "labtime", tr("K3553_Minute")), 1, 2);
    column->addLayout(grid);
    column->addWidget(Label(this, "labdevs", tr("K9366_Popup_DeviceSelection")));
    m_search = new LineEditIgnoreDrop(this);
    m_search->setObjectName(QStringLiteral("edtsearch"));
    // This key is looked up in the PageGroupManager context; a plain tr would search the
    // PopupConfig context instead.
    m_search->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    column->addWidget(m_search);
    m_tree = new INFRA::GroupTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeViewGroup"));
    column->addWidget(m_tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnDefault = new QPushButton(tr("K2351_DefaultValue"), this);
    m_btnDefault->setObjectName(QStringLiteral("btndefault"));
    m_btnSave = new QPushButton(tr("K2350_Save"), this);
    m_btnSave->setObjectName(QStringLiteral("btnsave"));
    buttons->addWidget(m_btnDefault);
    buttons->addWidget(m_btnSave);
    column->addLayout(buttons);

    for (int seconds : kCloseSeconds) {
        const QString text = seconds == 15 ? QStringLiteral("1/4") : seconds == 30 ? QStringLiteral("1/2")
                                                                                    : QString::number(seconds / 60);
        m_closeTime->addItem(text, seconds);
    }
    // The position in this array is also the stored stream number, so reordering the entries would
    // change the meaning of saved options.
    const char* streams[] = {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream", "K0642_ThirdStream"};
    for (int i = 0; i < 4; ++i) {
        m_stream->addItem(tr(streams[i]), i);
        m_stream->setItemData(i, tr(streams[i]), Qt::ToolTipRole);
    }
    m_stream->setCurrentIndex(0);

    connect(m_btnDefault, &QPushButton::clicked, this, &PopupConfig::OnDefault);
    connect(m_btnSave, &QPushButton::clicked, this, &PopupConfig::OnSave);
    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_search, &QLineEdit::textChanged, this, &PopupConfig::FilterTree);
    connect(this, &PopupConfig::SigLayoutChanged, this, &PopupConfig::OnLayoutChange);
    // Saves the record as it stands, without reading the controls, so a layout change does not
    // store edits the operator has not confirmed. OnLayoutChange emits this signal with the lock
    // held, which is why the lock must be recursive.
    connect(this, &PopupConfig::SigOnSave2, this, [this] {
        CKelGuard guard(m_lock);
        Record().save();
        emit SigUpdateDisplay();
    });
    connect(this, &PopupConfig::SigData2UI, this, &PopupConfig::Load);
}

PopupConfig::~PopupConfig() = default;

Dorn::PopupOption& PopupConfig::Record()
{
    // The store's own record, looked up each time: the store may be dropped and made again
    // (between tests, at exit) while the panel lives.
    return DornConfiguration::GetDornConfig()->GetPopupOption();
}

// Hands out a copy made under the lock, so the caller sees values that belong together and can
// keep them after the lock is released.
void PopupConfig::GetPopupOption(Dorn::PopupOption& option)
{
    CKelGuard guard(m_lock);
    option = Record();
}

int PopupConfig::OnDataInitEvent(VMSAppEvent* event)
{
    // A null event counts as a request to build the tree, just like one with id 3. Other ids skip
    // the build and go straight to the base handler.
    if (!event || event->HasId(3)) {
        auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetGroupList(ServerHandle(), groups.Get(), 0);
        // The default group gets its translated name before the tree is created from the list, so
        // its row shows that name from the start.
        for (IVMSData* data : groups->GetTable()) {
            auto* group = VMSDataCast<IVMSDataGRP>(data);
            if (group && group->IsDefault()) {
                group->SetName(tr("K6927_DefaultGroup"));
                break;
            }
        }
        m_tree->hideRtsp(true);
        m_tree->setItemType(INFRA::GroupTreeView::VideoItems);
        m_tree->setUserRole(256);
        m_tree->setCheckable(true);
        m_tree->setDefaultCheckState(Qt::Unchecked);
        m_tree->setDragEnabled(false);
        m_tree->create(groups.Get());
        m_tree->SetCheckVisible(true, Qt::Unchecked);
        m_tree->setVisible(INFRA::GroupTreeView::VideoItems);
        m_tree->setRootIsDecorated(true);
        m_tree->setExpandsOnDoubleClick(true);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Has to follow create, because Load sets the check marks on the rows that now exist.
        Load();
    }
    return DornDispatcher::OnDataInitEvent(event);
}

void PopupConfig::Load()
{
    CKelGuard guard(m_lock);
    m_enable->setChecked(Record().enabled);
    const int close = m_closeTime->findData(Record().closeSeconds);
    // A stored time that is not in the list falls back to position 2, which is 60 seconds. A
    // stored 45 thus shows as 1 minute, and the next Store writes 60. An unknown stream, by
    // contrast, leaves the box's choice alone.
    m_closeTime->setCurrentIndex(close >= 0 ? close : 2);
    const int stream = m_stream->findData(Record().stream);
    if (stream >= 0)
        m_stream->setCurrentIndex(stream);
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        if (group->rowCount() == 0) {
            // An invalid value in the check role makes the view draw no check box, so a group
            // without channels cannot be ticked.
            group->setData(QVariant(), Qt::CheckStateRole);
            continue;
        }
        int checked = 0;
        for (int c = 0; c < group->rowCount(); ++c) {
            auto* item = VMSDataCast<IVMSDataGRPVideoItem>(m_tree->getItemData(group->child(c)));
            const bool on = item && Record().channels.contains(qMakePair(item->GetDevId(), item->GetChnIndex()));
            group->child(c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            checked += on ? 1 : 0;
        }
        // The group's mark is derived from its children: with three channels, none ticked gives
        // unchecked, two give partially checked and three give checked.
        group->setCheckState(checked == 0 ? Qt::Unchecked : checked == group->rowCount() ? Qt::Checked
                                                                                       : Qt::PartiallyChecked);
    }
}

// Rebuilds the channel list from the tree instead of patching it, so a channel that has left the
// tree also leaves the record, and an empty tree stores an empty list. Rows hidden by the search
// still count, as only their check state is read.
int PopupConfig::Store()
{
    CKelGuard guard(m_lock);
    Record().enabled = m_enable->isChecked();
    Record().closeSeconds = m_closeTime->currentData().toInt();
    const int stream = m_stream->currentData().toInt();
    // Compared before the record is overwritten; afterwards the old stream would be lost and the
    // switch could not be noticed.
    const bool streamChanged = stream != Record().stream;
    Record().stream = stream;
    Record().channels.clear();
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        for (int c = 0; c < group->rowCount(); ++c) {
            auto* item = VMSDataCast<IVMSDataGRPVideoItem>(m_tree->getItemData(group->child(c)));
            if (!item || group->child(c)->checkState() != Qt::Checked)
                continue;
            const auto pair = qMakePair(item->GetDevId(), item->GetChnIndex());
            // A channel may sit in several groups but is stored once. Device 12, channel 0 ticked
            // in two groups gives one pair, and Load then ticks it in every group that holds it.
            if (!Record().channels.contains(pair))
                Record().channels.append(pair);
        }
    }
    const int saved = Record().save();
    // Emitted whether or not the save worked, since the new stream is already in the record that
    // GetPopupOption copies. The lock is still held here, so directly connected slots run inside
    // it.
    if (streamChanged)
        emit SigStreamSwitch(stream);
    return saved;
}

void PopupConfig::OnSave()
{
    const int saved = Store();
    // The panel closes even when saving fails; the values stay in the record, and the next show
    // loads them from there.
    hide();
    if (saved == 0)
        INFRA::NotifierManager::instance()->notify(tr("K2355_SaveSuccessfully"), tr("K8656_OperateSucceed"), 0,
                                                   QStringLiteral("#"));
    else
        ToastSaveFailed();
}

void PopupConfig::OnDefault()
{
    CKelGuard guard(m_lock);
    Record().reset(false);
    const int saved = Record().save();
    // Runs Load while this method still holds the lock, so the controls show the reset values even
    // if the save failed.
    emit SigData2UI();
    if (saved != 0)
        ToastSaveFailed();
}

void PopupConfig::ToastSaveFailed()
{
    // The options stay in memory for this run; the operator learns that they were not kept.
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K2357_SaveFailed"), 1, QStringLiteral("#"));
}

void PopupConfig::OnLayoutChange(bool bIsLock, int splitNum)
{
    CKelGuard guard(m_lock);
    Record().locked = bIsLock;
    // The count has meaning only while locked: a call with false and 9 stores 0.
    Record().lockedCount = bIsLock ? splitNum : 0;
    emit SigOnSave2();
}

// Hides rows without removing them, so check marks survive a search. Matching is case sensitive
// and ignores blanks at both ends. A group stays visible when its own name or one of its channels
// matches; if only the group's name matches, its channel rows are still hidden. Children that are
// not video channels stay hidden even for an empty search.
void PopupConfig::FilterTree(const QString& raw)
{
    const QString text = raw.trimmed();
    QStandardItemModel* model = m_tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        bool anyChild = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            const bool channel = m_tree->getItemType(group->child(c)->index()) == INFRA::GroupTreeView::KindVideoItem;
            const bool shown = channel && (text.isEmpty() || group->child(c)->text().contains(text, Qt::CaseSensitive));
            m_tree->setRowHidden(c, group->index(), !shown);
            anyChild |= shown;
        }
        const bool shown = text.isEmpty() || group->text().contains(text, Qt::CaseSensitive) || anyChild;
        m_tree->setRowHidden(r, QModelIndex(), !shown);
    }
}

// Kind 1 is a removal and kind 2 a change, with the former object as the event's second one.
// Device events are passed on as SigDeviceChanged, with 1 for removed and 0 for changed access
// data; group events alter the tree. A null event gives -1, and events that do not apply give 0.
int PopupConfig::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    const int category = event->GetSingleId();
    const int kind = event->GetCode();
    if (category == VMSCategory::Device) {
        auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData());
        if (!dev)
            return 0;
        if (kind == 1) {
            emit SigDeviceChanged(1, dev->GetID());
            return 0;
        }
        auto* before = dynamic_cast<IVMSDataDEV*>(event->GetSecond());
        if (kind != 2 || !before)
            return 0;
        // Decides whether the change affects how the device is reached, so that a mere rename, for
        // example, sends no signal. Cloud devices, except those with login type 4, compare address
        // and key; the others compare key, password, user and the password-changed value. For
        // these, coming online (0 to 1) also counts as a change, while going offline (1 to 0) does
        // not.
        bool same;
        if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
            same = dev->GetAccessUrl() == before->GetAccessUrl() && dev->GetAccessKey() == before->GetAccessKey();
        else
            same = dev->GetAccessKey() == before->GetAccessKey() && dev->GetPwd() == before->GetPwd() &&
                   dev->GetUser() == before->GetUser() && !(dev->IsOnline() == 1 && before->IsOnline() != 1) &&
                   dev->GetPwdChanged() == before->GetPwdChanged();
        if (!same)
            emit SigDeviceChanged(0, dev->GetID());
        return 0;
    }
    if (category == VMSCategory::Group) {
        auto* group = VMSDataCast<IVMSDataGRP>(event->GetData());
        if (!group)
            return 0;
        auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
        if (kind == 0) {
            if (QStandardItem* row = m_tree->addItem(filtered.Get()))
                m_tree->collapse(row->index());
        } else if (kind == 1) {
            m_tree->deleteItem(group);
            // Runs after the row is gone, so the rebuilt list loses channels that were ticked only
            // in that group. Store reads the whole form, so the other controls are saved as well.
            Store();
        } else if (kind == 2) {
            if (auto* before = dynamic_cast<IVMSDataGRP*>(event->GetSecond())) {
                // The row is looked up by the former group object and then given the new, filtered
                // data; Store follows so that the saved channels match the changed tree.
                if (QStandardItem* row = m_tree->getItem(before))
                    m_tree->setItemData(row, filtered.Get());
                Store();
            }
        }
    }
    return 0;
}

void PopupConfig::paintEvent(QPaintEvent*)
{
    // A QWidget subclass does not paint its style sheet background by itself; drawing the widget
    // primitive does that.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void PopupConfig::showEvent(QShowEvent* event)
{
    // Each show starts from the record, so edits left unsaved when the panel was hidden are
    // dropped.
    Load();
    m_tree->collapseAll();
    INFRA::VMSPermWidget::showEvent(event);
}
