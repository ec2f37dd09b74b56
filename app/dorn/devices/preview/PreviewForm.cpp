/*
 * Shows the live picture of one device, group item or LAN search row in a single video cell, with
 * a channel list, a main/sub stream choice and a login row for a refused account. SetPreviewData
 * comes first: it fills the list and sets m_shown, the reference the form owns. StartView then
 * builds the stream address, puts it into the cell's record and opens the device on a worker. The
 * result returns to OnOpenResult, which plays the address or asks for another account.
 * m_playingIndex and m_playingStream are -1 while nothing runs, and SwitchStream relies on that.
 */
#include "devices/preview/PreviewForm.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelChannelsName.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <SysConfigPage.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// How long a device without channels keeps the busy animation before timerEvent reports a
// time-out.
constexpr int WaitForChannelsMs = 30000;

DORN_HANDLE Connection()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

// The caller gets its own reference, or an empty pointer when the object is missing or of another
// type. An object of the wrong type is released here, since nothing else would hold it.
template <class T>
KelRefPtr<T> Fetch(int type, unsigned id)
{
    IVMSData* obj = DornGetVMSObject(Connection(), type, id);
    auto* typed = VMSDataCast<T>(obj);
    if (!typed && obj)
        obj->Release();
    return KelRefPtr<T>::Adopt(typed);
}

// The device's connection address, credentials percent-encoded (never logged).
QByteArray DeviceUrl(const IVMSDataDEV* dev, const QByteArray& user, const QByteArray& password)
{
    QUrl url;
    // A device without a protocol counts as one of the private protocol, and the cloud ID stands
    // in for a missing address. The lower-case scheme matters, as OpenDevice compares it with
    // fixed texts.
    url.setScheme(dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower());
    url.setHost(dev->GetAddress().isEmpty() ? dev->GetCloudID() : dev->GetAddress());
    if (dev->GetIPPort() > 0)
        url.setPort(dev->GetIPPort());
    url.setUserName(QString::fromUtf8(user));
    url.setPassword(QString::fromUtf8(password));
    return url.toEncoded();
}

// url with the credentials put in, percent-encoded.
QByteArray WithUser(const QByteArray& url, const QByteArray& user, const QByteArray& password)
{
    QUrl u = QUrl::fromEncoded(url);
    // Without a user name the address loses whatever account it carried, even when a password was
    // passed.
    if (user.isEmpty())
        return u.toEncoded(QUrl::RemoveUserInfo);
    u.setUserName(QString::fromUtf8(user));
    // A null string removes the password part altogether: user admin without a password gives
    // admin@host, not admin:@host.
    u.setPassword(password.isEmpty() ? QString() : QString::fromUtf8(password));
    return u.toEncoded();
}

// Used where the account must not appear, as in the title, or where it travels as separate
// arguments, as in OpenDevice.
QByteArray WithoutUser(const QByteArray& url)
{
    QUrl u = QUrl::fromEncoded(url);
    return u.toEncoded(QUrl::RemoveUserInfo);
}

// True for a cloud device unless its login type is 4. For such a device the login row stays
// hidden, OpenDevice does nothing and StartView builds the address with cloudUrl.
bool IsFixedCredentials(const IVMSDataDEV* dev)
{
    return dev && dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
}

// The open of a device off the UI thread: channel names, nothing else (the stream key comes
// with the device's login).
// The default device key, a client setting of 16 digits (never logged).
QByteArray DefaultDeviceKey()
{
    const QVariant v = ClientCfg::GetInstance()->GetDeviceOption(QStringLiteral("DefaultDeviceKey"));
    const QString key = v.isValid() ? v.toString().trimmed() : QString();
    return key.isEmpty() ? QByteArrayLiteral("5274093816502947") : key.toUtf8();
}

// A private-protocol device without a stream key: its CGI gives it, else the default key.
QByteArray FetchStreamKey(const QByteArray& cgiUrl, const QByteArray& user, const QByteArray& password)
{
    QByteArray key;
    QUrl url = QUrl::fromEncoded(cgiUrl);
    // Without a usable host no CGI request is made and the default key is taken.
    if (url.isValid() && !url.host().isEmpty()) {
        url.setUserName(QString::fromUtf8(user));
        url.setPassword(QString::fromUtf8(password));
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, url.toEncoded().constData()) == 0 && cgi) {
            char buffer[256] = {};
            // The length is capped at 255, so a reply that fills the buffer without a terminator
            // is not read past its end.
            if (KelCGIConfigGetExistKey(cgi, buffer) == 0)
                key = QByteArray(buffer, int(qstrnlen(buffer, sizeof(buffer) - 1)));
            KelCGIConfigDelete(cgi);
        }
    }
    if (key.isEmpty()) {
        // Just the host is logged, because url may hold the account by now.
        VMSDBG_Printf_f(0x7fff, 1, "PreviewForm::OnDeviceOpen", "+++++%s, get key failed!", url.host().toUtf8().constData());
        key = DefaultDeviceKey();
    }
    return key;
}

