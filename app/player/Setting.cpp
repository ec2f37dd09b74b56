/*
 * Builds the settings form once and moves values both ways between its controls and the shared
 * CPlayerConfig object. FillFromConfig runs at construction, on show and on Cancel; StoreToConfig
 * runs on OK. The dialog's buttons hide it rather than destroy it, so one object can be shown many
 * times. Texts are set apart from the building code, so a language change can redo them without
 * touching the values. Object names are part of the wiring, because the on_... slots are connected
 * through them.
 */
#include "Setting.h"

#include "PlayerConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Rebuilds a format list and selects the stored code, or the first item when no item has it.
void Fill(QComboBox* box, const QString& first, int firstCode, const QString& second, int secondCode, int code)
{
    // The lists are filled again each time the dialog is shown; without the clear the two items
    // would pile up.
    box->clear();
    box->addItem(first, firstCode);
    box->addItem(second, secondCode);
    // findData gives -1 when no item carries the code. In the snapshot list, with codes 35 and 3,
    // a stored 7 selects index 0, and the next OK then stores 35 in its place.
    const int at = box->findData(code);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QFrame* Line(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Returns a reference to one static function, so assigning to the result replaces the chooser for
// every Setting object until it is assigned again.
std::function<QString(QWidget*)>& Setting::FolderChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, Setting::tr("select_folder"), QString(), QFileDialog::ShowDirsOnly);
    };
    return chooser;
}

