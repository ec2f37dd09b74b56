#pragma once

// Test-only entry of the UI toolkit: a disk that reports itself full (or any free space), and
// what the media engine has shown in a render view. Product code never calls these.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace SightInfraTest {

// From now on VMSUtility::GetDiskFreeSpace answers bytes for every path (0: a full disk);
// a negative value gives the volumes' own answers again.
void SetDiskFree(qint64 bytes);
// New pictures of the media engine the widget (a render view, or any player window) has painted
// so far: a paint that shows the same picture again does not count.
qint64 PresentedFrames(const QWidget* view);

// From now on VMSUtility::HasAudioInput answers inputs > 0; a negative value gives the
// computer's own answer again.
void SetAudioInputs(int inputs);
// From now on VMSUtility::OpenPicture only records the path (tests read it with OpenedPictures);
// false gives the desktop's program back.
void SetRecordPictureOpens(bool on);
QStringList OpenedPictures();

// From now on INFRA::Customization made without a file reads this file instead of the program
// folder's "custom.ini"; an empty name goes back to the program folder's.
void SetCustomizationFile(const QString& file);

// From now on VMSUtility::getOpenFileName asks answer (caption, start folder, filter) instead of
// the operator; a null answer gives the file dialog back.
void SetOpenFileAnswer(std::function<QString(const QString&, const QString&, const QString&)> answer);

} // namespace SightInfraTest
