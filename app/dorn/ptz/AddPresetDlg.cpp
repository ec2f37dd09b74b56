/*
 * Builds a fixed-size form with a preset list and two number fields, and passes values between it
 * and the caller. The caller fills the list, the ranges and the start values before showing the
 * dialog, then reads the fields back through the getters. The widgets themselves hold the values;
 * the class keeps no copy.
 */
#include "ptz/AddPresetDlg.h"

#include <SightInfra/LineEditByLimit.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

AddPresetDlg::AddPresetDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AddPresetDlg"));
    setWindowTitle(tr("AddPresetDlg"));
    resize(449, 243);
    QWidget* main = GetMainWidget();
    auto* grid = new QWidget(main);
    grid->setObjectName(QStringLiteral("gridLayoutWidget"));
    grid->setGeometry(29, 40, 381, 121);
    auto* layout = new QGridLayout(grid);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes a translated label owned by the grid widget; the first argument becomes its object
    // name, the second is the translation key.
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(tr(text), grid);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    QLabel* presetLabel = label("label", "K0820_PTZPreSet");
    m_preset = new QComboBox(grid);
    m_preset->setObjectName(QStringLiteral("comboBoxPreset"));
    QLabel* timeLabel = label("label_2", "K4701_PTZ.StayTime(s)");
    m_time = new LineEditByLimit(grid);
    m_time->setObjectName(QStringLiteral("lineEditTime"));
    // The text is a filler until SetStayTimeRange puts the range in; the speed label works the
    // same way.
    m_timeRange = label("labelTime", "TextLabel");
    QLabel* speedLabel = label("label_3", "K6885_Speed");
    m_speed = new LineEditByLimit(grid);
    m_speed->setObjectName(QStringLiteral("lineEditSpeed"));
    m_speedRange = label("labelSpeed", "TextLabel");
    for (QWidget* w : std::initializer_list<QWidget*>{presetLabel, m_preset, timeLabel, m_time, m_timeRange, m_speed,
                                                      m_speedRange})
        w->setMinimumHeight(31);
    layout->addWidget(presetLabel, 0, 0);
    layout->addWidget(m_preset, 0, 1);
    layout->addWidget(timeLabel, 1, 0);
    layout->addWidget(m_time, 1, 1);
    layout->addWidget(m_timeRange, 1, 2);
    layout->addWidget(speedLabel, 2, 0);
    layout->addWidget(m_speed, 2, 1);
    layout->addWidget(m_speedRange, 2, 2);
    // Labels keep their whole text; the fields take the rest.
    for (QLabel* l : {presetLabel, timeLabel, speedLabel})
        l->setMinimumWidth(l->sizeHint().width());
    layout->setColumnStretch(1, 1);
    // Freezes the size given by resize above, so the hand-placed grid never has to follow a larger
    // window.
    setFixedSize(size());
    SetTitle(tr("K6886_AddPreset"));
    SetDefaultButton(3);
}

// Appends to the list, so a second call keeps the earlier names and the new ones get the indexes
// after them.
void AddPresetDlg::SetPresetList(const QStringList& names)
{
    m_preset->addItems(names);
}

// Shows the limits beside the field as well as setting them on it: 1 and 60 appear as (1~60).
void AddPresetDlg::SetStayTimeRange(int min, int max)
{
    m_timeRange->setText(QStringLiteral("(") + QString::number(min) + QStringLiteral("~") + QString::number(max) +
                         QStringLiteral(")"));
    m_time->setRange(min, max);
}

void AddPresetDlg::SetSpeedRange(int min, int max, bool editable)
{
    m_speedRange->setText(QStringLiteral("(") + QString::number(min) + QStringLiteral("~") + QString::number(max) +
                          QStringLiteral(")"));
    m_speed->setRange(min, max);
    // A disabled field still keeps its text, so GetSpeed returns the value set by SetSpeed even
    // when the user cannot edit it.
    m_speed->setEnabled(editable);
}

void AddPresetDlg::SetStayTime(int seconds)
{
    m_time->setText(QString::number(seconds));
}

void AddPresetDlg::SetSpeed(int speed)
{
    m_speed->setText(QString::number(speed));
}

int AddPresetDlg::GetStayTime() const
{
    // A number too large for an int also reads 0, so the caller cannot tell it from a typed 0.
    return m_time->text().toInt();
}

int AddPresetDlg::GetSpeed() const
{
    return m_speed->text().toInt();
}

int AddPresetDlg::GetPresetIndex() const
{
    // Counts in the order in which the names were added, so the caller has to keep its own presets
    // in that order.
    return m_preset->currentIndex();
}
