#include "RecordFileTreeView.h"

#include "RecordFileDelegate.h"
#include "RecordFileNode.h"

#include <QPainter>
#include <QPolygon>

RecordFileTreeView::RecordFileTreeView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new RecordFileModel(this))
    , m_delegate(new RecordFileDelegate(this))
{
    CopyColors();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::NoFocus);
    setIndentation(20);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setMouseTracking(true);
    setModel(m_model);
    setItemDelegate(m_delegate);
    connect(this, &QTreeView::doubleClicked, this, &RecordFileTreeView::OnDoubleClicked);
    connect(this, &RecordFileTreeView::sigUpdateBgColor, this, &RecordFileTreeView::CopyColors);
    setStyleSheet(QStringLiteral("font-size: 12px;"));
}

void RecordFileTreeView::CopyColors()
{
    m_delegate->SetColors(m_txtBg, m_norBg, m_selBg, m_hovBg);
}

void RecordFileTreeView::SetTxtBgColor(const QColor& c)
{
    m_txtBg = c;
    emit sigUpdateBgColor();
}

void RecordFileTreeView::SetNorBgColor(const QColor& c)
{
    m_norBg = c;
    emit sigUpdateBgColor();
}

void RecordFileTreeView::SetSelBgColor(const QColor& c)
{
    m_selBg = c;
    emit sigUpdateBgColor();
}

void RecordFileTreeView::SetHovBgColor(const QColor& c)
{
    m_hovBg = c;
    emit sigUpdateBgColor();
}

void RecordFileTreeView::SetFileList(CKelFileDescList* list, const QString& name)
{
    m_model->SetFileList(list, name);
    expandAll();
    viewport()->update();
}

void RecordFileTreeView::SetPictureLists(const QMap<int, RecordFilePictureList>& lists)
{
    m_model->SetPictureLists(lists);
    expandAll();
    viewport()->update();
}

QModelIndex RecordFileTreeView::ResolveIndex(const QString& url) const
{
    if (!url.isEmpty())
        return m_model->FindByUrl(url);
    if (!selectionModel() || !selectionModel()->hasSelection())
        return m_model->FirstFile();
    return QModelIndex();
}

void RecordFileTreeView::SelectPlayingFile(const QString& url)
{
    const QModelIndex index = ResolveIndex(url);
    if (index.isValid()) {
        m_model->MarkPlaying(index);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    viewport()->update();
}

void RecordFileTreeView::SelectFile(const QString& url)
{
    const QModelIndex index = ResolveIndex(url);
    if (!index.isValid())
        return;
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void RecordFileTreeView::OnDoubleClicked(const QModelIndex& index)
{
    const RecordFileNode* node = RecordFileModel::NodeOf(index);
    if (!node)
        return;
    const QString uri = node->fileDesc ? QString::fromUtf8(node->fileDesc->GetUri().GetBuffer()) : QString();
    if (node->listKind == 1)
        emit sigPlayFileDesc(uri);
    else
        emit sigPlayFileDesc2(node->cellIndex, uri);
}

void RecordFileTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const RecordFileNode* node = RecordFileModel::NodeOf(index);
    if (!node || node->level != 1)
        return;
    painter->save();
    const QRect r = rect.adjusted(0, 0, 0, -2);
    painter->fillRect(r, m_txtBg);
    if (m_model->hasChildren(index)) {
        painter->setBrush(QColor(QStringLiteral("#1d6dc3")));
        painter->setPen(Qt::NoPen);
        const QPoint tl = r.topLeft() + QPoint(6, (r.height() - 6) / 2);
        QPolygon arrow;
        if (isExpanded(index)) {
            const QRect box(tl, QSize(9, 6));
            arrow << box.topLeft() << box.topRight() << QPoint(box.center().x(), box.bottom());
        } else {
            const QRect box(tl, QSize(6, 9));
            arrow << box.topLeft() << box.bottomLeft() << QPoint(box.right(), box.center().y());
        }
        painter->drawPolygon(arrow);
    }
    painter->restore();
}
