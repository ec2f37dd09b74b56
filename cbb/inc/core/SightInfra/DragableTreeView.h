#pragma once

#include <QTreeView>

class DornDragDropMessage;
class QMimeData;

namespace INFRA {

// Tree view whose drags carry a drag message: when a drag starts on a row, the subclass builds
// the message for that row (GenerateDragMessage) and its JSON text travels in the MIME data,
// both under DragMessageMimeType() and as plain text. No message, no drag.
class DragableTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit DragableTreeView(QWidget* parent = nullptr);
    ~DragableTreeView() override;

    // The item role that holds a row's object (kept for subclasses; 256 by default).
    void setUserRole(int role) { m_userRole = role; }
    int userRole() const { return m_userRole; }

    // The MIME data a drag of index carries, or null when the row gives no message; the caller
    // owns the result.
    QMimeData* CreateDragMimeData(const QModelIndex& index);

    // The new message for a drag of index (one reference for the caller), or null for no drag.
    virtual DornDragDropMessage* GenerateDragMessage(const QModelIndex& index);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    int m_userRole = Qt::UserRole;
};

} // namespace INFRA

using INFRA::DragableTreeView;
