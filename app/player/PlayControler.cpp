/*
 * Runs the engine's players for the views of a video panel and keeps the play list they are fed
 * from. CreatePanel must come first, since it sets the number of views that later calls accept.
 * OpenStream and OpenFiles then release what the view played, build and start a new player, record
 * entry and source, and hand the player to the view's grid for painting. CloseView undoes this in
 * the opposite direction: the grid lets go first, then the slot is released. Seeking, speed,
 * stepping and state calls fetch the player through GetPlayer and pass it to the engine.
 */
#include "PlayControler.h"

#include <KelBase/CKelList.h>
#include <KelBase/CKelTime.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <Platform/Platform.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QUrl>

#include <cstring>

namespace {

// One CGI session for one key query.
int CgiKeyQuery(const QByteArray& url, unsigned flags, char key[256])
{
    // The handle starts as null so that the delete below gets a defined value even when creating
    // the session failed. The result is that of the first step that went wrong.
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, url.constData(), flags);
    if (rc == 0)
        rc = KelCGIConfigGetExistKey(cgi, key);
    KelCGIConfigDelete(cgi);
    return rc;
}

// The descriptor of a recorded entry as the engine's file lists take it.
CKelFileDesc* DescOf(const CKelFile* entry)
{
    // A new descriptor on each call; the caller takes it over, as OpenFiles does when it adds it
    // to its list.
    auto* d = new CKelFileDesc;
    entry->ToDesc(d);
    return d;
}

// Tells which entries may go into a file list: the rest are live streams or entries whose kind is
// not settled.
bool Recorded(const CKelFile* entry)
{
    return entry->kind != CKelFile::Unclassified && entry->kind != CKelFile::LiveStream;
}

} // namespace

CPlayControler* CPlayControler::GetInstance()
{
    // Built at the first call and kept until the program ends, so the returned pointer stays valid
    // between calls.
    static CPlayControler instance;
    return &instance;
}

CPlayControler::CPlayControler()
{
    // Code 1 is normal speed. The array's own default of 0 would not do: Faster and Slower double
    // or halve the code, and 0 would stay 0 for good.
    m_speedCodes.fill(1);
}

CPlayControler::~CPlayControler()
{
    // Walks the whole slot array, not m_viewCount, so it also holds when no panel was ever made.
    // Players go before their tasks, see ReleaseSlot.
    for (int v = 0; v < ViewCount; ++v)
        ReleaseSlot(v);
}

CPlayControler::KeyQuery& CPlayControler::KeyQueryFunction()
{
    // Returned by reference, so an assignment through it changes the query for later
    // FetchStreamKey calls in the whole process.
    static KeyQuery query = CgiKeyQuery;
    return query;
}

int CPlayControler::InitializeEngine()
{
    return KelCoreInitialize("CBBConfig.xml");
}

void CPlayControler::ReleaseEngine()
{
    KelCoreInvalidate();
}

void CPlayControler::AllocateViews(uint32_t count)
{
    // Valid compares against this count, which is 0 until now, so views are refused before this
    // has run. A count of 20 would be cut to 16, the size of the arrays.
    m_viewCount = std::min<uint32_t>(count, ViewCount);
    m_speedCodes.fill(1);
    std::lock_guard<std::mutex> l(m_lock);
    m_viewItems.fill(nullptr);
    for (CKelString& s : m_viewSources)
        s = "";
}

int CPlayControler::CreatePanel(QWidget* parent, int rows, int cols, const QString& videoLostLogo)
{
    // The old panel goes first, while m_viewCount and the slots still describe its views;
    // AllocateViews then wipes entries, sources and speed codes for the new one.
    DestroyPanel();
    AllocateViews(ViewCount);
    m_panel = new INFRA::VideoDisplayPanel(parent);
    // Connected before the first grid is chosen below, so that a selection in the panel also moves
    // m_currentView, on which volume and mute act.
    connect(m_panel, &INFRA::VideoPanel::SignalGridSelected, this, &CPlayControler::SetCurrentView);
    m_panel->SetGridLayout(rows, cols, -1, -1);
    m_panel->SetCurrentGrid(0);
    m_panel->SetShowErrInfo(false);
    m_panel->SetVideoLostLogoJPG(QString());
    m_panel->SetVideoLostLogoPNG(videoLostLogo);
    return 0;
}

