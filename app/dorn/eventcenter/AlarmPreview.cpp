#include "eventcenter/AlarmPreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/VideoPanel.h>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

AlarmPreview::AlarmPreview(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_panel(nullptr)
{
    setObjectName(QStringLiteral("AlarmPreview"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new INFRA::VideoDisplayPanel(GetMainWidget());
    layout->addWidget(m_panel);
    m_panel->SetGridLayout(2, 2, -1, -1);
    for (int i = 0; i < 4; ++i) {
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i))
            cell->SetFullScreenAble(false);
    }
    resize(400, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.width() - width(), area.height() - height());
    }
}

AlarmPreview::~AlarmPreview()
{
    CloseAll();
}

void AlarmPreview::OpenChannels(const QString& list, const QString& title)
{
    SetTitle(title);
    const QStringList entries = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int n = entries.size() > 1 ? 2 : 1;
    m_panel->SetGridLayout(n, n, -1, -1);
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    QList<QPair<int, int>> shown;
    for (int i = 0; i < entries.size() && i < 4; ++i) {
        const QStringList parts = entries[i].split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        const QPair<int, int> pair(parts[0].toInt(), parts[1].toInt());
        shown.append(pair);
        if (i < m_channels.size() && m_channels[i] == pair)
            continue;
        auto device = KelRefPtr<IVMSDataDEV>::Adopt(
            static_cast<IVMSDataDEV*>(DornGetVMSObject(h, VMSType::Device, unsigned(pair.first))));
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i);
        if (!device || !cell)
            continue;
        cell->StopPlay(false);
        IVMSDataPanelGrid record;
        record.SetAccessKey(device->GetAccessKey().toUtf8());
        record.SetDevID(pair.first);
        record.SetChanIndex(pair.second);
        record.SetRealStream(1);
        CKelString url;
        if (device->GetCloud() != 0 && device->GetCloudLoginType() != 4) {
            device->GetStreamURL(url, pair.second, 1, true);
        } else {
            // A device reached by address plays its channel's own stored address, with the
            // account the client holds for it (as the live page does).
            KelRefPtr<IVMSDataCHN> channel;
            DornQueryChanByIDX(h, unsigned(pair.first), pair.second, channel.Out());
            auto holder = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
            auto* item = channel ? static_cast<IVMSDataGRPVideoItem*>(holder->InsertItem(device.Get(), channel.Get()))
                                 : nullptr;
            if (item)
                item->GetURL(1, url, device->GetUser().toUtf8().constData(), device->GetPwd().toUtf8().constData());
        }
        record.SetStreamURL(QByteArray(url.GetBuffer()));
        cell->SetGridData(&record);
        cell->PlayLive(record.GetStreamURL(), nullptr, nullptr, false);
    }
    m_channels = shown;
}

void AlarmPreview::CloseAll()
{
    m_channels.clear();
    if (m_panel)
        m_panel->ClosePanel();
}

void AlarmPreview::OnClose()
{
    CloseAll();
    hide();
}
