// The main window's play list: the list restored and filled from files, folders, URLs and
// recorder disks, rows played in views, stick mode, the list's menu, players' notices and
// hand-overs, and rows removed.
#include "MainWindow.h"
#include "MainWindowSupport.h"

#include "DialogTip.h"
#include "IconHelper.h"
#include "KelFile.h"
#include "PlayListWidget.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

using PlayerSupport::Config;
using PlayerSupport::Controler;
using PlayerSupport::DateTimeOf;
using PlayerSupport::ListName;

// Registers the play list with the controller and makes it current before any entry is copied in,
// because later additions go through CurrentList and the same name. The colours are applied last
// and do not depend on the entries.
void MainWindow::RestorePlayList()
{
    CPlayerConfig* c = Config();
    const QByteArray name = ListName();
    Controler()->AddPlayList(name.constData(), 100);
    Controler()->SetCurrentList(name.constData());
    Controler()->SetFilePlayMode(1, 0);
    // Saved files come back only when the exit option is on and something was saved; otherwise the
    // player starts with an empty list.
    if (c->ExitKeepPlaylistFiles != 0 && c->playFileList.Count() > 0) {
        std::list<CKelFile*> added;
        Controler()->CopyEntries(name.constData(), &c->playFileList, &added);
        AddRows(added);
    }
    // SetColors takes six colours, so a shorter configured list is ignored as a whole and the
    // widget keeps the colours it has.
    const QList<QColor>& k = c->playListColours;
    if (k.size() >= 6)
        m_playfileList->SetColors(k[0], k[1], k[2], k[3], k[4], k[5]);
}

// Each row carries the address of its CKelFile as a 64-bit handle. That handle is the one link
// from a row back to its entry, so an entry must not be deleted while its row still exists. A
// local file shows its path; other kinds show their name, or their source when the name is empty.
void MainWindow::AddRows(const std::list<CKelFile*>& added)
{
    for (CKelFile* e : added)
        m_playfileList->AddPlayFile(quint64(reinterpret_cast<quintptr>(e)),
                                    e->kind == CKelFile::LocalFile ? e->path.ToQString()
                                        : e->name.IsEmpty()        ? e->source.ToQString()
                                                                   : e->name.ToQString(),
                                    DateTimeOf(e->startTime), DateTimeOf(e->endTime), e->length);
}

// Compares addresses, not paths or names, so two entries for similar files stay distinct. The scan
// is linear and gives -1 when no row holds the entry.
int MainWindow::RowOf(const CKelFile* entry) const
{
    for (int r = 0; r < m_playfileList->count(); ++r)
        if (m_playfileList->GetFileHandle(r) == quint64(reinterpret_cast<quintptr>(entry)))
            return r;
    return -1;
}

// Takes the view's mark off the row of the entry the controller currently holds for it, then marks
// the new row. A null entry therefore just clears. Call it with null before the controller's item
// for the view changes, or the old row can no longer be found.
void MainWindow::MarkPlaying(int view, CKelFile* entry)
{
    if (CKelFile* old = Controler()->GetPlayFileEntry(view))
        m_playfileList->SetViewPlaying(RowOf(old), view, false);
    if (entry)
        m_playfileList->SetViewPlaying(RowOf(entry), view, true);
    m_playfileList->viewport()->update();
}

void MainWindow::OpenCommandLineFile(const char* argument)
{
    if (!argument)
        return;
    QString text;
    if (CPlayerConfig::FromLocal8Bit(argument, text) != 0 || text.isEmpty())
        return;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(QStringLiteral("file:///") + text);
    OpenLocalFile(url.toLocalFile());
}

void MainWindow::OpenLocalFile(const QString& path)
{
    OpenLocalFiles({path}, true);
}

// Symbolic links are skipped. The extension is not tested here: the full paths all go to
// OpenLocalFiles, which drops the kinds it does not accept.
void MainWindow::AddFolder(const QString& folder)
{
    QStringList paths;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& f : files)
        paths << f.absoluteFilePath();
    OpenLocalFiles(paths, false);
}

