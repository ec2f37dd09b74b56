#include "PlayerDialogs.h"

#include "DialogTip.h"
#include "PlayerConfig.h"
#include "UrlSecret.h"

#include <KelBase/CKelUrl.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QDialogButtonBox* OkCancel(QWidget* parent, bool cancel)
{
    auto* box = new QDialogButtonBox(cancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok,
                                     Qt::Horizontal, parent);
    box->setObjectName(QStringLiteral("buttonBox"));
    return box;
}

void SetBoxTexts(QDialogButtonBox* box, const QString& ok, const QString& cancel)
{
    if (QPushButton* b = box->button(QDialogButtonBox::Ok))
        b->setText(ok);
    if (QPushButton* b = box->button(QDialogButtonBox::Cancel))
        b->setText(cancel);
}

QLabel* Named(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A URL row shows the URL with its password masked; the whole URL rides along for use.
constexpr int UrlRole = Qt::UserRole + 1;

} // namespace

PlayerDialog::PlayerDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent)
{
    setWindowFlags(flags);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_widgetTittle = new QWidget(this);
    m_widgetTittle->setObjectName(QStringLiteral("widgetTittle"));
    m_widgetTittle->setFixedHeight(30);
    auto* bar = new QHBoxLayout(m_widgetTittle);
    bar->setContentsMargins(10, 0, 5, 0);
    m_labelTittle = Named(m_widgetTittle, "labelTittle");
    m_btnClose = new QPushButton(QStringLiteral("X"), m_widgetTittle);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(20, 20);
    m_btnClose->setFlat(true);
    bar->addWidget(m_labelTittle, 1);
    bar->addWidget(m_btnClose);
    root->addWidget(m_widgetTittle);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("widgetContent"));
    root->addWidget(m_content, 1);
    m_drag = std::make_unique<TitleDragRule>(this, m_widgetTittle, m_btnClose);
    m_widgetTittle->installEventFilter(this);
    m_btnClose->installEventFilter(this);
}

bool PlayerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_drag && m_drag->Filter(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---- About

About::About(QWidget* parent) : PlayerDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("About"));
    resize(309, 184);
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(12, 10, 12, 10);
    m_labelAboutIcon = Named(Content(), "labelAboutIcon");
    m_labelAboutIcon->setMinimumSize(70, 70);
    m_labelAboutIcon->setAlignment(Qt::AlignCenter);
    const QPixmap logo(CPlayerConfig::GetInstance()->skinPictureFolder + QStringLiteral("logo.png"));
    if (!logo.isNull())
        m_labelAboutIcon->setPixmap(logo.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_labelAboutName = Named(Content(), "labelAboutName");
    m_labelAboutVersion = Named(Content(), "labelAboutVersion");
    m_labelAboutBuild = Named(Content(), "labelAboutBuild");
    m_buttonBox = OkCancel(Content(), false);
    grid->addWidget(m_labelAboutIcon, 0, 0, 3, 1);
    grid->addWidget(m_labelAboutName, 0, 1);
    grid->addWidget(m_labelAboutVersion, 1, 1);
    grid->addWidget(m_labelAboutBuild, 2, 1);
    grid->addWidget(m_buttonBox, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(0, 90);
    const CPlayerConfig* c = CPlayerConfig::GetInstance();
    m_labelAboutName->setText(c->appName);
    m_labelAboutVersion->setText(c->appVersion);
    m_labelAboutBuild->setText(c->appBuild);
    connect(m_btnClose, &QPushButton::clicked, this, &About::on_btnClose_clicked);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &About::on_buttonBox_clicked);
    Retranslate();
}

void About::Retranslate()
{
    m_labelTittle->setText(tr("about"));
    SetBoxTexts(m_buttonBox, tr("OK"), QString());
}

void About::on_btnClose_clicked()
{
    hide();
}

void About::on_buttonBox_clicked(QAbstractButton*)
{
    hide();
}

void About::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

// ---- AddUrl

QString AddUrl::Example1()
{
    return QStringLiteral("vesk://admin:123456@127.0.0.1:34567/mode=real&idc=1&ids=1");
}

QString AddUrl::Example2()
{
    return QStringLiteral("rtsp://admin:123456@127.0.0.1:554/mode=real&idc=1&ids=1");
}

