#include <SightInfra/PasswordEdit.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/VMSUtility.h>

#include <KelBase/KelCrypto.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QPixmap>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace {

QAtomicInt g_initialized(0);
QMutex g_translatorMutex;
std::unique_ptr<QTranslator> g_translator;

bool MatchesAny(const QString& name, const QStringList& patterns)
{
    for (const QString& p : patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// True when path lies inside (or is) root; both are absolute, cleaned paths.
bool IsInside(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// Short name of a language as used in the translation file names ("English" -> "en"); names
// that are already short ("en", "zh_CN") are kept as they are.
QString LanguageCode(const QString& language)
{
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("english"), QStringLiteral("en")},
        {QStringLiteral("chinese"), QStringLiteral("zh")},
    };
    const QString lower = language.trimmed().toLower();
    for (const auto& n : names) {
        if (lower == n.first)
            return n.second;
    }
    return lower;
}

// The translation files a language may have, in the order they are tried: the build's
// <program folder>/res/translations/sight_<code>.qm, then <program folder>/language/<name>.qm.
QStringList TranslationFiles(const QString& language)
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + QStringLiteral("/res/translations/sight_") + LanguageCode(language) + QStringLiteral(".qm"),
            dir + QStringLiteral("/language/") + language.trimmed().toLower() + QStringLiteral(".qm")};
}

} // namespace

VMSCopyFilter VMSCopyFilter::Settings()
{
    VMSCopyFilter f;
    f.filePatterns = QStringList{QStringLiteral("*.ini"), QStringLiteral("*.json"), QStringLiteral("*.xml"),
                      QStringLiteral("*.dat"), QStringLiteral("*.conf"), QStringLiteral("*.cfg")};
    f.folderNames = QStringList{QStringLiteral("DornClient"), QStringLiteral("PellServer"), QStringLiteral("SightEvents"),
                     QStringLiteral("SightRecorder"), QStringLiteral("SightServer"), QStringLiteral("config")};
    return f;
}

VMSCopyFilter VMSCopyFilter::Everything()
{
    VMSCopyFilter f;
    f.filePatterns = QStringList{QStringLiteral("*")};
    f.folderNames = QStringList{QStringLiteral("*")};
    return f;
}

bool VMSUtility::IsProgramFile(const QString& path)
{
    const QFileInfo fi(path);
    const QString name = fi.fileName().toLower();
    static const QRegularExpression libRe(QStringLiteral("\\.so(\\.[0-9]+)*$"));
    static const QStringList programSuffixes = {QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("sys"),
                                                QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"),
                                                QStringLiteral("msi"), QStringLiteral("sh"), QStringLiteral("dylib")};
    if (programSuffixes.contains(fi.suffix().toLower()) || libRe.match(name).hasMatch())
        return true;
    if (fi.exists() && (fi.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)))
        return true;
    return false;
}

bool VMSUtility::copyDirectoryFiles(const QString& src, const QString& dst, bool overwrite, bool stopOnError,
                                    const VMSCopyFilter& filter)
{
    const QFileInfo srcInfo(src);
    if (!srcInfo.exists())
        return true;
    if (srcInfo.isSymLink() || !srcInfo.isDir())
        return false;
    const QString srcRoot = QDir::cleanPath(srcInfo.absoluteFilePath());
    const QString dstRoot = QDir::cleanPath(QFileInfo(dst).absoluteFilePath());
    if (!QDir().mkpath(dstRoot))
        return false;
    const QString dstReal = QFileInfo(dstRoot).canonicalFilePath();

    bool ok = true;
    // Links are listed as entries but never entered: the iterator does not follow them.
    QDirIterator it(srcRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink())
            continue;
        const QString rel = QDir(srcRoot).relativeFilePath(fi.absoluteFilePath());
        if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
            continue;
        const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // Folders are made as their files arrive.
        if (fi.isDir() || !fi.isFile() || IsProgramFile(fi.absoluteFilePath()))
            continue;
        if (parts.size() > 1) {
            // Below the top level only the allowed folders are taken, with all their files.
            if (!MatchesAny(parts.first(), filter.folderNames))
                continue;
        } else if (!MatchesAny(fi.fileName(), filter.filePatterns)) {
            continue;
        }
        // A link inside src that resolves elsewhere was skipped above; make sure the real file is
        // still under src (a linked parent folder is not entered by the iterator either).
        if (!IsInside(fi.canonicalFilePath(), QFileInfo(srcRoot).canonicalFilePath()))
            continue;

        const QString target = QDir::cleanPath(dstRoot + QLatin1Char('/') + rel);
        if (!IsInside(target, dstRoot))
            continue;
        const QString targetDir = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(targetDir)) {
            ok = false;
            if (stopOnError)
                return false;
            continue;
        }
        // Never write through a link that sits in the target tree.
        const QString targetDirReal = QFileInfo(targetDir).canonicalFilePath();
        if (!IsInside(targetDirReal, dstReal))
            continue;
        const QFileInfo targetInfo(target);
        if (targetInfo.isSymLink())
            continue;
        if (targetInfo.exists()) {
            if (!overwrite)
                continue;
            if (targetInfo.isDir() || IsProgramFile(target) || !QFile::remove(target)) {
                ok = false;
                if (stopOnError)
                    return false;
                continue;
            }
        }
        if (!QFile::copy(fi.absoluteFilePath(), target)) {
            ok = false;
            if (stopOnError)
                return false;
        }
    }
    return ok;
}