// keyOut: the stream key fetched for a private-protocol device that had none (else left empty).
int OpenDevice(const QByteArray& deviceUrl, const QByteArray& key, const QByteArray& user, const QByteArray& password,
               bool fixed, CKelChannelsName* names, const QByteArray& cgiUrl = QByteArray(), QByteArray* keyOut = nullptr)
{
    const QUrl url = QUrl::fromEncoded(deviceUrl);
    // These devices need no open of their own: 0 comes back at once with names and keyOut
    // untouched, and the caller goes straight on to play the stream.
    if (url.scheme() == QLatin1String("rtsp") || fixed)
        return 0;
    KEL_DEVICE h = nullptr;
    const QByteArray plain = WithoutUser(deviceUrl);
    // A stream key takes the place of both user name and password.
    const int rc = key.isEmpty() ? KelDeviceOpen(&h, plain.constData(), user.constData(), password.constData())
                                 : KelDeviceOpen(&h, plain.constData(), key.constData(), key.constData());
    // When the second attempt fails too, the caller still gets the code of the first one, made
    // with the key.
    if (rc != 0) {
        // A key the device no longer takes: the account may still open it.
        if (key.isEmpty() || KelDeviceOpen(&h, plain.constData(), user.constData(), password.constData()) != 0)
            return rc;
    }
    // A failed query costs the names, not the open: the list is emptied so that callers, who test
    // its count, don't take over a partial one.
    if (names && KelDeviceIoControl(h, KelIoCode::ChannelsName, nullptr, names, 5000) != 0)
        names->RemoveAll();
    KelDeviceClose(h);
    // The key is fetched after the device has accepted the account, and not when the caller
    // already had a key.
    if (keyOut && key.isEmpty() && url.scheme() == QLatin1String("vesk"))
        *keyOut = FetchStreamKey(cgiUrl, user, password);
    return 0;
}

} // namespace

PreviewForm::PreviewForm(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("dlgpreview"));
    QWidget* content = GetMainWidget();
    auto* vertical = new QVBoxLayout(content);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(10);
    vertical->setContentsMargins(0, 0, 0, 0);

    auto* loginRow = new QHBoxLayout;
    m_labelUserName = new QLabel(tr("K0001_Username"), content);
    m_labelUserName->setObjectName(QStringLiteral("m_labelUserName"));
    m_lineEditUserName = new QLineEdit(content);
    m_lineEditUserName->setObjectName(QStringLiteral("m_lineEditUserName"));
    m_labelPassword = new QLabel(tr("K0005_Password"), content);
    m_labelPassword->setObjectName(QStringLiteral("m_labelPassword"));
    m_lineEditPassword = new QLineEdit(content);
    m_lineEditPassword->setObjectName(QStringLiteral("m_lineEditPassword"));
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    m_btnLogin = new QPushButton(tr("K0432_Login"), content);
    m_btnLogin->setObjectName(QStringLiteral("m_btnLogin"));
    loginRow->addWidget(m_labelUserName);
    loginRow->addWidget(m_lineEditUserName);
    loginRow->addWidget(m_labelPassword);
    loginRow->addWidget(m_lineEditPassword);
    loginRow->addWidget(m_btnLogin);
    vertical->addLayout(loginRow);

    m_widgetView = new QWidget(content);
    m_widgetView->setObjectName(QStringLiteral("m_widgetView"));
    m_widgetView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* viewLayout = new QVBoxLayout(m_widgetView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new INFRA::VideoDisplayPanel(m_widgetView);
    // One cell is the whole grid, which is why the rest of the form addresses cell 0.
    m_panel->SetGridLayout(1, 1);
    viewLayout->addWidget(m_panel);
    vertical->addWidget(m_widgetView, 1);

    auto* streamRow = new QHBoxLayout;
    streamRow->setContentsMargins(3, 0, 3, 3);
    m_mainStream = new QRadioButton(tr("K0435_MainStream"), content);
    m_mainStream->setObjectName(QStringLiteral("m_radiobuttonMainStream"));
    m_subStream = new QRadioButton(tr("K0436_SubStream"), content);
    m_subStream->setObjectName(QStringLiteral("m_radiobuttonSubStream"));
    m_channels = new QComboBox(content);
    m_channels->setObjectName(QStringLiteral("m_comboBoxChannel"));
    m_channels->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_labelTips = new QLabel(content);
    m_labelTips->setObjectName(QStringLiteral("m_labelTips"));
    m_labelTips->setMinimumWidth(400);
    m_labelTips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    streamRow->addWidget(m_mainStream);
    streamRow->addWidget(m_subStream);
    streamRow->addWidget(m_channels);
    streamRow->addStretch(1);
    streamRow->addWidget(m_labelTips);
    vertical->addLayout(streamRow);

    resize(800, 600);
    setFixedWidth(800);
    m_mainStream->setChecked(true);
    m_channels->hide();
    ShowLoginRow(false);

    // clicked comes from the operator, not from setChecked, so choosing a button in code starts no
    // stream switch.
    connect(m_mainStream, &QRadioButton::clicked, this, &PreviewForm::OnRadioButtonClicked);
    connect(m_subStream, &QRadioButton::clicked, this, &PreviewForm::OnRadioButton2Clicked);
    connect(m_btnLogin, &QPushButton::clicked, this, &PreviewForm::OnBtnLoginClicked);
    connect(this, &PreviewForm::ShowNotifyWindow, this, &PreviewForm::OnShowNotifyWindow);
    // Unlike clicked, this signal also comes when code changes the list, so refills set m_filling
    // or block signals to keep the view from restarting midway.
    connect(m_channels, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PreviewForm::OncurrentIndexChanged);
    connect(this, &PreviewForm::ShowDevChannels, this, &PreviewForm::OnShowDevChannels);
    connect(this, &PreviewForm::SignalDeviceKeyChanged, this, &PreviewForm::OnDeviceKeyChanged);
    connect(this, &PreviewForm::SignalSubDevChanged, this, &PreviewForm::OnSubDevChanged);

    // The callback carries a bare pointer to the form, so it must be detached before the form
    // goes, as the destructor does. With form as the context of invokeMethod, a call still queued
    // at that time is dropped.
    m_configCallback.reset(new IKelCallback(this, [](void* context, unsigned code, void*, void*, void*) -> int {
        auto* form = static_cast<PreviewForm*>(context);
        // The notice comes on the saving thread; the player is the UI thread's.
        QMetaObject::invokeMethod(form, [form, code] { form->OnConfigChanged(code); }, Qt::AutoConnection);
        return 0;
    }));
    SysConfigPage::AttachConfigSignal(m_configCallback.get(), &IKelCallback::OnSignal);
}