// The controls are children of the dialog's widgets, so Qt deletes them and the members are plain
// pointers. The closing steps depend on order: controls must be created and named before the slots
// are connected, and must exist before RetranslateTexts and FillFromConfig write to them.
Setting::Setting(QWidget* parent) : PlayerDialog(parent, Qt::CoverWindow | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Setting"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(579, 401);
    m_widgetTittle->layout()->setContentsMargins(20, 0, 16, 0);

    auto* column = new QVBoxLayout(Content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* body = new QWidget(Content());
    body->setObjectName(QStringLiteral("widget"));
    auto* grid = new QGridLayout(body);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(10);
    grid->setContentsMargins(40, 20, 40, 20);

    m_labelStick = Label(body, "labelStick");
    m_never = new QRadioButton(body);
    m_never->setObjectName(QStringLiteral("radioButtonNerverStick"));
    m_always = new QRadioButton(body);
    m_always->setObjectName(QStringLiteral("radioButtonAlwaysStick"));
    m_playing = new QRadioButton(body);
    m_playing->setObjectName(QStringLiteral("radioButtonPlayStick"));
    auto* stick = new QHBoxLayout;
    stick->addWidget(m_never);
    stick->addWidget(m_always);
    stick->addWidget(m_playing);
    stick->addStretch();
    grid->addWidget(m_labelStick, 0, 0);
    grid->addLayout(stick, 0, 1);

    // One row of format list, folder line and browse button.
    auto formatRow = [&](QWidget* owner, const QString& kind, QComboBox*& box, QLineEdit*& line) {
        // box and line are references to the caller's member pointers, so the call itself sets
        // m_formatSnap, m_folderSnap and the like. The kind completes each object name: "Snap"
        // gives btnBrowseSnap, which is what on_btnBrowseSnap_clicked is matched against.
        auto* row = new QHBoxLayout;
        QLabel* format = Label(owner, qPrintable(QStringLiteral("labelFormat") + kind));
        box = new QComboBox(owner);
        box->setObjectName(QStringLiteral("comboBoxFormat") + kind);
        box->setMinimumWidth(100);
        box->setView(new QListView(box));
        QLabel* folder = Label(owner, qPrintable(QStringLiteral("labelFolder") + kind));
        line = new QLineEdit(owner);
        line->setObjectName(QStringLiteral("lineEditFolder") + kind);
        line->setMinimumWidth(220);
        auto* browse = new QPushButton(QStringLiteral("..."), owner);
        browse->setObjectName(QStringLiteral("btnBrowse") + kind);
        browse->setFixedWidth(30);
        row->addWidget(format);
        row->addWidget(box);
        row->addWidget(folder);
        row->addWidget(line, 1);
        row->addWidget(browse);
        // RetranslateTexts walks these two lists, so a further row made here gets its captions
        // without more code.
        m_formatLabels << format;
        m_folderLabels << folder;
        return row;
    };
    m_labelSnap = Label(body, "labelSnap");
    grid->addWidget(m_labelSnap, 1, 0);
    grid->addLayout(formatRow(body, QStringLiteral("Snap"), m_formatSnap, m_folderSnap), 1, 1);
    // The line accepts no typing, so its path comes either from the configuration or from the
    // folder chooser.
    m_folderSnap->setReadOnly(true);
    m_labelCut = Label(body, "labelCut");
    grid->addWidget(m_labelCut, 2, 0);
    grid->addLayout(formatRow(body, QStringLiteral("Cut"), m_formatCut, m_folderCut), 2, 1);
    m_folderCut->setReadOnly(true);

    // Backups are configured but not offered: the row exists, one pixel high and hidden.
    auto* backup = new QWidget(body);
    backup->setObjectName(QStringLiteral("widgetBackup"));
    backup->setMaximumHeight(1);
    auto* backupLabelRow = new QHBoxLayout(backup);
    backupLabelRow->setContentsMargins(0, 0, 0, 0);
    m_labelBackup = Label(backup, "labelBackup");
    backupLabelRow->addWidget(m_labelBackup);
    auto* backupInfo = new QWidget(body);
    backupInfo->setObjectName(QStringLiteral("widgetBackupInfo"));
    backupInfo->setMaximumHeight(1);
    QHBoxLayout* backupRow = formatRow(backupInfo, QStringLiteral("Backup"), m_formatBackup, m_folderBackup);
    backupRow->setContentsMargins(0, 0, 0, 0);
    // formatRow returns a layout that belongs to no widget yet. Here it is given to backupInfo,
    // while the two rows above were handed to the grid.
    backupInfo->setLayout(backupRow);
    grid->addWidget(backup, 3, 0);
    grid->addWidget(backupInfo, 3, 1);

    m_labelExit = Label(body, "labelExit");
    m_savePlayList = new QCheckBox(body);
    m_savePlayList->setObjectName(QStringLiteral("checkBoxSavePlayList"));
    grid->addWidget(m_labelExit, 4, 0);
    grid->addWidget(m_savePlayList, 4, 1);
    m_labelSmartRule = Label(body, "labelSmartRule");
    m_smartRule = new QCheckBox(body);
    m_smartRule->setObjectName(QStringLiteral("checkBoxSmartRule"));
    grid->addWidget(m_labelSmartRule, 5, 0);
    grid->addWidget(m_smartRule, 5, 1);

    auto* handle = new QWidget(Content());
    handle->setObjectName(QStringLiteral("widgetHandle"));
    auto* handleRow = new QHBoxLayout(handle);
    handleRow->setContentsMargins(6, 6, 6, 6);
    handleRow->setSpacing(6);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, handle);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    handleRow->addWidget(m_buttonBox);

    column->addWidget(body, 1);
    column->addWidget(Line(Content(), "line"));
    column->addWidget(Line(Content(), "line_2"));
    column->addWidget(handle);

    // Hidden controls still hold values: the backup format and folder pass through them from the
    // configuration and back on OK.
    backup->hide();
    backupInfo->hide();
    m_buttonBox->installEventFilter(this);
    // Searches the children by object name, so it has to come after every control is named.
    // Renaming a control or a slot breaks the pair without a compile error.
    QMetaObject::connectSlotsByName(this);
    RetranslateTexts();
    FillFromConfig();
}

