#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ClientCfg.h>

#include <QMetaMethod>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QStyleOption>
#include <QToolButton>

namespace {

const unsigned StandardIds[15] = {1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128, 256};

QToolButton* MakeButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setMinimumSize(25, 37);
    b->setIconSize(QSize(25, 37));
    return b;
}

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The stored custom layouts in the store's order, queried afresh.
KelRefPtr<IVMSList> CustomLayouts()
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, list.Get());
    return list;
}

} // namespace

void Ui_ViewSelectWnd::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("ViewSelectWnd"));
    form->resize(400, 450);
    form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout = new QGridLayout(form);
    gridLayout->setSpacing(8);
    gridLayout->setContentsMargins(8, 8, 8, 8);
    auto label = [form](const char* name) {
        auto* l = new QLabel(form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    label_standard = label("label_standard");
    label_corridor = label("label_corridor");
    label_panoramic = label("label_panoramic");
    label_customize = label("label_customize");
    for (int i = 0; i < 15; ++i)
        standard[i] = MakeButton(form, i == 0 ? QStringLiteral("btnView1") : QStringLiteral("btnViews%1").arg(StandardIds[i]));
    for (int i = 0; i < 4; ++i)
        corridor[i] = MakeButton(form, QStringLiteral("btnCorridor%1").arg(i + 1));
    for (int i = 0; i < 6; ++i)
        panoramic[i] = MakeButton(form, QStringLiteral("btnPanoramic%1").arg(i + 1));
    for (int i = 0; i < 8; ++i) {
        customized[i] = MakeButton(form, QStringLiteral("btnCustomized%1").arg(i + 1));
        customized[i]->setMaximumSize(100, 100);
    }
    btn_edit = MakeButton(form, QStringLiteral("btn_edit"));
    gridLayout->addWidget(label_standard, 0, 0, 1, 7);
    for (int i = 0; i < 7; ++i)
        gridLayout->addWidget(standard[i], 1, i);
    for (int i = 7; i < 14; ++i)
        gridLayout->addWidget(standard[i], 2, i - 7);
    gridLayout->addWidget(standard[14], 3, 0);
    gridLayout->addWidget(label_corridor, 4, 0, 1, 7);
    for (int i = 0; i < 4; ++i)
        gridLayout->addWidget(corridor[i], 5, i);
    gridLayout->addWidget(label_panoramic, 6, 0, 1, 7);
    for (int i = 0; i < 6; ++i)
        gridLayout->addWidget(panoramic[i], 9, i);
    gridLayout->addWidget(label_customize, 10, 0, 1, 7);
    gridLayout->addWidget(btn_edit, 11, 0);
    for (int i = 0; i < 4; ++i)
        gridLayout->addWidget(customized[i], 11, i + 1);
    for (int i = 4; i < 8; ++i)
        gridLayout->addWidget(customized[i], 12, i - 3);
    // Each button named N reaches the form's slot on_N_clicked() when it has one. The corridor
    // and panoramic rows share a slot per row, connected by the form itself, so a by-name pass
    // over every slot would only complain about those two.
    for (QToolButton* button : form->findChildren<QToolButton*>()) {
        const QByteArray slot = "on_" + button->objectName().toLatin1() + "_clicked()";
        const int index = form->metaObject()->indexOfSlot(slot.constData());
        if (index >= 0)
            QObject::connect(button, button->metaObject()->method(button->metaObject()->indexOfSignal("clicked()")),
                             form, form->metaObject()->method(index));
    }
}

ViewSelectWnd::ViewSelectWnd(QWidget* parent) : QWidget(parent), ui(new Ui_ViewSelectWnd)
{
    ui->setupUi(this);
    InitView();
}

ViewSelectWnd::~ViewSelectWnd()
{
    delete ui;
}

void ViewSelectWnd::InitView()
{
    setWindowFlags(windowFlags() | Qt::Popup);
    ui->label_standard->setText(tr("K0836_StandardGrid"));
    ui->label_corridor->setText(tr("K1540_Corridormode"));
    ui->label_panoramic->setText(tr("K10348_PanoramicMode"));
    ui->label_customize->setText(tr("K0835_CustomizedGrid"));
    for (QToolButton* b : ui->corridor)
        connect(b, &QToolButton::clicked, this, &ViewSelectWnd::on_btnCorridor_clicked);
    for (QToolButton* b : ui->panoramic)
        connect(b, &QToolButton::clicked, this, &ViewSelectWnd::on_btnPanoramic_clicked);
    const QString base = QStringLiteral(":res/default/image/preview/");
    auto icon = [&](QToolButton* b, const QString& file) { b->setIcon(QIcon(QPixmap(base + file))); };
    for (int i = 0; i < 15; ++i)
        icon(ui->standard[i], QStringLiteral("ico-%1.png").arg(StandardIds[i]));
    for (int i = 0; i < 4; ++i)
        icon(ui->corridor[i], QStringLiteral("ico-Corridor%1.png").arg(i + 3));
    for (int i = 0; i < 6; ++i)
        icon(ui->panoramic[i], QStringLiteral("ico-Panoramic%1.png").arg(i + 1));
    for (int i = 0; i < 8; ++i)
        icon(ui->customized[i], QStringLiteral("ico-Customize%1.png").arg(i + 1));
    icon(ui->btn_edit, QStringLiteral("ico-edit.png"));
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    if (settings.value(QStringLiteral("PagePreview/SupportWinNum"), QStringLiteral("128")).toInt() < 256)
        ui->standard[14]->hide();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(settings.value(QStringLiteral("Color/ColorSelectVie"), QStringLiteral("#F0F0F0")).toString()));
    setPalette(pal);
    std::copy(std::begin(ui->standard), std::end(ui->standard), standardButtons);
    std::copy(std::begin(ui->customized), std::end(ui->customized), customButtons);
    std::copy(std::begin(ui->corridor), std::end(ui->corridor), corridorButtons);
    std::copy(std::begin(ui->panoramic), std::end(ui->panoramic), panoramicButtons);
    editButton = ui->btn_edit;
    auto prepare = [this](QToolButton* b) {
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
        b->setCheckable(true);
        b->setProperty("selected", false);
    };
    for (QToolButton* b : standardButtons)
        prepare(b);
    for (QToolButton* b : customButtons)
        prepare(b);
    for (QToolButton* b : corridorButtons)
        prepare(b);
    for (QToolButton* b : panoramicButtons)
        prepare(b);
    editButton->setCursor(Qt::PointingHandCursor);
    editButton->installEventFilter(this);
}

