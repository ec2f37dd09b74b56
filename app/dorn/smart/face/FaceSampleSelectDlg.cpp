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

#include <algorithm>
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
    // Exchanges still running keep the connection until they end; their answers are dropped.
    ReleaseList();
    qDeleteAll(m_cache);
    m_cache.clear();
}

void FaceSampleSelectDlg::ReleaseList()
{
    m_pictures.clear();
    m_count = 0;
}

void FaceSampleSelectDlg::SetWaiting(bool waiting)
{
    m_waiting = waiting;
    m_search->setEnabled(!waiting);
    m_database->setEnabled(!waiting);
    if (waiting) {
        m_pre->setEnabled(false);
        m_next->setEnabled(false);
        if (!m_busy)
            m_busy = INFRA::BusyLoading::animate(m_list);
    } else if (m_busy) {
        m_busy->stop();
    }
}

namespace {

struct DatabaseAnswer
{
    int code = -1;
    FaceDatabaseList list{};
};

struct PictureListAnswer
{
    int code = -1;
    QVector<FaceDbPicture> pictures;
};

struct FetchedPicture
{
    unsigned id = 0;
    QByteArray bytes; // empty: the device gave none
    QImage tile;      // decoded and cut to the tile's size
};

} // namespace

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

    const int generation = ++m_generation;
    auto session = std::make_shared<FaceSearchSession>();
    m_session.reset();
    const QByteArray url(m_url.GetBuffer());
    SetWaiting(true);
    FaceWork::Run<DatabaseAnswer>(
        this,
        [session, url] {
            DatabaseAnswer answer;
            std::lock_guard<std::mutex> lock(session->Lock());
            answer.code = session->Open(url);
            if (answer.code == 0)
                answer.code = KelFaceSearchDatabaseSearch(session->Handle(), &answer.list);
            return answer;
        },
        [this, generation, session](const DatabaseAnswer& answer) {
            if (generation != m_generation)
                return;
            SetWaiting(false);
            m_pre->setEnabled(false);
            m_next->setEnabled(false);
            if (answer.code != 0) {
                qCDebug(lcFaceSearch, "face databases not read: %d", answer.code);
                return;
            }
            // The record holds four databases; a larger count is not read beyond it.
            const unsigned count = qMin(answer.list.count, 4u);
            if (count == 0) {
                m_list->hide();
                m_none->show();
                INFRA::NotifierManager::instance()->notify(QString(), tr("K8319_NoFaceDatabase"), 0, QStringLiteral("#"));
                return;
            }
            m_session = session;
            m_database->clear();
            for (unsigned i = 0; i < count; ++i)
                m_database->addItem(
                    QString::fromUtf8(answer.list.databases[i].name, int(strnlen(answer.list.databases[i].name, 36))),
                    answer.list.databases[i].id);
            m_database->setCurrentIndex(0);
        });
}

void FaceSampleSelectDlg::OnComboBoxTypeChange(int)
{
    m_name->setEnabled(m_type->currentData().toInt() == 3);
}

