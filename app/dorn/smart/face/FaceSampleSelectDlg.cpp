#include "smart/face/FaceSampleSelectDlg.h"

#include <KelNetSDK/KelFaceSearch.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/pictureWidget.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcFaceSearch)

namespace {
constexpr int PageSize = 10;

} // namespace

QByteArray FaceSampleSelectDlg::FilterName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    int n = qMin(utf8.size(), 62);
    while (n > 0 && n < utf8.size() && (uchar(utf8[n]) & 0xC0) == 0x80)
        --n;
    return utf8.left(n);
}

FaceSampleEntry::~FaceSampleEntry()
{
    std::free(data);
}

FaceSampleSelectDlg::FaceSampleSelectDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("facesampleselectdlg"));
    auto* layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(9, 34, 9, 9);
    auto tr2 = [](const char* key) { return QCoreApplication::translate("facesampleselectdlg", key); };

    auto* row1 = new QHBoxLayout;
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    auto* labelDb = new QLabel(tr2("K7018_FaceDatabase"), form);
    labelDb->setObjectName(QStringLiteral("labelFaceDatabase"));
    labelDb->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    labelDb->setMinimumWidth(100);
    m_database = new QComboBox(form);
    m_database->setObjectName(QStringLiteral("comboBoxFaceDatabase"));
    row1->addWidget(labelDb);
    row1->addWidget(m_database, 1);
    layout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* labelType = new QLabel(tr2("K2211_HvType"), form);
    labelType->setObjectName(QStringLiteral("labelType"));
    labelType->setMinimumWidth(100);
    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("comboBoxType"));
    m_name = new LineEditByLimit(form);
    m_name->setObjectName(QStringLiteral("lineEditName"));
    m_name->setTextLimit(63);
    m_search = new QPushButton(tr2("K3916_Search"), form);
    m_search->setObjectName(QStringLiteral("btnSearch"));
    row2->addWidget(labelType);
    row2->addWidget(m_type);
    row2->addWidget(m_name, 1);
    row2->addWidget(m_search);
    layout->addLayout(row2);

    m_list = new QListWidget(form);
    m_list->setObjectName(QStringLiteral("listWidget"));
    layout->addWidget(m_list, 1);
    m_none = new QLabel(tr2("K8319_NoFaceDatabase"), form);
    m_none->setObjectName(QStringLiteral("labelDataBaseNone"));
    m_none->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_none, 1);

    auto* row3 = new QHBoxLayout;
    row3->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pre = new QPushButton(tr2("K4107_PgPrevious"), form);
    m_pre->setObjectName(QStringLiteral("btnPre"));
    m_pre->setMinimumWidth(80);
    m_pre->setEnabled(false);
    m_pageNum = new QLabel(QStringLiteral("0/0"), form);
    m_pageNum->setObjectName(QStringLiteral("labelPageNum"));
    m_next = new QPushButton(tr2("K4101_PgNext"), form);
    m_next->setObjectName(QStringLiteral("btnNext"));
    m_next->setMinimumWidth(80);
    m_next->setEnabled(false);
    row3->addStretch();
    row3->addWidget(m_pre);
    row3->addWidget(m_pageNum);
    row3->addWidget(m_next);
    row3->addStretch();
    layout->addLayout(row3);

    SetTitle(tr("K8328_FaceDBSample"));
    setObjectName(QStringLiteral("FaceSampleSelectDlg"));
    SetDefaultButton(3);
    setFixedSize(800, 600);
    m_none->hide();

    connect(m_search, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnPictureSearch);
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaceSampleSelectDlg::OnComboBoxTypeChange);
    connect(m_next, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnNext);
    connect(m_pre, &QPushButton::clicked, this, &FaceSampleSelectDlg::OnPre);
}

FaceSampleSelectDlg::~FaceSampleSelectDlg()
{
    ReleaseList();
    qDeleteAll(m_cache);
    m_cache.clear();
    CloseConnection();
}

