/*
 * Drives the device page's dialogs, result messages and small layout widgets through their child
 * widgets and slots, and checks what they show. Rows from a _data slot feed the test of the same
 * name, and each row starts from reset message records. Child widgets are found by object name, so
 * renaming one in a dialog breaks the lookups. Expected texts are mostly translation keys, because
 * a key without a text in the installed translator shows as itself. The screenshot test joins a
 * model, a table view and the shipped style sheet.
 */
#include "DeviceTableTestSupport.h"

#include "devices/CDlgActive.h"
#include "devices/DeviceDataModel.h"
#include "devices/DeviceFilterDialog.h"
#include "devices/DeviceOperationResult.h"
#include "devices/Splitter.h"
#include "devices/SplitterHandle.h"
#include "devices/ToolWidget.h"
#include "dorn/ShippedStyleSheet.h"

#include <SightCore/IVMSList.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

// QtTest runs the private slots in the order they are declared, calls init() before each test and
// again for each data row, and pairs a test with its _data slot by name. A new test therefore
// needs a declaration here, not just a body.
class DeviceDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void filterEntries_data();
    void filterEntries();
    void filterConfirmAndCancel();
    void filterMatches_data();
    void filterMatches();

    void operationErrorTexts_data();
    void operationErrorTexts();
    void reportError_data();
    void reportError();
    void reportErrorFromWorker();

    void activationStrength_data();
    void activationStrength();
    void activationChecks_data();
    void activationChecks();
    void activationForm();
    void ruleText();

    void splitterAndToolWidget();
    void deviceTableScreenshot();

private:
    // One folder for the whole object, deleted with it. Tests and rows share it, so their file
    // names must differ: custom-0.ini, custom-1.ini and devicetable.png.
    QTemporaryDir m_tmp;
};

void DeviceDialogTest::init()
{
    // These records belong to shared instances and outlast a single row. reportError compares
    // absolute counts, so a notice left by an earlier row, such as one raised by
    // ShowOperationError, would spoil its 0 or 1.
    INFRA::MultiMessageBox::Instance()->ResetLast();
    INFRA::NotifierManager::instance()->ResetLast();
}

// --- Filter dialog -----------------------------------------------------------------------------

void DeviceDialogTest::filterEntries_data()
{
    QTest::addColumn<int>("useManualDisc");
    QTest::addColumn<QStringList>("entries");
    // The setting adds or removes the fourth entry; the first three keep their places. Order
    // matters because the dialog reports its choice as an index.
    QTest::newRow("with disconnection") << 1
        << QStringList{"K6338_ALL", "K0475_Online", "K0429_Offline", "K6557_Disconnect"};
    QTest::newRow("without disconnection") << 0 << QStringList{"K6338_ALL", "K0475_Online", "K0429_Offline"};
}

void DeviceDialogTest::filterEntries()
{
    QFETCH(int, useManualDisc);
    QFETCH(QStringList, entries);
    const QString ini = m_tmp.filePath(QStringLiteral("custom-%1.ini").arg(useManualDisc));
    {
        // Leaving this block destroys the QSettings, which writes its pending values to the file.
        // Customization gets the path after that, so the value is there to be read.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Feature/UseManaulDisc"), useManualDisc);
    }
    DeviceFilterDialog dialog(nullptr, INFRA::Customization(ini));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("stateCbx"));
    QVERIFY(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->itemText(i);
        // Entries carry no user data: the position in the list is itself the filter value that
        // GetFilterIndex and Matches work with.
        QVERIFY(!list->itemData(i).isValid());
    }
    QCOMPARE(shown, entries);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("stateLbl"))->text(), QStringLiteral("K0407_OnlineStat"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("confirmBtn"))->text(), QStringLiteral("K0420_Confirm"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cancelBtn"))->text(), QStringLiteral("K0421_Cancel"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // A dialog that was never confirmed reports 0, the K6338_ALL entry.
    QCOMPARE(dialog.GetFilterIndex(), 0);
}

