// The results side of the face search page: pages of hits as thumbnails or rows, the shared
// selection and the details of a clicked hit.
#include "smart/FaceSmartSearch.h"

#include "smart/face/FaceSampleSelectDlg.h"
#include "smart/face/VMSFaceSearch.h"

#include <SightInfra/TableWidget.h>
#include <SightInfra/pictureWidget.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtConcurrent>

namespace {

constexpr int HitRole = Qt::UserRole + 1;

// The age band (1-12) of an age in years.
int AgeBand(int age)
{
    static const int upper[] = {6, 12, 17, 25, 35, 45, 55, 65, 75, 85, 95};
    for (int i = 0; i < 11; ++i)
        if (age <= upper[i])
            return i + 1;
    return 12;
}

QString AgeText(int age)
{
    static const char* keys[] = {"K8306_Baby", "K8307_Child", "K8308_Juvenile", "K8309_Youth", "K8310_PrimeOfLife",
                                 "K8311_Prime", "K8312_MiddleYoungAge", "K8313_MiddleAge", "K8314_MiddleOldAge",
                                 "K8315_Elderly", "K8316_DecliningYears", "K8317_Longevity"};
    // The page's own texts: the age bands are worded there.
    const int band = AgeBand(age);
    if (band == 8)
        return QCoreApplication::translate("FaceSmartSearch", "K8313_MiddleAge") + QStringLiteral("(56-65)");
    return QCoreApplication::translate("FaceSmartSearch", keys[band - 1]);
}

QImage TileImage(const FaceHitRef& hit)
{
    return FaceThumbnail(hit->picture);
}

} // namespace

FaceHitRef FaceSmartSearch::HitOf(QListWidgetItem* item) const
{
    return item ? item->data(HitRole).value<FaceHitRef>() : FaceHitRef();
}

FaceHitRef FaceSmartSearch::HitOf(QTableWidgetItem* item) const
{
    if (!item)
        return FaceHitRef();
    QTableWidgetItem* first = m_ui.listResult->item(item->row(), 0);
    return first ? first->data(HitRole).value<FaceHitRef>() : FaceHitRef();
}

pictureWidget* FaceSmartSearch::TileOf(int row) const
{
    return qobject_cast<pictureWidget*>(m_ui.listWidget->itemWidget(m_ui.listWidget->item(row)));
}

void FaceSmartSearch::ShowPage()
{
    m_ui.labelPageNum->setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(m_pageCount));
    m_ui.btnNextPage->setEnabled(m_currentPage < m_pageCount);
    m_ui.btnLastPage->setEnabled(m_currentPage < m_pageCount);
    m_ui.btnPrePage->setEnabled(m_currentPage > 1);
    m_ui.btnFirstPage->setEnabled(m_currentPage > 1);
    if (m_viewSwitch->checkedId() == 1)
        FillTable();
    else
        FillThumbnails();
}

void FaceSmartSearch::OnbtnFirstPage()
{
    m_currentPage = 1;
    ShowPage();
}

void FaceSmartSearch::OnbtnPrePage()
{
    m_currentPage = qMax(1, m_currentPage - 1);
    ShowPage();
}

void FaceSmartSearch::OnbtnNextPage()
{
    m_currentPage = qMin(m_pageCount, m_currentPage + 1);
    ShowPage();
}

void FaceSmartSearch::OnbtnLastPage()
{
    m_currentPage = m_pageCount;
    ShowPage();
}

void FaceSmartSearch::FillTable()
{
    TableWidget* table = m_ui.listResult;
    table->clearContents();
    table->setRowCount(0);
    table->setHeaderChecked(false);
    if (m_hits.isEmpty())
        return;
    const int from = (m_currentPage - 1) * PageSize;
    const int to = qMin(from + PageSize, m_hits.size());
    bool all = true;
    for (int i = from; i < to; ++i) {
        const FaceHitRef& hit = m_hits[i];
        const int row = i - from;
        table->setRowCount(row + 1);
        table->setRowHeight(row, 30);
        auto* seq = new QTableWidgetItem(QString::number(i + 1));
        seq->setFlags(seq->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = m_selection.contains(hit);
        seq->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        seq->setData(HitRole, QVariant::fromValue(hit));
        all = all && ticked;
        const QString similarity = m_resultMode == 1 ? QStringLiteral("%1%").arg(hit->record.sample.similarity / 100)
                                                     : QStringLiteral("-");
        QTableWidgetItem* cells[] = {seq, new QTableWidgetItem(m_search->GetDeviceName()),
                                     new QTableWidgetItem(tr("K0478_Channel") + QString::number(hit->Channel(m_resultMode) + 1)),
                                     new QTableWidgetItem(hit->TimeText(m_resultMode)), new QTableWidgetItem(similarity)};
        for (int c = 0; c < 5; ++c) {
            cells[c]->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, c, cells[c]);
        }
    }
    // Device, channel and time whole.
    for (int c = 1; c <= 3; ++c) {
        const int before = table->columnWidth(c);
        table->resizeColumnToContents(c);
        table->setColumnWidth(c, qMax(before, table->columnWidth(c)));
    }
    table->selectRow(0);
    table->setHeaderChecked(all);
}

