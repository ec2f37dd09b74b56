/*
 * Shows face comparison records in a column of equal rows that grows with the panel's height.
 * SetInfo turns a record into finished images and strings and posts them as an event to its row,
 * whose event() fills the labels, so the labels are written only from the row's own event loop.
 * SetPanelWidth must come first, because the width fixes the size of the rows; after that each
 * resize calls EnsureRows, which adds missing rows, and then Arrange, which places or hides them.
 * The mutex guards the list of rows where it is grown, read by index, counted or cleared.
 */
#include "smart/FaceComparePanel.h"

#include "smart/SmartInfo.h"

#include <KelBase/CKelGuard.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>

namespace {

// What a row's worker-side copy hands to the UI thread.
class CompareEvent : public QEvent
{
public:
    explicit CompareEvent(int type) : QEvent(QEvent::Type(type)) {}
    QImage snap, library;
    bool hasSnap = false, hasLibrary = false;
    QString sim, channel, time, name, list;
};

// Gives a null image for a null or empty packet and for data that does not decode. The picture is
// stretched to the label's size without keeping its proportions. It works on QImage because
// QPixmap belongs to the UI thread.
QImage Decode(CPacket* p, const QSize& size)
{
    QImage img;
    if (p && p->FrameGetLength() > 0 && img.loadFromData(p->FrameGetData(), p->FrameGetLength()))
        return img.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QImage();
}

// A plain QWidget subclass that overrides paintEvent shows its style sheet background only if it
// draws PE_Widget itself.
void PaintPlain(QWidget* w, bool antialias)
{
    QStyleOption opt;
    opt.initFrom(w);
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    w->style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, w);
}

QLabel* IconLabel(QWidget* parent, const char* path)
{
    auto* l = new QLabel(parent);
    l->setPixmap(QPixmap(QString::fromLatin1(path)));
    return l;
}

} // namespace

// --- one row -------------------------------------------------------------------------------------

FaceCompareView::FaceCompareView(QWidget* parent, int half, int width)
    : QWidget(parent, Qt::FramelessWindowHint), m_eventType(QEvent::registerEventType())
{
    setObjectName(QStringLiteral("widgetFaceCompareView"));
    setAutoFillBackground(true);
    LayoutParts(half, width);
}

void FaceCompareView::LayoutParts(int h, int W)
{
    // Picture height from the half width: 150 gives 171. Two caption lines of 20 follow, so
    // EnsureRows must use the same quotient plus 40 for the row height, here 211.
    const int c = int(h / 0.875);
    const QString placeholder = QStringLiteral("image:url(:res/default/image/smart/face.jpg);");
    m_snap = new QLabel(this);
    m_snap->setStyleSheet(placeholder);
    m_snap->setGeometry(1, 1, h - 2, c - 2);
    m_library = new QLabel(this);
    m_library->setStyleSheet(placeholder);
    m_library->setGeometry(W - h + 1, 1, h - 2, c - 2);
    m_snapSize = m_snap->size();
    m_librarySize = m_library->size();
    m_sim = new QLabel(this);
    m_sim->setObjectName(QStringLiteral("simLabel"));
    m_sim->setAlignment(Qt::AlignCenter);
    // Over the join of the two pictures, wide enough for "100.0%" and on a dark ground, so that
    // neither picture covers or swallows the figure.
    m_sim->setStyleSheet(QStringLiteral("QLabel#simLabel { background: rgba(0, 0, 0, 170); color: #ffffff; border-radius: 4px; }"));
    // Measured for the widest figure and centred on x = h, where the two pictures meet: with h 150
    // and the least width of 40 it covers 130 to 170.
    const int simWidth = qMax(40, m_sim->fontMetrics().horizontalAdvance(SimilarityText(1000)) + 12);
    m_sim->setGeometry(h - simWidth / 2, c / 2 - 12, simWidth, 24);
    m_sim->hide();
    IconLabel(this, ":res/default/image/face/camera.png")->setGeometry(1, c + 1, 20, 20);
    m_channel = new QLabel(this);
    m_channel->setGeometry(21, c + 1, h - 20, 20);
    IconLabel(this, ":res/default/image/face/time.png")->setGeometry(1, c + 21, 20, 20);
    m_time = new QLabel(this);
    m_time->setGeometry(21, c + 21, h - 20, 20);
    IconLabel(this, ":res/default/image/face/faceIcon.png")->setGeometry(h + 1, c + 1, h - 20, 20);
    m_name = new QLabel(this);
    m_name->setGeometry(h + 21, c + 1, h - 20, 20);
    IconLabel(this, ":res/default/image/face/facelist.png")->setGeometry(h + 1, c + 21, h - 20, 20);
    m_list = new QLabel(this);
    m_list->setGeometry(h + 21, c + 21, h - 20, 20);
    for (QLabel* l : {m_time, m_name, m_list})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString FaceCompareView::SimilarityText(unsigned tenths)
{
    return QString::asprintf("%.1f", tenths / 10.0) + QLatin1Char('%');
}

void FaceCompareView::SetInfo(IFaceCompareInfo* info)
{
    if (!info)
        return;
    auto* e = new CompareEvent(m_eventType);
    e->snap = Decode(info->GetSnapshot(), m_snapSize);
    // Kept apart from the image: a packet that is there but does not decode still sets the flag,
    // and its null image empties the picture.
    e->hasSnap = info->GetSnapshot() != nullptr;
    e->library = Decode(info->GetLibrary(), m_librarySize);
    e->hasLibrary = info->GetLibrary() != nullptr;
    if (CPacket* s = info->GetSnapshot()) {
        // Seconds are the low six bits, minutes the next six, hours the five above; higher bits
        // are masked off. 34703 is 8 * 4096 + 30 * 64 + 15 and reads 08:30:15.
        const PackedDeviceTime v = s->FrameGetHead()->time;
        e->time = QString::asprintf("%02d:%02d:%02d", int((v >> 12) & 0x1F), int((v >> 6) & 0x3F), int(v & 0x3F));
    }
    e->sim = SimilarityText(info->GetSimilarity());
    e->name = info->GetName();
    e->list = info->GetListName();
    e->channel = info->GetChannelText();
    // The event queue owns the event from here and deletes it after delivery.
    QCoreApplication::postEvent(this, e);
}

void FaceCompareView::SetElidedText(QLabel* label, const QString& text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, m_snapSize.width() - 23));
    label->setToolTip(text);
    label->setToolTipDuration(10000);
}

