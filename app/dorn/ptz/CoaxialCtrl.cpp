/*
 * Turns key presses into coaxial-control records and hands them to a worker object on its own
 * thread. The dialog never touches the device handle: open, send and close are queued to
 * CoaxialLine, whose event loop runs them in the order posted, and the answer to an open returns
 * through a queued signal to OnOpened. LoadDevice fills the channel list and asks for the open;
 * keys take effect once m_connected is true. m_serial ties an answer to the request it belongs to.
 */
#include "ptz/CoaxialCtrl.h"

#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelPtzAdvCfg.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QThread>
#include <QToolButton>

#include <utility>
#include <vector>

namespace {
constexpr int IoTimeoutMs = 5000;
}

// The dialog's device connection, touched only on the line's thread.
class CoaxialLine : public QObject
{
    Q_OBJECT
public:
    // Usually Close has run by now; it clears the handle, so a second call does nothing.
    ~CoaxialLine() override { Close(); }

    // Answers on success and failure alike and hands the serial back unchanged, so the dialog can
    // tell an outdated answer from the current one.
    void Open(unsigned serial, const QByteArray& url, const QByteArray& user, const QByteArray& password)
    {
        Close();
        const CKelUrl parsed(url.constData());
        void* connection = nullptr;
        if (KelDeviceOpen(&connection, &parsed, user.constData(), password.constData()) == 0)
            m_connection = connection;
        emit opened(serial, m_connection != nullptr);
    }
    // Each pair is a 0-based channel and a command code. The calls run one by one with a limit of
    // 5000 ms each, so a batch for 64 channels of a silent device can keep later work waiting for
    // 64 x 5 s = 320 s.
    void Send(const std::vector<std::pair<int, unsigned>>& records)
    {
        if (!m_connection)
            return;
        for (const auto& r : records) {
            CKelCoaxControl record;
            record.SetCmd(r.first, r.second);
            KelDeviceIoControl(m_connection, KelIoCode::CoaxControl, &record, nullptr, IoTimeoutMs);
        }
    }
    void Close()
    {
        if (m_connection)
            KelDeviceClose(m_connection);
        m_connection = nullptr;
    }

signals:
    void opened(unsigned serial, bool ok);

private:
    void* m_connection = nullptr;
};

CoaxialCtrl::CoaxialCtrl(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CoaxialCtrl"));
    setWindowTitle(QString());
    m_device = IVMSDataDEV::CreateObject();
    QWidget* main = GetMainWidget();
    auto label = [&](const QRect& r, Qt::Alignment align) {
        auto* l = new QLabel(main);
        l->setGeometry(r);
        l->setAlignment(align);
        return l;
    };
    auto key = [&](const char* name, const QRect& r, const char* text) {
        auto* b = new QToolButton(main);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        // fromUtf8 expects the symbol literals as UTF-8 bytes, so the compiler's execution
        // character set has to be UTF-8.
        b->setText(QString::fromUtf8(text));
        return b;
    };
    m_channelLabel = label(QRect(75, 39, 80, 24), Qt::AlignLeft | Qt::AlignVCenter);
    m_channels = new QComboBox(main);
    m_channels->setGeometry(157, 40, 222, 20);
    m_labelLine = label(QRect(44, 84, 355, 3), Qt::AlignLeft);
    m_labelLine->setObjectName(QStringLiteral("m_labelLine"));
    m_labelLine->setFrameShape(QFrame::HLine);
    m_btnTop = key("m_btnTop", QRect(107, 122, 34, 34), "\u25B2");
    m_btnCenter = key("m_btnCenter", QRect(107, 160, 34, 34), "\u25CF");
    m_btnLeft = key("m_btnLeft", QRect(68, 160, 34, 34), "\u25C0");
    m_btnRight = key("m_btnRight", QRect(145, 160, 34, 34), "\u25B6");
    m_btnBottom = key("m_btnBottom", QRect(107, 198, 34, 34), "\u25BC");
    m_btnZoomPlus = key("m_btnZoomPlus", QRect(264, 122, 23, 23), "+");
    m_zoomLabel = label(QRect(291, 124, 70, 24), Qt::AlignCenter);
    m_btnZoomMinus = key("m_btnZoomMinus", QRect(366, 122, 23, 23), "-");
    m_btnFocusPlus = key("m_btnFocusPlus", QRect(264, 164, 23, 23), "+");
    m_focusLabel = label(QRect(291, 166, 70, 24), Qt::AlignCenter);
    m_btnFocusMinus = key("m_btnFocusMinus", QRect(366, 164, 23, 23), "-");
    m_btnIrisPlus = key("m_btnIrisPlus", QRect(264, 206, 23, 23), "+");
    m_irisLabel = label(QRect(291, 208, 70, 24), Qt::AlignCenter);
    m_btnIrisMinus = key("m_btnIrisMinus", QRect(366, 206, 23, 23), "-");
    Retranslate();
    // The lens keys stay off until LoadDevice finds that the device supports them.
    for (QToolButton* b : {m_btnZoomPlus, m_btnZoomMinus, m_btnFocusPlus, m_btnFocusMinus, m_btnIrisPlus, m_btnIrisMinus}) {
        b->setToolTipDuration(10000);
        b->setEnabled(false);
    }
    setWindowFlags(windowFlags() | Qt::CoverWindow | Qt::WindowStaysOnTopHint);
    // Neither the thread nor the line gets a parent: Qt refuses to move an object that has one to
    // another thread, and a thread owned by the dialog could be destroyed while still running,
    // which Qt treats as fatal.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("CoaxialLine"));
    m_line = new CoaxialLine;
    m_line->moveToThread(m_thread);
    // The line and its thread go once the thread has run what was queued before its end.
    connect(m_thread, &QThread::finished, m_line, &QObject::deleteLater);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    // The signal is emitted on the line's thread; the queued connection brings it to the UI
    // thread, where m_connected is read and written.
    connect(m_line, &CoaxialLine::opened, this, &CoaxialCtrl::OnOpened, Qt::QueuedConnection);
    m_thread->start();
    // The centre key sends a single code on a complete click; the other keys send one code when
    // pressed and another when let go.
    connect(m_btnCenter, &QToolButton::clicked, this, &CoaxialCtrl::onBtnClicked);
    for (QToolButton* b : {m_btnTop, m_btnBottom, m_btnLeft, m_btnRight, m_btnZoomPlus, m_btnZoomMinus, m_btnFocusPlus,
                           m_btnFocusMinus, m_btnIrisPlus, m_btnIrisMinus}) {
        connect(b, &QToolButton::pressed, this, &CoaxialCtrl::onBtnPressed);
        connect(b, &QToolButton::released, this, &CoaxialCtrl::onBtnRelease);
    }
}