void Setting::RetranslateTexts()
{
    m_labelTittle->setText(tr("setting"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_labelStick->setText(tr("stick_set"));
    m_labelSnap->setText(tr("snap_set"));
    m_labelCut->setText(tr("cut_set"));
    m_labelBackup->setText(tr("backup_set"));
    m_labelExit->setText(tr("exit_set"));
    m_labelSmartRule->setText(tr("K8626_SmartRegulation"));
    m_never->setText(tr("stick_never"));
    m_always->setText(tr("stick_always"));
    m_playing->setText(tr("stick_playing"));
    for (QLabel* l : qAsConst(m_formatLabels))
        l->setText(tr("format"));
    for (QLabel* l : qAsConst(m_folderLabels))
        l->setText(tr("saving_path"));
    m_savePlayList->setText(tr("record_playlist"));
    m_smartRule->setText(tr("K2172_SmartReg"));
}

void Setting::FillFromConfig()
{
    // Stick picks the radio button: 1 is always on top, 2 is while playing, and other values fall
    // back to never. The three buttons share a parent, which makes them exclusive, so checking one
    // clears the others.
    const CPlayerConfig* c = CPlayerConfig::GetInstance();
    (c->Stick == 1 ? m_always : c->Stick == 2 ? m_playing : m_never)->setChecked(true);
    // Each list has its own codes, so a code can't be carried from one setting to another: DAV is
    // 0 for clips but 1 for backups, and AVI is 1 and 2.
    Fill(m_formatSnap, QStringLiteral("BMP"), 35, QStringLiteral("JEPG"), 3, c->CapPicFormat);
    Fill(m_formatCut, QStringLiteral("DAV"), 0, QStringLiteral("AVI"), 1, c->CutRecordFormat);
    Fill(m_formatBackup, QStringLiteral("DAV"), 1, QStringLiteral("AVI"), 2, c->BackupFormat);
    m_folderSnap->setText(c->CapPicFolder);
    m_folderCut->setText(c->CutRecordFolder);
    m_folderBackup->setText(c->BackupFolder);
    m_savePlayList->setCheckable(true);
    m_smartRule->setCheckable(true);
    m_savePlayList->setChecked(c->ExitKeepPlaylistFiles == 1);
    m_smartRule->setChecked(c->SmartRule == 1);
}

void Setting::StoreToConfig()
{
    CPlayerConfig* c = CPlayerConfig::GetInstance();
    // The main window applies the stay-on-top mode and the smart-rule flag as the signals arrive,
    // before the other values are stored.
    c->Stick = m_playing->isChecked() ? 2 : (!m_never->isChecked() && m_always->isChecked()) ? 1 : 0;
    // Both signals go out on every OK, whether or not the value changed, so a receiver must cope
    // with hearing the same value again.
    emit onStickSel(uint(c->Stick));
    c->SmartRule = m_smartRule->isChecked() ? 1 : 0;
    emit EnableShowSmart(m_smartRule->isChecked());
    // currentData is the code given to addItem, not the position in the list: AVI in the backup
    // list stores 2 although its index is 1.
    c->CapPicFormat = m_formatSnap->currentData().toInt();
    c->CapPicFolder = m_folderSnap->text();
    c->CutRecordFormat = m_formatCut->currentData().toInt();
    c->CutRecordFolder = m_folderCut->text();
    c->BackupFormat = m_formatBackup->currentData().toInt();
    c->BackupFolder = m_folderBackup->text();
    c->ExitKeepPlaylistFiles = m_savePlayList->isChecked() ? 1 : 0;
}

void Setting::showEvent(QShowEvent* event)
{
    // Drops edits left over from the close button, which only hides the dialog. A format changed
    // before closing that way shows its stored value again on the next opening.
    FillFromConfig();
    PlayerDialog::showEvent(event);
}

void Setting::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    PlayerDialog::changeEvent(event);
}

bool Setting::eventFilter(QObject* watched, QEvent* event)
{
    // The button box puts its own OK and Cancel texts back on a language change, after the
    // dialog's: let it, then set ours again.
    if (watched == m_buttonBox && event->type() == QEvent::LanguageChange) {
        // Calling event() directly delivers the event without passing through this filter again,
        // so there is no recursion. The cast is needed because event() is public in QObject but
        // protected in the button box. Returning true afterwards keeps Qt from delivering the
        // event a second time, which would bring the box's own texts back.
        static_cast<QObject*>(m_buttonBox)->event(event);
        m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
        m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
        return true;
    }
    return PlayerDialog::eventFilter(watched, event);
}

void Setting::on_btnClose_clicked()
{
    hide();
}

void Setting::on_buttonBox_clicked(QAbstractButton* button)
{
    // The choice goes by the button's standard role, not by its text, so it holds in any language.
    switch (m_buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok:
        StoreToConfig();
        hide();
        break;
    case QDialogButtonBox::Cancel:
        // Undoes the edits at once, so the hidden controls agree with the configuration again.
        FillFromConfig();
        hide();
        break;
    default:
        break;
    }
}

void Setting::PickFolder(QLineEdit* line)
{
    // Shown and stored with the platform's separators, without a trailing one.
    QString folder = QDir::toNativeSeparators(FolderChooser()(this));
    if (folder.isEmpty())
        return; // cancelled: the line keeps its text
    // The size check keeps a lone separator: "/home/user/" becomes "/home/user", while "/" stays
    // as it is. The loop also takes off repeated separators at the end.
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    line->setText(folder);
}

// The chosen path stays in the line until OK stores it; Cancel replaces it with the configured
// one.
void Setting::on_btnBrowseSnap_clicked()
{
    PickFolder(m_folderSnap);
}

void Setting::on_btnBrowseCut_clicked()
{
    PickFolder(m_folderCut);
}

void Setting::on_btnBrowseBackup_clicked()
{
    PickFolder(m_folderBackup);
}