bool FaceCompareView::event(QEvent* e)
{
    // The type number is registered for each row, so the cast below meets only events made by this
    // row's SetInfo.
    if (e->type() != QEvent::Type(m_eventType))
        return QWidget::event(e);
    auto* c = static_cast<CompareEvent*>(e);
    // A record without one of its pictures leaves that picture as it was.
    if (c->hasSnap)
        m_snap->setPixmap(QPixmap::fromImage(c->snap));
    if (c->hasLibrary)
        m_library->setPixmap(QPixmap::fromImage(c->library));
    m_sim->setText(c->sim);
    SetElidedText(m_list, c->list);
    SetElidedText(m_name, c->name);
    SetElidedText(m_channel, c->channel);
    SetElidedText(m_time, c->time);
    m_sim->show();
    return true;
}

void FaceCompareView::paintEvent(QPaintEvent*)
{
    PaintPlain(this, true);
}

// --- the column ----------------------------------------------------------------------------------

FaceComparePanel::FaceComparePanel(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setAutoFillBackground(true);
}

FaceComparePanel::~FaceComparePanel()
{
    CKelGuard guard(m_mutex);
    m_rows.clear(); // the rows are Qt children
}

int FaceComparePanel::SetPanelWidth(int width)
{
    m_width = width;
    EnsureRows();
    Arrange();
    return 0;
}

int FaceComparePanel::EnsureRows(int extent)
{
    if (extent <= 0) {
        if (!QApplication::desktop())
            return 0;
        extent = QApplication::desktop()->height();
    }
    // Before SetPanelWidth (a resize may come first) there is no row size to make rows of.
    if (m_width <= 0)
        return 0;
    const unsigned h = unsigned(m_width) / 2;
    m_rowHeight = 40 + int(h / 0.875);
    const int count = extent / m_rowHeight;
    CKelGuard guard(m_mutex);
    // Rows are only ever added, and they keep the width they were built with. Width 300 and extent
    // 1080 give a row height of 211 and 5 rows.
    while (m_rows.size() < count)
        m_rows.append(new FaceCompareView(this, int(h), m_width));
    return count;
}

void FaceComparePanel::Arrange()
{
    if (m_rows.isEmpty())
        return;
    const int H = qMax(0, height() - 2);
    const int n = H / m_rowHeight;
    // The remainder must give each row a pixel, else one row fewer is shown. With H 998 and rows
    // of 211, n is 4 and the remainder 154, so 4 are shown, 51 apart, at 0, 262, 524 and 786.
    const int shown = H % m_rowHeight >= n ? n : n - 1;
    // Returning here also keeps the division by shown - 1 below from dividing by zero.
    if (shown <= 1) {
        for (int i = 1; i < m_rows.size(); ++i)
            m_rows[i]->hide();
        return;
    }
    const int g = (H - shown * m_rowHeight) / (shown - 1);
    int k = 0;
    for (; k < shown && k < m_rows.size(); ++k) {
        m_rows[k]->setGeometry(0, k * (m_rowHeight + g), m_width, m_rowHeight);
        m_rows[k]->show();
    }
    for (; k < m_rows.size(); ++k)
        m_rows[k]->hide();
}

FaceCompareView* FaceComparePanel::GetRow(unsigned index)
{
    // The lock covers the lookup only. The returned row stays valid for as long as the panel
    // lives, since rows are not removed before then.
    CKelGuard guard(m_mutex);
    return index < unsigned(m_rows.size()) ? m_rows[int(index)] : nullptr;
}

int FaceComparePanel::RowCount()
{
    CKelGuard guard(m_mutex);
    return m_rows.size();
}

void FaceComparePanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    EnsureRows();
    Arrange();
}

void FaceComparePanel::paintEvent(QPaintEvent*)
{
    PaintPlain(this, false);
}