int CPlayControler::DestroyPanel()
{
    // Without a panel there is nothing to do, which lets CreatePanel call this blindly and makes a
    // second call harmless.
    if (!m_panel)
        return 0;
    // The views are closed while the panel still exists, because CloseView detaches each player
    // from its grid through m_panel. m_viewCount keeps its value afterwards, so the open calls
    // test m_panel besides Valid.
    for (int v = 0; v < int(m_viewCount); ++v)
        CloseView(v);
    delete m_panel;
    m_panel = nullptr;
    return 0;
}

int CPlayControler::SetLayout(int rows, int cols)
{
    if (m_panel)
        m_panel->SetGridLayout(rows, cols, -1, -1);
    return 0;
}

void CPlayControler::SetFullScreen(bool on)
{
    if (!m_panel)
        return;
    if (on)
        m_panel->FullScreen();
    else
        m_panel->ExitFullScreen();
}

void CPlayControler::SetCurrentView(int view)
{
    // A view outside the range is ignored and the previous one stays current, so m_currentView can
    // be used as an index and shift count at any time.
    if (view >= 0 && view < ViewCount)
        m_currentView = view;
}

namespace {

// The hardware switch of one "PageConfig.ini": 1 on, 0 off, -1 when the file is missing or says
// nothing of it.
int HardDecoderSwitch(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("PageConfig.ini")));
    // The test for an empty folder matters: QDir takes an empty path as the working directory, and
    // a stray file there would otherwise be read.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    bool inSection = false;
    int found = -1;
    while (!in.atEnd()) {
        QString line = in.readLine();
        // Blanks go before matching, so "harddecoder = 1" is found as "harddecoder=1". Upper and
        // lower case still count.
        line.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        if (!inSection)
            inSection = line.contains(QLatin1String("[VideoOption]"));
        // The switch counts from the section's line on, whatever sections follow.
        if (!inSection)
            continue;
        // One line that switches on settles the result at once, even after an earlier
        // "harddecoder=0".
        if (line.contains(QLatin1String("harddecoder=1")))
            return 1;
        // Another value means off for now, but reading goes on, since a later line may still
        // switch on. This is what separates 0 from -1, "not named here".
        if (line.startsWith(QLatin1String("harddecoder=")))
            found = 0;
    }
    return found;
}

} // namespace

bool CPlayControler::IsHardDecodingEnabled()
{
    return IsHardDecodingEnabled(QCoreApplication::applicationDirPath(), Platform::SuiteConfigFolder());
}

bool CPlayControler::IsHardDecodingEnabled(const QString& programFolder, const QString& userFolder)
{
    // The installation's file gives the default, the user's own choice overrides it.
    const int user = HardDecoderSwitch(userFolder);
    // A user value of 0 beats a program value of 1, giving off; a user value of -1 lets the
    // program's 1 through. If both are -1 the comparison fails and the result is off.
    return user >= 0 ? user == 1 : HardDecoderSwitch(programFolder) == 1;
}

// Play lists.

int CPlayControler::AddPlayList(const char* name, uint32_t capacity)
{
    // There is room for one list, so a second call is refused whatever its name. The new list does
    // not become current by itself: OpenFiles needs SetCurrentList as well.
    if (m_list)
        return -17;
    m_list = std::make_unique<CKelPlayFileList>(name, capacity, false);
    return 0;
}

int CPlayControler::SetCurrentList(const char* name)
{
    // An unknown name leaves the former current list in place. The pointer kept here is borrowed;
    // m_list owns the object.
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    m_currentList = list;
    return 0;
}