CoaxialCtrl::~CoaxialCtrl()
{
    // Nothing waits for the line: it closes the connection after what it still has to send,
    // and ends.
    CoaxialLine* line = m_line;
    // The lambda holds the line and not this, because the dialog may be gone when it runs. Close
    // comes before quit in the same call, so the handle is closed before the loop ends.
    QMetaObject::invokeMethod(line, [line] {
        line->Close();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    if (m_device)
        m_device->Release();
}

void CoaxialCtrl::Retranslate()
{
    m_channelLabel->setText(tr("K8026_Channel"));
    m_zoomLabel->setText(tr("K0807_PTZZoom"));
    m_focusLabel->setText(tr("K0809_PTZFocus"));
    m_irisLabel->setText(tr("K0812_PTZAperture"));
    m_btnZoomPlus->setToolTip(tr("K08070_PTZZoomIn"));
    m_btnZoomMinus->setToolTip(tr("K0808_PTZZoomOut"));
    m_btnFocusPlus->setToolTip(tr("K0810_PTZFocusIn"));
    m_btnFocusMinus->setToolTip(tr("K0811_PTZFocusOut"));
    m_btnIrisPlus->setToolTip(tr("K0813_PTZApertureIn"));
    m_btnIrisMinus->setToolTip(tr("K0814_PTZApertureOut"));
    // LoadDevice adds the entry for all channels whenever it has listed at least one, so a filled
    // list has two or more entries and the last is that one. The others are plain numbers and need
    // no translation.
    if (m_channels->count() >= 2)
        m_channels->setItemText(m_channels->count() - 1, tr("K0872_SelectAll"));
}

// Replaces the device record alone; the channel list and the connection follow with the next
// LoadDevice.
void CoaxialCtrl::SetDevice(const IVMSDataDEV* dev)
{
    if (dev)
        m_device->Copy(dev, 1);
}

void CoaxialCtrl::CloseConnection()
{
    // Outdates an open that is still under way, so its answer cannot mark the dialog connected
    // after the close.
    ++m_serial;
    CoaxialLine* line = m_line;
    QMetaObject::invokeMethod(line, [line] { line->Close(); }, Qt::QueuedConnection);
    if (m_connected) {
        m_connected = false;
        emit connectionChanged(false);
    }
}

// Two quick loads in a new dialog use serials 1 and 2, then 3 and 4, so answer 2 is dropped and
// answer 4 counts. An answer that changes nothing, such as a failed open with no connection before
// it, emits no signal.
void CoaxialCtrl::OnOpened(unsigned serial, bool ok)
{
    if (serial != m_serial || m_connected == ok)
        return;
    m_connected = ok;
    emit connectionChanged(ok);
}

void CoaxialCtrl::LoadDevice()
{
    // A load while the dialog serves a device replaces its connection; the old one is closed.
    CloseConnection();
    QString url = m_device->GetAccessUrl();
    if (url.isEmpty())
        url = QStringLiteral("vesk://%1:%2/").arg(m_device->GetAddress()).arg(m_device->GetIPPort());
    // The device layer needs an account: the access key of the device's last login, else its
    // user and password (an open without any cannot log in).
    const QByteArray key = m_device->GetAccessKey().toUtf8();
    const QByteArray user = key.isEmpty() ? m_device->GetUser().toUtf8() : key;
    const QByteArray password = key.isEmpty() ? m_device->GetPwd().toUtf8() : key;
    // Taken after CloseConnection has raised the count, so this is the number OnOpened will
    // accept.
    const unsigned serial = ++m_serial;
    CoaxialLine* line = m_line;
    const QByteArray address = url.toUtf8();
    QMetaObject::invokeMethod(line, [line, serial, address, user, password] { line->Open(serial, address, user, password); },
                              Qt::QueuedConnection);
    m_channels->clear();
    m_channelOrder = m_device->GetUVRDevChannelOrder();
    m_analogCount = m_device->GetAnalogChanNumber();
    const bool lens = m_device->IsSupport(4);
    for (QToolButton* b : {m_btnZoomPlus, m_btnZoomMinus, m_btnFocusPlus, m_btnFocusMinus, m_btnIrisPlus, m_btnIrisMinus})
        b->setEnabled(lens);
    if (m_device->IsSupport(6)) {
        // A set bit i keeps channel i out of the list: with four channels and the mask 0101,
        // entries 2 and 4 remain, carrying the indexes 1 and 3. The limit of 64 matches the mask,
        // as a wider shift would be undefined.
        for (int i = 0; i < m_device->GetChanNumber() && i < 64; ++i)
            if (!((m_channelOrder >> i) & 1))
                m_channels->addItem(QString::number(i + 1), i);
    } else {
        for (int n = 1; n <= m_analogCount; ++n)
            m_channels->addItem(QString::number(n), n - 1);
    }
    // This entry carries no item data, so SelectChannel cannot match it; Send knows it by its
    // place at the end.
    if (m_channels->count() >= 1)
        m_channels->addItem(tr("K0872_SelectAll"));
    SelectChannel();
}

// Compares the 0-based index stored with each entry. Without a match, as for -1, the current entry
// stays, which after a fresh fill is the first one.
void CoaxialCtrl::SelectChannel()
{
    for (int i = 0; i < m_channels->count(); ++i) {
        bool ok = false;
        const int data = m_channels->itemData(i).toInt(&ok);
        if (ok && m_channels->itemData(i).isValid() && data == m_selectedChannel) {
            m_channels->setCurrentIndex(i);
            return;
        }
    }
}

void CoaxialCtrl::onBtnClicked()
{
    if (sender() == m_btnCenter)
        Send(m_btnCenter, true);
}

void CoaxialCtrl::onBtnPressed()
{
    Send(sender(), true);
}

void CoaxialCtrl::onBtnRelease()
{
    Send(sender(), false);
}

// Looks up the key's code pair and queues one record per addressed channel. A direction key's
// release code is its press code plus 16, a lens key's is the next number: holding zoom minus on
// entry 3 sends (2, 5) and then (2, 6).
void CoaxialCtrl::Send(QObject* key, bool press)
{
    struct Code
    {
        QToolButton* key;
        unsigned press, release;
    };
    const Code codes[] = {{m_btnTop, 1, 17},        {m_btnBottom, 2, 18},     {m_btnLeft, 3, 19},
                          {m_btnRight, 4, 20},      {m_btnZoomMinus, 5, 6},   {m_btnZoomPlus, 7, 8},
                          {m_btnFocusMinus, 9, 10}, {m_btnFocusPlus, 11, 12}, {m_btnIrisMinus, 13, 14},
                          {m_btnIrisPlus, 15, 16},  {m_btnCenter, 0, 0}};
    const Code* code = nullptr;
    for (const Code& c : codes)
        if (c.key == key)
            code = &c;
    // A key pressed before the open has answered is dropped, not kept for later.
    if (!code || !m_connected)
        return;
    const int current = m_channels->currentIndex();
    if (current < 0)
        return;
    const unsigned command = press ? code->press : code->release;
    std::vector<std::pair<int, unsigned>> records;
    if (current == m_channels->count() - 1) {
        // Every listed channel, in ascending order; a release stops the same ones.
        for (int i = 0; i < m_device->GetChanNumber() && i < 64; ++i) {
            if (!((m_channelOrder >> i) & 1))
                records.emplace_back(i, command);
        }
    } else {
        bool ok = false;
        // The text shows the number counted from 1, so entry 3 becomes channel 2 in the record.
        const int number = m_channels->itemText(current).toInt(&ok);
        if (!ok || number < 1)
            return;
        records.emplace_back(number - 1, command);
    }
    CoaxialLine* line = m_line;
    // The records are copied into the lambda, since this function may have returned before the
    // line sends them.
    QMetaObject::invokeMethod(line, [line, records] { line->Send(records); }, Qt::QueuedConnection);
}

// Ends the connection but not the thread, which runs until the destructor, so a later LoadDevice
// can connect again.
void CoaxialCtrl::OnClose()
{
    CloseConnection();
    INFRA::FrameLessDialog::OnClose();
}

void CoaxialCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    INFRA::FrameLessDialog::changeEvent(event);
}

void CoaxialCtrl::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A widget with its own paintEvent has to draw this primitive for a style sheet background to
    // appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    INFRA::FrameLessDialog::paintEvent(event);
}

#include "CoaxialCtrl.moc"