// Works in stages: filter by extension, build a descriptor for each path, let the record reader
// complete them, remove what cannot be played, then hand the rest to PlayAddFile. A rejected file
// does not hold back the others.
void MainWindow::OpenLocalFiles(const QStringList& paths, bool startAtOnce)
{
    CKelFileDescList list(true);
    for (const QString& path : paths) {
        // Only the last suffix counts, in lower case: CLIP.DAV passes, while a.dav.txt yields txt
        // and is skipped silently.
        const QString ext = QFileInfo(path).suffix().toLower();
        if (ext != QLatin1String("mp4") && ext != QLatin1String("dav") && ext != QLatin1String("avi")
            && ext != QLatin1String("kelfs"))
            continue;
        const QByteArray address = CKelFile::LocalFileAddress(QFileInfo(path).absoluteFilePath(), ext);
        // The limit is on the bytes of the finished address, not on the characters of the path:
        // 255 still passes, 256 is refused.
        if (address.size() > 255) {
            // The engine's address would have to be cut, and would then name another file.
            DialogTip tip(tr("warning"), tr("path_too_long"), this, false, true);
            tip.SetFilePaths(path, QString());
            tip.exec();
            continue;
        }
        auto* desc = new CKelFileDesc;
        desc->SetUri(CKelString(address));
        list.Add(desc);
    }
    if (list.IsEmpty())
        return;
    // Fills in the descriptors in place; IsPlayable below depends on the length and picture size
    // read here.
    KelRecordGetFileDesc(&list);
    // A file the engine cannot read (empty, cut short, not a recording) is named to the operator
    // and never listed: the list would keep it, and bring it back at every start.
    std::vector<CKelFileDesc*> unplayable;
    // Candidates are collected first and removed in a second loop, so that removal does not shift
    // the indexes this loop is counting through.
    for (int i = 0; i < list.GetCount(); ++i)
        if (!IsPlayable(*list.GetAt(i)))
            unplayable.push_back(list.GetAt(i));
    for (CKelFileDesc* d : unplayable) {
        DialogTip tip(tr("warning"), tr("play_fail"), this, false, true);
        // The name shown is parsed from the descriptor's own URI, so the message has to come
        // before the descriptor is removed.
        tip.SetFilePaths(KelLocalTarget::Parse(d->GetUri().GetBuffer()).filename.ToQString(), QString());
        tip.exec();
        list.Remove(d);
    }
    if (list.IsEmpty())
        return;
    // Passes the wish to play on to PlayAddFile through a member. It is set after the empty-list
    // returns, so a batch with nothing playable leaves the flag as it was.
    m_startAtOnce = startAtOnce;
    PlayAddFile(&list);
}

bool MainWindow::IsPlayable(const CKelFileDesc& desc)
{
    // Read by the record reader: a file it could not open has no length, one without a picture
    // stream no picture size.
    return desc.GetLength() > 0 && desc.GetWidth() > 0 && desc.GetHeight() > 0;
}

// Returns -4 without a list or a current play list, the controller's code when adding fails, -9
// when no entry results, 0 when files were added but not started, and otherwise the result of
// PlayRow.
int MainWindow::PlayAddFile(CKelFileDescList* list)
{
    CKelPlayFileList* current = Controler()->CurrentList();
    if (!list || !current)
        return -4;
    // A descriptor already listed leaves the list when it is added: its entry is the one to play.
    const CKelString firstUri = list->GetHead() ? list->GetHead()->GetUri() : CKelString("");
    std::list<CKelFile*> added;
    const int rc = Controler()->AddEntries(ListName().constData(), list, &added);
    if (rc != 0)
        return rc;
    // The rows must exist before the end of this method, where RowOf looks up the entry to play.
    AddRows(added);
    // Views that play the file list go on to the new files too.
    for (int v = 0; v < CPlayControler::ViewCount && !added.empty(); ++v)
        if (Controler()->GetState(v) & 0x10)
            Controler()->AddFilesToView(v, added);
    // Searching by the URI saved above covers a file that was listed before: dropping it again
    // leaves added empty, yet its existing entry is found and played. The first new entry is the
    // fallback.
    CKelFile* first = current->Find(firstUri.GetBuffer());
    if (!first)
        first = added.empty() ? nullptr : added.front();
    // Only a drop or the command line plays at once.
    const bool play = m_startAtOnce;
    // The request is cleared once it has been read, so the next addition does not start playing
    // because of this one.
    m_startAtOnce = false;
    if (!first || !play)
        return first ? 0 : -9;
    const int row = RowOf(first);
    return PlayRow(row, Controler()->GetCurrentView());
}