CKelPlayFileList* CPlayControler::FindPlayList(const char* name) const
{
    // Both a missing list and a null name end in null, so the callers below need just one test and
    // answer -11.
    return m_list && name && m_list->Name().IsEqual(name) ? m_list.get() : nullptr;
}

int CPlayControler::AppendListName(CKelList* names) const
{
    if (names && m_list)
        names->Add(m_list->Name());
    return 0;
}

QStringList CPlayControler::ListNames() const
{
    return m_list ? QStringList{m_list->Name().ToQString()} : QStringList();
}

CKelPlayFileList* CPlayControler::FindList(const QString& name) const
{
    // The temporary UTF-8 array lives until the full expression ends, thus long enough for the
    // lookup; the pointer must not be kept.
    return FindPlayList(name.toUtf8().constData());
}

int CPlayControler::AddEntry(const char* name, const CKelFileDesc* desc, CKelFile** out)
{
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    if (!desc)
        return -4;
    // Entries are told apart by their URI: a second descriptor with the same one is refused before
    // anything is added.
    if (list->Find(desc->GetUri().GetBuffer()))
        return -17;
    return list->AddFromDesc(desc, out);
}

int CPlayControler::AddEntries(const char* name, CKelFileDescList* descs, std::list<CKelFile*>* added)
{
    if (!descs)
        return -4;
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    return list->AddDescList(descs, added);
}

int CPlayControler::CopyEntries(const char* name, CKelPlayFileList* source, std::list<CKelFile*>* added)
{
    if (!source)
        return -4;
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    return list->CopyFromList(source, added);
}

int CPlayControler::ClearList(const char* name)
{
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    {
        // The views must forget their entries before Clear, or m_viewItems would point at entries
        // that are gone. The block ends the lock before the list is touched. Players and view
        // sources are left as they are.
        std::lock_guard<std::mutex> l(m_lock);
        m_viewItems.fill(nullptr);
    }
    list->Clear();
    return 0;
}

int CPlayControler::RemoveEntry(const char* name, CKelFile* entry)
{
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    // The views are touched only after the list really gave the entry up; after a failure they go
    // on showing it.
    const int rc = list->Remove(entry);
    if (rc == 0 && entry) {
        // The entry may be deleted by the caller: no view keeps it.
        std::lock_guard<std::mutex> l(m_lock);
        for (CKelFile*& item : m_viewItems)
            if (item == entry)
                item = nullptr;
    }
    return rc;
}

int CPlayControler::FindEntry(const char* name, const char* source, CKelFile** out) const
{
    // Set to null first, so that a caller who ignores the result does not read a stale pointer.
    if (out)
        *out = nullptr;
    CKelPlayFileList* list = FindPlayList(name);
    CKelFile* e = list ? list->Find(source) : nullptr;
    if (!e)
        return -11;
    if (out)
        *out = e;
    return 0;
}

// Views.

void CPlayControler::ReleaseSlot(int view)
{
    // Checked against the array size instead of Valid, since the destructor may come here when no
    // views were ever allocated.
    if (view < 0 || view >= ViewCount)
        return;
    Slot& s = m_slots[size_t(view)];
    // Stop, close and delete in this order, and the task after the player, because a file player
    // was created on that task and may use it until deleted.
    if (s.player) {
        KelPlayerStop(s.player);
        KelPlayerClose(s.player);
        KelPlayerDelete(s.player);
    }
    if (s.task)
        KelPlayerTaskDelete(s.task);
    // Emptying the slot makes a second release do nothing; OpenStream and OpenFiles rely on that
    // for a view that plays nothing.
    s = Slot();
}

