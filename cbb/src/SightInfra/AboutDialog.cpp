#include <SightInfra/AboutDialog.h>
#include <SightInfra/Customization.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMutexLocker>
#include <QUrl>
#include <QVBoxLayout>
#include <QVector>

namespace INFRA {

AboutDialog::AboutDialog(QWidget* parent)
    : FrameLessDialog(parent)
    , m_version(QCoreApplication::applicationVersion())
    , m_customFile(Customization::DefaultFile())
{
    setObjectName(QStringLiteral("AboutDialog"));
    SetTitle(tr("K0215_About"));
    SetDefaultButton(2);
    auto* layout = new QVBoxLayout(GetMainWidget());
    auto* name = new QLabel(Customization().GetClientName(), GetMainWidget());
    name->setObjectName(QStringLiteral("aboutName"));
    auto* version = new QLabel(tr("K0216_Version") + QStringLiteral(" ") + m_version, GetMainWidget());
    version->setObjectName(QStringLiteral("aboutVersion"));
    m_upgrade = new QLabel(GetMainWidget());
    m_upgrade->setObjectName(QStringLiteral("aboutUpgrade"));
    m_upgrade->hide();
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(m_upgrade);
}

AboutDialog::~AboutDialog() = default;

int AboutDialog::CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa.at(i).toInt() : 0;
        const int y = i < pb.size() ? pb.at(i).toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int AboutDialog::CheckUpgrade(void*)
{
    // Only the strings copied at construction are read here: this runs on a pool thread.
    const QString source = Customization(m_customFile).GetValue(QStringLiteral("Client/UpgradeInfo")).toString().trimmed();
    if (source.isEmpty())
        return 1;
    const QUrl url(source);
    QString path = source;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return 1; // only local files; no network here
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QString offered = QString::fromUtf8(file.readLine(256)).trimmed();
    if (offered.isEmpty() || CompareVersions(offered, m_version) <= 0)
        return 1;
    QMutexLocker lock(&m_mutex);
    m_newVersion = offered;
    return 0;
}

QString AboutDialog::GetNewVersion() const
{
    QMutexLocker lock(&m_mutex);
    return m_newVersion;
}

void AboutDialog::onCheckFinished(int result)
{
    m_lastResult = result;
    if (result == 0) {
        m_upgrade->setText(tr("K0217_NewVersion") + QStringLiteral(" ") + GetNewVersion());
        m_upgrade->show();
    } else {
        m_upgrade->hide();
    }
}

} // namespace INFRA