AddUrl::AddUrl(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("AddUrl"));
    resize(561, 268);
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(15, 12, 15, 10);
    m_labelUrl = Named(Content(), "labelUrl");
    m_labelUrl->setFixedWidth(70);
    m_comboBoxUrl = new QComboBox(Content());
    m_comboBoxUrl->setObjectName(QStringLiteral("comboBoxUrl"));
    m_comboBoxUrl->setEditable(true);
    m_comboBoxUrl->setMinimumWidth(380);
    m_comboBoxUrl->setView(new QListView(m_comboBoxUrl));
    m_model = new QStandardItemModel(this);
    m_labelExample = Named(Content(), "labelExample");
    m_labelUrlExample1 = Named(Content(), "labelUrlExample1");
    m_labelUrlExample2 = Named(Content(), "labelUrlExample2");
    m_labelUrlExampleDesc = Named(Content(), "labelUrlExampleDesc");
    m_btnCopy1 = new QPushButton(QStringLiteral("+"), Content());
    m_btnCopy1->setObjectName(QStringLiteral("btnCopy1"));
    m_btnCopy1->setMaximumSize(20, 20);
    m_btnCopy2 = new QPushButton(QStringLiteral("+"), Content());
    m_btnCopy2->setObjectName(QStringLiteral("btnCopy2"));
    m_btnCopy2->setMaximumSize(20, 20);
    m_buttonBox = OkCancel(Content(), true);
    grid->addWidget(m_labelUrl, 0, 0);
    grid->addWidget(m_comboBoxUrl, 0, 1, 1, 2);
    grid->addWidget(m_labelExample, 1, 0, 1, 3);
    grid->addWidget(m_labelUrlExample1, 2, 1);
    grid->addWidget(m_btnCopy1, 2, 2);
    grid->addWidget(m_labelUrlExample2, 3, 1);
    grid->addWidget(m_btnCopy2, 3, 2);
    grid->addWidget(m_labelUrlExampleDesc, 4, 1, 1, 2);
    grid->setRowStretch(5, 1);
    grid->addWidget(m_buttonBox, 6, 0, 1, 3);

    m_labelUrlExample1->setText(Example1());
    m_labelUrlExample2->setText(Example2());
    for (const QString& url : qAsConst(CPlayerConfig::GetInstance()->urlRecords)) {
        auto* row = new QStandardItem(UrlSecret::Mask(url));
        row->setToolTip(UrlSecret::Mask(url));
        row->setData(url, UrlRole);
        m_model->appendRow(row);
    }
    AppendClearRow();
    m_comboBoxUrl->setModel(m_model);
    m_comboBoxUrl->setEditText(m_comboBoxUrl->count() < 2 ? Example1() : m_comboBoxUrl->itemText(0));
    m_comboBoxUrl->setFocus();
    Retranslate();

    connect(m_btnClose, &QPushButton::clicked, this, &AddUrl::on_btnClose_clicked);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &AddUrl::on_buttonBox_clicked);
    connect(m_btnCopy1, &QPushButton::clicked, this, &AddUrl::on_btnCopy1_clicked);
    connect(m_btnCopy2, &QPushButton::clicked, this, &AddUrl::on_btnCopy2_clicked);
    connect(m_comboBoxUrl, &QComboBox::currentTextChanged, this, &AddUrl::on_comboBoxUrl_currentTextChanged);
}

void AddUrl::AppendClearRow()
{
    auto* row = new QStandardItem(tr("url_clear"));
    row->setToolTip(tr("url_clear"));
    m_model->appendRow(row);
}

void AddUrl::Retranslate()
{
    m_labelTittle->setText(tr("add_URL"));
    m_labelUrl->setText(tr("url"));
    m_labelExample->setText(tr("url_example"));
    SetBoxTexts(m_buttonBox, tr("OK"), tr("Cancel"));
    m_labelUrlExampleDesc->setText(tr("protocol") + QStringLiteral("://") + tr("username") + QStringLiteral(":")
                                   + tr("password") + QStringLiteral("@") + tr("ip") + QStringLiteral(":") + tr("port")
                                   + QStringLiteral("/mode=real&idc=") + tr("channel") + QStringLiteral("&ids=")
                                   + tr("stream"));
    if (m_model->rowCount() > 0) {
        const QString text = m_comboBoxUrl->currentText();
        m_model->removeRow(m_model->rowCount() - 1);
        AppendClearRow();
        m_comboBoxUrl->setEditText(text);
    }
}

void AddUrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void AddUrl::on_btnClose_clicked()
{
    hide();
}

void AddUrl::on_btnCopy1_clicked()
{
    m_comboBoxUrl->setEditText(m_labelUrlExample1->text());
}

void AddUrl::on_btnCopy2_clicked()
{
    m_comboBoxUrl->setEditText(m_labelUrlExample2->text());
}

void AddUrl::on_comboBoxUrl_currentTextChanged(const QString& text)
{
    if (text != tr("url_clear"))
        return;
    m_comboBoxUrl->setEditText(QString());
    if (m_comboBoxUrl->count() < 2)
        return;
    QSignalBlocker block(m_comboBoxUrl);
    m_model->clear();
    AppendClearRow();
    m_comboBoxUrl->setEditText(QString());
    CPlayerConfig::GetInstance()->urlRecords.clear();
}

QString AddUrl::EnteredUrl() const
{
    const QString text = m_comboBoxUrl->currentText();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem* row = m_model->item(r);
        if (row->text() == text && !row->data(UrlRole).toString().isEmpty())
            return row->data(UrlRole).toString();
    }
    return text;
}

void AddUrl::on_buttonBox_clicked(QAbstractButton* button)
{
    const QDialogButtonBox::StandardButton which = m_buttonBox->standardButton(button);
    if (which == QDialogButtonBox::Cancel) {
        hide();
        return;
    }
    if (which != QDialogButtonBox::Ok)
        return;
    QString url = CKelUrl(EnteredUrl().toLocal8Bit().constData()).GetURLFull().ToQString();
    if (url.isEmpty()) {
        DialogTip tip(tr("tip"), tr("enter_valid_url"), this, false, false);
        tip.exec();
        return;
    }
    bool known = false;
    for (int r = 0; r < m_model->rowCount() && !known; ++r)
        known = m_model->item(r)->data(UrlRole).toString() == url;
    if (!known) {
        auto* row = new QStandardItem(UrlSecret::Mask(url));
        row->setToolTip(UrlSecret::Mask(url));
        row->setData(url, UrlRole);
        QSignalBlocker block(m_comboBoxUrl);
        m_model->insertRow(0, row);
    }
    emit onAddUrl(&url);
    hide();
    StoreRecords();
}

void AddUrl::StoreRecords()
{
    QStringList records;
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QStandardItem* row = m_model->item(r);
        if (row->text() == tr("url_clear"))
            continue;
        // A row typed and confirmed with Enter has no whole URL of its own: its text is the URL.
        const QString url = row->data(UrlRole).toString();
        records << (url.isEmpty() ? row->text() : url);
    }
    CPlayerConfig::GetInstance()->urlRecords = records;
}

// ---- LocateByAccurateTime