void CPlayControler::ApplyVolume(int view, KEL_PLAYER player)
{
    // If the engine refuses to listen, the view's bit stays unset here and no volume is sent. On
    // success view 3 sets bit 3, value 8, which SetMute tests later.
    if (KelPlayerListen(player, 1) != 0)
        return;
    m_audioMask |= uint16_t(1u << view);
    KelPlayerSetVolume(player, m_muted ? 0 : m_volume);
}

QByteArray CPlayControler::FetchStreamKey(const char* source)
{
    // A null source becomes an empty one, whose protocol does not match, so the answer is an empty
    // key and no query is made.
    const CKelUrl url(source ? source : "");
    const QByteArray protocol(url.GetProtocol().GetBuffer());
    // Only the first four characters are compared, without regard to case, so longer protocol
    // names that begin this way ask for a key too.
    if (protocol.left(4).toLower() != "vesk")
        return QByteArray();
    // Credentials go percent-encoded; without a password only the user is named.
    const QByteArray user = QUrl::toPercentEncoding(QString::fromUtf8(url.GetUser().GetBuffer()));
    // Encoding keeps reserved characters from splitting the URL: "p@ss" turns into "p%40ss", so
    // its "@" is not taken for the end of the credentials.
    const QByteArray password = QUrl::toPercentEncoding(QString::fromUtf8(url.GetPassword().GetBuffer()));
    const QByteArray credentials = password.isEmpty() ? user : user + ':' + password;
    QByteArray host(url.GetIP().GetBuffer());
    // An IPv6 address contains colons and needs brackets, or its last group could not be told from
    // the port: "::1" becomes "[::1]".
    if (host.contains(':'))
        host = '[' + host + ']';
    const CPlayerConfig* c = CPlayerConfig::GetInstance();
    char key[256];
    std::memset(key, 0, sizeof key);
    const QByteArray https = "https://" + credentials + '@' + host + ':' + QByteArray::number(c->KeyHttpsPort) + "/nimbocgi";
    int rc = KeyQueryFunction()(https, 0, key);
    // A query that succeeds but yields an empty key counts as failed too. The buffer is wiped
    // before the second try so that nothing from the first remains in it.
    if (rc != 0 || key[0] == 0) {
        std::memset(key, 0, sizeof key);
        const QByteArray http = "http://" + credentials + '@' + host + ':' + QByteArray::number(c->KeyHttpPort) + "/nimbocgi";
        rc = KeyQueryFunction()(http, KelCGIDigestOnly, key);
    }
    // The key is read as a C string below, so the last byte is forced to zero in case the query
    // filled the whole buffer.
    key[255] = 0;
    if (rc != 0 || key[0] == 0) {
        // Names just the host, as the URLs built above carry the password.
        qCDebug(lcPlayer, "stream key of %s: the device gave none, the default key is used", host.constData());
        return c->DefaultStreamKey.toUtf8();
    }
    return QByteArray(key);
}

