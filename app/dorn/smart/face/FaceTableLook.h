#pragma once

#include <SightInfra/TableHeaderView.h>

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

// How the face pages' tables look: a 45 px check-box header left-aligned, rows of 20 px
// selected whole and one at a time, no grid, no editing, the tick column 50 px wide and the last
// column stretching. Answers the header.
inline INFRA::TableHeaderView* SetUpFaceTable(QTableView* table)
{
    auto* header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(45);
    table->setHorizontalHeader(header);
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 50);
    return header;
}

// The per-page choice of the face pages' paging bars: hidden, the numbers 1 to 14 each followed
// by "per page", without item data. The pages show a fixed number a page, so choosing one does
// nothing.
inline QComboBox* MakeFacePerPageBox(QWidget* parent, const QString& objectName)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (int n = 1; n <= 14; ++n)
        box->addItem(QString::number(n) + QStringLiteral("per page"));
    box->hide();
    return box;
}
