// The face search page: its form, the criteria, the samples, the group tree and the search.
#include "smart/FaceSmartSearch.h"

#include "core/VMSAppEvent.h"
#include "groups/GroupChanWidget.h"
#include "smart/face/FaceDeviceUrl.h"
#include "smart/face/FaceSampleSelectDlg.h"
#include "smart/face/FaceWork.h"
#include "smart/face/VMSFaceSearch.h"
#include "smart/face/exportThread.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/pictureWidget.h>
#include <SightInfra/progressWidget.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Looked up anew at each call instead of being kept; null while there is no application object.
DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Looks a key up under the context "faceSmartSearch" with a small f. The class's own tr() uses
// another context, so a key moved from one call to the other may no longer be found; a key without
// a translation comes back as it is.
QString Ui(const char* key)
{
    return QCoreApplication::translate("faceSmartSearch", key);
}

// A picture that is missing from the resources gives a null pixmap, and callers test for that
// before they scale it or choose a glyph in its place.
QPixmap StylePixmap(const QString& name)
{
    return QPixmap(QStringLiteral(":res/%1/image/%2").arg(QStringLiteral("default"), name));
}

constexpr int CaptionWidth = 55;

// A criteria caption: 55 wide beside its field. Its text takes as many lines as it needs, broken
// between words or, for a word wider than the caption, inside it, so the text stays whole and the
// field never moves under its caption.
class FormCaption : public QLabel
{
public:
    FormCaption(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setFixedWidth(CaptionWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Says what it does: whoever measures the caption measures it broken into lines.
        setWordWrap(true);
        // Runs once, on the text and font the caption has at construction. A text or font set
        // later is still wrapped and measured, but its words are not shrunk again.
        FitWords();
    }

    // Height for width and both size hints come from the same TextHeight, so the form layout gives
    // a caption of two or three lines a row tall enough for it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return TextHeight(width); }
    QSize sizeHint() const override { return QSize(CaptionWidth, TextHeight(CaptionWidth)); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The text is drawn here because QLabel's own word wrap breaks only between words. Options
        // is shared with TextHeight: if the two used different wrap modes, the painted lines would
        // no longer match the height that was reserved for them.
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        p.setFont(font());
        p.drawText(QRectF(contentsRect()), text(), Options(alignment()));
    }

private:
    static QTextOption Options(Qt::Alignment alignment)
    {
        QTextOption o(alignment);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return o;
    }

    // A word wider than the caption is drawn smaller, down to three fifths of the font, before it
    // is broken inside.
    void FitWords()
    {
        const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Laid out in fractions of a pixel: a word must fit with a pixel to spare.
        auto fits = [&words](const QFont& f) {
            // Each word is measured alone, since a line can always be broken between words. With a
            // caption of 55 the limit is 54: a word of 54 passes and one of 54.5 does not.
            const QFontMetricsF m(f);
            for (const QString& word : words) {
                if (m.horizontalAdvance(word) > CaptionWidth - 1)
                    return false;
            }
            return true;
        };
        const QFont natural = font();
        if (fits(natural))
            return;
        // Each step scales the natural font, not the last one tried, so the factors do not
        // multiply up: 10 points become 9.5, then 9. A font set in pixels reports no positive
        // point size, hence the second branch. If nothing fits, the last size tried stays and the
        // word is broken while drawing.
        for (double factor = 0.95; factor >= 0.6; factor -= 0.05) {
            QFont f = natural;
            if (natural.pointSizeF() > 0)
                f.setPointSizeF(natural.pointSizeF() * factor);
            else if (natural.pixelSize() > 0)
                f.setPixelSize(qMax(1, int(natural.pixelSize() * factor)));
            setFont(f);
            if (fits(f))
                return;
        }
    }

    // Lays the text out line by line with the options used for painting and adds up the line
    // heights. The sum is rounded up so that the last line is not cut, and it is never less than
    // one line of the font, which also covers an empty text.
    int TextHeight(int width) const
    {
        QTextLayout layout(text(), font());
        layout.setTextOption(Options(alignment()));
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        return qMax(fontMetrics().height(), int(std::ceil(height)));
    }
};

QLabel* Caption(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new FormCaption(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

FaceSmartSearch::FaceSmartSearch(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageFaceSearch"), QSet<int>{1, 3, 5}, false)
    , m_search(new VMSFaceSearch(this))
    , m_export(new exportThread)
{
    setObjectName(QStringLiteral("FaceSmartSearch"));
    SetLabelText(tr("K3549_FaceSearch"));
    const QPixmap icon = VMSUtility::clip(390, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    // Both default pictures must be loaded before BuildUi, because BuildCompare scales the
    // comparison default into its two labels.
    m_defaultSample = StylePixmap(QStringLiteral("smartsnap.jpg"));
    m_defaultCompare = m_defaultSample;
    BuildUi();

    m_playTimer = new QTimer(this);
    m_playTimer->setInterval(800);
    connect(m_playTimer, &QTimer::timeout, this, &FaceSmartSearch::OnPlayBackTimeout);
    connect(this, &FaceSmartSearch::SigMediaSearchEnd, this, &FaceSmartSearch::OnMediaSearchEnd);
    connect(m_search->Relay(), &SignalObj::SignalNotify, this, &FaceSmartSearch::OnSignalNotify);
    connect(m_search->Relay(), &SignalObj::SearchEnd, this, &FaceSmartSearch::OnSearchEnd);
    // A search that was started ends in one of several relay signals. The busy animation is
    // stopped here for a failed search and in OnSearchEnd for a finished one; m_busy may be null
    // by then.
    connect(m_search->Relay(), &SignalObj::SearchFailed, this, [this] {
        if (m_busy)
            m_busy->stop();
    });
    // Local sample files are read only after the search has started, so their size cannot be
    // refused in ReadSamples as it is for library samples. The refusal arrives here instead, and
    // the hits are dropped as for any refused search.
    connect(m_search->Relay(), &SignalObj::SampleTooLarge, this, [this] {
        m_search->ClearResults();
        m_hits.clear();
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K8327_PictureNoMoreThan128KB"), 1, QStringLiteral("#"));
    });
    // The explicit queued connection makes ExportProgress run from this page's event loop,
    // whichever thread emits the signal.
    connect(m_export.get(), &exportThread::progress, this, &FaceSmartSearch::ExportProgress, Qt::QueuedConnection);

    // The whole current day, 00:00:00 to 23:59:59, taken when the page is built; the fields do not
    // move on by themselves at midnight.
    const QDate today = QDate::currentDate();
    m_defaultStart = QDateTime(today, QTime(0, 0, 0));
    m_defaultEnd = QDateTime(today, QTime(23, 59, 59));
    m_ui.dateTimeEditBegin->setDateTime(m_defaultStart);
    m_ui.dateTimeEditEnd->setDateTime(m_defaultEnd);
    // The combo boxes are filled with their signals blocked and before the connections are made,
    // so nothing has yet matched the visible fields to the first filter entry. This call does it;
    // its argument is ignored, as the handler reads the combo box.
    OnComboBoxFilterChanged(0);
    RefreshSampleSlots();

    // Until the groups are loaded the tree shows one placeholder row.
    auto* model = new QStandardItemModel(m_ui.m_DeviceTree);
    model->setHorizontalHeaderLabels({tr("Device List")});
    auto* row = new QStandardItem(tr("Device List"));
    row->setIcon(QIcon(VMSUtility::clip(0, 48, 16, 16, QStringLiteral("res/default/image/deviceicon"))));
    row->setEditable(false);
    model->appendRow(row);
    m_ui.m_DeviceTree->setModel(model);
}

// The export thread is told to stop and then stopped before the hits and samples are released.
// Playback is stopped before its task is deleted. The samples are plain pointers owned by the
// page, so FreeSamples has to run here or they would leak.
FaceSmartSearch::~FaceSmartSearch()
{
    m_export->RequestStop();
    m_export->ThreadStop();
    StopPlayback();
    if (m_playTask)
        KelPlayerTaskDelete(m_playTask);
    m_hits.clear();
    m_selection.clear();
    FreeSamples();
    // The slots are child widgets and are destroyed only after this body, by the base class.
    // Cutting their connections keeps a late deletePic from reaching a page that is already half
    // gone.
    for (pictureWidget* slot : m_sampleSlots)
        disconnect(slot, nullptr, this, nullptr);
}

// The three Build functions only create widgets and store them in m_ui. All the connections to
// those widgets' clicks and changes follow after, when each pointer they use is set. Only the
// middle column stretches.
void FaceSmartSearch::BuildUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildCriteria());
    layout->addWidget(BuildResults(), 1);
    layout->addWidget(BuildCompare());

    connect(m_ui.btnSearch, &QPushButton::clicked, this, &FaceSmartSearch::OnFaceSearch);
    connect(m_ui.btnAddSample, &QPushButton::clicked, this, &FaceSmartSearch::OnAddSample);
    connect(m_ui.comboBoxSrc, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaceSmartSearch::OnComboBoxSrcChanged);
    connect(m_ui.comboBoxFilter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FaceSmartSearch::OnComboBoxFilterChanged);
    connect(m_ui.edtsearch, &QLineEdit::textChanged, this, &FaceSmartSearch::FilterTree);
    connect(m_ui.btnShowOrHide, &QPushButton::clicked, this, [this] {
        const bool show = !m_ui.wLeftCtrlBox->isVisible();
        m_ui.wLeftCtrlBox->setVisible(show);
        m_ui.btnShowOrHide->setIcon(QIcon(StylePixmap(show ? QStringLiteral("preview/btn_gud_retract.png")
                                                           : QStringLiteral("preview/btn_gud_expand.png"))));
    });
    connect(m_ui.btnExportAll, &QPushButton::clicked, this, [this] { OnExport(true); });
    connect(m_ui.btnExportSelect, &QPushButton::clicked, this, [this] { OnExport(false); });
    connect(m_viewSwitch, &QButtonGroup::idClicked, this, &FaceSmartSearch::GroupBtnClicked);
    connect(m_ui.btnFirstPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnFirstPage);
    connect(m_ui.btnPrePage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnPrePage);
    connect(m_ui.btnNextPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnNextPage);
    connect(m_ui.btnLastPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnLastPage);
    // The clicked signal comes only from the operator, so ticking or clearing this box from code
    // does not run the handler.
    connect(m_ui.checkBox_allSelect, &QCheckBox::clicked, this, &FaceSmartSearch::OnCheckBoxAllSelectClicked);
    connect(m_ui.listResult, &TableWidget::rowSelectionChanged, this, &FaceSmartSearch::OnTableHeader);
    connect(m_ui.listResult, &QTableWidget::itemClicked, this, &FaceSmartSearch::on_clickedTableListItem);
    connect(m_ui.listResult, &QTableWidget::itemDoubleClicked, this, &FaceSmartSearch::on_doubleClickedTableListItem);
    connect(m_ui.listWidget, &QListWidget::itemClicked, this, &FaceSmartSearch::on_clickedListWidgetItem);
    connect(m_ui.listWidget, &QListWidget::itemDoubleClicked, this, &FaceSmartSearch::on_doubleClickedListWidgetItem);
    connect(m_ui.btnPlay, &QPushButton::clicked, this, &FaceSmartSearch::OnPlay);
    connect(m_ui.btnPause, &QPushButton::clicked, this, &FaceSmartSearch::OnPause);
    connect(m_ui.btnStop, &QPushButton::clicked, this, &FaceSmartSearch::StopPlayback);
}

// Builds the left column from top to bottom: filter field and group tree, the form of criteria,
// then the sample controls and the search button. Only the tree stretches, so it takes whatever
// height the form leaves.
QWidget* FaceSmartSearch::BuildCriteria()
{
    auto* box = new QWidget(this);
    m_ui.wLeftCtrlBox = box;
    box->setObjectName(QStringLiteral("wLeftCtrlBox"));
    // This is a least width, raised further down once the begin field can be measured: 8 + 55 + 6
    // + field + 8. A field of 180 needs 257 and the column stays at 276; one of 210 makes it 287.
    box->setFixedWidth(276);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(6);

    m_ui.edtsearch = new LineEditByLimit(box);
    m_ui.edtsearch->setObjectName(QStringLiteral("edtsearch"));
    m_ui.edtsearch->setTextLimit(64);
    m_ui.edtsearch->setFixedHeight(32);
    m_ui.edtsearch->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    v->addWidget(m_ui.edtsearch);
    m_ui.m_DeviceTree = new INFRA::GroupTreeView(box);
    m_ui.m_DeviceTree->setObjectName(QStringLiteral("m_DeviceTree"));
    m_ui.m_DeviceTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.m_DeviceTree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui.m_DeviceTree->setMinimumHeight(80);
    v->addWidget(m_ui.m_DeviceTree, 1);

    // Each caption beside its field, in a column of 55.
    auto* grid = new QFormLayout;
    grid->setRowWrapPolicy(QFormLayout::DontWrapRows);
    grid->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto addRow = [&](QLabel* label, QWidget* field) { grid->addRow(label, field); };
    m_ui.dateTimeEditBegin = new QDateTimeEdit(box);
    m_ui.dateTimeEditBegin->setObjectName(QStringLiteral("dateTimeEditBegin"));
    m_ui.dateTimeEditBegin->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_ui.dateTimeEditBegin->setCalendarPopup(true);
    addRow(Caption(Ui("K3703_StartTime"), box, "labelStart"), m_ui.dateTimeEditBegin);
    m_ui.dateTimeEditEnd = new QDateTimeEdit(box);
    m_ui.dateTimeEditEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    m_ui.dateTimeEditEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_ui.dateTimeEditEnd->setCalendarPopup(true);
    addRow(Caption(Ui("K3704_EndTime"), box, "labelEnd"), m_ui.dateTimeEditEnd);
    // Wide enough for a whole time beside its caption.
    box->setFixedWidth(qMax(box->width(), 8 + CaptionWidth + 6 + m_ui.dateTimeEditBegin->sizeHint().width() + 8));

    // Each entry carries a code as its data, and the search and the handlers read that code, not
    // the position. Entries can therefore be reordered, but their codes must stay. Signals are
    // blocked only while the lambda runs, so that filling the box looks like no choice by the
    // operator.
    auto combo = [box](const char* name, const QList<QPair<QString, int>>& items) {
        auto* c = new ComboBox(box);
        c->setObjectName(QLatin1String(name));
        const QSignalBlocker block(c);
        for (const auto& item : items)
            c->addItem(item.first, item.second);
        c->setCurrentIndex(0);
        // As wide as the field beside its caption; the list opens as wide as its longest text.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
        return c;
    };
    // Position and code differ here: sample is entry 0 with code 1, feature entry 1 with code 2,
    // and none entry 2 with code 0. The codes are the modes tested in OnComboBoxFilterChanged and
    // OnFaceSearch.
    m_ui.comboBoxFilter = combo("comboBoxFilter", {{tr("K8304_Sample"), 1}, {tr("K8305_Feature"), 2}, {tr("K6329_None"), 0}});
    addRow(Caption(Ui("info_log.logFilter"), box, "labelFilter"), m_ui.comboBoxFilter);
    m_ui.comboBoxGender = combo("comboBoxGender", {{tr("K0019_All"), 0}, {tr("K6833_Male"), 1}, {tr("K6834_Female"), 2}});
    m_ui.labelGender = Caption(Ui("K6829_Gender"), box, "labelGender");
    addRow(m_ui.labelGender, m_ui.comboBoxGender);
    static const char* bands[] = {"K0019_All", "K8306_Baby", "K8307_Child", "K8308_Juvenile", "K8309_Youth",
                                  "K8310_PrimeOfLife", "K8311_Prime", "K8312_MiddleYoungAge", "K8313_MiddleAge",
                                  "K8314_MiddleOldAge", "K8315_Elderly", "K8316_DecliningYears", "K8317_Longevity"};
    static const char* ranges[] = {"(0-255)", "(0-6)", "(7-12)", "(13-17)", "(18-25)", "(26-35)", "(36-45)",
                                   "(46-55)", "(56-65)", "(66-75)", "(76-85)", "(86-95)", "(>96)"};
    // The two arrays run in step and the shared index becomes the code: entry 4 is K8309_Youth
    // with "(18-25)" and searches with age band 4. A band put in the middle would shift the codes
    // of all the bands after it.
    QList<QPair<QString, int>> ages;
    for (int i = 0; i < 13; ++i)
        ages.append({tr(bands[i]) + QLatin1String(ranges[i]), i});
    m_ui.comboBoxAge = combo("comboBoxAge", ages);
    m_ui.labelAge = Caption(Ui("K6830_AgeRange"), box, "labelAge");
    addRow(m_ui.labelAge, m_ui.comboBoxAge);
    m_ui.comboBoxGlasses = combo("comboBoxGlasses", {{tr("K0019_All"), 0}, {tr("K6432_Yes"), 1}, {tr("K8318_No"), 2}});
    m_ui.labelGlasses = Caption(Ui("K6831_WearGlasses"), box, "labelGlasses");
    addRow(m_ui.labelGlasses, m_ui.comboBoxGlasses);
    m_ui.editSimilar = new LineEditByLimit(box);
    m_ui.editSimilar->setObjectName(QStringLiteral("editSimilar"));
    m_ui.editSimilar->setRange(0, 100);
    // A whole percentage, handed to the query as a float: "80" becomes 80.0.
    m_ui.editSimilar->setText(QStringLiteral("80"));
    m_ui.labelSimilar = Caption(Ui("K7036_Similarity"), box, "labelSimilar");
    addRow(m_ui.labelSimilar, m_ui.editSimilar);
    m_ui.editMaxCount = new LineEditByLimit(box);
    m_ui.editMaxCount->setObjectName(QStringLiteral("editMaxCount"));
    m_ui.editMaxCount->setRange(1, 1024);
    // Goes into every maxResults entry of the query that the chosen mode fills.
    m_ui.editMaxCount->setText(QStringLiteral("500"));
    addRow(Caption(Ui("K8018_Max"), box, "labelMax"), m_ui.editMaxCount);
    m_ui.comboBoxSrc = combo("comboBoxSrc", {{tr("K6842_FaceDatabase"), 1}, {tr("K3511_Local"), 2}});
    m_ui.labelSrc = Caption(Ui("K8020_SampleSource"), box, "labelSrc");
    addRow(m_ui.labelSrc, m_ui.comboBoxSrc);
    v->addLayout(grid);

    m_ui.btnAddSample = new QPushButton(Ui("K0007_Add"), box);
    m_ui.btnAddSample->setObjectName(QStringLiteral("btnAddSample"));
    v->addWidget(m_ui.btnAddSample);
    m_ui.widgetSamplePic = new QWidget(box);
    m_ui.widgetSamplePic->setObjectName(QStringLiteral("widgetSamplePic"));
    m_ui.widgetSamplePic->setMaximumSize(210, 150);
    auto* slotGrid = new QGridLayout(m_ui.widgetSamplePic);
    slotGrid->setContentsMargins(0, 0, 0, 0);
    slotGrid->setSpacing(6);
    // Five slots in rows of three: slot 3 lands at row 1, column 0. Three of 58 with two gaps of 6
    // take 186 of the 210 allowed. SetLocalSamples and ReadSamples stop at five as well, so the
    // three limits have to change together.
    for (int i = 0; i < 5; ++i) {
        auto* slot = new pictureWidget(m_ui.widgetSamplePic);
        slot->setObjectName(QStringLiteral("samplePic%1").arg(i));
        slot->setFixedSize(58, 64);
        slotGrid->addWidget(slot, i / 3, i % 3);
        connect(slot, &pictureWidget::deletePic, this, &FaceSmartSearch::DeletePic);
        m_sampleSlots.append(slot);
    }
    v->addWidget(m_ui.widgetSamplePic, 0, Qt::AlignHCenter);
    m_ui.btnSearch = new QPushButton(Ui("K3916_Search"), box);
    m_ui.btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_ui.btnSearch->setMinimumHeight(32);
    v->addWidget(m_ui.btnSearch);
    return box;
}

// Builds the middle column: view switch and select-all, export controls, the two result views and
// the paging row. Both views get the same stretch and one starts hidden, so the other fills the
// space.
QWidget* FaceSmartSearch::BuildResults()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("widgetResult"));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    m_ui.btnShowOrHide = new QPushButton(area);
    m_ui.btnShowOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    m_ui.btnShowOrHide->setFixedSize(20, 32);
    // The column toggle of the live views: "<" hides the criteria column, ">" brings it back.
    m_ui.btnShowOrHide->setIconSize(QSize(7, 30));
    m_ui.btnShowOrHide->setIcon(QIcon(StylePixmap(QStringLiteral("preview/btn_gud_retract.png"))));
    bar->addWidget(m_ui.btnShowOrHide);
    auto button = [area](const QString& text, const char* name, int width) {
        auto* b = new QPushButton(text, area);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(width);
        return b;
    };
    m_ui.btnThumbnail = button(Ui("K5015_Pic"), "btnThumbnail", 120);
    m_ui.btnList = button(Ui("K6717_List"), "btnList", 120);
    m_ui.btnThumbnail->setCheckable(true);
    m_ui.btnList->setCheckable(true);
    m_ui.btnThumbnail->setChecked(true);
    // The ids are what idClicked passes to GroupBtnClicked: 0 for pictures, 1 for the list. Being
    // exclusive, the group keeps exactly one of the two buttons checked.
    m_viewSwitch = new QButtonGroup(this);
    m_viewSwitch->addButton(m_ui.btnThumbnail, 0);
    m_viewSwitch->addButton(m_ui.btnList, 1);
    m_viewSwitch->setExclusive(true);
    bar->addWidget(m_ui.btnThumbnail);
    bar->addWidget(m_ui.btnList);
    bar->addStretch();
    m_ui.checkBox_allSelect = new QCheckBox(Ui("K6198_SelectAll"), area);
    m_ui.checkBox_allSelect->setObjectName(QStringLiteral("checkBox_allSelect"));
    bar->addWidget(m_ui.checkBox_allSelect);
    v->addLayout(bar);
    // The export kinds and buttons on a row of their own, so that their texts stay whole.
    bar = new QHBoxLayout;
    bar->addStretch();
    m_ui.checkBox_Rec = new QCheckBox(Ui("K8022_Video"), area);
    m_ui.checkBox_Rec->setObjectName(QStringLiteral("checkBox_Rec"));
    m_ui.comboBox_recType = new ComboBox(area);
    m_ui.comboBox_recType->setObjectName(QStringLiteral("comboBox_recType"));
    // The item data, not the text, carries the format code.
    m_ui.comboBox_recType->addItem(QStringLiteral("mp4"), 0);
    m_ui.comboBox_recType->addItem(QStringLiteral("dav"), 1);
    m_ui.comboBox_recType->addItem(QStringLiteral("avi"), 2);
    m_ui.checkBox_Pic = new QCheckBox(Ui("K5015_Pic"), area);
    m_ui.checkBox_Pic->setObjectName(QStringLiteral("checkBox_Pic"));
    bar->addWidget(m_ui.checkBox_Rec);
    bar->addWidget(m_ui.comboBox_recType);
    bar->addWidget(m_ui.checkBox_Pic);
    m_ui.btnExportSelect = button(Ui("K8302_ExportSelect"), "btnExportSelect", 120);
    m_ui.btnExportAll = button(Ui("K8303_ExportAll"), "btnExportAll", 120);
    bar->addWidget(m_ui.btnExportSelect);
    bar->addWidget(m_ui.btnExportAll);
    v->addLayout(bar);

    m_ui.listWidget = new QListWidget(area);
    m_ui.listWidget->setObjectName(QStringLiteral("listWidget"));
    m_ui.listWidget->setViewMode(QListView::IconMode);
    m_ui.listWidget->setMovement(QListView::Static);
    m_ui.listWidget->setResizeMode(QListView::Adjust);
    m_ui.listWidget->setSpacing(6);
    m_ui.listWidget->setIconSize(QSize(135, 200));
    v->addWidget(m_ui.listWidget, 1);
    m_ui.listResult = new TableWidget(area);
    m_ui.listResult->setObjectName(QStringLiteral("listResult"));
    m_ui.listResult->setColumnCount(5);
    m_ui.listResult->setHorizontalHeaderLabels(
        {Ui("K0864_Seq"), Ui("K4735_CloudDevName"), Ui("K0478_Channel"), Ui("K4759_Time"), Ui("K7036_Similarity")});
    // Each column as wide as its caption (the first also holds the header's check box), at
    // least as wide as the page's layout asks.
    const int widths[] = {90, 100, 100, 100, 60};
    // The header labels must already be set, because sectionSizeHint measures them. If the first
    // caption needs 80, it gets 80 + 22 = 102, above its floor of 90; if it needs 60, the floor of
    // 90 wins.
    for (int i = 0; i < 5; ++i)
        m_ui.listResult->setColumnWidth(
            i, qMax(widths[i], m_ui.listResult->horizontalHeader()->sectionSizeHint(i) + (i == 0 ? 22 : 0)));
    // The capture time whole.
    m_ui.listResult->setColumnWidth(
        3, qMax(m_ui.listResult->columnWidth(3), m_ui.listResult->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-26 08:00:00")) + 8));
    // The header's check box sits at the left of the first caption.
    if (QTableWidgetItem* seq = m_ui.listResult->horizontalHeaderItem(0))
        seq->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui.listResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.listResult->verticalHeader()->hide();
    m_ui.listResult->horizontalHeader()->setStretchLastSection(true);
    m_ui.listResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Matches the thumbnail button, which starts checked.
    m_ui.listResult->hide();
    v->addWidget(m_ui.listResult, 1);

    auto* paging = new QHBoxLayout;
    paging->addStretch();
    m_ui.btnFirstPage = button(Ui("K4102_PgFirst"), "btnFirstPage", 100);
    m_ui.btnPrePage = button(Ui("K4107_PgPrevious"), "btnPrePage", 100);
    m_ui.labelPageNum = new QLabel(QStringLiteral("0/0"), area);
    m_ui.labelPageNum->setObjectName(QStringLiteral("labelPageNum"));
    m_ui.labelPageNum->setMinimumWidth(60);
    m_ui.labelPageNum->setAlignment(Qt::AlignCenter);
    m_ui.btnNextPage = button(Ui("K4101_PgNext"), "btnNextPage", 100);
    m_ui.btnLastPage = button(Ui("K4103_PgLast"), "btnLastPage", 100);
    for (QWidget* w : {static_cast<QWidget*>(m_ui.btnFirstPage), static_cast<QWidget*>(m_ui.btnPrePage),
                       static_cast<QWidget*>(m_ui.labelPageNum), static_cast<QWidget*>(m_ui.btnNextPage),
                       static_cast<QWidget*>(m_ui.btnLastPage)})
        paging->addWidget(w);
    // There is nothing to page through until a search has brought hits; ClearResults puts the
    // buttons back into this state.
    for (QPushButton* b : {m_ui.btnFirstPage, m_ui.btnPrePage, m_ui.btnNextPage, m_ui.btnLastPage})
        b->setEnabled(false);
    paging->addStretch();
    v->addLayout(paging);
    return area;
}

// Builds the right column: the video panel with its slider and controls, the pair of compared
// pictures, and the feature labels. The picture pair belongs to the sample filter and the labels
// to the feature filter, so OnComboBoxFilterChanged shows one of them at most.
QWidget* FaceSmartSearch::BuildCompare()
{
    auto* column = new QWidget(this);
    m_ui.widgetCompare = column;
    column->setObjectName(QStringLiteral("widgetCompare"));
    column->setFixedWidth(300);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 6, 0, 6);
    m_ui.widgetBigPic = new QWidget(column);
    m_ui.widgetBigPic->setObjectName(QStringLiteral("widgetBigPic"));
    m_ui.widgetBigPic->setFixedSize(300, 300);
    m_panel = new INFRA::VideoDisplayPanel(m_ui.widgetBigPic);
    auto* panelLayout = new QVBoxLayout(m_ui.widgetBigPic);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_panel);
    m_panel->SetHideAllThings(true);
    m_panel->SetGridLayout(1, 1, -1, -1);
    v->addWidget(m_ui.widgetBigPic);
    m_ui.sliderPlay = new QSlider(Qt::Horizontal, column);
    m_ui.sliderPlay->setObjectName(QStringLiteral("sliderPlay"));
    v->addWidget(m_ui.sliderPlay);
    auto* controls = new QHBoxLayout;
    controls->addStretch();
    // The shipped play, pause and stop pictures; a glyph where the pictures are missing.
    auto control = [column](const char* name, const QString& picture, const QString& glyph) {
        const QPixmap icon = StylePixmap(QStringLiteral("anpr/") + picture);
        auto* b = new QPushButton(icon.isNull() ? glyph : QString(), column);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(32, 32);
        if (!icon.isNull()) {
            // Disabled, the light picture is faded, so that it does not look clickable.
            QPixmap faded(icon.size());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(0.35);
            painter.drawPixmap(0, 0, icon);
            // Painting has to be finished before the pixmap is handed to the icon.
            painter.end();
            QIcon pictures(icon);
            pictures.addPixmap(faded, QIcon::Disabled);
            b->setIcon(pictures);
            b->setIconSize(QSize(20, 20));
        }
        return b;
    };
    m_ui.btnPlay = control("btnPlay", QStringLiteral("play.png"), QStringLiteral("\u25B6"));
    m_ui.btnPause = control("btnPause", QStringLiteral("pause.png"), QStringLiteral("\u2016"));
    m_ui.btnStop = control("btnStop", QStringLiteral("stop.png"), QStringLiteral("\u25A0"));
    controls->addWidget(m_ui.btnPlay);
    controls->addWidget(m_ui.btnPause);
    controls->addWidget(m_ui.btnStop);
    controls->addStretch();
    v->addLayout(controls);
    // Pause is hidden while play is shown, and play and stop start disabled because no hit has
    // been chosen yet.
    m_ui.btnPause->hide();
    m_ui.btnPlay->setEnabled(false);
    m_ui.btnStop->setEnabled(false);

    m_ui.widget_2 = new QWidget(column);
    m_ui.widget_2->setObjectName(QStringLiteral("widget_2"));
    auto* cmp = new QHBoxLayout(m_ui.widget_2);
    m_ui.widgetSelectFace = new QLabel(m_ui.widget_2);
    m_ui.widgetSelectFace->setObjectName(QStringLiteral("widgetSelectFace"));
    m_ui.widgetSelectFace->setMinimumSize(110, 130);
    m_ui.widgetSelectFace->setAlignment(Qt::AlignCenter);
    m_ui.similarValue = new QLabel(QStringLiteral("100%"), m_ui.widget_2);
    m_ui.similarValue->setObjectName(QStringLiteral("similarValue"));
    m_ui.similarValue->setAlignment(Qt::AlignCenter);
    m_ui.widgetSimilarSample = new QLabel(m_ui.widget_2);
    m_ui.widgetSimilarSample->setObjectName(QStringLiteral("widgetSimilarSample"));
    m_ui.widgetSimilarSample->setMinimumSize(110, 130);
    m_ui.widgetSimilarSample->setAlignment(Qt::AlignCenter);
    // A null pixmap cannot be scaled, so a missing default simply leaves both labels empty.
    const QPixmap def =
        m_defaultCompare.isNull() ? QPixmap() : m_defaultCompare.scaled(110, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_ui.widgetSelectFace->setPixmap(def);
    m_ui.widgetSimilarSample->setPixmap(def);
    cmp->addWidget(m_ui.widgetSelectFace);
    cmp->addWidget(m_ui.similarValue);
    cmp->addWidget(m_ui.widgetSimilarSample);
    v->addWidget(m_ui.widget_2);

    m_ui.widgetFeature = new QWidget(column);
    m_ui.widgetFeature->setObjectName(QStringLiteral("widgetFeature"));
    auto* f = new QGridLayout(m_ui.widgetFeature);
    // Adds one caption and value row and stores the new value label through the pointer, so that
    // the page can fill it later by its m_ui name.
    auto feature = [this, f](int row, const char* caption, QLabel** value, const char* name) {
        f->addWidget(new QLabel(Ui(caption) + QLatin1Char(':'), m_ui.widgetFeature), row, 0);
        *value = new QLabel(m_ui.widgetFeature);
        (*value)->setObjectName(QLatin1String(name));
        f->addWidget(*value, row, 1);
    };
    feature(0, "K6829_Gender", &m_ui.label_Gender, "label_Gender");
    feature(1, "K6830_AgeRange", &m_ui.label_AgeRange, "label_AgeRange");
    feature(2, "K6831_WearGlasses", &m_ui.label_WearGlasses, "label_WearGlasses");
    v->addWidget(m_ui.widgetFeature);
    v->addStretch();
    return column;
}

// --- Group tree ------------------------------------------------------------------------------

void FaceSmartSearch::LoadGroupTree()
{
    // Fetches the groups, trims each one and only then builds the tree, so channels this page does
    // not support never appear in it. The list is adopted and is released when the function ends.
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(Handle(), list.Get(), 0);
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(list->GetDataByIndex(i));
        if (!group)
            continue;
        // The default group is known by its id, and its name is replaced by a translated one
        // before the tree takes its texts from the list.
        if (group->GetID() == IVMSDataGRP::DefaultGroupId)
            group->SetName(tr("K6927_DefaultGroup"));
        RemoveUnsupportedGroupItems(group, 1);
    }
    INFRA::GroupTreeView* tree = m_ui.m_DeviceTree;
    tree->hideRtsp(true);
    tree->setItemType(48);
    tree->setUserRole(256);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    // The tree's own model replaces the placeholder shown until the groups came.
    if (tree->model() != tree->itemModel()) {
        // On the first load the tree still shows the placeholder model. The new model is set
        // before the old one is deleted, so the view never points at a deleted model. On later
        // loads the two models are already the same and this block is skipped, which also saves
        // the tree's own model from deletion.
        QAbstractItemModel* placeholder = tree->model();
        tree->setModel(tree->itemModel());
        delete placeholder;
    }
    tree->create(list.Get());
    tree->setVisible(16);
    tree->setExpandsOnDoubleClick(true);
    tree->setRootIsDecorated(true);
}

// The event can carry several categories, hence HasId instead of GetSingleId. The base handler
// runs in each case, after the tree has been rebuilt if the groups were among them.
int FaceSmartSearch::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasId(VMSCategory::Group))
        LoadGroupTree();
    return DornDispatcher::OnDataInitEvent(event);
}

