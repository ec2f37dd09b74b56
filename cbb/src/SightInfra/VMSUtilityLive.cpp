// The live cells' share of the utilities: the one audio user of the client, save targets and
// names of snapshots and local recordings, and the desktop services behind them.
#include <SightInfra/DornConfiguration.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/VMSUtility.h>
#include <test/SightInfraTest.h>

#include <KelBase/CKelTime.h>
#include <SightCore/VMSDataTypes.h>

#include <QApplication>
#include <QAudioRecorder>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QStyle>
#include <QUrl>
#include <QWidget>

#include <atomic>

namespace {

// Shared by the whole process: what one caller sets for talk, listen or broadcast is what the next
// one reads. Apart from g_audioInputs these are plain variables without a lock, so callers have to
// keep them on one thread.
QPair<QByteArray, QString> g_talk;
QString g_listenText;
// A QPointer turns null when its widget is destroyed, so a closed cell ends the listen without a
// call to SetListen.
QPointer<QWidget> g_listenCell;
bool g_broadcast = false;
// -1 leaves the answer of HasAudioInput to Qt; 0 forces "none" and a positive count forces
// "present".
std::atomic<int> g_audioInputs{-1};
bool g_recordOpens = false;
QStringList g_opened;

// A folder as one parameter of a save target ("&" and "=" would end it).
QString Escaped(QString text)
{
    // The percent sign has to go first: replaced last, it would turn the "%26" just made from "&"
    // into "%2526". "R&D 50%" becomes "R%26D 50%25".
    text.replace(QLatin1Char('%'), QLatin1String("%25"));
    text.replace(QLatin1Char('&'), QLatin1String("%26"));
    text.replace(QLatin1Char('='), QLatin1String("%3D"));
    return text;
}

// Serves both the save target and the file name, which keeps the format in the URL and the
// extension equal. Codes other than 1 and 2 fall to mp4.
const char* RecordFormat(int code)
{
    switch (code) {
    case 1: return "dav";
    case 2: return "avi";
    default: return "mp4";
    }
}

} // namespace

QPair<QByteArray, QString> VMSUtility::GetTalkUrl()
{
    return g_talk;
}

void VMSUtility::SetTalkUrl(const QPair<QByteArray, QString>& talk)
{
    g_talk = talk;
}

QPair<QString, QWidget*> VMSUtility::GetListen()
{
    // g_listenText outlives the cell, so it is held back here; otherwise a caller would get a text
    // whose widget is gone.
    if (!g_listenCell)
        return qMakePair(QString(), static_cast<QWidget*>(nullptr));
    return qMakePair(g_listenText, g_listenCell.data());
}

void VMSUtility::SetListen(const QPair<QString, QWidget*>& listen)
{
    g_listenText = listen.first;
    g_listenCell = listen.second;
}

bool VMSUtility::GetBroadcast()
{
    return g_broadcast;
}

void VMSUtility::SetBroadcast(bool on)
{
    g_broadcast = on;
}

// Digital channels are numbered after the analog ones: with 8 analog channels, 7 gives false and 8
// gives true. A null device or a negative n gives false.
bool VMSUtility::CheckIsDigitChannel(const IVMSDataDEV* device, int n)
{
    return device && n >= 0 && n >= device->GetAnalogChanNumber();
}

// Answers 1 for enough space and 0 otherwise. A negative reading counts as too little, whatever
// bytes asks for.
int VMSUtility::CheckDiskFreeSpace(const QString& folder, qint64 bytes)
{
    const qint64 free = GetDiskFreeSpace(folder);
    return free >= 0 && free >= bytes ? 1 : 0;
}

QByteArray VMSUtility::getLocalChar(const QString& text)
{
    return QFile::encodeName(text);
}

QString VMSUtility::getSaveUrl(bool isRecord, unsigned devId, unsigned chnId, int seconds, int)
{
    DornConfiguration* cfg = DornConfiguration::GetDornConfig();
    const Dorn::FileSaveOption& file = cfg->GetFileOption();
    const Dorn::VideoOption& video = cfg->GetVideoOption();
    QString url = QStringLiteral("filew://local/");
    QString folder;
    if (isRecord) {
        folder = file.GetRecordPath().isEmpty() ? Dorn::FileSaveOption::DefaultRecordPath() : file.GetRecordPath();
        folder += QStringLiteral("/Record/%1").arg(devId);
        if (chnId)
            folder += QStringLiteral("/%1").arg(chnId);
        url += QStringLiteral("type=rec&format=%1").arg(QLatin1String(RecordFormat(video.recordFormat)));
        if (seconds > 0)
            url += QStringLiteral("&time=%1").arg(seconds);
    } else {
        folder = file.GetPicturePath().isEmpty() ? Dorn::FileSaveOption::DefaultPicturePath() : file.GetPicturePath();
        folder += QStringLiteral("/Live/%1").arg(devId);
        if (chnId)
            folder += QStringLiteral("/%1").arg(chnId);
        url += video.GetSnapshotFormat() == 1 ? QStringLiteral("type=pic&format=bmp") : QStringLiteral("type=pic&format=jpg");
    }
    return url + QStringLiteral("&pathname=") + Escaped(folder);
}

