/*
 * Runs a settings page that shows the stored alarm sound list as an editable table and writes it
 * back. FillForm copies the stored list into the model, the row buttons and cell edits change only
 * the model, and Save builds a new list from it. Rows below m_builtInCount are the built-in types
 * and are recognised by position alone, so user rows must stay behind them. The buttons carry
 * their row number as a property and have to be made again whenever rows move.
 */
#include "AlarmConfig.h"

#include "AlarmModel.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include <SightInfra/AutoPushButton.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSDelegate.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSound>
#include <QTableView>

namespace {

// Widths of the first five columns; the sixth, with the delete button, takes what is left because
// the last section stretches.
constexpr int ColumnWidths[5] = {75, 220, 300, 150, 100};
constexpr int DeleteColumnWidth = 40;
constexpr int MinFileColumnWidth = 120;
constexpr int MinNameColumnWidth = 120;

// Returns a reference to a static object created at the first call, so that SetFileChooser can
// assign through it; an empty function means the normal file dialog.
AlarmConfig::ChooseFn& Chooser()
{
    static AlarmConfig::ChooseFn fn;
    return fn;
}

AlarmConfig::PlayFn& Player()
{
    static AlarmConfig::PlayFn fn;
    return fn;
}

QStandardItem* Item(const QString& text, bool editable)
{
    auto* item = new QStandardItem(text);
    item->setEditable(editable);
    return item;
}

} // namespace

// The model must be on the view with its six columns before widths are applied, since a view
// without columns has nothing to size. The defaults live in a separate AlarmOption, so counting
// the built-in types does not touch the stored list.
AlarmConfig::AlarmConfig(int pageId, SysConfig* owner)
    : SysConfigPage(pageId, owner), m_defaults(std::make_unique<Dorn::AlarmOption>())
{
    m_option = &DornConfiguration::GetDornConfig()->GetAlarmOption();
    Ui_SysConfig* ui = Ui();
    QTableView* view = ui->tvAlarmOption;
    m_model = new AlarmModel();
    view->setModel(m_model);
    m_model->setColumnCount(6);
    m_model->setHorizontalHeaderLabels({QObject::tr("K2210_HvNo"), QObject::tr("K2211_HvType"),
                                        QObject::tr("K2212_HvAudioFile"), QObject::tr("K6934_PathSelect"),
                                        QObject::tr("K0474_Operation"), QString()});
    view->setItemDelegate(new VMSDelegate(view, this, true));
    ApplyLook();
    ApplyColumnWidths();
    // The viewport's own resizes: it has its new width by then, the view's come before it does.
    view->viewport()->installEventFilter(this);
    connect(ui->addAudio, &QPushButton::clicked, this, &AlarmConfig::OnAddAudioClicked);
    connect(m_model, &QStandardItemModel::itemChanged, this, &AlarmConfig::OnItemChanged);
    m_defaults->reset(false);
    m_builtInCount = m_defaults->GetAlarmList().size();
}

AlarmConfig::~AlarmConfig()
{
    // The window's view outlives its controllers by a moment; it must not keep the model.
    QTableView* view = Ui()->tvAlarmOption;
    // Unset only if it is still this page's model, so that a model someone else put on the view
    // stays. The delete is needed because a view does not own its model and this one has no
    // parent.
    if (view && view->model() == m_model)
        view->setModel(nullptr);
    delete m_model;
}

Ui_SysConfig* AlarmConfig::Ui() const
{
    return GetOwner()->Form();
}

// The constructor puts the address of the configuration's AlarmOption into m_option, which is what
// makes this cast valid.
Dorn::AlarmOption* AlarmConfig::Stored() const
{
    return static_cast<Dorn::AlarmOption*>(m_option);
}

QString AlarmConfig::TranslateAlarmType(const QString& name)
{
    // Built once (thread-safe static initialisation), so a later language switch keeps them.
    static const QHash<QString, QString> translated = [] {
        static const char* const keys[] = {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",
                                           "K2223_AIAlarm",          "K2225_DeviceErr",       "K2226_AccessControl",
                                           "K2227_OtherAlarm",       "K2228_UserDefineType"};
        QHash<QString, QString> map;
        for (const char* key : keys)
            map.insert(QLatin1String(key), QCoreApplication::translate("AlarmConfig", key));
        return map;
    }();
    return translated.value(name, name);
}

void AlarmConfig::SetFileChooser(ChooseFn fn)
{
    Chooser() = std::move(fn);
}

void AlarmConfig::SetSoundPlayer(PlayFn fn)
{
    Player() = std::move(fn);
}

