#include <SightInfra/FolderMessageBox.h>

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

namespace INFRA {

namespace {
NoticeLog<FolderMessageBox::Notice>& Log()
{
    static NoticeLog<FolderMessageBox::Notice> log;
    return log;
}

void ShowWindow(const FolderMessageBox::Notice& n)
{
    auto* w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(QStringLiteral("FolderMessageBox"));
    auto* row = new QHBoxLayout(w);
    // The text is the link to the folder: the toolkit offers no separate button text.
    auto* label = new QLabel(w);
    label->setObjectName(QStringLiteral("labelText"));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"folder\">%1</a>").arg(n.text.toHtmlEscaped()));
    const QString folder = n.folder;
    QObject::connect(label, &QLabel::linkActivated, w, [w, folder] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        w->close();
    });
    row->addWidget(label);
    w->show();
    CloseNoticeAfter(w, 5000);
}
} // namespace

void FolderMessageBox::Show(const QString& text, const QString& folder)
{
    const Notice n{text, folder};
    Log().Add(n);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !qobject_cast<QApplication*>(app))
        return;
    ShowOnOwnerThread(app, [n] { ShowWindow(n); });
}

FolderMessageBox::Notice FolderMessageBox::LastShown() { return Log().Last(); }
int FolderMessageBox::ShownCount() { return Log().Count(); }
void FolderMessageBox::ResetLast() { Log().Reset(); }

} // namespace INFRA