// Joins device, channel index, stream and time with dashes: device 7, index 2, stream 0 starts
// with "7-2-0-". The stamp is zero-padded to a fixed width, so names of the same channel and
// stream sort by time.
QString VMSUtility::getSaveFileName(unsigned devId, int chnIndex, int stream, const CKelTime& time, bool isRecord, bool, bool withExt)
{
    const QString stamp = QString::asprintf("%04d%02d%02d-%02d%02d%02d", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                                            time.GetMinute(), time.GetSecond());
    QString name = QStringLiteral("%1-%2-%3-%4").arg(devId).arg(chnIndex).arg(stream).arg(stamp);
    if (withExt) {
        const Dorn::VideoOption& video = DornConfiguration::GetDornConfig()->GetVideoOption();
        name += QLatin1Char('.');
        name += isRecord ? QLatin1String(RecordFormat(video.recordFormat))
                         : (video.GetSnapshotFormat() == 1 ? QLatin1String("bmp") : QLatin1String("jpg"));
    }
    return name;
}

QString VMSUtility::getSaveFileName(const IVMSDataGRPItem* item, const CKelTime& time, bool isRecord, bool flag, bool withExt)
{
    if (!item)
        return QString();
    // Items that are not video items have no stream type to ask for and are named as stream 0. A
    // null item has already given an empty name.
    const auto* video = dynamic_cast<const IVMSDataGRPVideoItem*>(item);
    return getSaveFileName(item->GetDevId(), item->GetChnIndex(), video ? video->GetStreamType() : 0, time, isRecord,
                           flag, withExt);
}

void VMSUtility::reLoadAppStyle(const QString&, QWidget* widget)
{
    if (!widget)
        return;
    // Removing the style and applying it again makes Qt evaluate the style sheet rules afresh, for
    // example after a property used in a selector has changed.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void VMSUtility::setAppStyle(QWidget* widget)
{
    if (!widget)
        return;
    // The cast gives null when no QApplication is running; the widget then keeps its own sheet and
    // is just polished again.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        widget->setStyleSheet(app->styleSheet());
    reLoadAppStyle(QString(), widget);
}

QIcon VMSUtility::getLockIcon(int state)
{
    const bool locked = state == 0;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = locked ? QColor(208, 120, 32) : QColor(128, 128, 128);
    // The shackle: closed into the body, or lifted and swung open.
    p.setPen(QPen(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 180 * 16 is the upper half circle. Its ends lie at
    // half the height of the rectangle, 1.5 + 4 = 5.5 when locked and 0 + 4 = 4 when open, which
    // is where the legs begin.
    p.drawArc(QRectF(4.5, locked ? 1.5 : 0.0, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, locked ? 5.5 : 4.0), QPointF(4.5, 7.5));
    if (locked)
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 8), 1.5, 1.5);
    return QIcon(pixmap);
}

QIcon VMSUtility::getUserIcon(int userType)
{
    // A head and shoulders, darker for a higher rank.
    const QColor colour = userType == 1 ? QColor(32, 96, 176) : userType == 2 ? QColor(48, 136, 200) : QColor(112, 160, 200);
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(6, 2, 8, 8));
    // The circle's centre is at y = 19, so its upper half fills y 11 to 19 and leaves one pixel
    // between the shoulders and the head, which ends at y = 10.
    p.drawPie(QRectF(2, 11, 16, 16), 0, 180 * 16);
    return QIcon(pixmap);
}

bool VMSUtility::HasAudioInput()
{
    // Loaded once, so that both tests below see the same value even if SetAudioInputs runs
    // meanwhile.
    const int forced = g_audioInputs.load();
    if (forced >= 0)
        return forced > 0;
    QAudioRecorder recorder;
    return !recorder.audioInputs().isEmpty();
}

void VMSUtility::OpenPicture(const QString& path)
{
    // While recording is on, the path is noted for OpenedPictures and no desktop viewer is
    // started.
    if (g_recordOpens) {
        g_opened << path;
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace SightInfraTest {

void SetAudioInputs(int inputs)
{
    g_audioInputs = inputs;
}

void SetRecordPictureOpens(bool on)
{
    g_recordOpens = on;
    // Switching off drops the recorded paths, so OpenedPictures has to be read before that.
    if (!on)
        g_opened.clear();
}

QStringList OpenedPictures()
{
    return g_opened;
}

} // namespace SightInfraTest
