#include "core/BindScreenWidget.h"
#include "core/DornLogging.h"

#include "ui_previewbindscreen.h"

#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NotifierManager.h>

#include <QDebug>
#include <QHeaderView>
#include <QTableWidgetItem>

BindScreenWidget::BindScreenWidget(QWidget* parent, int initialRow)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_initialRow(initialRow)
    , m_ui(new Ui::previewbindscreen)
{
    m_ui->setupUi(GetMainWidget());
    resize(600, 400);

    connect(m_ui->btnCancel, &QPushButton::clicked, this, &BindScreenWidget::reject);
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, &BindScreenWidget::OnConfirmed);

    SetupTable();

    if (m_initialRow < 0 || m_initialRow >= m_ui->tblScreen->rowCount())
        m_initialRow = 0;
    m_ui->tblScreen->selectRow(m_initialRow);

    connect(m_ui->tblScreen, &QTableWidget::cellPressed, this, &BindScreenWidget::OnSelectRow);
    connect(m_ui->btnTest, &QPushButton::clicked, this, &BindScreenWidget::OnTestScreen);

    // Shows the preselected monitor's name the same way a press on its row would.
    emit m_ui->tblScreen->cellPressed(m_initialRow, 0);
}

BindScreenWidget::~BindScreenWidget()
{
    delete m_ui;
}

void BindScreenWidget::SetupTable()
{
    QTableWidget* table = m_ui->tblScreen;
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({tr("K0864_Seq"), tr("K0858_ScrName"), tr("K0859_ScrRatio"),
                                      tr("K0860_ScrSize"), tr("K0861_ScrOrient")});
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setStyleSheet(QStringLiteral("selection-background-color:green;"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 170);
    table->setColumnWidth(2, 110);
    table->setColumnWidth(3, 120);

    const QMap<int, INFRA::VMSScreen> screens = INFRA::IVMSScreenManager::instance()->GetScreens();
    table->setRowCount(screens.size());
    int row = 0;
    for (const INFRA::VMSScreen& s : screens) {
        const QString ratio = QStringLiteral("%1x%2").arg(s.geometry.width()).arg(s.geometry.height());
        const QString size = QStringLiteral("%1mmx%2mm").arg(s.physicalSize.width()).arg(s.physicalSize.height());
        const QString orient = s.orientation == 1 ? tr("K0862_SCRPT") : tr("K0863_SCRLS");
        qCDebug(lcDornPanel) << "screen:\n" << "ratio:" << ratio << "phy szie:" << size << "manu:" << s.name
                 << "orientation:" << orient;
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1").arg(s.number)));
        table->setItem(row, 1, new QTableWidgetItem(s.name));
        table->setItem(row, 2, new QTableWidgetItem(ratio));
        table->setItem(row, 3, new QTableWidgetItem(size));
        table->setItem(row, 4, new QTableWidgetItem(orient));
        ++row;
    }
}

const QString& BindScreenWidget::GetPreviewName()
{
    m_previewName = m_ui->edtPreviewName->text().trimmed();
    return m_previewName;
}

void BindScreenWidget::SetPreviewName(const QString& name)
{
    m_previewName = name;
    m_ui->edtPreviewName->setText(name);
}

int BindScreenWidget::GetScreenNo() const
{
    return m_screenNo;
}

QString BindScreenWidget::GetScreenName() const
{
    return m_ui->lblScrName->text();
}

void BindScreenWidget::OnConfirmed()
{
    m_previewName = m_ui->edtPreviewName->text().trimmed();
    m_screenNo = m_ui->tblScreen->currentRow() + 1;

    QString problem;
    if (m_previewName.isEmpty()) {
        problem = tr("K0870_PreviewNameEmpty");
    } else if (m_previewName.size() > MaxNameLength) {
        problem = tr("K8688_NameLength");
        // The untranslated key has no placeholder; arg() would only warn.
        if (problem.contains(QLatin1String("%1")))
            problem = problem.arg(MaxNameLength);
    } else if (m_previewName.contains(QLatin1Char('/')) || m_previewName.contains(QLatin1Char('|'))) {
        problem = tr("K0103_SpecChars");
    }
    if (!problem.isEmpty()) {
        m_ui->edtPreviewName->setFocus();
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), problem, INFRA::NotifierManager::Failure,
                                                   QStringLiteral("#"));
        return;
    }
    accept();
}

void BindScreenWidget::OnSelectRow(int row, int /*col*/)
{
    const QTableWidgetItem* item = m_ui->tblScreen->item(row, 1);
    if (item)
        m_ui->lblScrName->setText(item->text());
}

void BindScreenWidget::OnTestScreen()
{
    INFRA::IVMSScreenManager::instance()->TestScreen();
}