// Keeps the tree in step with single group changes, without a full reload. A null event or another
// category returns 0 at once and does not reach the base handler; a group event always does,
// whether or not the tree was changed.
int FaceSmartSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetSingleId() != VMSCategory::Group)
        return 0;
    auto* group = dynamic_cast<IVMSDataGRP*>(event->GetData());
    if (!group)
        return DornDispatcher::OnDataChangeEvent(event);
    INFRA::GroupTreeView* tree = m_ui.m_DeviceTree;
    if (event->GetCode() == VMSNotice::Removed) {
        tree->deleteItem(group);
    } else {
        // Added and changed groups pass through the zero-channel filter and then the same trimming
        // as in LoadGroupTree, so both ways into the tree apply one rule. When the filter gives
        // null, the tree stays as it is.
        auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::FilterZeroChannel(group, true));
        if (copy) {
            RemoveUnsupportedGroupItems(copy.Get(), 1);
            if (event->GetCode() == VMSNotice::Added) {
                if (QStandardItem* item = tree->addItem(copy.Get()))
                    tree->collapse(item->index());
            } else if (event->GetCode() == VMSNotice::Changed) {
                // The row to update is looked up by the event's second object if it has one,
                // otherwise by the group itself. The new content always comes from the trimmed
                // group. A row that is not found is skipped.
                auto* second = dynamic_cast<IVMSData*>(event->GetSecond());
                if (QStandardItem* item = tree->getItem(second ? second : group))
                    tree->setItemData(item, copy.Get());
            }
        }
    }
    return DornDispatcher::OnDataChangeEvent(event);
}

