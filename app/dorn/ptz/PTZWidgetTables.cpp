// The PTZ panel's presets, tours, line scan and patterns: list builders and row actions.
#include "ptz/PTZWidget.h"

#include "ptz/AddPresetDlg.h"
#include "ptz/IPTZManager.h"
#include "ptz/IVMSDataPTZ.h"
#include "ptz/IotPresetRecord.h"
#include "ptz/PTZCruiseInfoDataModel.h"
#include "ptz/PTZDataModel.h"
#include "ptz/PTZDelegate.h"
#include "ptz/PTZLineEdit.h"

#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Fills the panel's preset, tour, line scan and pattern tables and carries out the actions of
// their rows. The builders turn a configuration record, or the IoT camera's slots, into a list of
// rows numbered from 1, where free numbers appear as unconfigured rows. A row action starts in
// OnsigActionTriggered, checks the row and the channel's run state, and passes the device call to
// RunDeviceWork, whose answer comes back on the UI thread. Configuration changes are made on a
// copy of the held record, marked with the changed index and, once the device accepts them,
// followed by a fresh read. Runs are recorded through ShowRunStarted and ShowRunStopped, so state,
// delegate and model change together.
void Toast(const char* title, const char* text, int kind)
{
    INFRA::NotifierManager::instance()->notify(QCoreApplication::translate("PTZWidget", title),
                                               QCoreApplication::translate("PTZWidget", text), kind,
                                               QStringLiteral("#"));
}

// Gives the default name of a preset without one: the translated word followed by the number, so
// preset 3 ends in "3".
QString PresetKey(int number)
{
    return QCoreApplication::translate("PTZWidget", "K0820_PTZPreSet") + QString::number(number);
}

bool Confirmed(QWidget* parent, const char* title, const char* text)
{
    // Only Ok goes on: closing the box by Escape or its title bar is no consent to delete.
    const int answer = INFRA::MessageBox::Warning(parent, QCoreApplication::translate("PTZWidget", title),
                                                  QCoreApplication::translate("PTZWidget", text),
                                                  QMessageBox::Ok | QMessageBox::Cancel);
    return answer == QMessageBox::Ok;
}

// One IoT preset request over the device's CGI; -1 when the CGI cannot be opened.
int IotPresetCall(const QByteArray& url, int (*call)(KEL_CGI, const unsigned char*), IotPresetRecord rec)
{
    KEL_CGI cgi = nullptr;
    // The empty address is tested first, so no handle is created for it and there is none to
    // delete on this return.
    if (url.isEmpty() || KelCGIConfigCreate(&cgi, url.constData()) != 0)
        return -1;
    const int rc = call(cgi, rec.bytes);
    KelCGIConfigDelete(cgi);
    return rc;
}

} // namespace

IVMSDataPTZ* PTZWidget::Row(PTZDataModel* model, int row) const
{
    // Null comes back both for a missing row and for a row of another type. The caller gets no
    // reference of its own; code that needs the row after a device call must retain it, as
    // OnPresetRowSet does.
    return dynamic_cast<IVMSDataPTZ*>(model->GetRowData(row));
}

QByteArray PTZWidget::CgiUrlWithLogin() const
{
    QByteArray url, user, password;
    {
        // Address, user and password are copied under one lock, so they belong to the same device
        // even if another thread replaces them. The URL is put together after the lock is left,
        // which keeps the locked section short.
        m_lock.Enter();
        url = m_cgiUrl;
        user = m_user;
        password = m_password;
        m_lock.Leave();
    }
    // Callers take the empty result as a sign that the bound device has no CGI address.
    if (url.isEmpty())
        return QByteArray();
    CKelUrl u(url.constData());
    u.SetUser(user.constData(), password.constData());
    return QByteArray(u.GetURLFull().GetBuffer());
}

QString PTZWidget::SpecialPresetName(unsigned number) const
{
    if (!m_presetRecord)
        return QString();
    // This overload reads the panel's held record, so it belongs to the UI thread. BuildPresetList
    // runs on a worker and passes the version of its own record to the static overload instead.
    return SpecialPresetName(number, m_presetRecord->get_preset_cfg()->get_spPreset_version());
}

QString PTZWidget::SpecialPresetName(unsigned number, int version)
{
    // The tables hold keys, not translated text, so the translation happens at each call and
    // follows the language in force then.
    static const QMap<unsigned, const char*> v1{{83, "K6694_ClearAllPresets"}, {92, "K6606_RestoreFactoryReset"},
                                                 {100, "K6894_OpenInfrared"},    {101, "K6895_CloseInfrared"},
                                                 {102, "K6896_AutoCtrlInfrared"}, {103, "K6897_OpenAllInfrared"},
                                                 {180, "K6898_CallHomeLocation"}, {181, "K6899_SetHomeLocation"},
                                                 {182, "K6900_ClearHotmLocation"}, {183, "K6901_OpenFrameScan"},
                                                 {184, "K6902_CloseFrameScan"}};
    static const QMap<unsigned, const char*> other{
        {33, "K6903_BackToZero"},     {34, "K6904_StopTheScan"},         {35, "K6905_FrameScan"},
        {36, "K6906_PanoramicScanning"}, {37, "K6907_RandomScanning"},   {38, "K6908_VerticalScanning"},
        {39, "K6909_HorizontalScanning"}, {40, "K6910_ScanTheArea"},     {41, "K6911_AutomaticFlip"},
        {42, "K6912_AKeyCruise"},     {43, "K6913_AKeyToWatch"},         {44, "K6694_ClearAllPresets"},
        {45, "K6606_RestoreFactoryReset"}};
    // The same function has different numbers in the two tables: factory reset is 92 for version 1
    // and 45 for the others. Number 92 with version 2 is therefore not found and gives an empty
    // name, which BuildPresetList replaces.
    const auto& table = version == 1 ? v1 : other;
    const char* key = table.value(number, nullptr);
    return key ? QCoreApplication::translate("PTZWidget", key) : QString();
}