void DeviceDialogTest::filterConfirmAndCancel()
{
    QWidget page;
    // Owned by page, which deletes it and its child widgets at the end of the test.
    auto* dialog = new DeviceFilterDialog(&page);
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("stateCbx"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelBtn"));

    // The page runs the same dialog each time; a click ends the run.
    auto run = [&](int pick, QPushButton* button) {
        // exec() blocks, so the choice is queued beforehand and runs once the dialog's own event
        // loop has started. Without the timer no button would be pressed and exec() would not
        // return.
        QTimer::singleShot(0, dialog, [=] {
            list->setCurrentIndex(pick);
            button->click();
        });
        return dialog->exec();
    };
    QCOMPARE(run(2, confirm), int(QDialog::Accepted));
    QCOMPARE(dialog->GetFilterIndex(), 2);

    // Cancel leaves the confirmed index at 2 although the list now stands on 1. The selection in
    // the list and the accepted filter are separate values.
    QCOMPARE(run(1, cancel), int(QDialog::Rejected));
    QCOMPARE(dialog->GetFilterIndex(), 2);
    // Reopened, the list shows the entry last selected in it.
    QCOMPARE(list->currentIndex(), 1);

    // This step needs the fourth entry in a dialog built without a Customization: QComboBox falls
    // back to -1 when given an index past its end.
    QCOMPARE(run(3, confirm), int(QDialog::Accepted));
    QCOMPARE(dialog->GetFilterIndex(), 3);

    // The slots keep the meta-object order the page relies on.
    const QMetaObject* mo = dialog->metaObject();
    // methodOffset() is the index of the first method the class itself declares. moc puts signals
    // before slots, so a new signal, or a slot ahead of these two, shifts both indexes and fails
    // the checks.
    const int first = mo->methodOffset();
    QCOMPARE(QByteArray(mo->method(first).name()), QByteArray("OnComfirmClick"));
    QCOMPARE(QByteArray(mo->method(first + 1).name()), QByteArray("OnCancelClick"));
}

void DeviceDialogTest::filterMatches_data()
{
    // Filter values are list positions. 1 passes state 1; 2 passes devices outside state 1 that
    // were not disconnected by hand; 3 passes those disconnected by hand and not online. A
    // disconnected device is thus found under 3 and not under 2, and an online device with the
    // flag still set is not shown under 3.
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("online");
    QTest::addColumn<bool>("disconnected");
    QTest::addColumn<bool>("shown");
    QTest::newRow("all offline") << 0 << 0 << true << true;
    QTest::newRow("online: online") << 1 << 1 << false << true;
    // A cloud link still connecting (2) shows as offline everywhere, so the filter agrees.
    QTest::newRow("online: state 2") << 1 << 2 << false << false;
    QTest::newRow("online: offline") << 1 << 0 << false << false;
    QTest::newRow("offline: offline") << 2 << 0 << false << true;
    QTest::newRow("offline: disconnected") << 2 << 0 << true << false;
    QTest::newRow("offline: state 2") << 2 << 2 << false << true;
    QTest::newRow("disconnect: disconnected") << 3 << 0 << true << true;
    QTest::newRow("disconnect: offline") << 3 << 0 << false << false;
    QTest::newRow("disconnect: online") << 3 << 1 << true << false;
}

void DeviceDialogTest::filterMatches()
{
    QFETCH(int, filter);
    QFETCH(int, online);
    QFETCH(bool, disconnected);
    QFETCH(bool, shown);
    auto dev = MakeDevice({{"online", online}, {"manualdisc", disconnected}});
    QCOMPARE(DeviceFilterDialog::Matches(filter, dev.Get()), shown);
}

// --- Operation results --------------------------------------------------------------------------

void DeviceDialogTest::operationErrorTexts_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("offline") << 0x8001000cu << "K1005_DevOffline";
    QTest::newRow("not supported") << 0x8001000du << "K1006_OprNotSupport";
    QTest::newRow("upgrading") << 0x8001000eu << "K1009_OprDeniedForUpgrading";
    QTest::newRow("shared") << 0x80010019u << "K8682_SharedDeviceNoSupport";
    QTest::newRow("iot") << 0x8001001au << "K8742_IOTDeviceNoSupport";
    QTest::newRow("disconnected") << 0x8001001bu << "K9835_Disconnect";
    // A code without a text of its own is printed as a signed 32-bit number: 0x80010006 is
    // 2147549190, and less 4294967296 that gives -2147418106. A code below 0x80000000, such as 5,
    // keeps its value.
    QTest::newRow("other device code") << 0x80010006u << "DeviceManager,error code = -2147418106";
    QTest::newRow("positive code") << 5u << "DeviceManager,error code = 5";
}

