#include "Setting.h"

#include "PlayerConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

void Select(QComboBox* box, int code)
{
    const int at = box->findData(code);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

Setting::Setting(QWidget* parent) : PlayerDialog(parent)
{
    setObjectName(QStringLiteral("Setting"));
    resize(640, 380);
    m_labelTittle->setText(tr("setting"));
    auto* grid = new QGridLayout(Content());
    grid->setContentsMargins(15, 12, 15, 10);
    auto caption = [&](int row, const char* key) {
        auto* l = new QLabel(tr(key), Content());
        grid->addWidget(l, row, 0);
    };
    caption(0, "stick");
    m_never = new QRadioButton(tr("stick_never"), Content());
    m_never->setObjectName(QStringLiteral("radioButtonNerverStick"));
    m_always = new QRadioButton(tr("stick_always"), Content());
    m_always->setObjectName(QStringLiteral("radioButtonAlwaysStick"));
    m_playing = new QRadioButton(tr("stick_playing"), Content());
    m_playing->setObjectName(QStringLiteral("radioButtonPlayStick"));
    auto* stick = new QHBoxLayout;
    stick->addWidget(m_never);
    stick->addWidget(m_always);
    stick->addWidget(m_playing);
    grid->addLayout(stick, 0, 1, 1, 2);
    auto pair = [&](int row, const char* key, QComboBox*& box, const char* boxName, QLineEdit*& edit, const char* editName) {
        caption(row, key);
        box = new QComboBox(Content());
        box->setObjectName(QLatin1String(boxName));
        box->setMinimumWidth(90);
        edit = new QLineEdit(Content());
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumWidth(300);
        grid->addWidget(box, row, 1);
        grid->addWidget(edit, row, 2);
    };
    pair(1, "snap", m_formatSnap, "comboBoxFormatSnap", m_folderSnap, "lineEditFolderSnap");
    pair(2, "cut", m_formatCut, "comboBoxFormatCut", m_folderCut, "lineEditFolderCut");
    pair(3, "back_up", m_formatBackup, "comboBoxFormatBackup", m_folderBackup, "lineEditFolderBackup");
    m_formatSnap->addItem(QStringLiteral("BMP"), 35);
    m_formatSnap->addItem(QStringLiteral("JEPG"), 3);
    m_formatCut->addItem(QStringLiteral("DAV"), 0);
    m_formatCut->addItem(QStringLiteral("AVI"), 1);
    m_formatBackup->addItem(QStringLiteral("DAV"), 1);
    m_formatBackup->addItem(QStringLiteral("AVI"), 2);
    m_savePlayList = new QCheckBox(tr("save_play_list"), Content());
    m_savePlayList->setObjectName(QStringLiteral("checkBoxSavePlayList"));
    m_smartRule = new QCheckBox(tr("smart_rule"), Content());
    m_smartRule->setObjectName(QStringLiteral("checkBoxSmartRule"));
    grid->addWidget(m_savePlayList, 4, 1, 1, 2);
    grid->addWidget(m_smartRule, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, Content());
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    grid->addWidget(m_buttonBox, 7, 0, 1, 3);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &Setting::on_buttonBox_clicked);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::hide);
    FillFromConfig();
}

void Setting::FillFromConfig()
{
    const CPlayerConfig* c = CPlayerConfig::GetInstance();
    (c->Stick == 1 ? m_always : c->Stick == 2 ? m_playing : m_never)->setChecked(true);
    Select(m_formatSnap, c->CapPicFormat);
    m_folderSnap->setText(c->CapPicFolder);
    Select(m_formatCut, c->CutRecordFormat);
    m_folderCut->setText(c->CutRecordFolder);
    Select(m_formatBackup, c->BackupFormat);
    m_folderBackup->setText(c->BackupFolder);
    m_savePlayList->setChecked(c->ExitKeepPlaylistFiles == 1);
    m_smartRule->setChecked(c->SmartRule == 1);
}

void Setting::StoreToConfig()
{
    CPlayerConfig* c = CPlayerConfig::GetInstance();
    c->Stick = m_always->isChecked() ? 1 : m_playing->isChecked() ? 2 : 0;
    c->CapPicFormat = m_formatSnap->currentData().toInt();
    c->CapPicFolder = m_folderSnap->text();
    c->CutRecordFormat = m_formatCut->currentData().toInt();
    c->CutRecordFolder = m_folderCut->text();
    c->BackupFormat = m_formatBackup->currentData().toInt();
    c->BackupFolder = m_folderBackup->text();
    c->ExitKeepPlaylistFiles = m_savePlayList->isChecked() ? 1 : 0;
    c->SmartRule = m_smartRule->isChecked() ? 1 : 0;
}

void Setting::showEvent(QShowEvent* event)
{
    FillFromConfig();
    PlayerDialog::showEvent(event);
}

void Setting::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_buttonBox->standardButton(button) != QDialogButtonBox::Ok) {
        FillFromConfig();
        hide();
        return;
    }
    StoreToConfig();
    const CPlayerConfig* c = CPlayerConfig::GetInstance();
    emit onStickSel(uint(c->Stick));
    emit EnableShowSmart(c->SmartRule != 0);
    hide();
}
