#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/PageBase.h>

// The picture page of the classic playback frame: searches the pictures devices stored, lists
// them and shows them in picture cells. Its search column, picture panel and result view sit in
// the page's shell; the picture search itself is attached to that shell.
class PageImageViewer : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageImageViewer(int pageId, QWidget* parent = nullptr);
    ~PageImageViewer() override;

public slots:
    void OnCloseAll();
};