// --- Presets ---------------------------------------------------------------------------------

IVMSList* PTZWidget::BuildIotPresetList()
{
    IotPresetList buffer;
    const QByteArray url = CgiUrlWithLogin();
    KEL_CGI cgi = nullptr;
    const bool opened = !url.isEmpty() && KelCGIConfigCreate(&cgi, url.constData()) == 0;
    if (opened)
        KelCGIConfigGetIOTPresetList(cgi, buffer.bytes);
    IVMSList* list = IVMSList::CreateObject();
    // One row per slot is added even when the CGI could not be opened, so the table keeps its
    // fixed length.
    for (int i = 0; i < IotPresetList::Slots; ++i) {
        const IotPresetRecord rec = buffer.At(i);
        IVMSDataPTZ* row = nullptr;
        // An occupied slot takes the number stored in its record, whatever its position. A slot
        // with number 0 is free and takes its position plus one, so the free slot at i = 4 becomes
        // row number 5.
        if (rec.Number() != 0) {
            const QString name = rec.NameText();
            row = IVMSDataPTZ::Make(int(rec.Number()), name.isEmpty() ? PresetKey(int(rec.Number())) : name, true);
        } else {
            row = IVMSDataPTZ::Make(i + 1, QString(), false);
        }
        list->Add(row);
        // The list keeps its own reference to the row; this gives back the one from Make. The
        // finished list goes to the caller with a reference that the caller has to release.
        row->Release();
    }
    if (opened)
        KelCGIConfigDelete(cgi);
    return list;
}

IVMSList* PTZWidget::BuildPresetList()
{
    // Just the value 1 counts as ONVIF here; any other flag value builds the list the ordinary
    // way.
    return BuildPresetList(m_onvif == 1);
}

IVMSList* PTZWidget::BuildPresetList(bool onvif)
{
    if (m_iot)
        return BuildIotPresetList();
    std::shared_ptr<CKelPtzAdvCfg> record = m_manager->ReadPresets();
    // Null tells the caller that the read failed, which differs from a list whose rows are all
    // unconfigured.
    if (!record)
        return nullptr;
    CKelPtzPresetPointCfg* part = record->get_preset_cfg();
    IVMSList* list = IVMSList::CreateObject();
    // Walks the preset numbers, not the stored entries, so the table shows free numbers too. With
    // a maximum of 3 and one common preset 2 named "Gate", the rows are 1 empty, 2 "Gate" and 3
    // empty.
    for (int n = 1; n <= part->get_totalPreset_max_num(); ++n) {
        const int i = n - 1;
        bool found = false;
        for (int j = 0; j < part->get_coPreset_num(); ++j) {
            if (onvif) {
                // For ONVIF a common preset is taken just when the point at position n - 1 exists
                // and has a name; number 3 depends on position 2.
                CKelPtzPresetPoint* slot = part->GetPresetPointByIndex(i);
                if (!slot || !slot->GetPresetName())
                    continue;
            }
            CKelPtzPresetPoint* p = part->get_info_from_common_preset(j);
            if (p->get_preset_id() != n)
                continue;
            const QString name = QString::fromUtf8(p->get_preset_name());
            IVMSDataPTZ* row = IVMSDataPTZ::Make(n, name.isEmpty() ? PresetKey(n) : name, true);
            list->Add(row);
            row->Release();
            found = true;
            break;
        }
        for (int j = 0; j < part->get_spPreset_num(); ++j) {
            CKelPtzPresetPoint* p = part->get_info_from_special_preset(j);
            if (p->get_preset_id() != n)
                continue;
            // The name is looked for in three steps: the translated name for this version, then
            // the device's own text, then the bare number.
            QString name = SpecialPresetName(unsigned(n), part->get_spPreset_version());
            if (name.isEmpty())
                name = QString::fromUtf8(p->get_preset_name());
            if (name.isEmpty())
                name = QString::number(n);
            IVMSDataPTZ* row = IVMSDataPTZ::Make(n, name, true);
            row->SetSpecial(true);
            list->Add(row);
            row->Release();
            found = true;
            break;
        }
        if (!found) {
            IVMSDataPTZ* row = IVMSDataPTZ::Make(n, QString(), false);
            list->Add(row);
            row->Release();
        }
    }
    return list;
}