void FaceSmartSearch::FillThumbnails()
{
    m_ui.listWidget->clear();
    m_ui.checkBox_allSelect->setChecked(false);
    if (m_hits.isEmpty())
        return;
    const int from = (m_currentPage - 1) * PageSize;
    const int to = qMin(from + PageSize, m_hits.size());
    // The page's pictures are decoded side by side on the worker pool.
    // Hits whose tile the search already had decoded take it; the others are decoded here.
    FaceHitList pending;
    for (int i = from; i < to; ++i)
        if (m_hits[i]->thumbnail.isCanceled())
            pending.append(m_hits[i]);
    const QList<QImage> decoded = QtConcurrent::blockingMapped<QList<QImage>>(pending, &TileImage);
    QList<QImage> images;
    for (int i = from, next = 0; i < to; ++i)
        images.append(!m_hits[i]->thumbnail.isCanceled() ? m_hits[i]->thumbnail.result() : decoded.value(next++));
    // The rows first, then their tiles: a row inserted while the list already holds tiles lays
    // out the whole list and moves every tile again.
    for (int i = from; i < to; ++i) {
        auto* item = new QListWidgetItem(m_ui.listWidget);
        item->setSizeHint(QSize(135, 200));
        item->setData(HitRole, QVariant::fromValue(m_hits[i]));
    }
    for (int i = from; i < to; ++i) {
        const FaceHitRef& hit = m_hits[i];
        auto* tile = new pictureWidget;
        tile->setPixmap(QPixmap::fromImage(images[i - from]));
        tile->setInfo(hit->TimeText(m_resultMode));
        tile->setData(QVariant::fromValue(hit));
        tile->select(true);
        tile->setPicId(i);
        if (m_selection.contains(hit))
            tile->setChecked(true);
        m_ui.listWidget->setItemWidget(m_ui.listWidget->item(i - from), tile);
        connect(tile, &pictureWidget::checkState, this, &FaceSmartSearch::OnCheckState);
    }
    m_ui.listWidget->setCurrentRow(0);
    UpdateAllSelect();
}

void FaceSmartSearch::UpdateAllSelect()
{
    bool all = m_ui.listWidget->count() > 0;
    for (int i = 0; i < m_ui.listWidget->count() && all; ++i)
        all = TileOf(i) && TileOf(i)->isChecked();
    m_ui.checkBox_allSelect->setChecked(all);
}

void FaceSmartSearch::OnCheckState(int picId, int state, QPixmap*, pictureWidget*)
{
    if (picId < 0 || picId >= m_hits.size())
        return;
    const FaceHitRef hit = m_hits[picId];
    if (state == 2)
        m_selection.append(hit);
    else if (state == 0)
        m_selection.removeAll(hit);
    UpdateAllSelect();
}

void FaceSmartSearch::OnCheckBoxAllSelectClicked(bool checked)
{
    for (int i = 0; i < m_ui.listWidget->count(); ++i) {
        pictureWidget* tile = TileOf(i);
        if (tile && tile->isChecked() != checked)
            tile->setCheckState(checked);
    }
}

void FaceSmartSearch::OnTableHeader(int state)
{
    for (int r = 0; r < m_ui.listResult->rowCount(); ++r) {
        QTableWidgetItem* item = m_ui.listResult->item(r, 0);
        const FaceHitRef hit = HitOf(item);
        if (!hit)
            continue;
        if (state == -1 && item->checkState() != Qt::Checked) {
            item->setCheckState(Qt::Checked);
            m_selection.append(hit);
        } else if (state == 0 && item->checkState() == Qt::Checked) {
            item->setCheckState(Qt::Unchecked);
            m_selection.removeOne(hit);
        }
    }
}

void FaceSmartSearch::on_clickedTableListItem(QTableWidgetItem* item)
{
    const FaceHitRef hit = HitOf(item);
    if (!hit)
        return;
    if (item->column() == 0) {
        if (item->checkState() == Qt::Checked) {
            if (!m_selection.contains(hit))
                m_selection.append(hit);
        } else {
            m_selection.removeOne(hit);
        }
        bool all = m_ui.listResult->rowCount() > 0;
        for (int r = 0; r < m_ui.listResult->rowCount() && all; ++r)
            all = m_ui.listResult->item(r, 0)->checkState() == Qt::Checked;
        m_ui.listResult->setHeaderChecked(all);
    }
    ShowDetails(hit);
}

void FaceSmartSearch::on_clickedListWidgetItem(QListWidgetItem* item)
{
    ShowDetails(HitOf(item));
}

void FaceSmartSearch::ShowDetails(const FaceHitRef& hit)
{
    if (!hit)
        return;
    if (m_resultMode == 1) {
        QPixmap face;
        face.loadFromData(hit->picture);
        m_ui.widgetSelectFace->setPixmap(face.scaled(110, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_ui.similarValue->setText(QStringLiteral("%1%").arg(hit->record.sample.similarity / 100));
        const int index = hit->record.sample.sampleIndex;
        if (index < m_samples.size() && !m_samples[index]->thumbnail.isNull())
            m_ui.widgetSimilarSample->setPixmap(
                m_samples[index]->thumbnail.scaled(110, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else if (m_resultMode == 2) {
        const auto& f = hit->record.feature;
        if (!f.hasAttributes) {
            for (QLabel* l : {m_ui.label_Gender, m_ui.label_AgeRange, m_ui.label_WearGlasses})
                l->setText(tr("K3564_Unknown"));
            return;
        }
        m_ui.label_Gender->setText(f.gender == 1 ? tr("K6833_Male") : f.gender == 2 ? tr("K6834_Female") : tr("K3564_Unknown"));
        m_ui.label_AgeRange->setText(AgeText(f.age));
        m_ui.label_WearGlasses->setText(f.glasses == 1 ? tr("K6432_Yes") : f.glasses == 2 ? tr("K8318_No") : tr("K3564_Unknown"));
    }
}

void FaceSmartSearch::GroupBtnClicked(int index)
{
    const bool table = index == 1;
    m_ui.listResult->setVisible(table);
    m_ui.listWidget->setVisible(!table);
    m_ui.checkBox_allSelect->setVisible(!table);
    if (table)
        FillTable();
    else
        FillThumbnails();
}