// Opens the row's entry in the view, live streams through OpenStream and other kinds through
// OpenFiles, both reporting to OnPlayerNotice with this window as context. Gives -4 for a row
// without an entry, -1 for an unclassified one, otherwise the result of the open call.
int MainWindow::PlayRow(int row, int view)
{
    auto* entry = reinterpret_cast<CKelFile*>(quintptr(m_playfileList->GetFileHandle(row)));
    if (!entry)
        return -4;
    // Done before opening, while the controller still knows the view's previous entry and its row
    // can be found.
    MarkPlaying(view, nullptr);
    if (entry->kind == CKelFile::Unclassified)
        return -1;
    const int rc = entry->kind == CKelFile::LiveStream ? Controler()->OpenStream(view, entry, this, &MainWindow::OnPlayerNotice)
                                                       : Controler()->OpenFiles(view, entry, this, &MainWindow::OnPlayerNotice);
    if (rc == 0)
        Controler()->ShowSmart(view, Config()->SmartRule != 0);
    // Qt::UniqueConnection matters because this runs at every start in the same grid; without it
    // the slot would be called once for each earlier start.
    if (rc == 0) {
        // The fisheye button follows the picture of the view while it plays.
        if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view & 15, false))
            connect(grid, &INFRA::VideoGrid::fisheyeChanged, this, &MainWindow::onFisheyeChanged, Qt::UniqueConnection);
        MarkPlaying(view, entry);
        // A cut start marked in the previous file means nothing in the new one.
        m_cutMarked[size_t(view & 15)] = false;
        // One bit per view: view 5 sets 0x20. This must precede SetStickMode, whose mode 2 tests
        // these bits to decide whether the window goes on top.
        m_viewsInUse |= 1u << (view & 15);
        SetStickMode(Config()->Stick);
        // Every view's player follows the list mode.
        Controler()->SetFilePlayMode(1, Controler()->ListMode());
        // The controls show the current view, so a start in another view leaves them alone.
        if (view == Controler()->GetCurrentView())
            UpdateControls(view, entry->kind);
    }
    return rc;
}

// Applies the mode to the button and the window and stores it in the configuration object. It is
// also called after each successful start with the stored mode, so it has to be harmless to
// repeat.
void MainWindow::SetStickMode(int mode)
{
    if (mode < 0 || mode > 2)
        mode = 0;
    static const char* const property[] = {"nerver", "always", "play"};
    static const char* const tips[] = {"stick_never", "stick_always", "stick_playing"};
    m_btnStick->setProperty("Stick", QLatin1String(property[mode]));
    m_btnStick->setToolTip(tr(tips[mode]));
    // Grey never on top, blue always, green while a view plays.
    static const QColor colours[] = {Player::IconHelper::GlyphColour(), Player::IconHelper::MarkedColour(), QColor(0x5f, 0xcf, 0x80)};
    m_btnStick->setIcon(QIcon(Player::IconHelper::Instance()->Picture(QChar(0xF08D), 16, colours[mode])));
    // Qt does not re-evaluate style sheet rules when a dynamic property changes; unpolishing and
    // polishing makes the new Stick value take effect.
    m_btnStick->style()->unpolish(m_btnStick);
    m_btnStick->style()->polish(m_btnStick);
    const bool top = mode == 1 || (mode == 2 && m_viewsInUse != 0);
    Config()->Stick = mode;
    // Changing a window flag hides the window in Qt, so visibility is read first and the window
    // shown again. Comparing with the present flag avoids that flicker when nothing changes.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != top) {
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, top);
        if (shown)
            show();
    }
}

void MainWindow::ConfirmClearList()
{
    // Clearing asks first; the rows go only when the list was cleared.
    DialogTip tip(tr("tip"), tr("ensure_clear_list"), this, false, false);
    if (tip.exec() != 1)
        return;
    // Views playing from the list are closed before the list is cleared, as they are using its
    // entries.
    for (int v = 0; v < CPlayControler::ViewCount; ++v)
        if (Controler()->GetState(v) & 0x10)
            Controler()->CloseView(v);
    if (Controler()->ClearList(ListName().constData()) == 0)
        m_playfileList->clear();
    m_cutMarked.fill(false);
    UpdateControls(0, 0);
}