LocateByAccurateTime::LocateByAccurateTime(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("LocateByAccurateTime"));
    resize(430, 190);
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(15, 12, 15, 10);
    QLabel* tip = Named(Content(), "labelTip");
    m_edit = new QDateTimeEdit(Content());
    m_edit->setObjectName(QStringLiteral("dateTimeEdit"));
    m_edit->setDisplayFormat(tr("yyyy/MM/dd HH:mm:ss"));
    m_edit->setMinimumWidth(160);
    m_edit->setCalendarPopup(false);
    QLabel* tipS = Named(Content(), "labelTipS");
    QLabel* tipE = Named(Content(), "labelTipE");
    tipS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tipE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel* s = Named(Content(), "labelS");
    QLabel* e = Named(Content(), "labelE");
    m_labelRange = s;
    m_buttonBox = OkCancel(Content(), true);
    grid->addWidget(tip, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(tipS, 1, 0);
    grid->addWidget(s, 1, 1);
    grid->addWidget(tipE, 2, 0);
    grid->addWidget(e, 2, 1);
    grid->setColumnMinimumWidth(1, 160);
    grid->setRowStretch(3, 1);
    grid->addWidget(m_buttonBox, 4, 0, 1, 2);
    m_labelTittle->setText(tr("local_time_global"));
    tip->setText(tr("enter_time"));
    tipS->setText(tr("start"));
    tipE->setText(tr("end"));
    SetBoxTexts(m_buttonBox, tr("OK"), tr("Cancel"));
    m_edit->setFocus();
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &LocateByAccurateTime::on_buttonBox_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void LocateByAccurateTime::SetDateTime(const QDateTime& current, const QDateTime& start, const QDateTime& end)
{
    findChild<QLabel*>(QStringLiteral("labelS"))->setText(start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    findChild<QLabel*>(QStringLiteral("labelE"))->setText(end.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    m_edit->setDateTime(current);
    m_start = start;
    m_end = end;
}

QDateTime LocateByAccurateTime::GetDateTime() const
{
    return m_edit->dateTime();
}

void LocateByAccurateTime::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_buttonBox->standardButton(button) != QDialogButtonBox::Ok) {
        reject();
        return;
    }
    const QDateTime sel = m_edit->dateTime();
    if (sel.secsTo(m_start) > 0 || sel.secsTo(m_end) < 0) {
        DialogTip tip(tr("tip"), tr("invalid_time"), this, false, false);
        tip.exec();
        return;
    }
    accept();
}

// ---- LocateByTimeStamp

LocateByTimeStamp::LocateByTimeStamp(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("LocateByTimeStamp"));
    resize(430, 150);
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(15, 12, 15, 10);
    QLabel* tip = Named(Content(), "labelTip");
    tip->setMinimumWidth(100);
    m_edit = new QLineEdit(Content());
    m_edit->setObjectName(QStringLiteral("lineEdit"));
    m_labelRange = Named(Content(), "labelUnit");
    m_labelRange->setMinimumWidth(100);
    m_buttonBox = OkCancel(Content(), true);
    grid->addWidget(tip, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    grid->addWidget(m_labelRange, 0, 2);
    grid->setRowStretch(1, 1);
    grid->addWidget(m_buttonBox, 2, 0, 1, 3);
    m_labelTittle->setText(tr("local_time_stamp"));
    tip->setText(tr("enter_time"));
    SetBoxTexts(m_buttonBox, tr("OK"), tr("Cancel"));
    m_edit->setFocus();
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &LocateByTimeStamp::on_buttonBox_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void LocateByTimeStamp::SetRange(qint64 length)
{
    m_length = qMax<qint64>(0, length);
    m_labelRange->setText(QStringLiteral("( 0 ~ %1 s )").arg(m_length));
    m_edit->setValidator(new QIntValidator(0, int(qMin<qint64>(m_length, INT_MAX)), m_edit));
}

qint64 LocateByTimeStamp::GetSeconds() const
{
    return m_edit->text().toLongLong();
}

void LocateByTimeStamp::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_buttonBox->standardButton(button) != QDialogButtonBox::Ok) {
        reject();
        return;
    }
    bool ok = false;
    const qint64 v = m_edit->text().toLongLong(&ok);
    // The validator lets a number with more digits than L through while it is typed: refuse it.
    if (!ok || v < 0 || v > m_length) {
        DialogTip tip(tr("tip"), tr("invalid_time"), this, false, false);
        tip.exec();
        return;
    }
    accept();
}

// ---- FileInfo

FileInfo::FileInfo(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("FileInfo"));
    resize(486, 311);
    auto* v = new QVBoxLayout(Content());
    v->setContentsMargins(15, 10, 15, 10);
    m_name = Named(Content(), "labelFileName");
    m_time = Named(Content(), "labelFileTime");
    m_size = Named(Content(), "labelFileLength");
    for (QLabel* l : {m_name, m_time, m_size}) {
        l->setMaximumHeight(20);
        v->addWidget(l);
    }
    auto* grid = new QGridLayout;
    auto caption = [&](int row, const char* name, const QString& text) {
        QLabel* l = Named(Content(), name);
        l->setText(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumHeight(20);
        grid->addWidget(l, row, 0);
        return l;
    };
    caption(0, "labelResolution", tr("resolution"))->setFixedWidth(160);
    caption(1, "labelVidoeFormat", tr("video_format"));
    caption(2, "labelAudioFormat", tr("audio_format"));
    caption(3, "labelFrameRate", tr("frame_rate"));
    m_pathCaption = caption(4, "labelFilePath", tr("file_path"));
    m_resolution = Named(Content(), "labelResolutionInfo");
    m_codecs = Named(Content(), "labelVidoeFormatInfo");
    QLabel* audio = Named(Content(), "labelAudioFormatInfo");
    m_rate = Named(Content(), "labelFrameRateInfo");
    m_path = Named(Content(), "labelFilePathInfo");
    grid->addWidget(m_resolution, 0, 1);
    grid->addWidget(m_codecs, 1, 1);
    grid->addWidget(audio, 2, 1);
    grid->addWidget(m_rate, 3, 1);
    grid->addWidget(m_path, 4, 1);
    auto* open = new QPushButton(QStringLiteral("..."), Content());
    open->setObjectName(QStringLiteral("btnOpen"));
    open->setFixedSize(20, 20);
    open->setFlat(true);
    grid->addWidget(open, 4, 2);
    v->addLayout(grid);
    v->addStretch();
    m_buttonBox = OkCancel(Content(), false);
    v->addWidget(m_buttonBox);
    m_labelTittle->setText(tr("file_info"));
    SetBoxTexts(m_buttonBox, tr("OK"), QString());
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &FileInfo::on_buttonBox_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString p = m_path->toolTip();
        if (!p.isEmpty())
            CPlayerConfig::ShowInExplorer(p);
    });
}

