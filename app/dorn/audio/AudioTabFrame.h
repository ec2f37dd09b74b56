#pragma once

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The frame both audio tabs share: a wallpaper filling the tab, and on its left a 276 px column
// headed by a bold caption (the caller places the caption in the column).
struct AudioTabFrame
{
    QWidget* wallpaper = nullptr;
    QHBoxLayout* row = nullptr;
    QWidget* left = nullptr;
    QVBoxLayout* leftLayout = nullptr;
    QLabel* caption = nullptr;
};

inline AudioTabFrame BuildAudioTabFrame(QWidget* tab)
{
    AudioTabFrame f;
    f.wallpaper = new QWidget(tab);
    f.wallpaper->setObjectName(QStringLiteral("wallpaper"));
    auto* outer = new QHBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(f.wallpaper);
    f.row = new QHBoxLayout(f.wallpaper);
    f.row->setContentsMargins(0, 0, 0, 0);

    f.left = new QWidget(f.wallpaper);
    f.left->setObjectName(QStringLiteral("wgtleft"));
    f.left->setFixedWidth(276);
    f.leftLayout = new QVBoxLayout(f.left);
    f.leftLayout->setContentsMargins(0, 0, 0, 0);
    f.caption = new QLabel(f.left);
    f.caption->setObjectName(QStringLiteral("labChan"));
    QFont bold = f.caption->font();
    bold.setBold(true);
    f.caption->setFont(bold);
    f.caption->setMinimumHeight(45);
    f.caption->setIndent(5);
    return f;
}