void DeviceDialogTest::operationErrorTexts()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(DeviceOperationResult::ErrorText(code), text);
    // Sends the same code through the message window, so the notice and ErrorText cannot drift
    // apart. The last check makes sure that a window exists as well as the record.
    ShowOperationError(code);
    const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
    QCOMPARE(notice.title, QStringLiteral("K4505_Fail"));
    QCOMPARE(notice.text, text);
    QCOMPARE(notice.type, 1);
    QVERIFY(!INFRA::MultiMessageBox::Instance()->Windows().isEmpty());
}

void DeviceDialogTest::reportError_data()
{
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("toasts");
    // ret picks the channel: 1 goes to the message window, 2 to the notifier, and 0 and 3 are
    // dropped silently.
    QTest::newRow("failure notice") << 1 << 1 << 0;
    QTest::newRow("success toast") << 2 << 0 << 1;
    QTest::newRow("zero shows nothing") << 0 << 0 << 0;
    QTest::newRow("other shows nothing") << 3 << 0 << 0;
}

void DeviceDialogTest::reportError()
{
    QFETCH(int, ret);
    QFETCH(int, failures);
    QFETCH(int, toasts);
    OperationResultReporter reporter;
    // Emitted and checked in one thread with no event loop in between, so the handling has to be
    // finished when emit returns. If it were queued, both counts would still be 0.
    emit reporter.SignalReportError(ret, QStringLiteral("Arm"), QStringLiteral("3 devices"));
    QCOMPARE(INFRA::MultiMessageBox::Instance()->NoticeCount(), failures);
    QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts);
    if (failures) {
        const auto n = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(n.title, QStringLiteral("Arm"));
        QCOMPARE(n.text, QStringLiteral("3 devices"));
        QCOMPARE(n.type, 1);
    }
    if (toasts) {
        const auto n = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(n.title, QStringLiteral("Arm"));
        QCOMPARE(n.text, QStringLiteral("3 devices"));
        QCOMPARE(n.kind, 0);
        QCOMPARE(n.link, QStringLiteral("#"));
    }
}

void DeviceDialogTest::reportErrorFromWorker()
{
    OperationResultReporter reporter;
    QThread* mainThread = QThread::currentThread();
    bool handledOnUi = false;
    // With the reporter as context object the lambda runs in the reporter's thread, here the main
    // one. The default connection type is resolved at each emit; as the worker emits, the call is
    // queued for the main thread instead of running in the worker.
    connect(&reporter, &OperationResultReporter::SignalReportError, &reporter,
            [&] { handledOnUi = QThread::currentThread() == mainThread; });
    QThread* worker = QThread::create([&reporter] {
        emit reporter.SignalReportError(2, QStringLiteral("Disarm"), QStringLiteral("done"));
    });
    worker->start();
    // The main thread does not process events while it waits, so a blocking connection would hold
    // the worker until the five seconds ran out. Once the wait has succeeded, the thread object
    // may be deleted.
    QVERIFY(worker->wait(5000));
    delete worker;
    // Runs the event loop until the queued call has arrived; a plain comparison would come too
    // early.
    QTRY_COMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 1);
    QVERIFY(handledOnUi);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("Disarm"));
}