int FaceSmartSearch::OnDataResetEvent(VMSAppEvent* event)
{
    return DornDispatcher::OnDataResetEvent(event);
}

// Hides rows in two levels, groups and their direct children. Children that are not channels are
// always hidden. Text "Gate" shows channel "Gate 1" and its group "North" but hides "Hall" beside
// it; a group named "Gates" without a matching channel is shown with no rows under it. An empty
// text brings back all groups and channels. Case matters, and blanks at the ends are dropped.
void FaceSmartSearch::FilterTree(const QString& raw)
{
    const QString text = raw.trimmed();
    INFRA::GroupTreeView* tree = m_ui.m_DeviceTree;
    QStandardItemModel* model = tree->itemModel();
    // While the placeholder is shown, the tree's own model is not the one on view, so there are no
    // rows to hide.
    if (!model || tree->model() != model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        bool any = false;
        for (int c = 0; c < top->rowCount(); ++c) {
            const bool channel = tree->getItemType(top->child(c)->index()) == INFRA::GroupTreeView::KindVideoItem;
            const bool match = channel && (text.isEmpty() || top->child(c)->text().contains(text, Qt::CaseSensitive));
            tree->setRowHidden(c, top->index(), !match);
            any = any || (match && !text.isEmpty());
        }
        const bool show = text.isEmpty() || any || tree->getItemText(top).contains(text, Qt::CaseSensitive);
        tree->setRowHidden(r, QModelIndex(), !show);
    }
}

