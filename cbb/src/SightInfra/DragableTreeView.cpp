#include <SightInfra/DragableTreeView.h>

#include <KelBase/KelRefPtr.h>
#include <SightInfra/DornDragDropMessage.h>

#include <QDrag>
#include <QMimeData>

namespace INFRA {

DragableTreeView::DragableTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

DragableTreeView::~DragableTreeView() = default;

DornDragDropMessage* DragableTreeView::GenerateDragMessage(const QModelIndex&)
{
    return nullptr;
}

QMimeData* DragableTreeView::CreateDragMimeData(const QModelIndex& index)
{
    KelRefPtr<DornDragDropMessage> message = KelRefPtr<DornDragDropMessage>::Adopt(GenerateDragMessage(index));
    if (!message)
        return nullptr;
    const QByteArray json = QByteArray::fromStdString(message->ToJsonString());
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(DragMessageMimeType()), json);
    mime->setText(QString::fromUtf8(json));
    return mime;
}

void DragableTreeView::startDrag(Qt::DropActions supportedActions)
{
    // The drag carries the message of the row under the press, not Qt's item data.
    QMimeData* mime = CreateDragMimeData(currentIndex());
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QIcon icon = currentIndex().data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(16, 16));
    // Readers copy what the message names; the tree itself never loses the row.
    drag->exec(supportedActions | Qt::CopyAction, Qt::CopyAction);
}

} // namespace INFRA
