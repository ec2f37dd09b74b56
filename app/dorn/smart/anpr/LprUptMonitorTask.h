#pragma once

// The library choice of a plate monitoring task: the device's libraries with check boxes, those
// another task links shown greyed and not choosable. The page fills it, runs it and, when it is
// confirmed, takes the ticked names as the task's libraries; the dialog talks to no device.

#include <SightInfra/FrameLessDialog.h>

#include <QMap>
#include <QString>
#include <QStringList>

class QListView;
class QStandardItemModel;

struct LibraryChoice
{
    int state = 0; // 0 offered, 1 offered and ticked, 2 not offered (greyed)
    QString name;
};

class LprUptMonitorTask : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit LprUptMonitorTask(QWidget* parent = nullptr);
    ~LprUptMonitorTask() override;

    // One item per library in ascending library-id order; any state but 1 and 2 is unticked.
    void SetLibraries(const QMap<int, LibraryChoice>& libraries);
    // The ticked names of the choosable items, in list order.
    QStringList TickedLibraries() const;

    QListView* List() const { return m_list; }
    QStandardItemModel* Model() const { return m_model; }

private:
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
};
