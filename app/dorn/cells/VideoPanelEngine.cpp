#include "VideoPanelEngine.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelCore.h>

#include <atomic>
#include <mutex>

namespace {

// One KelCore player behind a video cell. Of the frame notices only the first after an open is
// passed on (the cell learns that the picture came); the others stay on the engine thread.
class EngineCellPlayer : public INFRA::IVideoCellPlayer
{
public:
    ~EngineCellPlayer() override { Release(); }

    void SetNotice(Notice notice) override
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_notice = std::move(notice);
    }

    int Bind(QWidget* window) override
    {
        Release();
        KEL_PLAYER p = nullptr;
        const int rc = KelPlayerCreate(&p, KelPlayerWindow(window), nullptr);
        if (rc)
            return rc;
        KelPlayerAttachStream(p, this, &EngineCellPlayer::OnStream);
        m_player = p;
        m_bound = true;
        m_closed = false;
        return 0;
    }

    bool Bound() const override { return m_bound; }

    void Hide() override
    {
        if (m_player)
            KelPlayerShow(m_player, false);
    }

    int Open(const QByteArray& url, QWidget* window, const QByteArray& key) override
    {
        // A bound player keeps its handle (the cell closes it later, wherever that runs).
        if (!m_bound) {
            const int rc = Bind(window);
            if (rc)
                return rc;
            m_bound = false;
        }
        m_firstFrame = true;
        int rc = KelPlayerOpen(m_player, url.constData(), 0);
        if (rc == 0) {
            KelPlayerSetKey(m_player, key.constData(), key.constData(), key.constData());
            rc = KelPlayerStart(m_player);
        }
        if (rc && !m_bound)
            Release();
        return rc;
    }

    int SwitchStream(int stream) override
    {
        if (!m_player)
            return KelMediaError::BadHandle;
        m_firstFrame = true;
        return KelPlayerSwitchStream(m_player, stream);
    }

    // Stops the engine's thread and closes the source, the costly part, which may run on a
    // worker. The handle (and with it the painter on the window) goes with the player object,
    // which the cells delete on the UI thread.
    void Close() override
    {
        if (!m_player || m_closed)
            return;
        // Detach first: once it returned no notice reaches the cell.
        KelPlayerDetachStream(m_player, this, &EngineCellPlayer::OnStream);
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
        m_closed = true;
    }

    void* Handle() const override { return m_closed ? nullptr : m_player; }

    unsigned State() const override
    {
        unsigned s = 0x01;
        if (m_player && !m_closed)
            KelPlayerGetState(m_player, &s);
        return s;
    }

private:
    void Release()
    {
        Close();
        if (m_player)
            KelPlayerDelete(m_player);
        m_player = nullptr;
        m_bound = false;
        m_closed = false;
    }

    static int OnStream(void* ctx, unsigned code, void*, void* packet, void* msg)
    {
        auto* self = static_cast<EngineCellPlayer*>(ctx);
        auto* pkt = static_cast<CPacket*>(packet);
        int status = pkt ? pkt->GetStatus() : 0;
        if (msg && code != KelNotice::Frame)
            status = static_cast<CKelMsg*>(msg)->GetError();
        if (pkt)
            pkt->Release();
        if (code == KelNotice::Frame && !self->m_firstFrame.exchange(false))
            return 0;
        Notice n;
        {
            std::lock_guard<std::mutex> l(self->m_mutex);
            n = self->m_notice;
        }
        if (n)
            n(code, status);
        return 0;
    }

    KEL_PLAYER m_player = nullptr;
    bool m_bound = false, m_closed = false;
    std::atomic<bool> m_firstFrame{true};
    std::mutex m_mutex;
    Notice m_notice;
};

} // namespace

namespace MediaHelper {

std::unique_ptr<INFRA::IVideoCellPlayer> CreateEngineCellPlayer()
{
    return std::unique_ptr<INFRA::IVideoCellPlayer>(new EngineCellPlayer);
}

void InstallVideoPanelEngine()
{
    INFRA::SetVideoPlayerFactory(&CreateEngineCellPlayer);
    INFRA::TalkEngine talk;
    talk.start = [](const QByteArray& url, const QByteArray& key) {
        return KelTalkStart(url.constData(), key.constData(), key.constData(), key.constData());
    };
    talk.stop = [](const QByteArray& url) { return KelTalkStop(url.constData()); };
    INFRA::SetTalkEngine(talk);
    // Automatic streams: the engine knows how its addresses name a stream.
    INFRA::SetStreamUrlRewriter([](const QByteArray& url, int stream) {
        CKelString out;
        return KelStreamUrlOf(url.constData(), stream, &out) == 0 ? out.ToByteArray() : QByteArray();
    });
}

} // namespace MediaHelper