void PTZWidget::OnPresetRowGoto(int row)
{
    IVMSDataPTZ* data = Row(m_presetModel, row);
    // The action has to come from the selected row, which OnPresetRowSelected sets; a click on
    // another row's action is ignored.
    if (!data || row != m_presetDelegate->GetCurrentRow())
        return;
    const int number = data->GetNumber();
    if (m_iot) {
        IotPresetRecord rec;
        rec.SetNumber(uint32_t(number));
        const QByteArray url = CgiUrlWithLogin();
        if (url.isEmpty())
            return;
        // The record and the address are captured by value, so the worker needs nothing from the
        // panel. The empty handler means that neither success nor failure shows a toast here.
        RunDeviceWork([url, rec] { return IotPresetCall(url, KelCGIConfigIOTPresetGoto, rec); }, [](int) {});
        return;
    }
    if (!CheckNotRunning() || !m_presetRecord)
        return;
    // A special preset of type 1 or 2 changes the camera's configuration: it is read again.
    bool reread = false;
    CKelPtzPresetPointCfg* part = m_presetRecord->get_preset_cfg();
    for (int j = 0; j < part->get_spPreset_num() && !reread; ++j) {
        CKelPtzPresetPoint* p = part->get_info_from_special_preset(j);
        reread = p->get_preset_id() == number && (p->get_preset_type() == 1 || p->get_preset_type() == 2);
    }
    // The manager pointer is copied so that the worker's lambda does not capture the panel. The
    // same pattern is used by the other device calls below.
    IPTZManager* manager = m_manager;
    RunDeviceWork(
        [manager, number] { return manager->SendPTZCommand(10, 0, number, 0, false, "PelcoD", nullptr, false) ? 0 : 1; },
        [this, reread](int rc) {
            // The two checks are independent: a special preset that asks for a new read gets it
            // even when the command was refused.
            if (rc != 0)
                CommandFailed();
            if (reread)
                ReRead();
        });
}

void PTZWidget::OnPresetRowSet(int row)
{
    IVMSDataPTZ* data = Row(m_presetModel, row);
    // A row already marked as configured is left alone, so this action cannot overwrite an
    // existing preset.
    if (!data || data->GetConfigured() || row != m_presetDelegate->GetCurrentRow())
        return;
    // The name typed by the operator is in the row because OnPresetAdd stored it there. Without
    // one the generated name is used, and that name also goes through the duplicate check below.
    const QString name = data->GetNameText().isEmpty() ? PresetKey(data->GetNumber()) : data->GetNameText();
    // The row's record stays with the call: a failure unmarks it even when the table changed.
    auto held = KelRefPtr<IVMSDataPTZ>::Retain(data);
    if (m_iot) {
        IotPresetRecord rec;
        const bool fits = rec.SetBase64Name(name.toUtf8());
        const QByteArray url = CgiUrlWithLogin();
        // A name whose encoded form does not fit the record is refused; nothing is sent.
        if (!fits || url.isEmpty()) {
            Toast("K2356_Fail", "K6404_OperationFail", 1);
            data->SetConfigured(false);
            return;
        }
        RunDeviceWork([url, rec] { return IotPresetCall(url, KelCGIConfigAddPreset, rec); },
                      [this, held](int rc) {
                          if (rc != 0) {
                              Toast("K2356_Fail", "K6404_OperationFail", 1);
                              held->SetConfigured(false);
                              return;
                          }
                          Toast("K2354_Success", "K4774_PresetAddSuccess", 0);
                          // Lets go of the connection before selecting the channel again, in the
                          // same order as ReRead, so the table is filled from the camera's present
                          // slots.
                          m_manager->ReleaseConnection(false);
                          OnChnSelect();
                      });
        return;
    }
    if (!m_presetRecord)
        return;
    // RunDeviceWork carries a plain int, so the three outcomes travel as numbers. They need
    // separate values because a taken name has its own toast.
    enum { Written, NameTaken, Refused };
    std::shared_ptr<CKelPtzAdvCfg> record = m_presetRecord;
    IPTZManager* manager = m_manager;
    const int number = data->GetNumber();
    RunDeviceWork(
        [manager, record, number, name] {
            // The names are compared with a fresh read, since presets may have changed on the
            // device after the held record was read. If this read fails, the comparison is skipped
            // and the write is still tried.
            std::shared_ptr<CKelPtzAdvCfg> fresh = manager->ReadPresets();
            if (fresh) {
                CKelPtzPresetPointCfg* part = fresh->get_preset_cfg();
                for (int j = 0; j < part->get_coPreset_num(); ++j)
                    if (QString::fromUtf8(part->get_info_from_common_preset(j)->get_preset_name()) == name)
                        return int(NameTaken);
            }
            // The write goes from a copy: the held record stays as the device last told it.
            CKelPtzAdvCfg write = *record;
            CKelPtzPresetPoint point;
            point.set_channel_index(0);
            // The id is stored in one byte, so the number has to lie within 0 to 255.
            point.set_preset_id(uint8_t(number));
            // Speed and dwell start at 5, the same value BuildTourPointList falls back to when
            // neither record gives one.
            point.get_speed_param()->set_cur_value(5);
            point.get_dwellTime_param()->set_cur_value(5);
            point.set_preset_name(name.toUtf8().constData());
            write.get_preset_cfg()->add_coPreset_info(point);
            // The index marks the entry this write is about. The new point was appended, so with
            // four common presets before it the index is 4.
            write.get_preset_cfg()->set_last_changed_coPreset_index(write.get_preset_cfg()->get_coPreset_num() - 1);
            return int(manager->SetPreset(&write) ? Written : Refused);
        },
        [this, held](int rc) {
            if (rc == NameTaken) {
                Toast("K2356_Fail", "K4776_PresetExist", 1);
            } else if (rc == Written) {
                Toast("K2354_Success", "K4774_PresetAddSuccess", 0);
                ReRead();
            } else {
                Toast("K2356_Fail", "K6404_OperationFail", 1);
                held->SetConfigured(false);
            }
        });
}