// --- Criteria and samples --------------------------------------------------------------------

void FaceSmartSearch::OnComboBoxFilterChanged(int)
{
    // Sample mode shows similarity, source, slots and the compared pictures; feature mode shows
    // gender, age, glasses and the feature labels; mode 0 hides both sets. Hidden fields keep
    // their values and come back unchanged, and OnFaceSearch reads only those of the current mode.
    const int mode = m_ui.comboBoxFilter->currentData().toInt();
    const bool sample = mode == 1, feature = mode == 2;
    for (QWidget* w : {static_cast<QWidget*>(m_ui.labelSimilar), static_cast<QWidget*>(m_ui.editSimilar),
                       static_cast<QWidget*>(m_ui.labelSrc), static_cast<QWidget*>(m_ui.comboBoxSrc),
                       static_cast<QWidget*>(m_ui.btnAddSample), m_ui.widgetSamplePic, m_ui.widget_2})
        w->setVisible(sample);
    for (QWidget* w : {static_cast<QWidget*>(m_ui.labelGender), static_cast<QWidget*>(m_ui.comboBoxGender),
                       static_cast<QWidget*>(m_ui.labelAge), static_cast<QWidget*>(m_ui.comboBoxAge),
                       static_cast<QWidget*>(m_ui.labelGlasses), static_cast<QWidget*>(m_ui.comboBoxGlasses),
                       m_ui.widgetFeature})
        w->setVisible(feature);
}