void MainWindow::on_m_playfileList_customContextMenuRequested(const QPoint& pos)
{
    // The selection is kept in a member because popup returns at once and the chosen action
    // arrives later in on_menuListRight_Triggered.
    m_selectedItems = m_playfileList->selectedItems();
    if (m_selectedItems.isEmpty())
        return;
    bool local = false;
    if (m_selectedItems.size() == 1) {
        auto* e = reinterpret_cast<CKelFile*>(quintptr(m_playfileList->GetFileHandle(m_playfileList->row(m_selectedItems[0]))));
        local = e && (e->flags & 8);
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuListRight"));
    // The menu is created anew for each request and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::triggered, this, &MainWindow::on_menuListRight_Triggered);
    menu->addAction(tr("delete"));
    menu->addAction(tr("clear"));
    menu->addAction(tr("open_src"))->setEnabled(local);
    menu->popup(m_playfileList->mapToGlobal(pos));
}

// Actions are recognised by their translated text, so the keys compared here must match those used
// when the menu was built.
void MainWindow::on_menuListRight_Triggered(QAction* action)
{
    if (m_selectedItems.isEmpty())
        return;
    const int scroll = m_playfileList->verticalScrollBar()->value();
    const QString t = action->text();
    if (t == tr("clear")) {
        ConfirmClearList();
    } else if (t == tr("open_src")) {
        if (m_selectedItems.size() == 1)
            if (auto* e = reinterpret_cast<CKelFile*>(quintptr(m_playfileList->GetFileHandle(m_playfileList->row(m_selectedItems[0])))))
                CPlayerConfig::ShowInExplorer(e->path.ToQString());
    } else if (t == tr("delete")) {
        // Deleting runs in a fixed order: entries leave the controller's list and their rows go,
        // then the views let go of them, and the objects are destroyed last because the view loop
        // still reads them.
        std::list<CKelFile*> removed;
        quint64 masks = 0;
        for (QListWidgetItem* item : qAsConst(m_selectedItems)) {
            // Looked up afresh for each item, since every row taken out moves the ones below it.
            const int row = m_playfileList->row(item);
            auto* e = reinterpret_cast<CKelFile*>(quintptr(m_playfileList->GetFileHandle(row)));
            if (!e)
                break;
            // An entry the controller will not remove keeps its row and its object; the remaining
            // selection is still handled.
            if (Controler()->RemoveEntry(ListName().constData(), e) != 0)
                continue;
            // Gathers the views marked on the removed rows, read before the item is destroyed.
            // Rows marked for views 0 and 2 give 5, and the loop below then detaches those two
            // views.
            masks |= m_playfileList->GetViewMask(item);
            removed.push_back(e);
            delete m_playfileList->takeItem(row);
        }
        for (int v = 0; v < CPlayControler::ViewCount; ++v) {
            if (Controler()->GetState(v) & 0x10)
                Controler()->RemoveFilesFromView(v, removed);
            if (masks & (quint64(1) << v)) {
                CKelString source;
                Controler()->GetViewSource(v, source);
                // A marked view is stopped only when its source is that of a removed live stream;
                // a view playing files merely loses the removed ones.
                const bool live = std::any_of(removed.begin(), removed.end(), [&](CKelFile* e) {
                    return e->kind == CKelFile::LiveStream && e->source.IsEqual(source.GetBuffer());
                });
                if (live)
                    StopView(v);
                // The controller must drop its pointer to the entry before the entry is deleted
                // below.
                Controler()->SetViewItem(v, nullptr);
                Controler()->SetViewSource(v, CKelString(""));
            }
        }
        for (CKelFile* e : removed)
            delete e;
    }
    // The stored pointers may refer to rows that were just destroyed, so they must not survive
    // this call.
    m_selectedItems.clear();
    m_playfileList->verticalScrollBar()->setValue(scroll);
}

// Code 2116 carries the descriptor of the file a player has moved on to and leads to
// OnHandoffFile; code 4101 carries a login result, and an error stops the view. Other codes are
// ignored.
int MainWindow::OnPlayerNotice(void* context, unsigned code, void* sender, void* packet, void* message)
{
    // An engine thread: only copies of the notice go on, queued to the UI thread, which finds
    // the view whose player sent it (views change their players only there).
    auto* window = static_cast<MainWindow*>(context);
    // Released before any return, so a packet is given back whatever the notice turns out to be.
    if (auto* p = static_cast<CPacket*>(packet))
        p->Release();
    if (!window || !sender)
        return 0;
    const auto* msg = static_cast<const CKelMsg*>(message);
    if (code == 2116) {
        const auto* desc = msg ? static_cast<const CKelFileDesc*>(msg->GetParam0()) : nullptr;
        const QByteArray uri = desc ? desc->GetUri().ToByteArray() : QByteArray();
        if (!uri.isEmpty())
            QMetaObject::invokeMethod(window, [window, sender, uri] { window->OnHandoffFile(sender, uri); }, Qt::QueuedConnection);
    } else if (code == 4101) {
        // A notice without a message counts as an error, not as a successful login.
        const int error = msg ? msg->GetError() : -1;
        // The sender is only compared with the views' present players, never dereferenced, because
        // that player may be gone by the time the queued call runs.
        QMetaObject::invokeMethod(window, [window, sender, error] {
            if (error == 0)
                return;
            for (int v = 0; v < CPlayControler::ViewCount; ++v)
                if (Controler()->GetPlayer(v) == sender) {
                    qCDebug(lcPlayer, "view %d: the stream's login failed (%d)", v, error);
                    window->StopView(v);
                }
        }, Qt::QueuedConnection);
    }
    return 0;
}

void MainWindow::OnHandoffFile(void* sender, const QByteArray& uri)
{
    int view = -1;
    for (int v = 0; v < CPlayControler::ViewCount && view < 0; ++v)
        if (Controler()->GetPlayer(v) == sender)
            view = v;
    if (view < 0)
        return; // the player was replaced or closed meanwhile
    m_cutMarked[size_t(view)] = false;
    // Has to come before SetViewItem, since MarkPlaying finds the old row through the item the
    // controller still holds.
    MarkPlaying(view, nullptr);
    CKelFile* entry = nullptr;
    const int row = Controler()->FindEntry(ListName().constData(), uri.constData(), &entry) == 0 ? RowOf(entry) : -1;
    qCDebug(lcPlayer, "view %d moves on to row %d", view, row);
    // The file is no longer in the list, so there is no row or time span to show and the view is
    // closed.
    if (!entry) {
        StopView(view);
        return;
    }
    Controler()->SetViewItem(view, entry);
    Controler()->SetViewSource(view, entry->source);
    Controler()->NormalSpeed(view);
    MarkPlaying(view, entry);
    if (view == Controler()->GetCurrentView()) {
        // An entry without an end time gets the range 0 to 0, and a negative span is raised to 0
        // as well; a span of 330 gives 0 to 330.
        const qint64 span = entry->endTime.IsEmpty() ? 0 : entry->endTime - entry->startTime;
        m_sliderProgress->setRange(0, int(qMax<qint64>(0, span)));
        UpdateControls();
    }
}

void MainWindow::OnPlayfileDoubleClicked(const QModelIndex& index)
{
    if (index.isValid())
        PlayRow(index.row(), Controler()->GetCurrentView());
}

// Receives a pointer to a QString and copies the text. The address serves as both URI and file
// name, and the entry is listed without being played.
void MainWindow::on_url_add(void* url)
{
    if (!url)
        return;
    const QString text = *static_cast<const QString*>(url);
    CKelFileDescList list(true);
    auto* desc = new CKelFileDesc;
    desc->SetUri(CKelString(text));
    desc->SetFileName(CKelString(text));
    list.Add(desc);
    CKelPlayFileList* current = Controler()->CurrentList();
    if (!current)
        return;
    std::list<CKelFile*> added;
    Controler()->AddEntries(ListName().constData(), &list, &added);
    AddRows(added);
}

void MainWindow::on_diskFile_add(void* list)
{
    auto* descs = static_cast<CKelFileDescList*>(list);
    if (!descs || descs->IsEmpty())
        return;
    // Records chosen on a recorder disk play at once, as a drop does.
    m_startAtOnce = true;
    PlayAddFile(descs);
}

// Removes a single row, with the same order of steps as the menu's delete: views first, then the
// controller's list, then row and entry.
void MainWindow::on_item_deleted(QModelIndex index)
{
    const int row = index.row();
    auto* entry = reinterpret_cast<CKelFile*>(quintptr(m_playfileList->GetFileHandle(row)));
    if (row < 0 || !entry)
        return;
    // The mask and the scroll position are read now because the row that holds the mask is
    // destroyed at the end.
    const quint64 mask = m_playfileList->GetViewMask(m_playfileList->item(row));
    const int scroll = m_playfileList->verticalScrollBar()->value();
    for (int v = 0; v < CPlayControler::ViewCount; ++v)
        if (Controler()->GetState(v) & 0x10)
            Controler()->RemoveFilesFromView(v, {entry});
    const bool live = entry->kind == CKelFile::LiveStream;
    if (Controler()->RemoveEntry(ListName().constData(), entry) != 0)
        return;
    // A view that streams the row stops; one that plays it among its files goes on without it.
    for (int v = 0; v < CPlayControler::ViewCount; ++v) {
        if (!(mask & (quint64(1) << v)))
            continue;
        if (live)
            Controler()->CloseView(v);
        Controler()->SetViewItem(v, nullptr);
        Controler()->SetViewSource(v, CKelString(""));
    }
    // takeItem hands the item to the caller, who must delete it. The row goes before the entry, so
    // no row is left holding the address of a destroyed object.
    delete m_playfileList->takeItem(row);
    delete entry;
    m_playfileList->verticalScrollBar()->setValue(scroll);
}