// Applies changed video settings to the players already running, without reopening their streams.
// Codes of other pages are ignored, and a cell without a player is passed over.
int PreviewForm::OnConfigChanged(unsigned code)
{
    if (!m_panel)
        return -1;
    if (code != SysConfigPage::VideoPage)
        return 0;
    for (int i = 0; i < m_panel->GridCount(); ++i) {
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false);
        if (void* player = cell ? cell->GetPlayer() : nullptr) {
            VMSUtility::SetDisplayScale(player);
            VMSUtility::SetShowSmart(player);
            VMSUtility::SetPlayMode(player);
        }
    }
    return 0;
}

// The order counts: first no new settings notice can reach the form, then the open under way is
// waited for, and the shown objects are released last.
PreviewForm::~PreviewForm()
{
    SysConfigPage::DetachConfigSignal(m_configCallback.get(), &IKelCallback::OnSignal);
    if (m_openBusy)
        m_openBusy->wait();
    StopWaiting();
    ReleaseShown();
}

// Gives back the form's references. Clearing the pointers makes a second call harmless and keeps
// ShownDevice from returning a released object.
void PreviewForm::ReleaseShown()
{
    if (m_shown)
        m_shown->Release();
    m_shown = nullptr;
    if (m_itemDevice)
        m_itemDevice->Release();
    m_itemDevice = nullptr;
}

// Ends the wait for channels, both animation and timer. It does nothing when no wait is on; a
// timer id of 0 means none is running.
void PreviewForm::StopWaiting()
{
    if (m_busy)
        m_busy->stop();
    m_busy = nullptr;
    if (m_waitTimer)
        killTimer(m_waitTimer);
    m_waitTimer = 0;
}

// Gives 1 for main and 2 for sub, the numbers used in the "&ids=" part of the address. Main also
// stands for neither button being checked.
int PreviewForm::SelectedStream() const
{
    return m_mainStream->isChecked() || !m_subStream->isChecked() ? 1 : 2;
}

// Asks isHidden rather than isVisible, which would be false for the button whenever the dialog
// itself isn't on screen. StartView decides by this whether the typed account counts.
bool PreviewForm::IsLoginRowShown() const
{
    return !m_btnLogin->isHidden();
}

void PreviewForm::ShowLoginRow(bool show)
{
    // Fixed credentials can't be replaced by the operator, so the row stays hidden even after a
    // failed open.
    const bool visible = show && !m_fixedCredentials;
    // The operator starts from the stored user name.
    if (visible && m_lineEditUserName->text().isEmpty())
        m_lineEditUserName->setText(QString::fromUtf8(m_user));
    for (QWidget* w : {static_cast<QWidget*>(m_labelUserName), static_cast<QWidget*>(m_lineEditUserName),
                       static_cast<QWidget*>(m_labelPassword), static_cast<QWidget*>(m_lineEditPassword),
                       static_cast<QWidget*>(m_btnLogin)})
        w->setVisible(visible);
}

// Channel 0 gets no number, just its "zero channel" wording translated; channel 3 named Gate reads
// "3 Gate".
QString PreviewForm::ChannelText(int index, const QString& name) const
{
    if (index == 0)
        return QString(name).replace(QLatin1String("zero channel"), tr("K6060_ChannelZero"));
    return QStringLiteral("%1 %2").arg(index).arg(name);
}

// The device behind the view: the group item's own, else the shown object if it is a device. It is
// null for a group whose device couldn't be fetched. No reference is added, so callers don't
// release it.
IVMSDataDEV* PreviewForm::ShownDevice() const
{
    if (m_itemDevice)
        return m_itemDevice;
    return VMSDataCast<IVMSDataDEV>(m_shown);
}

