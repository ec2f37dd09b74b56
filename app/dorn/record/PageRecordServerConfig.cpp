// Recording-server dialog: construction, the server and its address, and the pages over it.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "RecordServerPages.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QLineEdit>
#include <QTimer>

PageRecordServerConfig::PageRecordServerConfig(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , ui(new Ui::PageRecordServerConfig)
{
    ui->setupUi(GetMainWidget());
    setObjectName(QStringLiteral("RecordServerConfig"));
    setMinimumSize(1024, 600);
    setSizeGripEnabled(true);
    ui->m_listWidget->setFixedWidth(180);
    ui->m_listWidget->setIconSize(QSize(30, 30));
    if (QLineEdit* edit = ui->m_cmb_cuid->lineEdit())
        edit->setStyleSheet(QStringLiteral("margin: 0; border: none; min-height: 26px; max-height: 32px; height: 26px;"));
    RecordServerPages::Options options;
    options.widths[RecordServerPages::DiskTable] = {{0, 40}, {1, 120}, {2, 120}, {3, 200}};
    options.widths[RecordServerPages::ChannelTable] = {{0, 50}, {2, 150}, {3, 150}, {6, 120}};
    options.widths[RecordServerPages::StreamTable] = {{0, 40}, {1, 50}, {2, 80}, {5, 80}, {7, 80}, {8, 120}};
    options.widths[RecordServerPages::DiskStatusTable] = {{0, 40}, {1, 80}, {2, 100}, {6, 120}, {7, 150}};
    options.widths[RecordServerPages::BlockTable] = {{0, 40}, {1, 60},  {2, 60},  {4, 120}, {5, 60},
                                                     {6, 60}, {8, 150}, {9, 150}, {10, 60}};
    options.widths[RecordServerPages::RecordFileTable] = {{0, 40},  {1, 50},  {2, 160}, {3, 160}, {4, 130},
                                                          {5, 100}, {6, 100}, {7, 80},  {8, 50},  {10, 300}};
    options.fileDownloadButton = true;
    m_pages = new RecordServerPages(this, RecordServerPages::Widgets::Of(ui), options);
    m_pages->serviceUrl = [this](CKelString& url) { return GetServerUrl(url); };
    m_pages->searchFiles = [this](const RecordServerPages::SearchInput& input, IVMSList*& found) {
        return SearchRecordFiles(input.start, input.end, input.stream, input.cuid, found);
    };
    m_pages->downloadFile = [this](int row) { OnDownload(row); };
    m_timer = new QTimer(this);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    m_timer->start(1000);
}

PageRecordServerConfig::~PageRecordServerConfig()
{
    // A worker still running asks for the server's address: let it end before the server goes.
    m_pages->WaitForWork();
    if (m_server)
        m_server->Release();
    delete m_timer;
    delete ui;
}

int PageRecordServerConfig::SetRecordServer(IVMSData* device)
{
    if (!device)
        return -1;
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return -4;
    dev->AddRef();
    if (m_server)
        m_server->Release();
    m_server = dev;
    m_serverId = dev->GetID();
    SetTitle(tr("K3737_RecordServer") + QStringLiteral(" : ") + dev->GetAddress());
    return 0;
}

int PageRecordServerConfig::GetServerUrl(CKelString& url)
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return DornRECGetDeviceURL(app ? app->GetServerHandle() : nullptr, m_serverId, url);
}

void PageRecordServerConfig::Init()
{
    m_pages->ApplyTexts();
    InitNavigation();
    m_pages->SetUpTables();
    m_pages->Load();
}

void PageRecordServerConfig::InitNavigation()
{
    m_pages->ShowNavigation(4);
    ui->stackedWidget->setCurrentIndex(0);
    m_pages->ShowSearchTimes();
}

void PageRecordServerConfig::OnTimer() {}