// Runs again after rows were added, deleted or saved; the settings do not depend on the content,
// so repeating them is harmless. Interactive mode matters for ApplyColumnWidths, because sections
// in a stretch or fit-to-contents mode would not keep the widths set there.
void AlarmConfig::ApplyLook()
{
    QTableView* view = Ui()->tvAlarmOption;
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->verticalHeader()->setDefaultSectionSize(35);
    view->setFocusPolicy(Qt::NoFocus);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

// The fixed widths add up to 885 with the delete column. A viewport of 1000 leaves 115 spare, so
// the files get 415. One of 700 is 185 short: the files give 180 and stop at 120, and the names
// give the last 5 and end at 215. Below 605 both are at their minimum and nothing shrinks further.
void AlarmConfig::ApplyColumnWidths()
{
    QTableView* view = Ui()->tvAlarmOption;
    for (int c = 0; c < 5; ++c)
        view->setColumnWidth(c, ColumnWidths[c]);
    // Room beyond the columns goes to the sound files (paths are long), keeping the delete
    // column wide enough for its button. A narrower table (a host with its own navigation, a
    // small screen) takes the room from the sound files first, then from the names: the
    // horizontal scroll bar is off, so the row buttons must stay inside.
    int used = DeleteColumnWidth;
    for (int w : ColumnWidths)
        used += w;
    int spare = view->viewport()->width() - used;
    int fileWidth = ColumnWidths[2];
    int nameWidth = ColumnWidths[1];
    if (spare > 0) {
        fileWidth += spare;
    } else if (spare < 0) {
        const int fromFiles = qMin(-spare, fileWidth - MinFileColumnWidth);
        fileWidth -= fromFiles;
        spare += fromFiles;
        if (spare < 0)
            nameWidth = qMax(MinNameColumnWidth, nameWidth + spare);
    }
    view->setColumnWidth(1, nameWidth);
    view->setColumnWidth(2, fileWidth);
    view->horizontalHeader()->setStretchLastSection(true);
}

bool AlarmConfig::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == Ui()->tvAlarmOption->viewport())
        ApplyColumnWidths();
    return SysConfigPage::eventFilter(watched, event);
}

// Puts the path, play and delete buttons into columns 3 to 5 of a row that must already be in the
// model, as setIndexWidget needs a valid index. The view owns the buttons and deletes an earlier
// one when a new one takes its cell, so calling this again for a row is fine.
void AlarmConfig::MakeButtons(int row)
{
    QTableView* view = Ui()->tvAlarmOption;
    for (int c = 3; c <= 5; ++c) {
        auto* button = new QPushButton();
        button->setObjectName(c == 3 ? QStringLiteral("btnAlarmPath") : c == 4 ? QStringLiteral("btnAlarmPlay")
                                                                               : QStringLiteral("btnAlarmDelete"));
        static const char* const pictures[] = {":res/default/image/settings/sound_path.png",
                                               ":res/default/image/settings/sound_play.png",
                                               ":res/default/image/settings/sound_delete.png"};
        QIcon icon(QLatin1String(pictures[c - 3]));
        // A faded picture for the built-in rows' delete button, plainly fainter than the others.
        const QPixmap normal = icon.pixmap(16, 16);
        QPixmap faded(normal.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, normal);
        // Painting has to end before the icon copies the pixmap, because a pixmap must not be
        // copied while a painter is active on it.
        painter.end();
        icon.addPixmap(faded, QIcon::Disabled);
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setFlat(true);
        // ClickTvButton serves every button and learns from these two properties which cell was
        // clicked.
        button->setProperty("row", row);
        button->setProperty("col", c);
        if (c == 5) {
            button->setFixedSize(29, 32);
            button->setEnabled(row >= m_builtInCount);
        }
        connect(button, &QPushButton::clicked, this, &AlarmConfig::ClickTvButton);
        view->setIndexWidget(m_model->index(row, c), button);
    }
}

void AlarmConfig::ShowPage()
{
    FillForm(static_cast<const void*>(nullptr));
    ApplyColumnWidths();
}

// A non-null record must point to a Dorn::AlarmOption. The table is rebuilt from the list, so
// edits not yet saved are lost.
void AlarmConfig::FillForm(const void* record)
{
    const Dorn::AlarmOption& r = record ? *static_cast<const Dorn::AlarmOption*>(record) : *Stored();
    const QList<Dorn::CustomizeAlarm> list = r.GetAlarmList();
    m_model->setRowCount(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const bool builtIn = i < m_builtInCount;
        // The number shown is the position in the list, counted from 1, and Save reads it back as
        // the entry's type.
        m_model->setItem(i, 0, Item(QString::number(i + 1), false));
        // Built-in names are stored as keys and translated only for display, so their cells are
        // read-only; user names are shown as stored and can be edited.
        m_model->setItem(i, 1, Item(builtIn ? TranslateAlarmType(list[i].name) : list[i].name, !builtIn));
        m_model->setItem(i, 2, Item(list[i].file, false));
        MakeButtons(i);
    }
}

void AlarmConfig::ReadForm(void*) {}

// Returns an empty string when the dialog is cancelled, which both callers take as "change
// nothing".
QString AlarmConfig::ChooseFile() const
{
    const QString caption = QObject::tr("K2214_SelectAudioFile");
    const QString filter = QStringLiteral("%1 %2").arg(QObject::tr("K3544_Audio"), QStringLiteral("(*.wav)"));
    const QString file = Chooser() ? Chooser()(GetOwner(), caption, filter)
                                   : QFileDialog::getOpenFileName(GetOwner(), caption, QDir::currentPath(), filter);
    return QDir::toNativeSeparators(file);
}