// Replaces what the form shows; 0 on success, -1 when data is null, of an unhandled type or can't
// be resolved. With quiet the list's signals are blocked during the refill, and with reload a
// device that has channels starts playing at once.
int PreviewForm::SetPreviewData(IVMSData* data, bool reload, bool quiet)
{
    if (!data)
        return -1;
    // Names read from the previous device must not label the new list.
    m_channelNames.reset();
    // A reload matters while channels are still awaited. A shown device that already has a channel
    // count and a filled list is left playing.
    if (reload && !m_busy) {
        if (auto* dev = VMSDataCast<IVMSDataDEV>(m_shown); dev && dev->GetChanNumber() != 0 && m_channels->count() > 0)
            return 0;
    }
    m_title.clear();
    SetTitle(QString());
    // With -1 here, a stream button opens a new view instead of rewriting an address that belongs
    // to the previous object.
    m_playingIndex = -1;
    m_playingStream = -1;
    m_pendingSearchId = 0;
    ReleaseShown();
    m_fixedCredentials = false;
    ShowLoginRow(false);
    m_deviceId = 0;

    if (auto* dev = VMSDataCast<IVMSDataDEV>(data)) {
        m_deviceId = dev->GetID();
        m_displayName = dev->GetName().toUtf8();
        m_user = dev->GetUser().toUtf8();
        m_password = dev->GetPwd().toUtf8();
        m_fixedCredentials = IsFixedCredentials(dev);
        KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornQueryDataByObj(Connection(), VMSType::Channel, channels.Get(), VMSType::Device, dev->GetID(), false);
        m_filling = true;
        // Both branches yield the state before the refill, so the blockSignals call further down
        // restores it whether or not quiet was set.
        const bool blocked = quiet ? m_channels->blockSignals(true) : m_channels->signalsBlocked();
        m_channels->clear();
        int select = 0;
        for (int i = 0; i < channels->GetCount(); ++i) {
            auto* chn = VMSDataCast<IVMSDataCHN>(channels->GetDataByIndex(i));
            if (!chn)
                continue;
            // The item data is the channel's ID, which StartView reads back to fetch the channel;
            // entries made from a search row may hold 0 instead.
            m_channels->addItem(ChannelText(chn->GetChnIndex(), chn->GetChnName()), chn->GetID());
            // Selects the entry just added; 0 means that no channel is preferred, and the first
            // one stays selected.
            if (m_preferredChannel != 0 && chn->GetChnIndex() == m_preferredChannel)
                select = m_channels->count() - 1;
        }
        m_channels->setCurrentIndex(m_channels->count() > 0 ? select : -1);
        m_channels->blockSignals(blocked);
        m_channels->show();
        m_channels->setEnabled(true);
        m_filling = false;
        // The form works on its own copy, so an account or key stored later leaves the caller's
        // object alone. ReleaseShown gives the copy back.
        m_shown = dev->Clone();
        // An RTSP device is offered no stream choice.
        const bool rtsp = dev->GetProtocal() == QLatin1String("rtsp");
        m_mainStream->setVisible(!rtsp);
        m_subStream->setVisible(!rtsp);
        if (m_channels->count() > 0) {
            StopWaiting();
            // The argument is merely tested for being 0 or more; the channel that plays is the one
            // selected above.
            if (reload)
                OncurrentIndexChanged(0);
        } else {
            // Animation and timer start once: a further call that still finds no channels doesn't
            // extend the 30 seconds.
            if (!m_busy)
                m_busy = INFRA::BusyLoading::animate(GetMainWidget());
            if (!m_waitTimer)
                m_waitTimer = startTimer(WaitForChannelsMs, Qt::CoarseTimer);
        }
    } else if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(data)) {
        KelRefPtr<IVMSDataGRP> group = Fetch<IVMSDataGRP>(VMSType::Group, item->GetGroupId());
        // The previous object is already released, so a failure here leaves nothing shown and
        // StartView returns -1.
        if (!group)
            return -1;
        m_filling = true;
        const bool blocked = quiet ? m_channels->blockSignals(true) : m_channels->signalsBlocked();
        m_channels->clear();
        int select = 0;
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* v = group->GetVideoItemByIndex(i);
            if (!v)
                continue;
            m_channels->addItem(ChannelText(v->GetChnIndex(), v->GetName()), v->GetID());
            // A quiet refill looks for the same device and channel rather than the same item ID,
            // so the camera is found even under an item with another ID.
            const bool same = quiet ? (v->GetDevId() == item->GetDevId() && v->GetChnIndex() == item->GetChnIndex())
                                    : v->GetID() == item->GetID();
            if (same)
                select = m_channels->count() - 1;
        }
        m_filling = false;
        m_displayName = group->GetName().toUtf8();
        KelRefPtr<IVMSDataDEV> dev = Fetch<IVMSDataDEV>(VMSType::Device, item->GetDevId());
        if (dev) {
            m_deviceId = dev->GetID();
            m_user = dev->GetUser().toUtf8();
            m_password = dev->GetPwd().toUtf8();
            // The caller's item is changed here: it receives the stored device's current account.
            item->SetDevUser(dev->GetUser());
            item->SetDevPwd(dev->GetPwd());
            m_fixedCredentials = IsFixedCredentials(dev.Get());
            m_itemDevice = static_cast<IVMSDataDEV*>(dev->Clone());
        }
        // m_filling is off by now, but m_shown is still null, so a change signal from this call
        // closes the view and StartView returns at once. Setting m_shown earlier would start a
        // stream from here.
        m_channels->setCurrentIndex(m_channels->count() > 0 ? select : -1);
        m_channels->blockSignals(blocked);
        m_channels->show();
        // The list shows which item of the group plays; the operator can't pick another.
        m_channels->setEnabled(false);
        m_shown = group.Get();
        // The local pointer gives up its reference at the end of the block, so m_shown needs one
        // of its own.
        m_shown->AddRef();
        const bool rtsp = m_itemDevice && m_itemDevice->GetProtocal() == QLatin1String("rtsp");
        m_mainStream->setVisible(!rtsp);
        m_subStream->setVisible(!rtsp);
    } else if (auto* srh = VMSDataCast<IVMSDataDEVSrh>(data)) {
        // Marks the view as a search row until a successful open; OnShowDevChannels then reports
        // the working account under this ID.
        m_pendingSearchId = srh->GetID();
        m_filling = true;
        m_channels->clear();
        KelRefPtr<IVMSDataDEV> dev;
        // A row that already belongs to a stored device uses that device and its channels.
        if (srh->GetDeviceID() != 0)
            dev = Fetch<IVMSDataDEV>(VMSType::Device, srh->GetDeviceID());
        KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (dev)
            DornQueryDataByObj(Connection(), VMSType::Channel, channels.Get(), VMSType::Device, dev->GetID(), false);
        if (dev && channels->GetCount() > 0) {
            for (int i = 0; i < channels->GetCount(); ++i) {
                auto* chn = VMSDataCast<IVMSDataCHN>(channels->GetDataByIndex(i));
                if (chn)
                    m_channels->addItem(QStringLiteral("%1-%2").arg(dev->GetName()).arg(chn->GetChnIndex()), chn->GetID());
            }
        } else {
            // Without a stored device, or with one that has no channels, a temporary device is
            // made from the row, with one assumed channel. Its entry carries 0, as there is no
            // stored channel to fetch.
            dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            srh->GetData(dev.Get());
            dev->SetID(srh->GetDeviceID());
            dev->SetChanNumber(1);
            if (dev->GetName().isEmpty())
                dev->SetName(srh->GetIP(0));
            m_channels->addItem(dev->GetName() + QStringLiteral("-1"), 0);
        }
        m_channels->setCurrentIndex(0);
        m_channels->show();
        m_channels->setEnabled(true);
        m_filling = false;
        // The name falls back to the address. With neither, the row can't be shown and m_shown
        // stays null.
        m_displayName = (dev->GetName().isEmpty() ? dev->GetAddress() : dev->GetName()).toUtf8();
        if (m_displayName.isEmpty())
            return -1;
        m_deviceId = dev->GetID();
        m_user = dev->GetUser().toUtf8();
        m_password = dev->GetPwd().toUtf8();
        // The fields are filled although the row is hidden: OnShowDevChannels reads them after a
        // successful open.
        m_lineEditUserName->setText(dev->GetUser());
        m_lineEditPassword->setText(dev->GetPwd());
        m_shown = dev.Get();
        m_shown->AddRef();
        m_mainStream->setVisible(true);
        m_subStream->setVisible(true);
    }
    return m_shown ? 0 : -1;
}

