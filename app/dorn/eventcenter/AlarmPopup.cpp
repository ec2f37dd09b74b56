#include "eventcenter/AlarmPopup.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// UI thread only. A QPointer, so a popup deleted with its parent is not deleted twice.
QPointer<AlarmPopup> g_instance;
bool g_created = false;

} // namespace

AlarmPopup::AlarmPopup(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , DornDispatcher(QStringLiteral("AlarmPopup"), QSet<int>{3}, false)
{
    setObjectName(QStringLiteral("AlarmPopup"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("AlarmPopup"), this), 0, Qt::AlignCenter);
}

AlarmPopup::~AlarmPopup() = default;

void AlarmPopup::CreateInstance(QWidget* parent)
{
    if (g_created)
        return;
    g_instance = new AlarmPopup(parent);
    g_created = true;
}

QWidget* AlarmPopup::GetInstance()
{
    return g_instance.data();
}

void AlarmPopup::DestroyInstance()
{
    delete g_instance.data();
    g_instance.clear();
    g_created = false;
}