QString VMSUtility::GetModuleFileInformations()
{
    return QCoreApplication::applicationDirPath();
}

QString VMSUtility::GetRightName(const QString& iniPath, int right)
{
    if (right < 0 || !QFileInfo(iniPath).isFile())
        return QString();
    const QSettings ini(iniPath, QSettings::IniFormat);
    return ini.value(QStringLiteral("Rights/%1").arg(right)).toString().trimmed();
}

QString VMSUtility::GetStyleFolder()
{
    return GetModuleFileInformations() + QStringLiteral("/res/default/");
}

QPixmap VMSUtility::clip(int x, int y, int w, int h, const QString& path)
{
    return clip(x, y, w, h, QPixmap(path));
}

QPixmap VMSUtility::clip(int x, int y, int w, int h, const QPixmap& sprite)
{
    if (sprite.isNull() || w <= 0 || h <= 0)
        return QPixmap();
    const QRect piece = QRect(x, y, w, h).intersected(sprite.rect());
    return piece.isEmpty() ? QPixmap() : sprite.copy(piece);
}

QString VMSUtility::initLanguage()
{
    QString language = ClientCfg::GetInstance()->GetLanguage();
    if (language.isEmpty())
        language = QStringLiteral("English");
    initLanguage(language);
    return language;
}

bool VMSUtility::initLanguage(const QString& language)
{
    const QString name = language.isEmpty() ? QStringLiteral("English") : language;
    for (const QString& file : TranslationFiles(name)) {
        if (InitLanguageByFile(file))
            return true;
    }
    // The keys are English enough to run with: without a file English still counts as loaded,
    // and no earlier language's texts may stay installed.
    if (name.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0) {
        QMutexLocker lock(&g_translatorMutex);
        if (g_translator) {
            QCoreApplication::removeTranslator(g_translator.get());
            g_translator.reset();
        }
        return true;
    }
    return false;
}

bool VMSUtility::InitLanguageByFile(const QString& file)
{
    auto translator = std::make_unique<QTranslator>();
    if (!QFileInfo::exists(file) || !translator->load(file))
        return false;
    QMutexLocker lock(&g_translatorMutex);
    if (g_translator)
        QCoreApplication::removeTranslator(g_translator.get());
    g_translator = std::move(translator);
    QCoreApplication::installTranslator(g_translator.get());
    return true;
}

QStringList VMSUtility::GetLanguages()
{
    return {QStringLiteral("English"), QStringLiteral("Chinese")};
}

QString VMSUtility::readDesktopName()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).dirName();
}

QString VMSUtility::DefaultSaveFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

QString VMSUtility::SetP2PClinetID(const QString& path)
{
    const QString file = GetModuleFileInformations() + QLatin1Char('/') + path;
    QSettings s(QDir::cleanPath(file), QSettings::IniFormat);
    QString id = s.value(QStringLiteral("Cloud/ClientId")).toString();
    if (!id.isEmpty())
        return id;
    id = GetGUID();
    s.setValue(QStringLiteral("Cloud/ClientId"), id);
    s.sync();
    return s.status() == QSettings::NoError ? id : QString();
}

void VMSUtility::appInitialized(bool done)
{
    g_initialized.storeRelaxed(done ? 1 : 0);
}

bool VMSUtility::isAppInitialized()
{
    return g_initialized.loadRelaxed() != 0;
}

void VMSUtility::uninit()
{
    appInitialized(false);
    QMutexLocker lock(&g_translatorMutex);
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
}

void VMSUtility::showForm(QWidget* window, QWidget* parent, int flags)
{
    if (!window)
        return;
    if (parent)
        window->setParent(parent, window->windowFlags() | Qt::Window);
    QRect area;
    if (parent)
        area = parent->window()->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect r = window->geometry();
        r.moveCenter(area.center());
        window->move(r.topLeft());
    }
    if (flags & 1)
        window->showMaximized();
    else
        window->show();
}

QString VMSUtility::GetGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray VMSUtility::GetAESCode(const QByteArray& text)
{
    return KelSHA256(text);
}

void VMSUtility::ReplaceSpecialCharacters(QString& text)
{
    // "&" and "=" too: names travel inside "&key=value" media-engine addresses. Control
    // characters would end or garble the name there and in the file system.
    static const QRegularExpression re(QStringLiteral("[\\\\/:*?\"<>|&=\\x00-\\x1f\\x7f]"));
    text.replace(re, QStringLiteral("_"));
    // Leading dots: a hidden file, or "." / ".." that name a folder instead of a file.
    for (int i = 0; i < text.size() && text[i] == QLatin1Char('.'); ++i)
        text[i] = QLatin1Char('_');
}

bool VMSUtility::ReadFile(const QString& path, QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    data = f.readAll();
    return true;
}

bool VMSUtility::WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

int VMSUtility::checkPasswordFormat(const QString& password)
{
    return INFRA::PasswordEdit::checkPasswordFormat(password);
}
