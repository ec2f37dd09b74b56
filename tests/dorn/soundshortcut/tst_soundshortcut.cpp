#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "core/PageControlPanel.h"
#include "core/VMSMainWindow.h"
#include "eventcenter/PageEventLinkage.h"
#include "settings/SysConfig.h"
#include "settings/SysConfigForm.h"

#include <KelBase/IKelCallback.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSPermWidget.h>

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/SettingsListeners.h"
#include <QtTest>

namespace {

CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(CVMSApplication::GetInstance());
}

} // namespace

class TestSoundShortcut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser); }

    // Without a main window the shortcut does nothing, and asks the option store for nothing.
    void withoutMainWindow()
    {
        NoticeRecorder notices;
        PageEventLinkage editor;
        editor.OnConfigSound();
        QVERIFY(notices.codes.isEmpty());
    }

    // The shortcut opens the settings page container and brings its settings window to the
    // alarm sound page; the editor stays as it is.
    void opensAlarmSoundPage()
    {
        QVERIFY(app()->CreateMainWindow());
        auto* window = qobject_cast<VMSMainWindow*>(app()->GetMainWindow());
        QVERIFY(window && window->GetControlPanel());
        QSignalSpy opened(window->GetControlPanel(), &PageControlPanel::SignalOpenPage);
        NoticeRecorder notices;
        {
            PageEventLinkage editor;
            auto* sounds = editor.findChild<QComboBox*>(QStringLiteral("cbxsound"));
            QVERIFY(sounds);
            sounds->setCurrentIndex(2);
            editor.OnConfigSound();
            QCOMPARE(opened.count(), 1);
            QCOMPARE(notices.codes, QList<unsigned>{0x10004u});
            QObject* page = window->GetControlPanel()->GetPage(5);
            QVERIFY(page);
            auto* settings = page->findChild<SysConfig*>();
            QVERIFY(settings);
            QCOMPARE(settings->CurrentRow(), 4);
            QCOMPARE(settings->Form()->listWidget->currentRow(), 4);
            QCOMPARE(settings->Form()->stackWidgetSysConfig->currentIndex(), 4);
            QCOMPARE(sounds->currentIndex(), 2);
        }
        app()->DestroyWindows();
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestSoundShortcut test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundshortcut.moc"