// The entries are owned through plain pointers, so they are deleted before the list is cleared.
// The paths go with them, because for local samples path i belongs to sample i.
void FaceSmartSearch::FreeSamples()
{
    qDeleteAll(m_samples);
    m_samples.clear();
    m_localPaths.clear();
}

// Redraws all slots from m_samples and has to follow each change to that list. A filled slot
// carries the sample's own index as its id, not its position, so the ids of the others stay valid
// after one is deleted. Empty slots get the default picture, id -1 and no delete mark.
void FaceSmartSearch::RefreshSampleSlots()
{
    const QPixmap def =
        m_defaultSample.isNull() ? QPixmap() : m_defaultSample.scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int i = 0; i < m_sampleSlots.size(); ++i) {
        pictureWidget* slot = m_sampleSlots[i];
        if (i < m_samples.size()) {
            // Only larger pictures are scaled, keeping their proportions: 116 x 58 becomes 58 x
            // 29, while 40 x 40 stays as it is.
            const QPixmap& thumb = m_samples[i]->thumbnail;
            slot->setPixmap(thumb.width() > 58 || thumb.height() > 58
                                ? thumb.scaled(58, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                : thumb);
            slot->setPicId(int(m_samples[i]->index));
            slot->showDelete(true);
        } else {
            slot->setPixmap(def);
            slot->setPicId(-1);
            slot->showDelete(false);
        }
    }
}