// Channel 3 on the sub stream ends in "&idc=3&ids=2". SwitchStream searches for the "&ids=" part,
// so the two must change together.
QByteArray PreviewForm::LiveUrl(const QString& host, int port, int channel, int stream)
{
    return QStringLiteral("vesk://%1:%2/mode=real&idc=%3&ids=%4").arg(host).arg(port).arg(channel).arg(stream).toUtf8();
}

// Puts the password where the address has five asterisks, then drops separators left by an empty
// one: "admin:*****@" becomes "admin:@" and then "admin@". The asterisks must go first, or the
// leftover separator would not be there to find.
QByteArray PreviewForm::FinishStreamUrl(QByteArray url, const QByteArray& user, const QByteArray& password)
{
    url.replace("*****", password);
    if (password.isEmpty() && !user.isEmpty()) {
        url.replace(user + "&", user);
        url.replace(user + ":@", user + "@");
    }
    return url;
}

// Starts the selected channel; a negative stream means the one the radio buttons show. A 0 says
// that the open is under way, not that a picture plays, while -1 means there is nothing to play or
// no address for it.
int PreviewForm::StartView(int stream)
{
    const int index = m_channels->currentIndex();
    if (!m_shown || index < 0)
        return -1;
    if (stream < 0)
        stream = SelectedStream();
    const unsigned data = m_channels->itemData(index).toUInt();
    // The deleter releases the record on the early returns as well.
    std::unique_ptr<IVMSDataPanelGrid, void (*)(IVMSDataPanelGrid*)> record(IVMSDataPanelGrid::CreateObject(),
                                                                            [](IVMSDataPanelGrid* r) { r->Release(); });
    // Must come before the playing state is set further down, since CloseView clears the stream
    // address and sets index and stream to -1.
    CloseView(false);
    QByteArray url;
    QByteArray user = m_user, password = m_password;
    IVMSDataDEV* dev = ShownDevice();
    const ClientCfg* cfg = ClientCfg::GetInstance();
    auto cloudUrl = [&](IVMSDataDEV* d, int channel) {
        // A device taken from a cloud account has no account of its own for the preview's to
        // stand in for: it opens as a live cell does, with the session key of the account's login.
        CKelString keyed;
        if (d->GetUser().isEmpty() && d->GetLoginStreamURL(keyed, channel, stream))
            return keyed.ToQString().toUtf8();
        // Otherwise the preview account of the client settings goes into the address. It is added
        // here because StartView skips its own WithUser call for fixed credentials.
        return WithUser(LiveUrl(d->GetAddress().isEmpty() ? d->GetCloudID() : d->GetAddress(), d->GetIPPort(), channel, stream),
                        cfg->GetCloudPreviewUser().toUtf8(), cfg->GetCloudPreviewPassword().toUtf8());
    };
    if (VMSDataCast<IVMSDataDEV>(m_shown)) {
        // An empty list ends the start, whereas a channel count of 0 with entries in the list is
        // just logged.
        if (m_channels->count() == 0 || dev->GetChanNumber() == 0) {
            VMSDBG_Printf_f(0x7fff, 0, "PreviewForm::StartView", "!preview,no channels on devices");
            if (m_channels->count() == 0)
                return -1;
        }
        KelRefPtr<IVMSDataCHN> chn = data ? Fetch<IVMSDataCHN>(VMSType::Channel, data) : KelRefPtr<IVMSDataCHN>();
        // Without a stored channel the position gives the number: entry 0 is channel 1.
        const int channel = chn ? chn->GetChnIndex() : index + 1;
        if (m_deviceId == 0 || !chn || m_fixedCredentials) {
            url = m_fixedCredentials ? cloudUrl(dev, channel) : LiveUrl(dev->GetAddress(), dev->GetIPPort(), channel, stream);
        } else if (dev->GetProtocal() == QLatin1String("vesk") || dev->GetProtocal().isEmpty()) {
            // The private protocol's live address: a stream change rewrites its "&ids=" alone.
            url = LiveUrl(dev->GetAddress(), dev->GetIPPort(), channel, stream);
        } else {
            // Streams count from 1 and the stored addresses from 0, so sub stream 2 reads address
            // 1. If that one is empty, the main stream's address is used.
            url = chn->GetStreamURL(stream - 1).toUtf8();
            if (url.isEmpty())
                url = chn->GetStreamURL(0).toUtf8();
        }
        // Added behind the "&ids=" part, which SwitchStream can still replace.
        if (dev->IsTls() && !m_fixedCredentials)
            url += "/tls=1";
        record->SetDevID(int(dev->GetID()));
    } else if (auto* group = VMSDataCast<IVMSDataGRP>(m_shown)) {
        IVMSDataGRPVideoItem* item = group->GetVideoItem(data);
        if (!item)
            return -1;
        if (dev && IsFixedCredentials(dev)) {
            url = cloudUrl(dev, item->GetChnIndex());
        } else {
            if (dev && (dev->GetProtocal() == QLatin1String("vesk") || dev->GetProtocal().isEmpty()))
                url = LiveUrl(dev->GetAddress(), dev->GetIPPort(), item->GetChnIndex(), stream);
            else
                url = item->GetURL(stream).toUtf8();
            // Items read from the store may come without the device's account.
            if (!item->GetDevUser().isEmpty()) {
                user = item->GetDevUser().toUtf8();
                password = item->GetDevPwd().toUtf8();
            }
        }
        record->SetDevID(int(item->GetDevId()));
    }
    if (url.isEmpty())
        return -1;
    // The row appears after a failed open, so what the operator typed there outranks the stored
    // account.
    if (IsLoginRowShown()) {
        user = m_lineEditUserName->text().toUtf8();
        password = m_lineEditPassword->text().toUtf8();
    }
    m_accessKey = dev ? dev->GetAccessKey().toUtf8() : QByteArray();
    m_deviceUrl = dev ? DeviceUrl(dev, user, password) : QByteArray();
    QString title = QString::fromUtf8(m_displayName);
    // A cloud address already carries its session key or account, so it is left unchanged and kept
    // out of the title. Other addresses appear there without the account.
    if (!m_fixedCredentials) {
        url = WithUser(url, user, password);
        title += QStringLiteral("  :  ") + QString::fromUtf8(WithoutUser(url));
    }
    m_title = title;
    SetTitle(title);
    const QByteArray full = FinishStreamUrl(url, user, password);
    record->SetChanIndex(index + 1);
    record->SetStreamPwd(password);
    record->SetAccessKey(m_accessKey);
    record->SetStreamURL(full);
    record->SetStream(stream);
    record->SetRealStream(stream);
    record->SetDeviceURI(m_deviceUrl);
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0))
        cell->SetGridData(record.get());
    // SwitchStream may rewrite the address in place from here on, as these values tell it which
    // stream that address names.
    m_playingIndex = index;
    m_playingStream = stream;
    m_streamUrl = full;

    // One open at a time: an earlier one has to end before m_openBusy is replaced.
    if (m_openBusy)
        m_openBusy->wait();
    // The worker and the result handler share these objects, which live until both are done. The
    // worker receives copies of the other values too, so it doesn't read form members that the UI
    // thread may change.
    auto names = std::make_shared<CKelChannelsName>();
    auto fetchedKey = std::make_shared<QByteArray>();
    const QByteArray deviceUrl = m_deviceUrl, key = m_accessKey;
    const QByteArray cgiUrl = dev ? dev->GetCgiUrl().toUtf8() : QByteArray();
    const bool fixed = m_fixedCredentials;
    m_openBusy = INFRA::BusyLoading::run(GetMainWidget(), [=] {
        return OpenDevice(deviceUrl, key, user, password, fixed, names.get(), cgiUrl, fetchedKey.get());
    });
    // With the form as context, the handler is disconnected once the form is destroyed.
    connect(m_openBusy, &INFRA::BusyLoading::returned, this, [this, names, fetchedKey](int result) {
        if (names->GetChannelCount() > 0)
            m_channelNames.reset(new CKelChannelsName(*names));
        if (!fetchedKey->isEmpty()) {
            // The key goes to the shown device and the cell; it is never logged.
            m_accessKey = *fetchedKey;
            // Once the shown device holds the key, the next StartView opens with it instead of
            // fetching it again.
            if (IVMSDataDEV* shown = ShownDevice())
                shown->SetAccessKey(QString::fromUtf8(m_accessKey));
            if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
                if (IVMSDataPanelGrid* data = cell->GetGridData())
                    data->SetAccessKey(m_accessKey);
            }
        }
        // Comes last because OnOpenResult starts the cell, whose record must hold the key by then.
        OnOpenResult(result);
    });
    return 0;
}