void FaceSampleSelectDlg::CloseConnection()
{
    if (m_connection)
        KelFaceSearchDelete(m_connection);
    m_connection = nullptr;
}

void FaceSampleSelectDlg::ReleaseList()
{
    std::free(m_pictures);
    m_pictures = nullptr;
    m_count = 0;
}

void FaceSampleSelectDlg::LoadDatabases()
{
    {
        const QSignalBlocker block(m_type);
        m_type->clear();
        m_type->addItem(tr("K0019_All"), 0);
        m_type->addItem(tr("K0623_Name"), 3);
        m_type->setCurrentIndex(0);
    }
    m_name->setEnabled(false);
    m_name->setTextLimit(63);
    m_list->setIconSize(QSize(135, 200));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setSpacing(6);
    m_pre->setEnabled(false);
    m_next->setEnabled(false);

    CloseConnection();
    if (KelFaceSearchCreate(&m_connection, m_url.GetBuffer()) != 0) {
        m_connection = nullptr;
        return;
    }
    FaceDatabaseList list;
    std::memset(&list, 0, sizeof list);
    if (KelFaceSearchDatabaseSearch(m_connection, &list) != 0) {
        CloseConnection();
        return;
    }
    // The record holds four databases; a larger count is not read beyond it.
    const unsigned count = qMin(list.count, 4u);
    if (count > 0) {
        m_database->clear();
        for (unsigned i = 0; i < count; ++i)
            m_database->addItem(QString::fromUtf8(list.databases[i].name, int(strnlen(list.databases[i].name, 36))),
                                list.databases[i].id);
        m_database->setCurrentIndex(0);
    } else {
        CloseConnection();
        m_list->hide();
        m_none->show();
        INFRA::NotifierManager::instance()->notify(QString(), tr("K8319_NoFaceDatabase"), 0, QStringLiteral("#"));
    }
}

void FaceSampleSelectDlg::OnComboBoxTypeChange(int)
{
    m_name->setEnabled(m_type->currentData().toInt() == 3);
}

void FaceSampleSelectDlg::OnPictureSearch()
{
    QPointer<INFRA::BusyLoading> busy = INFRA::BusyLoading::animate(this);
    auto stop = [&busy] {
        if (busy)
            busy->stop();
    };
    if (!m_connection) {
        stop();
        return;
    }
    FacePictureFilter filter;
    std::memset(&filter, 0, sizeof filter);
    if (m_type->currentData().toInt() == 3) {
        const QString name = m_name->text();
        if (name.isEmpty()) {
            stop();
            INFRA::MessageBox::Warning(this, QString(), tr("K8320_MsgNameEmpy"), QMessageBox::Ok);
            return;
        }
        const QByteArray cut = FilterName(name);
        std::memcpy(filter.name, cut.constData(), size_t(cut.size()));
    }
    const unsigned id = m_database->currentData().toUInt();
    const uint32_t mask = 1u << (id % 32);
    m_list->clear();
    ReleaseList();
    qDeleteAll(m_cache);
    m_cache.clear();
    m_page = 0;
    m_pageCount = 0;
    uint32_t count = 0;
    FaceDbPicture* pictures = nullptr;
    if (KelFaceSearchDatabasePictureListSearch(m_connection, mask, &filter, &pictures, &count) != 0) {
        stop();
        return;
    }
    m_pictures = pictures;
    m_count = count;
    stop();
    if (count == 0) {
        m_pageNum->setText(QStringLiteral("0/0"));
        INFRA::MessageBox::Warning(this, QString(), tr("K8321_NoMatchData"), QMessageBox::Ok);
        return;
    }
    m_pageCount = int(count / PageSize) + (count % PageSize ? 1 : 0);
    ShowPicturePage();
    m_pre->setEnabled(false);
    m_next->setEnabled(count > unsigned(PageSize));
}