// --- Activation dialog ----------------------------------------------------------------------------

void DeviceDialogTest::activationStrength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("colour");
    // Length and the number of character kinds decide together. Four kinds at 7 characters or
    // three at 13 give H; three kinds at 7 or two at 13 give M. "abcdef123456" has two kinds but
    // 12 characters and stays at L, and "aA1!" stays there for its length in spite of four kinds.
    // Empty input clears the letter and has a colour of its own.
    QTest::newRow("empty") << "" << "" << "170,170,170";
    QTest::newRow("short strong") << "aA1!" << "L" << "255,0,0";
    QTest::newRow("12 of two kinds") << "abcdef123456" << "L" << "255,0,0";
    QTest::newRow("13 of two kinds") << "abcdef1234567" << "M" << "144,144,8";
    QTest::newRow("7 of three kinds") << "abcD123" << "M" << "144,144,8";
    QTest::newRow("7 of four kinds") << "abD12_!" << "H" << "8,128,8";
    QTest::newRow("13 of three kinds") << "abcdefABC1234" << "H" << "8,128,8";
    QTest::newRow("13 of one kind") << "abcdefghijklm" << "L" << "255,0,0";
}

void DeviceDialogTest::activationStrength()
{
    QFETCH(QString, password);
    QFETCH(QString, letter);
    QFETCH(QString, colour);
    CDlgActive dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("editPassword"));
    // QLineEdit emits no change signal when the text stays the same. The field starts empty, so
    // without this step the "empty" row would test the initial look instead of the update.
    edit->setText(QStringLiteral("x"));
    edit->setText(password);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("active_staticlevel"))->text(), letter);
    // The letter stands in active_staticlevel, but the three labels change colour together. Each
    // style selects its label by object name, so the expected text differs by that name.
    for (const char* name : {"active_level1", "active_staticlevel", "active_level3"}) {
        auto* bar = dialog.findChild<QLabel*>(QLatin1String(name));
        QVERIFY(bar);
        QCOMPARE(bar->styleSheet(),
                 QStringLiteral("QLabel#%1{background:rgb(%2);}").arg(QLatin1String(name), colour));
    }
}

void DeviceDialogTest::activationChecks_data()
{
    QTest::addColumn<bool>("ruleOn");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("warning"); // empty: accepted

    // "abc123" passes with 6 characters although the test sets a minimum of 8: the numbers of the
    // device rule count when its flag is on. With the flag off, fixed checks for length and kinds
    // apply, each with its own warning.
    QTest::newRow("off: six letters and digits") << false << "abc123" << "abc123" << "";
    QTest::newRow("off: one kind") << false << "abcdef" << "abcdef" << "K8577_PasswdIllegal";
    QTest::newRow("off: too short") << false << "ab12" << "ab12" << "K8576_PasswordShot";
    // The two mismatch texts differ by the final exclamation mark: it is absent when the lengths
    // differ and present when equally long entries differ in their characters.
    QTest::newRow("different lengths") << false << "abc123" << "abc1234" << "K0056_PasswordIsNotMatched";
    QTest::newRow("same length, different") << false << "abc123" << "abc124" << "K0056_PasswordIsNotMatched!";
    QTest::newRow("case differs") << false << "abc123" << "ABC123" << "K0056_PasswordIsNotMatched!";
    QTest::newRow("on: three kinds") << true << "Abcde123" << "Abcde123" << "";
    // "abcde123" has the required 8 characters but two kinds instead of three; "Abc123" has three
    // kinds but 6 characters. Both get the rule text, not the fixed warnings.
    QTest::newRow("on: two kinds") << true << "abcde123" << "abcde123" << "RULE";
    QTest::newRow("on: too short") << true << "Abc123" << "Abc123" << "RULE";
}

