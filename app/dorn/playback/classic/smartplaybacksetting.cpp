#include "smartplaybacksetting.h"

#include "ui_smartplaybacksetting.h"

smartplaybacksetting::smartplaybacksetting(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::smartplaybacksetting>())
{
    m_ui->setupUi(GetMainWidget());
    m_ui->checkBox->setText(tr("K3366_SkipNonFocusVideo"));
    m_ui->labelNoFocus->setText(tr("K3367_NonConcernedVideoSpeed"));
    m_ui->labelFocus->setText(tr("K3368_ConcernedVideoSpeed"));
    m_ui->labelPre->setText(tr("K3369_PrePlayInAdvance"));
    m_ui->labelNext->setText(tr("K3370_PrePlayDelay"));
    for (QComboBox* box : {m_ui->comboBoxNoFocus, m_ui->comboBoxFocus}) {
        for (int speed : {8, 4, 2, 1})
            box->addItem(QString::number(speed), speed);
        box->setCurrentIndex(0);
    }
    for (LineEditByLimit* edit : {m_ui->lineEditPre, m_ui->lineEditNext}) {
        edit->setRange(0, 600);
        edit->setText(QStringLiteral("5"));
    }
    SetDefaultButton(3);
}

smartplaybacksetting::~smartplaybacksetting() = default;

void smartplaybacksetting::SetValues(bool skipNonFocus, int nonFocusSpeed, int focusSpeed, int playAdvance, int playDelay)
{
    m_ui->checkBox->setChecked(skipNonFocus);
    m_ui->comboBoxNoFocus->setCurrentIndex(m_ui->comboBoxNoFocus->findData(nonFocusSpeed));
    m_ui->comboBoxFocus->setCurrentIndex(m_ui->comboBoxFocus->findData(focusSpeed));
    m_ui->lineEditPre->setText(QString::number(playAdvance));
    m_ui->lineEditNext->setText(QString::number(playDelay));
}

bool smartplaybacksetting::GetSkipNonFocus() const
{
    return m_ui->checkBox->isChecked();
}

int smartplaybacksetting::GetNonFocusSpeed() const
{
    return m_ui->comboBoxNoFocus->currentIndex() < 0 ? 0 : m_ui->comboBoxNoFocus->currentData().toInt();
}

int smartplaybacksetting::GetFocusSpeed() const
{
    return m_ui->comboBoxFocus->currentIndex() < 0 ? 0 : m_ui->comboBoxFocus->currentData().toInt();
}

int smartplaybacksetting::GetPlayAdvance() const
{
    return m_ui->lineEditPre->text().toInt();
}

int smartplaybacksetting::GetPlayDelay() const
{
    return m_ui->lineEditNext->text().toInt();
}