void PTZWidget::OnPresetRowDelete(int row)
{
    IVMSDataPTZ* data = Row(m_presetModel, row);
    if (!data || row != m_presetDelegate->GetCurrentRow())
        return;
    if (m_iot) {
        IotPresetRecord rec;
        rec.SetNumber(uint32_t(data->GetNumber()));
        const QByteArray url = CgiUrlWithLogin();
        // The address is not tested beforehand: IotPresetCall answers -1 for an empty one, and the
        // operator gets the failure toast.
        RunDeviceWork([url, rec] { return IotPresetCall(url, KelCGIConfigDeletePreset, rec); }, [this](int rc) {
            if (rc != 0) {
                Toast("K4602_LbTitle", "K6456_FailedToDelete", 1);
                return;
            }
            Toast("K4602_LbTitle", "K4775_PresetDeleteSuccess", 0);
            m_manager->ReleaseConnection(false);
            OnChnSelect();
        });
        return;
    }
    if (!m_presetRecord)
        return;
    // The copy is shared with the worker's lambda and so lives until the call is done, while the
    // held record keeps the preset in case the device refuses.
    auto write = std::make_shared<CKelPtzAdvCfg>(*m_presetRecord);
    // The manager is told the entry's position, not the preset number: with common presets 2 and
    // 7, deleting 7 marks index 1. A number that is not among the common presets gives a negative
    // index, and nothing is sent.
    const int index = write->get_preset_cfg()->get_coPreset_index_by_id(data->GetNumber());
    if (index < 0)
        return;
    write->get_preset_cfg()->set_last_changed_coPreset_index(index);
    IPTZManager* manager = m_manager;
    RunDeviceWork([manager, write] { return manager->DeletePreset(write.get()) ? 0 : 1; }, [this](int rc) {
        if (rc == 0) {
            Toast("K4602_LbTitle", "K4775_PresetDeleteSuccess", 0);
            ReRead();
        } else {
            Toast("K4602_LbTitle", "K6456_FailedToDelete", 1);
        }
    });
}

void PTZWidget::OnPresetRowSelected(const QModelIndex& index)
{
    // This selection is what the row actions compare their row with, so it has to be set before an
    // action on the row can take effect. The repaint lets the delegate draw the change.
    m_presetDelegate->SetCurrentRow(index.row());
    m_tablePreset->viewport()->update();
}

void PTZWidget::OnPresetDoubleClicked(const QModelIndex& index)
{
    // Column 1 is the one whose cells can be edited, and just for rows that hold no preset yet.
    if (index.column() != 1)
        return;
    IVMSDataPTZ* data = Row(m_presetModel, index.row());
    if (!data)
        return;
    if (data->GetConfigured()) {
        m_nameEditor->SetEditable(false);
        return;
    }
    m_nameEditor->SetEditable(true);
    // The connection is made on each double click; UniqueConnection keeps it single, otherwise one
    // edit would call OnPresetAdd several times.
    connect(m_nameEditor, &PTZLineEdit::TextChanged, this, &PTZWidget::OnPresetAdd, Qt::UniqueConnection);
    m_tablePreset->edit(index);
}

// Keeps the typed name in the row and sends nothing. The name reaches the device later, when
// OnPresetRowSet runs for that row.
void PTZWidget::OnPresetAdd(int row, const QString& strText)
{
    IVMSDataPTZ* data = Row(m_presetModel, row);
    if (data && !data->GetConfigured())
        data->SetName(strText);
}

// Discards what the panel holds and starts a new read. The records are dropped before the channel
// is selected again, so until new ones arrive the actions that need a record return early instead
// of working on old data.
void PTZWidget::ReRead()
{
    m_manager->ReleaseConnection(false);
    m_presetRecord.reset();
    m_tourRecord.reset();
    OnChnSelect();
}

void PTZWidget::CommandFailed()
{
    Toast("K2356_Fail", "K6404_OperationFail", 1);
}

// Turns the manager's yes or no into the result code, 0 for accepted. The run state must be
// changed inside sent and not after this call, because the call returns before the device has
// answered.
void PTZWidget::SendTableCommand(unsigned code, int p1, int p2, int p3, std::function<void()> sent)
{
    IPTZManager* manager = m_manager;
    RunDeviceWork(
        [manager, code, p1, p2, p3] {
            return manager->SendPTZCommand(code, p1, p2, p3, false, "PelcoD", nullptr, false) ? 0 : 1;
        },
        [this, sent](int rc) {
            // On a refusal sent is not called, so the channel's state and the table's running row
            // stay as they were.
            if (rc != 0) {
                CommandFailed();
                return;
            }
            if (sent)
                sent();
        });
}

void PTZWidget::RunDeviceWork(std::function<int()> work, std::function<void(int)> apply)
{
    // A QPointer becomes null when its overlay is destroyed, so this removes the finished ones and
    // keeps the list from growing with each call.
    m_deviceWork.removeAll(QPointer<INFRA::BusyLoading>());
    // The number is taken before the work starts. A call begun in binding 4 whose answer arrives
    // in binding 5 is dropped, so it cannot change the table of another window.
    const int binding = m_binding;
    QPointer<PTZWidget> self(this);
    INFRA::BusyLoading* busy = INFRA::BusyLoading::run(this, std::move(work));
    m_deviceWork.append(busy);
    connect(busy, &INFRA::BusyLoading::returned, this, [self, binding, apply](int rc) {
        // A result of an earlier binding (another window, device or a reload) is dropped.
        if (!self || self->m_binding != binding)
            return;
        apply(rc);
    });
}

// The action is the button number within the row, as OnsigActionTriggered counts it: 0 for a
// started tour, line scan or pattern, 2 for a left limit or a pattern recording. Call it on the UI
// thread after the device has accepted the command.
void PTZWidget::ShowRunStarted(PTZDataModel* model, PTZDelegate* delegate, QTableView* table, int kind, int state,
                               int row, int action)
{
    SetChannelState(kind, state, row);
    delegate->SetRunning(row, action);
    model->SetRunningRow(row);
    table->viewport()->update();
}