int CPlayControler::OpenStream(int view, CKelFile* entry, void* context, KelCallbackFn fn)
{
    if (!entry)
        return -4;
    if (!Valid(view) || !m_panel)
        return -4;
    // The new player starts at normal speed, so the code of whatever played here before is
    // dropped, and the old player with it.
    m_speedCodes[size_t(view)] = 1;
    ReleaseSlot(view);
    m_panel->CreatePlayerWnd(view);
    // Held in a local until it runs, so the slot never shows a half-opened player to GetPlayer.
    // The price is that the failure branch has to clean up itself; ReleaseSlot would not find this
    // player.
    KEL_PLAYER player = nullptr;
    int rc = KelPlayerCreate(&player, KelPlayerWindow(m_panel->GetPlayerWnd(view)), nullptr);
    if (rc == 0)
        rc = KelPlayerOpen(player, entry->source.GetBuffer(), 0);
    if (rc == 0) {
        // Decoder, callback and key are all set between open and start, so that the first frames
        // already meet them. The key query may go to the device over the network, and the start
        // waits for it.
        KelPlayerEnableHWDecoder(player, IsHardDecodingEnabled());
        if (fn)
            KelPlayerAttachStream(player, context, fn);
        const QByteArray key = FetchStreamKey(entry->source.GetBuffer());
        // An empty key means the source is no "vesk" one, and the player is left without any.
        if (!key.isEmpty())
            KelPlayerSetKey(player, key.constData(), key.constData(), key.constData());
        rc = KelPlayerStart(player);
    }
    if (rc != 0) {
        // A player that failed is closed and never painted with.
        if (player) {
            KelPlayerStop(player);
            KelPlayerClose(player);
            KelPlayerDelete(player);
        }
        // The previous player of this view was already released, so its entry and source must go
        // as well, or the view would claim to show something.
        SetViewItem(view, nullptr);
        SetViewSource(view, CKelString(""));
        return rc;
    }
    ApplyVolume(view, player);
    m_slots[size_t(view)].player = player;
    SetViewItem(view, entry);
    SetViewSource(view, entry->source);
    // The grid may be missing; the player then runs and stays in its slot, with no grid painting
    // from it.
    if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view, false)) {
        grid->SetStop(false);
        grid->DelegatePainting(player);
        grid->GetPlayView()->SetHaveVideo(true);
    }
    return 0;
}

int CPlayControler::OpenFiles(int view, CKelFile* entry, void* context, KelCallbackFn fn)
{
    if (!entry)
        return -4;
    if (!m_currentList)
        return -1;
    if (!Valid(view) || !m_panel)
        return -4;
    // The whole current list is handed over, not just the chosen entry, so that playback can walk
    // on to its neighbours. Live and unclassified entries are left out.
    CKelFileDescList list(true);
    for (CKelFile* e = m_currentList->First(); e; e = m_currentList->Next(e))
        if (Recorded(e))
            list.Add(DescOf(e));
    ReleaseSlot(view);
    Slot& slot = m_slots[size_t(view)];
    // The task does more than serve the player: a slot with a task marks a view that plays a file
    // list, which AddFilesToView checks.
    KelPlayerTaskCreate(&slot.task, 16);
    m_panel->CreatePlayerWnd(view);
    // Unlike OpenStream this creates the player right in the slot, so a failure at any later step
    // can be cleaned up with one ReleaseSlot.
    int rc = KelPlayerCreate(&slot.player, KelPlayerWindow(m_panel->GetPlayerWnd(view)), slot.task);
    // The first failure ends the open: the player is closed and the view is left empty.
    if (rc == 0)
        rc = KelPlayerOpenFile(slot.player, &list);
    if (rc == 0) {
        KelPlayerEnableHWDecoder(slot.player, IsHardDecodingEnabled());
        // The mode comes from the last SetFilePlayMode call, which may have been made before this
        // player existed.
        KelPlayerSetFilePlayMode(slot.player, m_listMode);
        if (fn)
            rc = KelPlayerAttachStream(slot.player, context, fn);
    }
    if (rc == 0)
        rc = KelPlayerStart(slot.player);
    // The chosen entry is reached by seeking once the player runs: with A, B and C in the list and
    // B chosen, all three are loaded, then the player jumps to B.
    if (rc == 0) {
        CKelFileDesc desc;
        entry->ToDesc(&desc);
        rc = KelPlayerSeekFile(slot.player, &desc);
    }
    if (rc != 0) {
        ReleaseSlot(view);
        SetViewItem(view, nullptr);
        SetViewSource(view, CKelString(""));
        return rc;
    }
    ApplyVolume(view, slot.player);
    SetViewItem(view, entry);
    SetViewSource(view, entry->source);
    if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view, false)) {
        grid->SetStop(false);
        grid->DelegatePainting(slot.player);
        grid->GetPlayView()->SetHaveVideo(true);
    }
    return 0;
}