// Works only as a slot of a row button: called directly, sender() is null and nothing happens. The
// range check ignores a button whose row no longer exists.
void AlarmConfig::ClickTvButton()
{
    QObject* button = sender();
    if (!button)
        return;
    const int r = button->property("row").toInt();
    const int c = button->property("col").toInt();
    if (r < 0 || r >= m_model->rowCount())
        return;
    if (c == 3) {
        const QString file = ChooseFile();
        if (!file.isEmpty())
            m_model->setItem(r, 2, Item(file, true));
    } else if (c == 4) {
        // The saved sound of the type while there is one, not a file chosen since.
        const int type = m_model->item(r, 0)->text().toInt();
        // When the store has no sound for this number, the file in the table is played instead, so
        // that a type just added can be tried before saving.
        QString file = Stored()->GetAlarmSound(type);
        if (file.isEmpty() && m_model->item(r, 2))
            file = m_model->item(r, 2)->text();
        if (!file.isEmpty()) {
            if (Player())
                Player()(file);
            else
                QSound::play(file);
        }
    } else {
        if (r < m_builtInCount)
            return; // the built-in types stay (their button is disabled anyway)
        m_model->removeRow(r);
        // Rows behind the deleted one have moved up, while their numbers and button properties
        // still name the old place. With rows 8 to 10 of the user's own, deleting 9 makes row 10
        // the new row 9, whose number must go from 11 to 10.
        for (int row = m_builtInCount; row < m_model->rowCount(); ++row) {
            m_model->setItem(row, 0, Item(QString::number(row + 1), false));
            MakeButtons(row);
        }
    }
    ApplyLook();
    ApplyColumnWidths();
}

// Asks for the file first, so cancelling adds no row. The default name counts user types only:
// with eight built-in types and no others, the new row has number 9 and the suffix 1.
void AlarmConfig::OnAddAudioClicked()
{
    const QString file = ChooseFile();
    if (file.isEmpty())
        return;
    const int row = m_model->rowCount();
    const int number = row + 1;
    m_model->appendRow({Item(QString::number(number), false),
                        Item(QObject::tr("K2228_UserDefineType") + QString::number(number - m_builtInCount), true),
                        Item(file, false)});
    MakeButtons(row);
    ApplyLook();
    ApplyColumnWidths();
}

// Edits need no action here; they stay in the model until Save reads them.
void AlarmConfig::OnItemChanged(QStandardItem*) {}

// Turns any failure of the store into -1, which keeps it apart from the -2 that Save returns for a
// bad name.
int AlarmConfig::SaveRecord()
{
    return Stored()->save() == 0 ? 0 : -1;
}

int AlarmConfig::Save()
{
    Ui()->tvAlarmOption->reset();
    // All user names are checked before anything is written, so a refused name leaves the stored
    // list unchanged.
    for (int row = m_builtInCount; row < m_model->rowCount(); ++row) {
        const QString name = m_model->item(row, 1) ? m_model->item(row, 1)->text().trimmed() : QString();
        if (name.contains(QLatin1Char('|')) || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
            INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K0103_SpecChars"), 1,
                                                       QStringLiteral("#"));
            return -2;
        }
    }
    const QList<Dorn::CustomizeAlarm> defaults = m_defaults->GetAlarmList();
    QList<Dorn::CustomizeAlarm> list;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        Dorn::CustomizeAlarm entry;
        entry.type = m_model->item(row, 0) ? m_model->item(row, 0)->text().toInt() : row + 1;
        // Takes the key from the defaults, not the cell, which shows a translation. Stored
        // translated text would no longer be found by TranslateAlarmType and would stay in one
        // language.
        if (row < m_builtInCount)
            entry.name = defaults.value(row).name;
        else if (m_model->item(row, 1))
            entry.name = m_model->item(row, 1)->text().trimmed();
        if (m_model->item(row, 2))
            entry.file = m_model->item(row, 2)->text().trimmed();
        list.append(entry);
    }
    // The new list has to be complete by now, because saving makes the pages refill from the store
    // and so replaces the rows it was read from.
    Stored()->SetAlarmList(list);
    // The store tells its listeners (notice 2): the event linkage editors rebuild their sound
    // lists and every settings window refills its pages, which gives this table its row buttons
    // back.
    const int result = SaveRecord();
    Propagate();
    Commit();
    ApplyLook();
    ApplyColumnWidths();
    return result;
}

// Takes effect at once, without a Save: the user's own types leave the stored list, and the table
// is then filled from it.
void AlarmConfig::Restore()
{
    // Saving the defaults tells the store's listeners, as a save does.
    Stored()->reset(true);
    FillForm(static_cast<const void*>(nullptr));
    ApplyColumnWidths();
}

void AlarmConfig::CheckLeave(bool warn)
{
    if (!warn)
        return;
    // Compares the number of rows only: nine in the table against eight stored gives the warning.
    if (m_model->rowCount() != Stored()->GetAlarmList().size())
        WarnUnsaved("K2200_AlarmSound");
}