// Undoes ShowRunStarted in the same three places. Row and action -1 match no row, so nothing is
// drawn as running afterwards.
void PTZWidget::ShowRunStopped(PTZDataModel* model, PTZDelegate* delegate, QTableView* table)
{
    SetChannelState(0, 0, -1);
    delegate->SetRunning(-1, -1);
    model->SetRunningRow(-1);
    table->viewport()->update();
}

// The state alone tells the table, since 1 belongs to tours, 2 and 3 to the line scan, and 4 and 5
// to patterns. Row 0 of the tours is therefore not mistaken for row 0 of another table.
bool PTZWidget::RunsRow(int state, int row) const
{
    return GetChannelState() == state && GetRunningIndex() == row;
}

// --- Tours -----------------------------------------------------------------------------------

IVMSList* PTZWidget::BuildTourList()
{
    // For IoT cameras there is no tour list; the caller gets null, as it does after a failed read.
    if (m_iot)
        return nullptr;
    std::shared_ptr<CKelPtzAdvCfg> record = m_manager->ReadTours();
    if (!record)
        return nullptr;
    CKelPtzTourInfo* info = record->get_tour_cfg()->get_tour_info();
    IVMSList* list = IVMSList::CreateObject();
    // One row for each tour number the device allows. With a maximum of 4 and tours 2 and 3
    // stored, four rows appear and just those two are marked as configured. A tour index stored
    // twice still gives one row.
    for (int n = 1; n <= record->get_ptz_abbi()->Get_MaxTourNum(); ++n) {
        bool configured = false;
        for (int k = 0; k < info->get_tour_total_num(); ++k)
            configured = configured || info->get_tour_item_info(k)->get_tour_index() == n;
        IVMSDataPTZ* row = IVMSDataPTZ::Make(n, tr("K0821_PTZCruise") + QString::number(n), configured);
        list->Add(row);
        row->Release();
    }
    return list;
}

IVMSList* PTZWidget::BuildTourPointList(int tourNumber, bool show)
{
    // Uses the panel's own record and name map, so it has to be called on the UI thread. A worker
    // passes its own record and names to the longer overload.
    return BuildTourPointList(tourNumber, show, m_tourRecord.get(), m_presetNames);
}

// Builds the rows of one tour's points, or returns null without a record or when the tour is not
// stored. With show set it also changes the table's model, which ties that use to the UI thread.
// The caller has to release the returned list.
IVMSList* PTZWidget::BuildTourPointList(int tourNumber, bool show, CKelPtzAdvCfg* record, const QMap<int, QString>& names)
{
    if (!record)
        return nullptr;
    // Cleared before the tour is looked up, so a tour that is not stored shows an empty table and
    // not the points of the one opened before.
    if (show)
        m_tourPointModel->Clear(true);
    CKelPtzTourCfg* tours = record->get_tour_cfg();
    CKelPtzTourPresetInfo* item = nullptr;
    // A negative number means that no tour is open. It has to be kept out of the loop because -1 &
    // 0xFF is 255 and could match a tour stored under that index.
    for (int k = 0; k < tours->get_tour_info()->get_tour_total_num() && tourNumber >= 0; ++k) {
        if (tours->get_tour_info()->get_tour_item_info(k)->get_tour_index() == (tourNumber & 0xFF)) {
            item = tours->get_tour_info()->get_tour_item_info(k);
            break;
        }
    }
    if (!item)
        return nullptr;
    const bool isNew = tours->get_tour_abbi()->get_is_new_ptz();
    IVMSList* list = IVMSList::CreateObject();
    for (int j = 0; j < item->get_preset_count(); ++j) {
        CKelPtzPresetPoint* point = item->get_preset_info(j);
        const int id = point->get_preset_id();
        // Newer cameras keep speed and dwell with the tour point itself. For the others the values
        // come from the common preset with the same id, and ref is null when that preset does not
        // exist.
        CKelPtzPresetPoint* ref = isNew ? point : record->get_preset_cfg()->get_coPreset_info_by_id(id);
        // Takes the first value that is not 0, from a, then b, then the constant 5. A preset speed
        // of 0 and a point speed of 7 give 7; if both are 0 the result is 5.
        auto pick = [&](const CKelPtzParam* a, const CKelPtzParam* b) {
            if (a && a->get_cur_value() != 0)
                return a->get_cur_value();
            if (b->get_cur_value() != 0)
                return b->get_cur_value();
            return 5;
        };
        const int speed = pick(ref ? ref->get_speed_param() : nullptr, point->get_speed_param());
        const int dwell = pick(ref ? ref->get_dwellTime_param() : nullptr, point->get_dwellTime_param());
        auto* row = IVMSDataPTZCruiseInfo::CreateObject();
        row->SetPresetNumber(id);
        row->SetTourNumber(item->get_tour_index());
        // A preset missing from the name map still gets a readable label, built from its number.
        row->SetLabel(names.contains(id) ? names.value(id) : PresetKey(id));
        row->SetStayTime(dwell);
        row->SetSpeed(speed);
        list->Add(row);
        row->Release();
    }
    if (show)
        m_tourPointModel->SetupModelData(list);
    return list;
}

void PTZWidget::StartTour(int row)
{
    IVMSDataPTZ* data = Row(m_tourModel, row);
    // CheckNotRunning stands last because it shows a toast: a click on a row that is not selected
    // stays silent.
    if (!data || row != m_tourDelegate->GetCurrentRow() || !CheckNotRunning())
        return;
    // Start and stop share code 13 and differ in the last parameter, 76 here and 96 in StopTour.
    // The number is read now and just the row index is captured, so the handler does not depend on
    // the row's record.
    SendTableCommand(13, data->GetNumber(), 0, 76,
                     [this, row] { ShowRunStarted(m_tourModel, m_tourDelegate, m_tableCruise, 1, 1, row, 0); });
}