int CPlayControler::CloseView(int view)
{
    if (view < 0 || view >= ViewCount)
        return -4;
    // The records are cleared before the grid is looked up, so they are gone even if the result is
    // -1.
    m_speedCodes[size_t(view)] = 1;
    SetViewItem(view, nullptr);
    SetViewSource(view, CKelString(""));
    // Fetched before the release, because OnStopPlay still has to name the player to the grid.
    KEL_PLAYER player = m_slots[size_t(view)].player;
    INFRA::VideoGrid* grid = m_panel ? m_panel->GetIndexGrid(view, false) : nullptr;
    if (grid) {
        grid->ClearFisheyeView(true, nullptr);
        grid->SetLoading(false);
        grid->SetZoomState(false);
        grid->SetZoomPlayer(nullptr);
        grid->SetGridData(nullptr);
        // Painting is taken away before ReleaseSlot deletes the player; the other way round the
        // grid could paint from a deleted one.
        grid->DelegatePainting(nullptr);
        grid->OnStopPlay(player);
    }
    // The grid no longer knows the player: it is released here and never used again.
    ReleaseSlot(view);
    return grid ? 0 : -1;
}

int CPlayControler::SeekFile(int view, CKelFile* entry)
{
    if (!entry)
        return -1;
    CKelFileDesc desc;
    entry->ToDesc(&desc);
    return KelPlayerSeekFile(GetPlayer(view), &desc);
}

int CPlayControler::SeekTime(int view, const CKelTime* time)
{
    return KelPlayerSeekTime(GetPlayer(view), time);
}

int CPlayControler::Pause(int view)
{
    return KelPlayerPause(GetPlayer(view));
}

int CPlayControler::Resume(int view)
{
    return KelPlayerResume(GetPlayer(view));
}

int CPlayControler::Refresh(int view)
{
    // Without a panel, or for a view out of range, no window is asked for and the engine gets null
    // in its place.
    QWidget* window = m_panel && Valid(view) ? m_panel->GetPlayerWnd(view) : nullptr;
    return KelPlayerRefresh(GetPlayer(view), window ? KelPlayerWindow(window) : nullptr, 0);
}

int CPlayControler::Faster(int view, int* newCode)
{
    if (!Valid(view))
        return -4;
    // Positive codes are multiples and double; negative ones are fractions and halve towards 1. So
    // -8 gives -4, -2 jumps to 1 because -1 is no code, and 1 gives 2. From 16 the next would be
    // 32, which is refused with the stored code untouched.
    const int code = m_speedCodes[size_t(view)];
    const int next = code > 0 ? code * 2 : code == -2 ? 1 : code / 2;
    if (next > 16)
        return -1;
    m_speedCodes[size_t(view)] = next;
    if (newCode)
        *newCode = next;
    KelPlayerSetSpeed(GetPlayer(view), next);
    return 0;
}

int CPlayControler::Slower(int view, int* newCode)
{
    if (!Valid(view))
        return -4;
    // The mirror of Faster: 4 gives 2, 1 jumps to -2, -4 gives -8. From -16 the next would be -32,
    // which is refused and changes nothing.
    const int code = m_speedCodes[size_t(view)];
    const int next = code <= 0 ? code * 2 : code == 1 ? -2 : code / 2;
    if (next < -16)
        return -1;
    m_speedCodes[size_t(view)] = next;
    if (newCode)
        *newCode = next;
    KelPlayerSetSpeed(GetPlayer(view), next);
    return 0;
}

int CPlayControler::NormalSpeed(int view)
{
    // Resets the stored code along with the engine's speed, so that the next Faster starts from 1
    // and gives 2.
    if (Valid(view))
        m_speedCodes[size_t(view)] = 1;
    return KelPlayerSetSpeed(GetPlayer(view), 1);
}

int CPlayControler::GetSpeed(int view, int* code) const
{
    // Returns the code kept here, not one read from the engine; the speed 0 sent when the
    // direction changes does not show up in it.
    if (!Valid(view) || !code)
        return -4;
    *code = m_speedCodes[size_t(view)];
    return 0;
}