void DeviceDialogTest::activationChecks()
{
    QFETCH(bool, ruleOn);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, warning);

    CDlgActive dialog;
    DevPasswordRule rule;
    rule.flags = ruleOn ? 1 : 0;
    rule.minLength = 8;
    rule.minKinds = 3;
    dialog.SetPasswordRule(rule);
    // RULE stands for the text the dialog builds from its current rule, so it can be read only
    // after SetPasswordRule.
    if (warning == QLatin1String("RULE"))
        warning = dialog.GetRuleText();
    dialog.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(password);
    dialog.findChild<QLineEdit*>(QStringLiteral("editPasswordConfirm"))->setText(confirm);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // init() does not reset this counter, so the checks use the difference.
    const int shownBefore = INFRA::MessageBox::ShownCount();

    dialog.OnConfirm();
    if (warning.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog.GetPassword(), password);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shownBefore);
    } else {
        QCOMPARE(accepted.count(), 0);
        // After a refusal the password stays empty even though both fields hold text.
        QVERIFY(dialog.GetPassword().isEmpty());
        QCOMPARE(INFRA::MessageBox::ShownCount(), shownBefore + 1);
        QCOMPARE(INFRA::MessageBox::LastTitle(), QString());
        QCOMPARE(INFRA::MessageBox::LastText(), warning);
    }
}

void DeviceDialogTest::activationForm()
{
    CDlgActive dialog;
    QCOMPARE(dialog.size(), QSize(560, 360));
    QCOMPARE(dialog.GetTitle(), QStringLiteral("titles.activate"));
    auto* account = dialog.findChild<QLineEdit*>(QStringLiteral("editAccount"));
    QCOMPARE(account->text(), QStringLiteral("admin"));
    QVERIFY(account->isReadOnly());
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("editPassword"));
    QCOMPARE(edit->maxLength(), 64);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // Characters outside the device's set are refused.
    QTest::keyClicks(edit, QStringLiteral("ab c~d1"));
    // Seven keys were sent and five arrive: the space and ~ are dropped while the characters
    // around them stay. Key events matter because setText does not run a validator.
    QCOMPARE(edit->text(), QStringLiteral("abcd1"));

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.OnCancel();
    QCOMPARE(rejected.count(), 1);
}

void DeviceDialogTest::ruleText()
{
    const QString tpl = QStringLiteral("Use 2 kinds of characters and at least 6 characters, at most 64.");
    DevPasswordRule rule;
    rule.minLength = 10;
    rule.minKinds = 3;
    // The flags still have their default value, so the rule is off and its numbers 10 and 3 leave
    // the template untouched.
    QCOMPARE(CDlgActive::BuildRuleText(tpl, rule), tpl);
    rule.flags = 1;
    // The first 2 becomes 3, then the first 6 after it becomes 10. The replacement stops after one
    // match, or the 6 in 64 would turn it into 104.
    QCOMPARE(CDlgActive::BuildRuleText(tpl, rule),
             QStringLiteral("Use 3 kinds of characters and at least 10 characters, at most 64."));
    // The length is looked for only after the kinds.
    QCOMPARE(CDlgActive::BuildRuleText(QStringLiteral("6 and 2 then 6"), rule), QStringLiteral("6 and 3 then 10"));

    // The label can match only if the dialog's template equals tpl, which is the text the
    // translator gives for K6174_PasswordRule.
    CDlgActive dialog;
    dialog.SetPasswordRule(rule);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_4"))->text(),
             QStringLiteral("Use 3 kinds of characters and at least 10 characters, at most 64."));
}

// --- Splitter and tool widgets --------------------------------------------------------------------