void PTZWidget::StopTour(int row)
{
    IVMSDataPTZ* data = Row(m_tourModel, row);
    // The stop is sent just for the tour this channel is recorded as running, so it cannot end
    // another row's run.
    if (!data || row != m_tourDelegate->GetCurrentRow() || !RunsRow(1, row))
        return;
    SendTableCommand(13, data->GetNumber(), 0, 96,
                     [this] { ShowRunStopped(m_tourModel, m_tourDelegate, m_tableCruise); });
}

void PTZWidget::OpenTour(int row)
{
    IVMSDataPTZ* data = Row(m_tourModel, row);
    if (!data || row != m_tourDelegate->GetCurrentRow())
        return;
    if (RunsRow(1, row)) {
        // Called for its toast alone: the tour is known to run here, so the result is not needed.
        CheckNotRunning();
        return;
    }
    m_tableCruise->hide();
    ShowTourPoints(true);
    label->setText(tr("K0821_PTZCruise") + QString::number(data->GetNumber()));
    // Workers may read the number of the open tour, hence the atomic member. AddTourPoint uses it
    // to decide which tour receives the new point.
    m_openTour = data->GetNumber();
    // The model has been filled inside the call, so the returned reference can be given back at
    // once. Null is normal for a tour without an entry; the page stays open and empty, and a first
    // point can be added there.
    if (IVMSList* list = BuildTourPointList(data->GetNumber(), true))
        list->Release();
}

void PTZWidget::ShowTourPoints(bool show)
{
    widget->setVisible(show);
    widget_3->setVisible(show);
    m_tableCruiseInfo->setVisible(show);
}

void PTZWidget::OnBtnReturn(bool)
{
    ShowTourPoints(false);
    m_tableCruise->show();
    tabWidget->setCurrentIndex(1);
    // With -1 no tour counts as open, and BuildTourPointList finds none for that number.
    m_openTour = -1;
}

void PTZWidget::DeleteTour(int row)
{
    IVMSDataPTZ* data = Row(m_tourModel, row);
    if (!data || row != m_tourDelegate->GetCurrentRow())
        return;
    if (!Confirmed(this, "K4602_LbTitle", "K6880_DeleteCurise"))
        return;
    // value() returns a default state with kind 0 and index -1 for an unknown channel and does not
    // insert an entry. A tour that this channel is running is not deleted.
    const ChannelRunState s = m_runStates.value(m_currentChannelKey);
    if (s.kind == 1 && s.state == 1 && s.index == row) {
        Toast("K2356_Fail", "K6879_CruiseRunning", 1);
        return;
    }
    if (!m_tourRecord)
        return;
    CKelPtzAdvCfg write = *m_tourRecord;
    // The write is marked with the tour's position in the record, not its number. A tour that has
    // no entry gives a negative position, and nothing is sent.
    const int position = write.get_tour_cfg()->find_tourPresetIndex_by_id(data->GetNumber());
    if (position < 0)
        return;
    write.get_tour_cfg()->set_last_changed_tour_index(position);
    WriteTours(std::make_shared<CKelPtzAdvCfg>(write), &IPTZManager::DeleteTour);
}

// The member pointer chooses the manager's operation, so saving a tour, deleting it and deleting a
// point share one path. The record must already carry its changed indexes. It is held by the
// lambda and lives until the worker has finished.
void PTZWidget::WriteTours(std::shared_ptr<CKelPtzAdvCfg> write, bool (IPTZManager::*call)(CKelPtzAdvCfg*))
{
    IPTZManager* manager = m_manager;
    RunDeviceWork([manager, write, call] { return (manager->*call)(write.get()) ? 0 : 1; }, [this](int rc) {
        if (rc == 0) {
            Toast("K4712_Success", "K6403_OperationSuccess", 0);
            // The held record still shows the state before the write, so it is read again instead
            // of being patched here.
            ReRead();
        } else {
            Toast("K2356_Fail", "K6404_OperationFail", 1);
        }
    });
}

void PTZWidget::OnCruiseAdd(bool)
{
    AddTourPoint();
}

