#include "PlayControler.h"

#include <KelBase/CKelList.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>

CPlayControler* CPlayControler::GetInstance()
{
    static CPlayControler instance;
    return &instance;
}

CPlayControler::CPlayControler() = default;

CPlayControler::~CPlayControler()
{
    for (int v = 0; v < ViewCount; ++v)
        Stop(v);
}

int CPlayControler::AddPlayList(const char* name, uint32_t capacity)
{
    if (m_list)
        return -17;
    m_list = std::make_unique<CKelPlayFileList>(name, capacity, false);
    return 0;
}

int CPlayControler::SetCurrentList(const char* name)
{
    return FindPlayList(name) ? 0 : -11;
}

CKelPlayFileList* CPlayControler::FindPlayList(const char* name) const
{
    return m_list && name && m_list->Name().IsEqual(name) ? m_list.get() : nullptr;
}

int CPlayControler::ListNames(CKelList* names) const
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
    return FindPlayList(name.toUtf8().constData());
}

int CPlayControler::AddEntry(const char* name, const CKelFileDesc* desc, CKelFile** out)
{
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    if (!desc)
        return -4;
    if (list->Find(desc->GetUri().GetBuffer()))
        return -17;
    return list->AddFromDesc(desc, out);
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

int CPlayControler::RemoveEntry(const char* name, CKelFile* entry)
{
    CKelPlayFileList* list = FindPlayList(name);
    if (!list)
        return -11;
    for (auto& v : m_views)
        if (v.entry == entry)
            v.entry = nullptr;
    return list->Remove(entry);
}

void CPlayControler::SetCurrentView(int view)
{
    if (Valid(view))
        m_current = view;
}

int CPlayControler::OpenFile(int view, CKelFile* entry)
{
    if (!Valid(view) || !entry || !m_panel)
        return -4;
    Stop(view);
    m_panel->CreatePlayerWnd(view);
    QWidget* window = m_panel->GetPlayerWnd(view);
    if (!window)
        return -4;
    View& v = m_views[size_t(view)];
    if (int rc = KelPlayerCreate(&v.player, KelPlayerWindow(window), nullptr))
        return rc;
    int rc = 0;
    if (entry->kind == CKelFile::LiveStream) {
        rc = KelPlayerOpen(v.player, entry->source.GetBuffer(), 0);
    } else {
        CKelFileDescList list(true);
        auto* desc = new CKelFileDesc;
        entry->ToDesc(desc);
        list.Add(desc);
        rc = KelPlayerOpenFile(v.player, &list);
    }
    if (rc == 0)
        rc = KelPlayerStart(v.player);
    if (rc != 0) {
        KelPlayerDelete(v.player);
        v.player = nullptr;
        return rc;
    }
    KelPlayerEnableShowSmart(v.player, CPlayerConfig::GetInstance()->SmartRule != 0);
    v.entry = entry;
    if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view, false))
        grid->GetPlayView()->SetHaveVideo(true);
    return 0;
}

int CPlayControler::Stop(int view)
{
    if (!Valid(view))
        return -4;
    View& v = m_views[size_t(view)];
    if (v.player) {
        KelPlayerStop(v.player);
        KelPlayerDelete(v.player);
        v.player = nullptr;
    }
    v.entry = nullptr;
    if (m_panel)
        if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view, false))
            grid->GetPlayView()->SetHaveVideo(false);
    return 0;
}

int CPlayControler::Pause(int view)
{
    return Valid(view) && m_views[size_t(view)].player ? KelPlayerPause(m_views[size_t(view)].player) : -4;
}

int CPlayControler::Resume(int view)
{
    return Valid(view) && m_views[size_t(view)].player ? KelPlayerResume(m_views[size_t(view)].player) : -4;
}

unsigned CPlayControler::GetState(int view) const
{
    unsigned state = 0;
    if (!Valid(view) || !m_views[size_t(view)].player)
        return 0;
    KelPlayerGetState(m_views[size_t(view)].player, &state);
    unsigned word = 0x10;
    if (state & 0x20)
        word |= 0x20;
    if (state & 0x40)
        word |= 0x40;
    return word;
}

CKelFile* CPlayControler::GetPlayFileEntry(int view) const
{
    return Valid(view) ? m_views[size_t(view)].entry : nullptr;
}

int CPlayControler::GetPlayFile(int view, CKelFileDesc* desc) const
{
    CKelFile* e = GetPlayFileEntry(view);
    if (!e || !desc)
        return -4;
    e->ToDesc(desc);
    return 0;
}

int CPlayControler::GetPlaybackTime(int view, CKelTime& time) const
{
    KEL_PLAYER p = Player(view);
    return p ? KelPlayerGetPlaybackTime(p, &time) : -4;
}

int CPlayControler::SeekTime(int view, const CKelTime& time)
{
    KEL_PLAYER p = Player(view);
    return p ? KelPlayerSeekTime(p, time) : -4;
}

int CPlayControler::Snapshot(int view, const QString& folder, int format, QString* saved)
{
    KEL_PLAYER p = Player(view);
    if (!p)
        return -4;
    QDir().mkpath(folder);
    const QString name = QStringLiteral("Snap_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    const QByteArray target = "filew://local/type=pic&format=" + QByteArray(format == 3 ? "jpg" : "bmp")
        + "&pathname=" + QDir(folder).absolutePath().toUtf8() + "&filename=" + name.toUtf8();
    CKelString out;
    const int rc = KelPlayerSnapshot(p, 0, target.constData(), &out, format == 3 ? 3 : 35);
    if (saved)
        *saved = out.ToQString();
    return rc;
}

void CPlayControler::EnableShowSmart(bool show)
{
    for (auto& v : m_views)
        if (v.player)
            KelPlayerEnableShowSmart(v.player, show);
}

KEL_PLAYER CPlayControler::Player(int view) const
{
    return Valid(view) ? m_views[size_t(view)].player : nullptr;
}
