/*
 * Builds the live cell's context menu and carries out its entries on the attached controller.
 * BuildActionGroups must run before the first Attach, because UpdateTexts works on the groups it
 * makes. Attach binds a controller and a panel's menu, Populate refills that menu, and UpdateTexts
 * sets texts and check marks from the controller's play state. The handlers read that state again
 * when triggered, so a toggle reverses what holds at that moment. Requests that wait for a device
 * answer through callbacks or run as a named task.
 */
#include "PreviewMenuCtrl.h"
#include "AsyncTaskManager.h"

#include "MediaHelper.h"
#include "PreviewActionCtrl.h"
#include "VideoPanelMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

// The action is a child of this controller, so it survives the clearing of a menu that shows it
// and can be added again.
QAction* PreviewMenuCtrl::Make(const QString& text, const char* name)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    return a;
}

PreviewMenuCtrl::PreviewMenuCtrl(QObject* parent) : VideoMenuCtrl(parent)
{
    stitching = Make(tr("K8712_ImageStitching"), "stitching");
    // A menu can only have a widget as parent and this controller is none, so the three submenus
    // have no parent and the destructor deletes them.
    instantMenu = new QMenu(tr("K9532_InstantPlayback_Start"));
    instantMenu->setObjectName(QStringLiteral("instantMenu"));
    stopInstant = Make(tr("K9533_InstantPlayback_Stop"), "stopInstant");
    static const char* const spans[] = {"30s", "1min", "3min", "5min", "10min"};
    for (int i = 0; i < 5; ++i)
        instant[i] = Make(QLatin1String(spans[i]), "instant");
    liveAudio = Make(tr("K3544_Audio"), "liveAudio");
    talkMenu = new QMenu(tr("K9872_Twowaystart"));
    talkMenu->setObjectName(QStringLiteral("talkMenu"));
    talkChannel = Make(tr("K6949_TalkChannel"), "talkChannel");
    talkDevice = Make(tr("K6914_TalkDev"), "talkDevice");
    streamMenu = new QMenu(tr("K0637_StreamType"));
    streamMenu->setObjectName(QStringLiteral("streamMenu"));
    streams[0] = Make(tr("K6920_AutoSelectStream"), "streamAuto");
    streams[1] = Make(tr("K0435_MainStream"), "streamMain");
    streams[2] = Make(tr("K0436_SubStream"), "streamSub");
    streams[3] = Make(tr("K0642_ThirdStream"), "streamThird");
    localRecord = Make(tr("K0843_LocalRecord"), "localRecord");
    alarmOutput = Make(tr("K7040_AlarmOutput"), "alarmOutput");

    connect(stitching, &QAction::triggered, this, [this] {
        if (ctrl)
            ctrl->ShowStitching(ctrl->LiveState().stitchingView <= 0);
    });
    // Entry i stands for instant type i + 1, so "30s" is type 1 and "10min" type 5; type 0 means
    // stop.
    for (int i = 0; i < 5; ++i)
        connect(instant[i], &QAction::triggered, this, [this, i] { OnInstantPlay(i + 1); });
    connect(stopInstant, &QAction::triggered, this, [this] { OnInstantPlay(0); });
    connect(liveAudio, &QAction::triggered, this, [this] {
        if (ctrl)
            MediaHelper::NotifyOperationResult(ctrl->SetListen(ctrl->LiveState().listening <= 0));
    });
    // A talk start is answered on a worker: told once the device answered.
    const auto talk = [this](bool device) {
        if (!ctrl)
            return;
        // A non-zero return is told at once, as the request was not taken up; otherwise the
        // callback tells the device's answer.
        const auto told = [](int rc) { MediaHelper::NotifyOperationResult(rc); };
        const int rc = device ? ctrl->TalkToDevice(ctrl->LiveState().talkDevice <= 0, told)
                              : ctrl->TalkToChannel(ctrl->LiveState().talkChannel <= 0, told);
        if (rc != 0)
            told(rc);
    };
    connect(talkChannel, &QAction::triggered, this, [talk] { talk(false); });
    connect(talkDevice, &QAction::triggered, this, [talk] { talk(true); });
    for (int i = 0; i < 4; ++i)
        connect(streams[i], &QAction::triggered, this, [this, i] { OnStreamType(i); });
    connect(localRecord, &QAction::triggered, this, &PreviewMenuCtrl::OnLocalRecord);
    // The entry does what the tool bar's alarm-output button does.
    connect(alarmOutput, &QAction::triggered, this, &PreviewMenuCtrl::OnAlarmOutput);
}