// Replaces the current samples with the first five files and ignores the rest. The entries are
// made at once, without pictures, so they can be deleted or searched with before their thumbnails
// arrive. Entry, path and index are added together and start out equal in order.
void FaceSmartSearch::SetLocalSamples(const QStringList& files)
{
    FreeSamples();
    QStringList taken;
    for (int i = 0; i < files.size() && i < 5; ++i) {
        auto* entry = new FaceSampleEntry;
        entry->index = unsigned(i);
        m_samples.append(entry);
        m_localPaths.append(files[i]);
        taken.append(files[i]);
    }
    RefreshSampleSlots();
    // The thumbnails are read from the files on a worker (a file may take its time); each goes
    // to the sample of its file if that is still chosen.
    ++m_pendingThumbnails;
    FaceWork::Run<QMap<QString, QImage>>(
        this,
        [taken] {
            QMap<QString, QImage> images;
            // QImage can be loaded outside the UI thread, QPixmap should not be. An unreadable
            // file gives a null image, and a file listed twice takes one place in the map.
            for (const QString& file : taken)
                images.insert(file, QImage(file));
            return images;
        },
        [this](const QMap<QString, QImage>& images) {
            // The choice may have changed while the files were read, so images are matched by path
            // and not by position. An image whose file is no longer chosen is dropped, and a
            // sample that already has its thumbnail keeps it. The counter falls once for each run
            // that raised it.
            --m_pendingThumbnails;
            for (int i = 0; i < m_samples.size() && i < m_localPaths.size(); ++i)
                if (m_samples[i]->thumbnail.isNull() && images.contains(m_localPaths[i]))
                    m_samples[i]->thumbnail = QPixmap::fromImage(images.value(m_localPaths[i]));
            RefreshSampleSlots();
        });
}