// The same open on the calling thread, which blocks until the device answers. It keeps the channel
// names but neither fetches a missing key nor starts the view.
int PreviewForm::OnDeviceOpen()
{
    auto names = std::make_unique<CKelChannelsName>();
    const int rc = OpenDevice(m_deviceUrl, m_accessKey, m_user, m_password, m_fixedCredentials, names.get());
    if (names->GetChannelCount() > 0)
        m_channelNames = std::move(names);
    return rc;
}

// Ends an open on the UI thread: 0 plays the address that StartView prepared, anything else brings
// up the login row. timerEvent also calls it when the wait for channels runs out.
void PreviewForm::OnOpenResult(int result)
{
    if (m_channelNames) {
        // Names go by position: name 0 labels the first entry as "1 name". Group items and search
        // rows keep their own labels.
        for (int i = 0; i < m_channels->count(); ++i) {
            const QString name = QString::fromUtf8(m_channelNames->GetChannelName(i));
            const QString text = name.isEmpty() ? QStringLiteral("%1 ").arg(i + 1) : QStringLiteral("%1 %2").arg(i + 1).arg(name);
            if (VMSDataCast<IVMSDataDEV>(m_shown) && m_pendingSearchId == 0 && m_channels->itemText(i) != text)
                m_channels->setItemText(i, text);
        }
    }
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0);
    if (result != 0) {
        ShowLoginRow(true);
        OnShowNotifyWindow(result);
        if (cell)
            cell->OnStreamInfo(nullptr, 4101, QString(), result);
        return;
    }
    ShowLoginRow(false);
    // The slot runs within this emit, so a search row gets its account and full channel list
    // before the picture starts.
    emit ShowDevChannels(0);
    if (cell)
        cell->PlayLive(m_streamUrl);
}

