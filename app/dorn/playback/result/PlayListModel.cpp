/*
 * Serves a one-column model: data logs the request and passes it to the base class, while
 * GetColumnData gives the fixed text "test" for column 0 without looking at the row object.
 */
#include "PlayListModel.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPlayList, "dorn.playback.playlist")
}

PlayListModel::PlayListModel(QObject* parent) : VMSDataModel(nullptr, parent) {}

PlayListModel::~PlayListModel() = default;

int PlayListModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const
{
    qCDebug(lcPlayList).noquote() << "PlayListModel==> " << index.row() << index.column();
    return VMSDataModel::data(index, role);
}

QVariant PlayListModel::GetColumnData(IVMSData*, int column) const
{
    return column == 0 ? QVariant(QStringLiteral("test")) : QVariant();
}