// Takes samples either from the face databases of a device or from local files, by the source code
// in the combo box. In both cases the old samples are replaced, not added to, and cancelling
// leaves them untouched.
void FaceSmartSearch::OnAddSample()
{
    if (m_ui.comboBoxSrc->currentData().toInt() == 1) {
        auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        m_ui.m_DeviceTree->getCheckedChnItems(checked.Get());
        IVMSDataGRPItem* first = nullptr;
        // Only the first ticked channel row counts: it names the device whose databases are
        // offered, and further ticks do not matter here.
        for (int i = 0; i < checked->GetCount() && !first; ++i) {
            IVMSData* data = checked->GetDataByIndex(i);
            if (data && data->GetObjectID() == 770)
                first = dynamic_cast<IVMSDataGRPItem*>(data);
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // The null test comes first, so the device is asked for only with a channel at hand. A
        // failed device lookup gives the same message as no channel at all.
        if (!first || DornGetDev(Handle(), first->GetDevId(), dev.Get()) != 0) {
            INFRA::MessageBox::Warning(this, QString(), tr("K8323_PleaseSelectOneChannel"), QMessageBox::Ok);
            return;
        }
        QList<FaceSampleEntry*> picked;
        FaceSampleSelectDlg dialog(nullptr);
        dialog.SetDeviceUrl(CKelString(FaceDeviceCgiUrl(dev.Get()).constData()));
        dialog.SetResultList(&picked);
        dialog.LoadDatabases();
        // The dialog fills the local list with entries that need an owner. On acceptance they pass
        // to m_samples, after the old ones are freed; otherwise they are deleted here, since
        // nothing else holds them.
        if (dialog.exec(1) == 1) {
            FreeSamples();
            m_samples = picked;
        } else {
            qDeleteAll(picked);
        }
    } else {
        const QStringList files = QFileDialog::getOpenFileNames(this, tr("K8329_LocalSample"), QString(),
                                                                QStringLiteral("image files(*.jpg *.png *.bmp)"));
        if (files.isEmpty())
            return;
        SetLocalSamples(files);
        return;
    }
    RefreshSampleSlots();
}

// The argument is the id set in RefreshSampleSlots, which is the sample's index field. With
// samples 0, 1 and 2, deleting 1 leaves ids 0 and 2, and a later delete of 2 finds the entry now
// at position 1. An id without a sample changes nothing.
void FaceSmartSearch::DeletePic(int index)
{
    for (int i = 0; i < m_samples.size(); ++i) {
        if (int(m_samples[i]->index) != index)
            continue;
        // The path is removed at the same position, or the later samples would read the wrong
        // files. Database samples have no paths, hence the size test.
        delete m_samples.takeAt(i);
        if (i < m_localPaths.size())
            m_localPaths.removeAt(i);
        break;
    }
    RefreshSampleSlots();
}

// Samples of the two sources are kept differently, as bytes in the entry or as a file path, and
// ReadSamples picks the way by the current source. Samples from the old source would therefore be
// read wrongly, so they are dropped.
void FaceSmartSearch::OnComboBoxSrcChanged(int)
{
    FreeSamples();
    RefreshSampleSlots();
}

// The sample pictures into the query; false when one is too large (the search stops).
bool FaceSmartSearch::ReadSamples()
{
    // The query's source must be set before this call, because it decides where the bytes come
    // from. Database samples are copied into the query here. Local ones only add their path, so
    // the function returns true for them whatever the size of the files.
    FaceSearchQuery& q = m_search->GetQuery();
    const int source = q.sample.source;
    bool fits = true;
    int slot = 0;
    for (int i = 0; i < m_samples.size() && i < 5; ++i) {
        QByteArray bytes;
        if (source == 1) {
            const FaceSampleEntry* e = m_samples[i];
            if (e->data && e->length)
                bytes = QByteArray(reinterpret_cast<const char*>(e->data), int(e->length));
        } else if (i < m_localPaths.size()) {
            // Read when the search starts, on its worker (a file there may take its time).
            q.sampleFiles.append(m_localPaths[i]);
            ++slot;
            continue;
        }
        // A picture of exactly the limit passes. After one that is too large the loop goes on, so
        // each such picture gets its own notice, and the false result then stops the search. The
        // slot number advances in each branch and stays equal to i.
        if (bytes.size() > int(KelFaceSampleMaxBytes)) {
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K8327_PictureNoMoreThan128KB"), 1,
                                                       QStringLiteral("#"));
            fits = false;
            ++slot;
            continue;
        }
        q.SetSample(slot, bytes);
        ++slot;
    }
    return fits;
}