int CPlayControler::Step(int view, int kind)
{
    // m_direction is one value for the controller, not one per view. A step against it turns the
    // direction round first; a step along it goes straight to the engine. Unknown kinds do nothing
    // and report success.
    KEL_PLAYER p = GetPlayer(view);
    switch (kind) {
    case 0:
        if (m_direction == -1)
            SetPlayBackDirection(view, 1);
        return KelPlayerStep(p);
    case 1:
        if (m_direction == 1)
            SetPlayBackDirection(view, -1);
        return KelPlayerStepBackI(p);
    case 2:
        if (m_direction == -1)
            SetPlayBackDirection(view, 1);
        return KelPlayerStepI(p);
    default:
        return 0;
    }
}

int CPlayControler::SetPlayBackDirection(int view, int direction)
{
    KEL_PLAYER p = GetPlayer(view);
    const int rc = KelPlayerSetPlayBackMode(p, direction);
    // Remembered whatever the engine answered, so Step will not ask for the same turn again. The
    // result still tells the caller about the failure.
    m_direction = direction;
    KelPlayerSetSpeed(p, 0);
    return rc;
}

int CPlayControler::SetPlayBackMode(int view, int mode)
{
    // Sends the same two engine calls as SetPlayBackDirection but leaves m_direction alone, so
    // Step's idea of the direction is unchanged.
    KEL_PLAYER p = GetPlayer(view);
    const int rc = KelPlayerSetPlayBackMode(p, mode);
    KelPlayerSetSpeed(p, 0);
    return rc;
}

int CPlayControler::SetFilePlayMode(int mode, int listMode)
{
    m_filePlayMode = mode;
    // Kept for players that OpenFiles creates later; the loop below reaches those already open.
    m_listMode = listMode;
    for (int v = 0; v < int(m_viewCount); ++v)
        if (KEL_PLAYER p = GetPlayer(v))
            KelPlayerSetFilePlayMode(p, listMode);
    return 0;
}

void CPlayControler::SetVolume(uint16_t volume)
{
    // Setting a volume also ends muting. Just the current view's player hears of it now; views
    // opened later pick the value up in ApplyVolume.
    m_muted = false;
    m_volume = volume;
    KelPlayerSetVolume(GetPlayer(m_currentView), volume);
}

void CPlayControler::SetMute(bool muted)
{
    // Muting sends 0 but keeps m_volume, so a volume of 50 comes back when it ends. A view whose
    // audio bit is not set gets no volume call.
    m_muted = muted;
    if (m_audioMask & (1u << m_currentView))
        KelPlayerSetVolume(GetPlayer(m_currentView), muted ? 0 : m_volume);
}

int CPlayControler::Snapshot(int view, const CKelString& target, CKelString* savedName, int format)
{
    return KelPlayerSnapshot(GetPlayer(view), 0, target.GetBuffer(), savedName, format);
}

int CPlayControler::SetDisplayScale(int view, int mode, float ratio)
{
    return KelPlayerSetDisplayScale(GetPlayer(view), mode, ratio);
}

int CPlayControler::ShowSmart(int view, bool on)
{
    KelPlayerEnableShowSmart(GetPlayer(view), on);
    return 0;
}

void CPlayControler::EnableShowSmart(bool show)
{
    for (int v = 0; v < ViewCount; ++v)
        if (KEL_PLAYER p = GetPlayer(v))
            KelPlayerEnableShowSmart(p, show);
}

int CPlayControler::GetState(int view, uint32_t* state) const
{
    // Cleared first, so a failed query leaves 0, which callers can read as "no open player".
    if (state)
        *state = 0;
    KEL_PLAYER p = GetPlayer(view);
    unsigned engine = 0;
    const int rc = KelPlayerGetState(p, &engine);
    // Success itself gives 0x10; of the engine's bits only 0x20 and 0x40 are carried over. An
    // engine word of 0x61 thus becomes 0x70.
    if (rc == 0 && state) {
        *state = 0x10;
        if (engine & 0x20)
            *state |= 0x20;
        if (engine & 0x40)
            *state |= 0x40;
    }
    return rc;
}