void PTZWidget::AddTourPoint()
{
    if (!m_tourRecord)
        return;
    const CKelPtzAbbi* abbi = m_tourRecord->get_ptz_abbi();
    // Counts the rows shown for the open tour: with a limit of 32 and 32 rows the dialog does not
    // open.
    if (m_tourPointModel->GetRowCount() >= abbi->Get_MaxPresetNumPerTour()) {
        Toast("K2356_Fail", "K6881_UpperLimit", 1);
        return;
    }
    if (m_presetNames.isEmpty()) {
        Toast("K2356_Fail", "K6882_NoPreset", 1);
        return;
    }
    AddPresetDlg dlg(this);
    // The dialog knows names alone and returns a position in this list, which is turned back into
    // a preset id further down.
    dlg.SetPresetList(m_presetNames.values());
    dlg.SetSpeedRange(abbi->Get_MinPresetSpeed(), abbi->Get_MaxPresetSpeed(), abbi->Get_SpeedChangeable() != 0);
    dlg.SetStayTimeRange(abbi->Get_MinDwellTime(), abbi->Get_MaxDwellTime());
    dlg.SetSpeed(abbi->Get_DefaultTourSpeedValue());
    dlg.SetStayTime(abbi->Get_MinDwellTime());
    // 1 is the accepted result of a dialog; cancelling or closing it writes nothing.
    if (dlg.exec(INFRA::ShowWaitClose) != 1)
        return;
    const int choice = dlg.GetPresetIndex();
    const int dwell = dlg.GetStayTime(), speed = dlg.GetSpeed();
    // No preset chosen, or a value outside the camera's limits: nothing is written (the camera
    // would take preset 255 or a zero dwell as given).
    if (choice < 0 || choice >= m_presetNames.size() || dwell < abbi->Get_MinDwellTime() ||
        dwell > abbi->Get_MaxDwellTime() || speed < abbi->Get_MinPresetSpeed() || speed > abbi->Get_MaxPresetSpeed()) {
        Toast("K2356_Fail", "K6404_OperationFail", 1);
        return;
    }
    // QMap gives keys() and values() in the same ascending key order, so the position chosen among
    // the names fits the ids. With presets 2 "Gate" and 7 "Yard", choice 1 gives id 7.
    const int presetId = m_presetNames.keys().at(choice);
    CKelPtzAdvCfg write = *m_tourRecord;
    CKelPtzTourCfg* tours = write.get_tour_cfg();
    int position = tours->find_tourPresetIndex_by_id(m_openTour);
    // The open tour has no entry in the record yet, so its first point creates one. It is
    // appended, and its position is the new count minus one: the third tour gets position 2.
    if (position < 0) {
        CKelPtzTourPresetInfo item;
        item.set_tour_index(uint8_t(m_openTour.load()));
        tours->add_tour_item_info(item);
        position = tours->get_tour_info()->get_tour_total_num() - 1;
    }
    tours->set_last_changed_tour_index(position);
    CKelPtzPresetPoint point;
    point.SetSpeed(speed);
    point.SetDWellTime(dwell);
    point.set_preset_id(uint8_t(presetId));
    // Fetched again by position, so the point goes into the entry held by the record and not into
    // the local item added above.
    CKelPtzTourPresetInfo* item = tours->get_tour_info()->get_tour_item_info(position);
    item->add_preset_info(point);
    // Two marks describe the change: the tour's position set above and here the index of the point
    // just appended, 5 when the tour had five points before.
    item->set_last_changed_tourPreset_index(item->get_preset_count() - 1);
    WriteTours(std::make_shared<CKelPtzAdvCfg>(write), &IPTZManager::SaveTour);
}

void PTZWidget::OnCruiseDel(bool)
{
    const QModelIndex current = m_tableCruiseInfo->currentIndex();
    if (!current.isValid()) {
        Toast("K2356_Fail", "K6883_SelectPreset", 1);
        return;
    }
    // The table's current row is used directly as the index of the point, which fits because
    // BuildTourPointList adds the rows in the record's order.
    DeleteTourPoint(current.row());
}

void PTZWidget::DeleteTourPoint(int row)
{
    auto* data = dynamic_cast<IVMSDataPTZCruiseInfo*>(m_tourPointModel->GetRowData(row));
    if (!m_tourRecord || !data)
        return;
    CKelPtzAdvCfg write = *m_tourRecord;
    CKelPtzTourCfg* tours = write.get_tour_cfg();
    const int position = tours->find_tourPresetIndex_by_id(data->GetTourNumber());
    CKelPtzTourPresetInfo* item = tours->find_tourPresetInfo_by_id(data->GetTourNumber());
    // The table and the held record may differ, so the row is checked against the number of points
    // in the record before it is used as an index.
    if (!item || position < 0 || row >= item->get_preset_count())
        return;
    // The marks go into the local copy, so a cancelled confirmation below leaves the held record
    // unchanged.
    tours->set_last_changed_tour_index(position);
    item->set_last_changed_tourPreset_index(row);
    if (!Confirmed(this, "K4602_LbTitle", "K6884_DeletePreset"))
        return;
    WriteTours(std::make_shared<CKelPtzAdvCfg>(write), &IPTZManager::DeleteTourPoint);
}

void PTZWidget::OnCruiseSelect(const QModelIndex& index)
{
    // Starting, stopping, opening and deleting a tour compare their row with this one, so a tour
    // has to be selected first.
    m_tourDelegate->SetCurrentRow(index.row());
    m_tableCruise->viewport()->update();
}

// --- Line scan and patterns ------------------------------------------------------------------

void PTZWidget::BuildLineScanList()
{
    // The single row is built once, after the presets have arrived, and not for ONVIF. Because a
    // filled table is left alone, calling this again does not replace the row or its running mark.
    if (m_presetModel->GetRowCount() < 1 || m_onvif == 1 || m_lineScanModel->GetRowCount() > 0)
        return;
    IVMSList* list = IVMSList::CreateObject();
    IVMSDataPTZ* row = IVMSDataPTZ::Make(1, tr("K0823_PTZLineScan"), true);
    list->Add(row);
    row->Release();
    InstallList(m_lineScanModel, m_lineScanDelegate, list);
    // Gives back the builder's own reference after the list has been installed.
    list->Release();
}

void PTZWidget::BuildPatternList()
{
    // Without a tour record the number of patterns is unknown, so the table keeps what it shows.
    if (!m_tourRecord)
        return;
    IVMSList* list = IVMSList::CreateObject();
    // The device's limit decides the number of rows; a limit of 0 installs an empty list. Each row
    // counts as configured, since the code does not ask whether a pattern has been recorded.
    for (int n = 1; n <= m_tourRecord->get_ptz_abbi()->Get_MaxSelfStudyNum(); ++n) {
        IVMSDataPTZ* row = IVMSDataPTZ::Make(n, tr("K0824_PTZPattern") + QString::number(n), true);
        list->Add(row);
        row->Release();
    }
    InstallList(m_patrolModel, m_patrolDelegate, list);
    list->Release();
}