// --- Search ------------------------------------------------------------------------------------

void FaceSmartSearch::OnFaceSearch()
{
    // The query belongs to m_search and is filled in place. Reset comes first, because channels
    // and sample files are appended below and would otherwise pile up on those of the last search.
    // Each check that fails calls refuse, which drops the hits, and leaves before anything is
    // started.
    FaceSearchQuery& q = m_search->GetQuery();
    q.Reset();
    auto refuse = [this] {
        m_search->ClearResults();
        m_hits.clear();
    };
    const QDateTime start = m_ui.dateTimeEditBegin->dateTime();
    const QDateTime end = m_ui.dateTimeEditEnd->dateTime();
    // Compared in whole seconds, and equal times are refused: 08:00:00 to 08:00:00 fails, 08:00:00
    // to 08:00:01 passes.
    if (start.toSecsSinceEpoch() >= end.toSecsSinceEpoch()) {
        INFRA::MessageBox::Warning(this, tr("K2356_Fail"), tr("K4764_InvalidTimeInfo"), QMessageBox::Ok);
        refuse();
        return;
    }
    const int mode = m_ui.comboBoxFilter->currentData().toInt();
    q.mode = mode;
    const int max = m_ui.editMaxCount->text().toInt();
    // Feature searches fill q.attr; the other two modes share q.sample. Mode 0 sets only the times
    // and the limit there and leaves sampleFlag as Reset made it, while mode 1 adds the flag, the
    // similarity, the source and the pictures.
    if (mode == 2) {
        q.attr.start = FaceTimeFromDateTime(start);
        q.attr.end = FaceTimeFromDateTime(end);
        q.attr.maxResults[0] = q.attr.maxResults[1] = q.attr.maxResults[2] = max;
        q.attr.gender = m_ui.comboBoxGender->currentData().toInt();
        q.attr.ageBand = m_ui.comboBoxAge->currentData().toInt();
        q.attr.glasses = m_ui.comboBoxGlasses->currentData().toInt();
    } else {
        q.sample.start = FaceTimeFromDateTime(start);
        q.sample.end = FaceTimeFromDateTime(end);
        q.sample.maxResults[0] = q.sample.maxResults[1] = max;
        if (mode == 1) {
            q.sample.sampleFlag = 1;
            q.sample.similarity = float(m_ui.editSimilar->text().toInt());
            q.sample.source = m_ui.comboBoxSrc->currentData().toInt();
            // Called after the source is stored above, since ReadSamples takes it from the query.
            if (!ReadSamples()) {
                refuse();
                return;
            }
        }
    }

    // Channels: the fully ticked channel rows of the groups, with the playback right.
    int counted = 0, refused = 0;
    QList<SearchedChannel> rights;
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // With the placeholder still on view the list stays empty, so the search ends below with the
    // request to choose channels.
    if (m_ui.m_DeviceTree->model() == m_ui.m_DeviceTree->itemModel())
        m_ui.m_DeviceTree->getCheckedChnItems(checked.Get());
    for (int i = 0; i < checked->GetCount(); ++i) {
        auto* item = dynamic_cast<IVMSDataGRPItem*>(checked->GetDataByIndex(i));
        if (!item || item->GetObjectID() != 770)
            continue;
        const unsigned groupId = item->GetGroupId();
        // The index operator creates the group's entry even if its channels are then refused, so a
        // group can stand in the query with an empty list.
        QList<QPair<unsigned, unsigned>>& pairs = q.channels[groupId];
        ++counted;
        if (INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, item->GetID(), groupId, 0}, nullptr)) {
            pairs.append({item->GetDevId(), unsigned(item->GetChnIndex())});
            // The two lists count channels differently: a channel index of 3 goes into the query
            // as 3 and into the rights list as 2. The rights entry also keeps the item and group
            // ids that the check was made with.
            rights.append({item->GetID(), groupId, item->GetChnIndex() - 1});
        } else {
            ++refused;
        }
    }
    if (counted == 0) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0649_PleaseSelectChannels"), 1, QStringLiteral("#"));
        refuse();
        return;
    }
    // The count is above zero here, so equality means that every ticked channel was refused.
    if (refused == counted) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        refuse();
        return;
    }
    // Only a notice: with 5 channels ticked and 2 refused, the search goes on with the other 3.
    if (refused > 0)
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1, QStringLiteral("#"));

    // The old result is cleared from the page only after all checks have passed. Mode and rights
    // are then stored as the search used them, because the operator can change the filter or the
    // ticks while the result is still on show.
    ClearResults();
    m_resultMode = mode;
    m_searchedRights = rights;
    // The animation starts before the search does. If StartSearch returns anything but 1, it is
    // stopped right here; otherwise it runs until a relay signal stops it.
    m_busy = INFRA::BusyLoading::animate(this);
    const int rc = m_search->StartSearch();
    if (rc != 1 && m_busy)
        m_busy->stop();
}

// Stops the animation first, so it is gone before the message box for an empty result waits for
// the operator. In that case the page stays as ClearResults left it, with page 0 of 0.
void FaceSmartSearch::OnSearchEnd()
{
    if (m_busy)
        m_busy->stop();
    m_hits = m_search->GetResults();
    if (m_hits.isEmpty()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K8321_NoMatchData"), QMessageBox::Ok);
        return;
    }
    // Division rounded up: exactly PageSize hits make one page, and one hit more makes two. Pages
    // count from 1, and 0 stands for no result.
    m_pageCount = (m_hits.size() + PageSize - 1) / PageSize;
    m_currentPage = 1;
    ShowPage();
}

void FaceSmartSearch::OnSignalNotify(QString str)
{
    INFRA::NotifierManager::instance()->notify(tr(""), str, 0, QStringLiteral("#"));
}

// Puts the result area back to its empty state, including paging, playback and the compared
// pictures. Hits and selection go first, so a slot that runs because the rows are removed finds
// both already empty. The search's own results in m_search are not touched.
void FaceSmartSearch::ClearResults()
{
    m_hits.clear();
    m_selection.clear();
    m_ui.listResult->setRowCount(0);
    m_ui.listWidget->clear();
    m_ui.labelPageNum->setText(QStringLiteral("0/0"));
    for (QPushButton* b : {m_ui.btnFirstPage, m_ui.btnPrePage, m_ui.btnNextPage, m_ui.btnLastPage})
        b->setEnabled(false);
    m_currentPage = 0;
    m_pageCount = 0;
    StopPlayback();
    m_ui.widgetSelectFace->clear();
    m_ui.widgetSimilarSample->clear();
    m_ui.similarValue->setText(QStringLiteral("100%"));
}