PreviewMenuCtrl::~PreviewMenuCtrl()
{
    delete instantMenu;
    delete talkMenu;
    delete streamMenu;
}

void PreviewMenuCtrl::BuildActionGroups()
{
    VideoMenuCtrl::BuildActionGroups();
    // The groups are made once; a second pass would add the actions to new groups.
    if (instantGroup)
        return;
    const auto group = [this](QActionGroup*& g, QMenu* m, std::initializer_list<QAction*> actions) {
        g = new QActionGroup(this);
        g->setExclusive(true);
        for (QAction* a : actions) {
            a->setCheckable(true);
            g->addAction(a);
            m->addAction(a);
        }
    };
    group(instantGroup, instantMenu, {instant[0], instant[1], instant[2], instant[3], instant[4]});
    group(talkGroup, talkMenu, {talkChannel, talkDevice});
    group(streamGroup, streamMenu, {streams[0], streams[1], streams[2], streams[3]});
    liveAudio->setCheckable(true);
}

void PreviewMenuCtrl::Attach(VideoActionCtrl* c, VideoPanelMenu* m, bool working)
{
    // The old controller is replaced even when the new one is of another type; the handlers then
    // find null and do nothing.
    ctrl = qobject_cast<PreviewActionCtrl*>(c);
    if (ctrl && m) {
        menu = m;
        Populate(working);
    }
}

VideoActionCtrl* PreviewMenuCtrl::GetActionCtrl()
{
    return ctrl;
}

void PreviewMenuCtrl::Populate(bool working)
{
    // PopulateIdle fills the menu for a cell that plays nothing; the live entries and the states
    // below apply to a working cell only.
    if (!working) {
        PopulateIdle();
        return;
    }
    // Clearing deletes only actions the menu itself owns. The entries belong to this controller or
    // to their submenus and are used again on the next popup.
    menu->clear();
    const LiveAbilityFlags& a = ctrl->GetAbilities();
    const PreviewPlayState& s = ctrl->LiveState();
    const FeatureSwitches& o = ctrl->GetFeatureSwitches();
    menu->addAction(closeWindow);
    menu->addAction(closeAll);
    // addMenu returns the submenu's own action, which is kept to hide the whole submenu below.
    QAction* fisheye = menu->addMenu(fisheyeMenu);
    menu->addAction(stitching);
    menu->addSeparator();
    menu->addMenu(scaleMenu);
    menu->addAction(maximize);
    menu->addAction(fullScreen);
    menu->addAction(digitalZoom);
    QAction* instantEntry = menu->addMenu(instantMenu);
    menu->addAction(stopInstant);
    menu->addAction(liveAudio);
    QAction* talkEntry = menu->addMenu(talkMenu);
    menu->addSeparator();
    menu->addAction(smartRules);
    menu->addMenu(streamMenu);
    menu->addAction(snapshot);
    menu->addAction(continuousSnapshot);
    menu->addAction(snapshotAll);
    menu->addAction(localRecord);
    menu->addAction(alarmOutput);

    // The actions are shared by all cells and panels and keep their visibility from the last
    // popup, so each condition is set both ways here.
    fisheye->setVisible(ctrl->IsSquareFrame());
    stitching->setVisible(a.stitching);
    talkChannel->setVisible(a.talkChannel);
    // Start and stop exclude each other: type 0 shows the submenu, a running type shows the stop
    // entry, and switch 1 off hides both.
    instantEntry->setVisible(s.instantType == 0 && o.At(1));
    stopInstant->setVisible(s.instantType != 0 && o.At(1));
    talkEntry->setVisible(a.talkDevice);
    alarmOutput->setVisible(a.alarmOut && o.At(0));
    closeAll->setVisible(o.At(2));
    fullScreen->setVisible(o.At(3));
    liveAudio->setVisible(o.At(4));
    snapshotAll->setVisible(o.At(5));
    UpdateTexts();
}