void FaceSampleSelectDlg::OnPictureSearch()
{
    if (m_waiting || !m_session)
        return;
    FacePictureFilter filter;
    std::memset(&filter, 0, sizeof filter);
    if (m_type->currentData().toInt() == 3) {
        const QString name = m_name->text();
        if (name.isEmpty()) {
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
    m_bytes.clear();
    m_page = 0;
    m_pageCount = 0;
    m_pageNum->setText(QStringLiteral("0/0"));
    const int generation = ++m_generation;
    const FaceSearchSessionPtr session = m_session;
    SetWaiting(true);
    FaceWork::Run<PictureListAnswer>(
        this,
        [session, mask, filter] {
            PictureListAnswer answer;
            uint32_t count = 0;
            FaceDbPicture* pictures = nullptr;
            std::lock_guard<std::mutex> lock(session->Lock());
            answer.code = KelFaceSearchDatabasePictureListSearch(session->Handle(), mask, &filter, &pictures, &count);
            if (answer.code == 0 && pictures)
                answer.pictures = QVector<FaceDbPicture>(pictures, pictures + count);
            std::free(pictures);
            return answer;
        },
        [this, generation](const PictureListAnswer& answer) {
            if (generation != m_generation)
                return;
            SetWaiting(false);
            if (answer.code != 0) {
                qCDebug(lcFaceSearch, "face database pictures not listed: %d", answer.code);
                return;
            }
            m_pictures = answer.pictures;
            m_count = unsigned(m_pictures.size());
            if (m_count == 0) {
                INFRA::MessageBox::Warning(this, QString(), tr("K8321_NoMatchData"), QMessageBox::Ok);
                return;
            }
            m_pageCount = int(m_count / PageSize) + (m_count % PageSize ? 1 : 0);
            ShowPicturePage();
        });
}

void FaceSampleSelectDlg::ShowPicturePage()
{
    QVector<unsigned> missing;
    const unsigned end = qMin(unsigned(m_page * PageSize + PageSize), m_count);
    for (unsigned r = unsigned(m_page * PageSize); r < end; ++r) {
        const unsigned id = m_pictures[int(r)].pictureId;
        const bool cached = std::any_of(m_cache.cbegin(), m_cache.cend(), [id](pictureWidget* t) { return t->picId() == int(id); });
        if (!cached && !missing.contains(id))
            missing.append(id);
    }
    if (missing.isEmpty() || !m_session) {
        BuildPage();
        return;
    }
    m_fetches += missing.size();
    const int generation = ++m_generation;
    const FaceSearchSessionPtr session = m_session;
    SetWaiting(true);
    FaceWork::Run<QVector<FetchedPicture>>(
        this,
        [session, missing] {
            QVector<FetchedPicture> fetched;
            for (unsigned id : missing) {
                FetchedPicture f;
                f.id = id;
                uint8_t* bytes = nullptr;
                uint32_t n = 0;
                int rc = 0;
                {
                    std::lock_guard<std::mutex> lock(session->Lock());
                    rc = KelFaceSearchDatabaseGetPicture(session->Handle(), id, &bytes, &n);
                }
                if (rc == 0 && bytes) {
                    f.bytes = QByteArray(reinterpret_cast<const char*>(bytes), int(n));
                    f.tile = QImage::fromData(f.bytes);
                    if (f.tile.width() > 135 || f.tile.height() > 160)
                        f.tile = f.tile.scaled(135, 160, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                }
                std::free(bytes);
                fetched.append(f);
            }
            return fetched;
        },
        [this, generation](const QVector<FetchedPicture>& fetched) {
            if (generation != m_generation)
                return;
            SetWaiting(false);
            for (const FetchedPicture& f : fetched) {
                if (f.bytes.isEmpty())
                    continue; // a picture the device did not give shows no tile
                const FaceDbPicture* record = nullptr;
                for (const FaceDbPicture& p : qAsConst(m_pictures))
                    if (p.pictureId == f.id)
                        record = &p;
                if (!record)
                    continue;
                auto* cached = new pictureWidget(this);
                cached->hide();
                cached->setPixmap(QPixmap::fromImage(f.tile));
                cached->setInfo(QString::fromUtf8(record->name, int(strnlen(record->name, sizeof record->name))));
                cached->select(true);
                cached->setPicId(int(record->pictureId));
                m_cache.append(cached);
                m_bytes.insert(f.id, f.bytes);
            }
            BuildPage();
        });
}

void FaceSampleSelectDlg::BuildPage()
{
    m_pageNum->setText(QStringLiteral("%1/%2").arg(m_page + 1).arg(m_pageCount));
    m_list->clear();
    const unsigned end = qMin(unsigned(m_page * PageSize + PageSize), m_count);
    for (unsigned r = unsigned(m_page * PageSize); r < end; ++r) {
        const FaceDbPicture& record = m_pictures[int(r)];
        pictureWidget* cached = nullptr;
        for (pictureWidget* tile : m_cache)
            if (tile->picId() == int(record.pictureId))
                cached = tile;
        if (!cached)
            continue;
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
    m_pre->setEnabled(m_page > 0);
    m_next->setEnabled(unsigned(m_page * PageSize + PageSize) < m_count);
}

void FaceSampleSelectDlg::OnNext()
{
    if (m_waiting || unsigned(m_page * PageSize + PageSize) >= m_count)
        return;
    ++m_page;
    ShowPicturePage();
}

void FaceSampleSelectDlg::OnPre()
{
    if (m_waiting || m_page == 0)
        return;
    --m_page;
    ShowPicturePage();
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
        // The bytes the tile was made of: no second trip to the device.
        const QByteArray bytes = m_bytes.value(unsigned(picId));
        entry->data = bytes.isEmpty() ? nullptr : static_cast<unsigned char*>(std::malloc(size_t(bytes.size())));
        if (!entry->data) {
            delete entry;
            return;
        }
        std::memcpy(entry->data, bytes.constData(), size_t(bytes.size()));
        entry->length = unsigned(bytes.size());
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