bool FaceSampleSelectDlg::Fetch(unsigned id, unsigned char** data, unsigned* length)
{
    ++m_fetches;
    uint8_t* bytes = nullptr;
    uint32_t n = 0;
    if (!m_connection || KelFaceSearchDatabaseGetPicture(m_connection, id, &bytes, &n) != 0)
        return false;
    *data = bytes;
    *length = n;
    return true;
}

void FaceSampleSelectDlg::ShowPicturePage()
{
    m_pageNum->setText(QStringLiteral("%1/%2").arg(m_page + 1).arg(m_pageCount));
    m_list->clear();
    const unsigned end = qMin(unsigned(m_page * PageSize + PageSize), m_count);
    for (unsigned r = unsigned(m_page * PageSize); r < end; ++r) {
        const FaceDbPicture& record = m_pictures[r];
        pictureWidget* cached = nullptr;
        for (pictureWidget* tile : m_cache)
            if (tile->picId() == int(record.pictureId))
                cached = tile;
        if (!cached) {
            unsigned char* data = nullptr;
            unsigned length = 0;
            if (!Fetch(record.pictureId, &data, &length))
                continue;
            QPixmap pixmap;
            pixmap.loadFromData(data, length);
            std::free(data);
            if (pixmap.width() > 135 || pixmap.height() > 160)
                pixmap = pixmap.scaled(135, 160, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            cached = new pictureWidget(this);
            cached->hide();
            cached->setPixmap(pixmap);
            cached->setInfo(QString::fromUtf8(record.name, int(strnlen(record.name, sizeof record.name))));
            cached->select(true);
            cached->setPicId(int(record.pictureId));
            m_cache.append(cached);
        }
        auto* item = new QListWidgetItem(m_list);
        item->setSizeHint(QSize(135, 200));
        auto* tile = new pictureWidget;
        tile->setPixmap(cached->pixmap());
        tile->setInfo(cached->info());
        tile->select(true);
        tile->setPicId(int(record.pictureId));
        if (m_results)
            for (const FaceSampleEntry* e : *m_results)
                if (e->index == record.pictureId)
                    tile->setChecked(true);
        m_list->setItemWidget(item, tile);
        connect(tile, &pictureWidget::checkState, this, &FaceSampleSelectDlg::onCheckState);
    }
}

void FaceSampleSelectDlg::OnNext()
{
    ++m_page;
    ShowPicturePage();
    m_next->setEnabled(unsigned(m_page * PageSize + PageSize) < m_count);
    m_pre->setEnabled(true);
}

void FaceSampleSelectDlg::OnPre()
{
    --m_page;
    ShowPicturePage();
    m_pre->setEnabled(m_page != 0);
    m_next->setEnabled(true);
}

void FaceSampleSelectDlg::onCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* widget)
{
    if (!m_results)
        return;
    if (state == 2) {
        if (m_results->size() >= 5) {
            INFRA::MessageBox::Warning(this, QString(), tr("K8322_MaxFivePictures"), QMessageBox::Ok);
            if (widget) {
                const QSignalBlocker block(widget);
                widget->setCheckState(false);
            }
            return;
        }
        auto* entry = new FaceSampleEntry;
        entry->index = unsigned(picId);
        if (pixmap)
            entry->thumbnail = *pixmap;
        if (!Fetch(unsigned(picId), &entry->data, &entry->length)) {
            delete entry;
            return;
        }
        m_results->append(entry);
    } else if (state == 0) {
        for (int i = m_results->size() - 1; i >= 0; --i) {
            if ((*m_results)[i]->index == unsigned(picId))
                delete m_results->takeAt(i);
        }
    }
}

void FaceSampleSelectDlg::OnConfirm()
{
    INFRA::FrameLessDialog::OnConfirm();
}

void FaceSampleSelectDlg::OnCancel()
{
    if (m_results) {
        qDeleteAll(*m_results);
        m_results->clear();
    }
    INFRA::FrameLessDialog::OnCancel();
}