void ViewSelectWnd::SetMaxWindowNum(int max)
{
    if (max <= 0)
        return;
    for (int i = 0; i < 15; ++i)
        standardButtons[i]->setVisible(StandardIds[i] <= unsigned(max));
    const int corridorCells[4] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i)
        corridorButtons[i]->setVisible(corridorCells[i] <= max);
    const int panoramicCells[6] = {2, 3, 6, 6, 8, 11};
    for (int i = 0; i < 6; ++i)
        panoramicButtons[i]->setVisible(panoramicCells[i] <= max);
}

void ViewSelectWnd::SetCustomizedGridCount(int n)
{
    for (int i = 0; i < 8; ++i)
        customButtons[i]->setVisible(i < n);
}

void ViewSelectWnd::SetCurrentLayout(bool userDefined, unsigned id)
{
    if (userDefined) {
        const int pos = IndexOfCustomizedGrid(id);
        if (pos >= 0 && pos < 8)
            MarkSelected(customButtons[pos]);
        return;
    }
    const int index = ButtonIndexOfLayout(id);
    if (index < 0)
        return;
    if (id > 1003)
        MarkSelected(panoramicButtons[index]);
    else if (id >= 1000)
        MarkSelected(corridorButtons[index]);
    else
        MarkSelected(standardButtons[index]);
}

void ViewSelectWnd::UpdateCustomizedGridTips()
{
    KelRefPtr<IVMSList> list = CustomLayouts();
    for (int i = 0; i < list->GetCount() && i < 8; ++i) {
        if (auto* rec = VMSDataCast<IVMSDataPanelLayout>(list->GetDataByIndex(i))) {
            customButtons[i]->setToolTip(rec->GetName());
            customButtons[i]->setToolTipDuration(10000);
        }
    }
}

int ViewSelectWnd::ButtonIndexOfLayout(unsigned id)
{
    switch (id) {
    case 1: case 1000: case 1004: return 0;
    case 4: case 1001: case 1005: return 1;
    case 5: case 1002: case 1006: return 2;
    case 6: case 1003: case 1007: return 3;
    case 8: case 1008: return 4;
    case 9: case 1009: return 5;
    default: break;
    }
    for (int i = 6; i < 15; ++i)
        if (StandardIds[i] == id)
            return i;
    return -1;
}

int ViewSelectWnd::IndexOfCustomizedGrid(unsigned id)
{
    KelRefPtr<IVMSList> list = CustomLayouts();
    for (int i = 0; i < list->GetCount(); ++i) {
        IVMSData* d = list->GetDataByIndex(i);
        if (d && d->GetID() == id)
            return i;
    }
    return -1;
}

int ViewSelectWnd::CustomizedGridCount()
{
    return CustomLayouts()->GetCount();
}

unsigned ViewSelectWnd::CustomizedGridIdAt(int position)
{
    KelRefPtr<IVMSList> list = CustomLayouts();
    IVMSData* d = position >= 0 && position < list->GetCount() ? list->GetDataByIndex(position) : nullptr;
    return d ? d->GetID() : 0;
}

void ViewSelectWnd::on_btnCorridor_clicked()
{
    for (int i = 0; i < 4; ++i)
        if (sender() == corridorButtons[i])
            emit selectView(1000 + i);
}

void ViewSelectWnd::on_btnPanoramic_clicked()
{
    for (int i = 0; i < 6; ++i)
        if (sender() == panoramicButtons[i])
            emit selectView(1004 + i);
}

void ViewSelectWnd::MarkSelected(QToolButton* button)
{
    for (QToolButton* b : customButtons)
        b->setProperty("selected", b == button);
    for (QToolButton* b : standardButtons)
        b->setProperty("selected", b == button);
    for (QToolButton* b : corridorButtons)
        b->setProperty("selected", b == button);
    for (QToolButton* b : panoramicButtons)
        b->setProperty("selected", b == button);
}

bool ViewSelectWnd::IsLayoutButton(QObject* o) const
{
    auto in = [o](QToolButton* const* begin, int n) { return std::find(begin, begin + n, o) != begin + n; };
    return in(standardButtons, 15) || in(customButtons, 8) || in(corridorButtons, 4) || in(panoramicButtons, 6);
}

void ViewSelectWnd::DrawSelectionLine(QToolButton* button)
{
    QPainter p(button);
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
    const QRect r = button->rect();
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

bool ViewSelectWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && IsLayoutButton(watched) && watched->property("selected").toBool())
        DrawSelectionLine(static_cast<QToolButton*>(watched));
    else if (event->type() == QEvent::MouseButtonRelease && (IsLayoutButton(watched) || watched == editButton))
        hide();
    return false;
}

void ViewSelectWnd::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