// Returns the key of a text, not the text: the macro marks it for the translation tools and
// OnShowNotifyWindow translates it. Unknown codes give an empty string rather than null, so the
// caller can test the first character.
const char* PreviewForm::LoginErrorKey(int code)
{
    switch (code) {
    case -1: return QT_TRANSLATE_NOOP("PreviewForm", "K6311_UserPwderror!");
    case -2: return QT_TRANSLATE_NOOP("PreviewForm", "K0463_TimeoutErr");
    case -27: return QT_TRANSLATE_NOOP("PreviewForm", "K0467_BusyErr");
    case -29: return QT_TRANSLATE_NOOP("PreviewForm", "K0461_PasswordErr");
    case -30: return QT_TRANSLATE_NOOP("PreviewForm", "K0462_AccountErr");
    case -31: return QT_TRANSLATE_NOOP("PreviewForm", "K0464_ReloginErr");
    case -32: return QT_TRANSLATE_NOOP("PreviewForm", "K0465_LockErr");
    case -33: return QT_TRANSLATE_NOOP("PreviewForm", "K0466_BlacklistErr");
    case -34: return QT_TRANSLATE_NOOP("PreviewForm", "K0468_NotFoundHostErr");
    case -35: return QT_TRANSLATE_NOOP("PreviewForm", "K0469_InactiveErr");
    case -36: return QT_TRANSLATE_NOOP("PreviewForm", "K0470_CustomerNumErr");
    default: return "";
    }
}

int PreviewForm::OnShowNotifyWindow(int err)
{
    const char* key = LoginErrorKey(err);
    // A code without a text pops up nothing; the login row alone then tells of the failure.
    if (*key)
        INFRA::ToastLabel::pop(m_labelTips, tr("K0460_LoginFail") + QLatin1Char(',') + tr(key), 4, 12, 3000);
    return 0;
}

void PreviewForm::OnShowDevChannels(int err)
{
    if (err != 0) {
        CloseView(false);
        ShowLoginRow(true);
        return;
    }
    ShowLoginRow(false);
    auto* dev = VMSDataCast<IVMSDataDEV>(m_shown);
    // After the first successful open of a search row, the account that worked goes into the shown
    // device. A typed user name outranks the stored one.
    if (m_pendingSearchId != 0 && dev) {
        dev->SetUser(QString::fromUtf8(m_user));
        dev->SetPwd(QString::fromUtf8(m_password));
        if (!m_lineEditUserName->text().isEmpty()) {
            dev->SetUser(m_lineEditUserName->text());
            dev->SetPwd(m_lineEditPassword->text());
        }
        m_filling = true;
        const int current = m_channels->currentIndex();
        m_channels->hide();
        m_channels->clear();
        // At least one entry is made: a device named Gate with four channels gives Gate-1 to
        // Gate-4. They carry 0, so StartView takes the position as the channel number.
        for (int n = 1; n <= qMax(1, dev->GetChanNumber()); ++n)
            m_channels->addItem(QStringLiteral("%1-%2").arg(dev->GetName()).arg(n), 0);
        // Keeps the channel that is being opened selected, limited to the entries that now exist.
        m_channels->setCurrentIndex(qBound(0, current, m_channels->count() - 1));
        m_channels->show();
        m_filling = false;
        const uint id = m_pendingSearchId;
        // Cleared before the signal, so the account is reported once and a receiver that calls
        // back into the form finds the row settled.
        m_pendingSearchId = 0;
        emit UpdateDevPwd(id, dev);
    }
}