void DeviceDialogTest::splitterAndToolWidget()
{
    Splitter splitter(Qt::Vertical);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // handle(1) lies between the two widgets; QSplitter keeps handle(0) hidden. A plain
    // QSplitterHandle would make the cast null, so this also proves that Splitter creates its own
    // handle type. Being disabled, it cannot be dragged.
    auto* handle = qobject_cast<SplitterHandle*>(splitter.handle(1));
    QVERIFY(handle);
    QVERIFY(!handle->isEnabled());
    QCOMPARE(handle->orientation(), Qt::Vertical);
    QVERIFY(splitter.styleSheet().startsWith(QStringLiteral("QSlider::groove:horizontal{")));

    ToolWidget tools;
    auto* layout = qobject_cast<QHBoxLayout*>(tools.layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins());
    QToolButton* a = tools.AddButton(QSize(24, 24), QStringLiteral("First"), QStringLiteral("btnFirst"));
    QToolButton* b = tools.AddButton(QSize(32, 16), QStringLiteral("Second"), QString());
    QCOMPARE(tools.Buttons(), (QList<QToolButton*>{a, b}));
    QCOMPARE(layout->indexOf(a), 0);
    QCOMPARE(layout->indexOf(b), 1);
    // Two buttons and the trailing spacer make three items. AddButton has to insert in front of
    // the spacer, or the second button would end up behind it.
    QCOMPARE(layout->count(), 3);
    QVERIFY(layout->itemAt(2)->spacerItem());
    QCOMPARE(a->objectName(), QStringLiteral("btnFirst"));
    QVERIFY(b->objectName().isEmpty());
    QCOMPARE(b->size(), QSize(32, 16));
    // Equal minimum and maximum sizes fix the button, so the layout cannot stretch it.
    QCOMPARE(b->minimumSize(), b->maximumSize());
    QCOMPARE(b->iconSize(), QSize(32, 16));
    QCOMPARE(a->toolTip(), QStringLiteral("First"));
    QCOMPARE(a->toolTipDuration(), 10000);
}

void DeviceDialogTest::deviceTableScreenshot()
{
    const QString sheet = ShippedStyleSheet();
    QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");

    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const QVariantMap rows[] = {
        {{"id", 1}, {"name", "Lobby"}, {"addr", "127.0.0.1"}, {"port", 37777}, {"online", 1}, {"addrmode", 1}},
        {{"id", 2}, {"name", "Garage"}, {"addr", "127.0.0.2"}, {"port", 37777}, {"online", 0}, {"addrmode", 1},
         {"loginerr", -29}},
        {{"id", 3}, {"name", "Yard"}, {"cloudid", "C300"}, {"online", 2}, {"addrmode", 5}, {"type", 1}},
    };
    // The pointer from MakeDevice ends with this statement; from then on the row lives by the
    // list's own reference.
    for (const QVariantMap& r : rows)
        list->Add(MakeDevice(r).Get());
    DeviceDataModel model(list.Get(), nullptr);

    // Declared after the model, so the window and its view are destroyed first, while the model
    // still exists.
    QWidget window;
    window.setStyleSheet(sheet);
    window.resize(1100, 260);
    auto* view = new QTableView(&window);
    view->setModel(&model);
    view->setGeometry(0, 0, 1100, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view->horizontalHeader()->count(), 13);
    // The rows have states 1, 0 and 2, and the count is 2: state 2 is included here, unlike in the
    // online filter, which leaves it out.
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat(2)"));

    const QString path = m_tmp.filePath(QStringLiteral("devicetable.png"));
    QVERIFY(window.grab().save(path, "PNG"));
    const QImage image(path);
    QVERIFY(!image.isNull());
    // Samples every third pixel in both directions of the reloaded picture. A blank surface has a
    // single colour, so more than four show that something was drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 4, "the table drew nothing");
}

// Lets main create the test without seeing its class. The caller owns the returned object.
QObject* NewDeviceDialogTest()
{
    return new DeviceDialogTest();
}

#include "tst_devicedialogs.moc"