// Opens the two-step setting of the scan limits. State 3 stays recorded until the right limit is
// accepted, and meanwhile CheckNotRunning refuses other runs on the channel.
void PTZWidget::SetLineScanLeft(int row)
{
    if (!Row(m_lineScanModel, row) || !CheckNotRunning())
        return;
    SendTableCommand(41, 1, 0, 0,
                     [this, row] { ShowRunStarted(m_lineScanModel, m_lineScanDelegate, m_listAutoScan, 2, 3, row, 2); });
}

void PTZWidget::SetLineScanRight(int row)
{
    // The right limit is taken just after the left one was set on the same row, which is state 3.
    // Accepting it ends the setting and returns the channel to idle.
    if (!Row(m_lineScanModel, row) || !RunsRow(3, row))
        return;
    SendTableCommand(42, 1, 0, 0, [this] { ShowRunStopped(m_lineScanModel, m_lineScanDelegate, m_listAutoScan); });
}

void PTZWidget::StartLineScan(int row)
{
    // A limit setting that is still open counts as running, so the scan cannot start between the
    // left and the right limit.
    if (!Row(m_lineScanModel, row) || !CheckNotRunning())
        return;
    SendTableCommand(43, 1, 0, 0,
                     [this, row] { ShowRunStarted(m_lineScanModel, m_lineScanDelegate, m_listAutoScan, 2, 2, row, 0); });
}

void PTZWidget::StopLineScan(int row)
{
    // State 2 is the moving scan. An open limit setting has state 3 and is not ended from here.
    if (!Row(m_lineScanModel, row) || !RunsRow(2, row))
        return;
    SendTableCommand(44, 1, 0, 0, [this] { ShowRunStopped(m_lineScanModel, m_lineScanDelegate, m_listAutoScan); });
}

// Starts recording a pattern under state 5 and marks action 2 of the row as running. Playing uses
// state 4, so each stop method can tell which of the two it may end.
void PTZWidget::StartPatrolRecord(int row)
{
    IVMSDataPTZ* data = Row(m_patrolModel, row);
    if (!data || row != m_patrolDelegate->GetCurrentRow() || !CheckNotRunning())
        return;
    SendTableCommand(45, data->GetNumber(), 0, 0, [this, row] { ShowRunStarted(m_patrolModel, m_patrolDelegate, m_tablePatrol, 3, 5, row, 2); });
}

void PTZWidget::StopPatrolRecord(int row)
{
    IVMSDataPTZ* data = Row(m_patrolModel, row);
    // Needs state 5 on this row: a pattern being played is not touched by the command that ends a
    // recording.
    if (!data || row != m_patrolDelegate->GetCurrentRow() || !RunsRow(5, row))
        return;
    SendTableCommand(46, data->GetNumber(), 0, 0, [this] { ShowRunStopped(m_patrolModel, m_patrolDelegate, m_tablePatrol); });
}

void PTZWidget::StartPatrol(int row)
{
    IVMSDataPTZ* data = Row(m_patrolModel, row);
    if (!data || row != m_patrolDelegate->GetCurrentRow() || !CheckNotRunning())
        return;
    // The pattern's own number is sent, while the run state keeps the row index; for the first row
    // these are 1 and 0.
    SendTableCommand(47, data->GetNumber(), 0, 0, [this, row] { ShowRunStarted(m_patrolModel, m_patrolDelegate, m_tablePatrol, 3, 4, row, 0); });
}

void PTZWidget::StopPatrol(int row)
{
    IVMSDataPTZ* data = Row(m_patrolModel, row);
    // Just state 4 on this row passes, so ending the playback leaves a recording in progress
    // alone.
    if (!data || row != m_patrolDelegate->GetCurrentRow() || !RunsRow(4, row))
        return;
    SendTableCommand(48, data->GetNumber(), 0, 0, [this] { ShowRunStopped(m_patrolModel, m_patrolDelegate, m_tablePatrol); });
}

void PTZWidget::OnPatrolSelect(const QModelIndex& index)
{
    m_patrolDelegate->SetCurrentRow(index.row());
    m_tablePatrol->viewport()->update();
}

// Passes a click on a row's action to its method. The number has a meaning per table: action 2
// deletes a preset, opens a tour, records a pattern or sets the left scan limit. Other numbers and
// other tables are ignored. The row is passed on unchecked, so each method called here has to
// validate it.
void PTZWidget::OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action)
{
    const int row = index.row();
    if (table == m_tablePreset) {
        if (action == 0)
            OnPresetRowGoto(row);
        else if (action == 1)
            OnPresetRowSet(row);
        else if (action == 2)
            OnPresetRowDelete(row);
    } else if (table == m_tableCruise) {
        if (action == 0)
            StartTour(row);
        else if (action == 1)
            StopTour(row);
        else if (action == 2)
            OpenTour(row);
        else if (action == 3)
            DeleteTour(row);
    } else if (table == m_tablePatrol) {
        if (action == 0)
            StartPatrol(row);
        else if (action == 1)
            StopPatrol(row);
        else if (action == 2)
            StartPatrolRecord(row);
        else if (action == 3)
            StopPatrolRecord(row);
    } else if (table == m_listAutoScan) {
        if (action == 0)
            StartLineScan(row);
        else if (action == 1)
            StopLineScan(row);
        else if (action == 2)
            SetLineScanLeft(row);
        else if (action == 3)
            SetLineScanRight(row);
    }
}