unsigned CPlayControler::GetState(int view) const
{
    // The result code is dropped: a failed query and a view without a player both come out as 0.
    uint32_t state = 0;
    GetState(view, &state);
    return state;
}

int CPlayControler::GetPlaybackTime(int view, CKelTime* out) const
{
    return KelPlayerGetPlaybackTime(GetPlayer(view), out);
}

KEL_PLAYER CPlayControler::GetPlayer(int view) const
{
    // Null for a bad index as well as for an empty view. It checks the array size, so it can be
    // called before any panel exists.
    return view >= 0 && view < ViewCount ? m_slots[size_t(view)].player : nullptr;
}

int CPlayControler::GetViewItem(int view, CKelFile** out) const
{
    if (!Valid(view) || !out)
        return -4;
    // The lock covers the array, not the entry behind the pointer, which stays usable only as long
    // as the list or its remover keeps it.
    std::lock_guard<std::mutex> l(m_lock);
    *out = m_viewItems[size_t(view)];
    return 0;
}

int CPlayControler::SetViewItem(int view, CKelFile* entry)
{
    if (!Valid(view))
        return -4;
    std::lock_guard<std::mutex> l(m_lock);
    m_viewItems[size_t(view)] = entry;
    return 0;
}

int CPlayControler::GetViewSource(int view, CKelString& out) const
{
    if (!Valid(view))
        return -4;
    std::lock_guard<std::mutex> l(m_lock);
    // Copied while the lock is held, so the caller gets a string of its own and not a reference
    // into the array.
    out = m_viewSources[size_t(view)];
    return 0;
}

int CPlayControler::SetViewSource(int view, const CKelString& source)
{
    if (!Valid(view))
        return -4;
    std::lock_guard<std::mutex> l(m_lock);
    m_viewSources[size_t(view)] = source;
    return 0;
}

CKelFile* CPlayControler::GetPlayFileEntry(int view) const
{
    // Stays null when GetViewItem refuses the view, so a bad index and an empty view look the same
    // to the caller.
    CKelFile* e = nullptr;
    GetViewItem(view, &e);
    return e;
}

namespace {

// The descriptors of the recorded entries (streams have none in a file list).
void RecordedDescs(const std::list<CKelFile*>& entries, CKelFileDescList* list)
{
    for (const CKelFile* e : entries) {
        // Null pointers and streams are passed over, so the result may be shorter than the input,
        // or empty.
        if (!e || !Recorded(e))
            continue;
        auto* d = new CKelFileDesc;
        d->SetUri(e->source);
        d->SetTimeS(e->startTime);
        d->SetTimeE(e->endTime);
        d->SetLength(e->length);
        list->Add(d);
    }
}

} // namespace

int CPlayControler::RemoveFilesFromView(int view, const std::list<CKelFile*>& entries)
{
    // With nothing to remove the engine is not asked, and the call succeeds even for a view
    // without a player.
    if (entries.empty())
        return 0;
    CKelFileDescList list(true);
    RecordedDescs(entries, &list);
    return KelPlayerDeleteFile(GetPlayer(view), &list);
}

int CPlayControler::AddFilesToView(int view, const std::list<CKelFile*>& entries)
{
    if (!Valid(view))
        return -4;
    // Only a view that plays the file list walks it; a stream's player has none.
    const Slot& slot = m_slots[size_t(view)];
    if (!slot.player || !slot.task)
        return -1;
    CKelFileDescList list(true);
    RecordedDescs(entries, &list);
    // Reached when the input held just streams or nulls, or nothing at all; the player's list is
    // then left alone.
    if (list.IsEmpty())
        return -9;
    return KelPlayerAddFile(slot.player, &list);
}