QString FileInfo::CodecName(int code)
{
    static const char* const names[] = {"NONE", "H264", "H265", "JPEG", "PCMA", "PCMU",
                                        "ADPCM", "MP3", "AAC", "PCM", "SMART", "CURRC"};
    code &= 0xFF;
    if (code <= 11)
        return QLatin1String(names[code]);
    switch (code) {
    case 33: return QStringLiteral("UYVY");
    case 34: return QStringLiteral("YV12");
    case 35: return QStringLiteral("RGB");
    case 36: return QStringLiteral("ARGB");
    default: break;
    }
    return code >= 16 && code <= 31 ? QStringLiteral("H264+") : QStringLiteral("H265+");
}

QString FileInfo::SizeText(quint64 bytes)
{
    return CPlayerConfig::SizeText64(bytes);
}

void FileInfo::SetFileInfo(const MediaFileInfo& info)
{
    QString name = UrlSecret::Mask(info.name);
    m_name->setToolTip(name);
    CPlayerConfig::ElideText(name, unsigned(qMax(0, m_name->width())), 5, -5);
    m_name->setText(name);
    m_time->setText(QStringLiteral("%1_%2").arg(info.start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")),
                                                info.end.toString(QStringLiteral("hh:mm:ss"))));
    m_size->setText(SizeText(info.size));
    m_resolution->setText(QStringLiteral("%1*%2").arg(info.width).arg(info.height));
    m_codecs->setText(CodecName(info.videoCodec));
    findChild<QLabel*>(QStringLiteral("labelAudioFormatInfo"))->setText(CodecName(info.audioCodec));
    m_rate->setText(info.frameRate < 0 ? QStringLiteral("--") : QString::number(info.frameRate));
    QWidget* open = findChild<QWidget*>(QStringLiteral("btnOpen"));
    const bool withPath = !info.path.isEmpty();
    m_pathCaption->setVisible(withPath);
    m_path->setVisible(withPath);
    open->setVisible(withPath);
    if (withPath) {
        QString shown = info.path;
        CPlayerConfig::ElideText(shown, unsigned(qMax(0, m_path->width())), 3, -12);
        m_path->setText(shown);
        m_path->setToolTip(info.path);
        m_path->setToolTipDuration(10000);
    }
}

void FileInfo::on_buttonBox_clicked(QAbstractButton*)
{
    accept();
}

// ---- BackupManager

BackupManager::BackupManager(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("BackupManager"));
    resize(640, 400);
    auto* v = new QVBoxLayout(Content());
    v->setContentsMargins(10, 10, 10, 10);
    auto* tabs = new QTabWidget(Content());
    tabs->setObjectName(QStringLiteral("tabWidget"));
    tabs->setTabPosition(QTabWidget::West);
    const QStringList headers{tr("file_name"), tr("file_size"), tr("state"), tr("progress")};
    for (const char* name : {"tableWidgetDoing", "tableWidgetDone"}) {
        auto* table = new QTableWidget(0, 4, tabs);
        table->setObjectName(QLatin1String(name));
        table->setHorizontalHeaderLabels(headers);
        table->horizontalHeader()->setStretchLastSection(true);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        tabs->addTab(table, QLatin1String(name) == QLatin1String("tableWidgetDoing") ? tr("backing_up") : tr("backed_up"));
    }
    v->addWidget(tabs);
    m_labelTittle->setText(tr("back_up"));
    connect(m_btnClose, &QPushButton::clicked, this, &BackupManager::on_btnClose_clicked);
}

void BackupManager::on_btnClose_clicked()
{
    hide();
}