// Stops the cell and forgets what was playing, but keeps the shown object, so StartView can follow
// at once. With closing the record's stream number becomes 0, otherwise it is kept.
void PreviewForm::CloseView(bool closing)
{
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
        cell->StopPlay();
        if (IVMSDataPanelGrid* data = cell->GetGridData())
            data->SetStream(closing ? 0 : data->GetStream());
    }
    m_streamUrl.clear();
    m_panel->ClosePanel();
    m_playingIndex = -1;
    m_playingStream = -1;
}

void PreviewForm::SwitchStream(int stream)
{
    IVMSDataDEV* dev = ShownDevice();
    // ONVIF devices have a separate stored address per stream, so there is no "&ids=" to rewrite.
    // They start anew, as does a view in which nothing plays.
    if ((dev && dev->GetProtocal() == QLatin1String("onvif")) || m_playingIndex < 0) {
        StartView(stream);
        return;
    }
    if (stream == m_playingStream)
        return;
    // Going from main to sub replaces "&ids=1" with "&ids=2" in address and title; the device
    // itself is not opened again.
    const QByteArray from = "&ids=" + QByteArray::number(m_playingStream);
    const QByteArray to = "&ids=" + QByteArray::number(stream);
    m_streamUrl.replace(from, to);
    m_playingStream = stream;
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
        if (IVMSDataPanelGrid* data = cell->GetGridData()) {
            // The record is brought up to date before the cell is told to switch.
            data->SetStreamURL(m_streamUrl);
            data->SetStream(stream);
            data->SetRealStream(stream);
        }
        cell->SwitchStream(stream);
    }
    m_title.replace(QString::fromLatin1(from), QString::fromLatin1(to));
    SetTitle(m_title);
}

void PreviewForm::OnRadioButtonClicked()
{
    SwitchStream(1);
}

void PreviewForm::OnRadioButton2Clicked()
{
    SwitchStream(2);
}

void PreviewForm::OnBtnLoginClicked()
{
    // The login row is still visible at this point, which makes StartView take the typed account.
    StartView(SelectedStream());
}

int PreviewForm::OncurrentIndexChanged(int index)
{
    // Changes made during a refill are not the operator's choice and must not start a stream.
    if (m_filling)
        return 0;
    CloseView(true);
    // An index of -1, an emptied list, closes the view and starts nothing.
    if (index >= 0)
        StartView(SelectedStream());
    return 0;
}

void PreviewForm::OnDelayLoading()
{
    if (m_mainStream->isChecked())
        StartView(1);
    else if (m_subStream->isChecked())
        StartView(2);
}

void PreviewForm::showEvent(QShowEvent* event)
{
    INFRA::FrameLessDialog::showEvent(event);
    // The view starts once the dialog shows, as after each SetPreviewData run.
    if (!m_started) {
        m_started = true;
        // Queued, so the start runs after the show event has been handled. m_started stays set
        // until then, and further show events in between don't start the view twice.
        QMetaObject::invokeMethod(this, [this] {
            OnDelayLoading();
            m_started = false;
        }, Qt::QueuedConnection);
    }
}

void PreviewForm::OnDeviceKeyChanged(uint devid)
{
    // ID 0 belongs to a device that isn't stored, so it must not match a view that has no stored
    // device either.
    if (devid == 0 || devid != m_deviceId)
        return;
    KelRefPtr<IVMSDataDEV> fresh = Fetch<IVMSDataDEV>(VMSType::Device, devid);
    CloseView(false);
    // A device view is refilled from the stored data to pick up the new key. A group view, or one
    // whose device can't be fetched, restarts with what it holds.
    if (fresh && VMSDataCast<IVMSDataDEV>(m_shown))
        SetPreviewData(fresh.Get(), false, false);
    StartView(-1);
}

void PreviewForm::OnSubDevChanged(uint devid)
{
    if (devid == 0 || devid != m_deviceId || !m_shown || m_channels->currentIndex() < 0)
        return;
    // The camera behind a recorder got another password: play it again with the new one.
    KelRefPtr<IVMSDataDEV> fresh = Fetch<IVMSDataDEV>(VMSType::Device, devid);
    if (!fresh) {
        // With its device gone a group view closes, while a device view is left as it is.
        if (VMSDataCast<IVMSDataGRP>(m_shown))
            OnClose();
        return;
    }
    // Remembered because the refill selects the preferred or the first channel.
    const int index = m_channels->currentIndex();
    CloseView(false);
    if (VMSDataCast<IVMSDataDEV>(m_shown)) {
        SetPreviewData(fresh.Get(), false, true);
        // Selecting the old channel again must not start it, as the StartView call at the end does
        // that once.
        m_channels->blockSignals(true);
        m_channels->setCurrentIndex(qBound(0, index, m_channels->count() - 1));
        m_channels->blockSignals(false);
    }
    StartView(-1);
}

void PreviewForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_waitTimer && m_waitTimer) {
        // A Qt timer repeats, so it is stopped before the failure is reported. The -2 is the code
        // that LoginErrorKey maps to the time-out text.
        StopWaiting();
        OnOpenResult(-2);
        return;
    }
    INFRA::FrameLessDialog::timerEvent(event);
}

// Ends playback and the wait for channels before the base class closes the dialog, so the timer
// can't bring up the login row afterwards.
void PreviewForm::OnClose()
{
    CloseView(true);
    StopWaiting();
    INFRA::FrameLessDialog::OnClose();
}