void PreviewMenuCtrl::UpdateTexts()
{
    VideoMenuCtrl::UpdateTexts();
    if (!ctrl)
        return;
    const PreviewPlayState& s = ctrl->LiveState();
    localRecord->setText(s.localRecording > 0 ? tr("K10113_StopLocalRecording") : tr("K10112_StartLocalRecording"));
    // Marks the chosen stream, not the one playing: with the automatic choice "auto" stays marked
    // whichever stream runs.
    if (QAction* a = StreamAction(s.stream))
        a->setChecked(true);
    if (s.instantType >= 1 && s.instantType <= 5) {
        // Types 1 to 5 map to entries 0 to 4, so type 3 checks "3min".
        instant[s.instantType - 1]->setChecked(true);
    } else {
        // Checking and unchecking one entry clears the exclusive group.
        instant[0]->setChecked(true);
        instantGroup->setExclusive(false);
        instant[0]->setChecked(false);
        instantGroup->setExclusive(true);
    }
    liveAudio->setChecked(s.listening > 0);
    talkChannel->setChecked(s.talkChannel > 0);
    talkDevice->setChecked(s.talkDevice > 0);
}

void PreviewMenuCtrl::OnInstantPlay(int index)
{
    // Does nothing when the state asked for already holds, such as stopping while nothing plays,
    // or when the same span is still being opened.
    if (!ctrl || index < 0 || index > 5 || index == ctrl->LiveState().instantType ||
        (index > 0 && index == ctrl->InstantPending()))
        return;
    // The sources answer on a worker; the failure is told once they did.
    QPointer<PreviewActionCtrl> c(ctrl);
    const auto done = [c](int rc) {
        if (rc != 0 && c)
            MediaHelper::NotifyInstantPlaybackResult(true, c->GetDisplayName(0));
    };
    const int rc = ctrl->InstantPlayback(index, done);
    if (rc != 0)
        done(rc);
}

// Two values are kept apart: stream is the user's choice and liveStream the one playing. A choice
// equal to the playing stream is only recorded, without opening anything again.
void PreviewMenuCtrl::OnStreamType(int choice)
{
    if (!ctrl)
        return;
    PreviewPlayState& s = ctrl->LiveState();
    if (choice == 0) {
        if (!menu || !menu->GetCommandFunction())
            return;
        // Command 2001 with -1 asks the panel for the stream of its selected cell. If it answers 1
        // while 2 plays, the cell switches to 1 but stream becomes 0, so the choice stays
        // automatic.
        const int n = menu->GetCommandFunction()(2001, QVariant(-1)).toInt();
        // Without an answer the former choice stays in force.
        if (n <= 0)
            return;
        if (n != s.liveStream) {
            // A move started on one stream must not run on into the other.
            ctrl->StopPtzMove();
            SwitchStreamSoon(n);
        }
        s.stream = 0;
        return;
    }
    if (choice < 1 || choice > 3)
        return;
    if (choice != s.liveStream) {
        ctrl->StopPtzMove();
        SwitchStreamSoon(choice);
    }
    s.stream = choice;
}

void PreviewMenuCtrl::SwitchStreamSoon(int stream)
{
    // The switch opens the other stream at the device: a task of the controller, the last
    // choice winning over one not yet done.
    PreviewActionCtrl* c = ctrl;
    const QString name = SwitchTaskName(c);
    // Cancelled before the new task is queued under the same name, so that quick clicks do not
    // leave an outdated switch waiting.
    AsyncTaskManager::Instance()->Cancel(name);
    c->RunTask(name, [c, stream] { return QVariant(c->SwitchStream(stream)); });
}

// The controller's address in hex makes the name unique among live controllers, so a switch in one
// cell does not cancel one in another.
QString PreviewMenuCtrl::SwitchTaskName(const PreviewActionCtrl* ctrl)
{
    return QStringLiteral("OnMenuSwitchStream-%1").arg(quintptr(ctrl), 0, 16);
}

void PreviewMenuCtrl::OnLocalRecord()
{
    if (!ctrl)
        return;
    const bool on = ctrl->LiveState().localRecording > 0;
    if (on) {
        const int rc = ctrl->LocalRecord(false);
        // The path is passed on only when stopping succeeded; after a failure the notice gets the
        // code and an empty path.
        MediaHelper::NotifyRecordResult(rc, rc == 0 ? ctrl->RecordPath() : QString());
        return;
    }
    // The right is checked only for starting, so a running recording can be stopped without it.
    if (!ctrl->CheckLocalRecordRight())
        return;
    MediaHelper::NotifyFailCode(ctrl->LocalRecord(true));
}

void PreviewMenuCtrl::OnAlarmOutput()
{
    if (!ctrl)
        return;
    // The controller asks the device on a worker; its answer is told on the UI thread.
    const int rc = ctrl->SetAlarmOut(-1, -1, [](int answer) { MediaHelper::NotifyFailCode(answer); });
    // Reports a request refused at once; the callback reports the device's answer.
    if (rc != 0)
        MediaHelper::NotifyFailCode(rc);
}
