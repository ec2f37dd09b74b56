#pragma once

// The tile panel of the real-time pages: the newest results as a grid (column mode, fixed width)
// or a strip (strip mode, fixed height) of picture tiles sized to the screen. The result thread
// gives tile i its result from its worker; each tile prepares a copy there (decoded picture,
// texts, detail record) and hands it to the UI thread in an event. A double-click on a tile opens
// the detail view of its last result.

#include "smart/ISmartPanelBase.h"
#include "smart/SmartDetails.h"

#include <KelBase/CKelMutex.h>
#include <KelFSBase/KelSmartRecords.h>

#include <QImage>
#include <QLabel>
#include <QList>
#include <QMutex>

#include <atomic>
#include <memory>

class QPushButton;

class SmartPic : public QLabel
{
    Q_OBJECT
public:
    explicit SmartPic(QWidget* parent);
signals:
    void DoubleClicked();
protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TransparentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TransparentWidget(QWidget* parent);
    QPushButton* AddButton() const { return m_button; }
signals:
    void addbtnClicked();
public slots:
    void onbtnClicked() { emit addbtnClicked(); }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    QPushButton* m_button;
};

class SmartView : public QWidget
{
    Q_OBJECT
public:
    SmartView(QWidget* parent, int type, int tileWidth);
    ~SmartView() override;

    // Worker thread: prepares the result's copy and posts it; a hidden tile ignores it.
    void SetItem(ISmartInfo* info);
    // Whether the tile may take results (mirrors its visibility, read off the UI thread).
    bool IsShown() const { return m_shown.load(); }
    bool HasItem() const { return m_hasItem; }
    int Type() const { return m_type.load(); }

    SmartPic* Picture() const { return m_picture; }
    QLabel* TimeLabel() const { return m_timeLabel; }
    QLabel* ChannelLabel() const { return m_channelLabel; }
    QLabel* ListLabel() const { return m_listLabel; }
    QLabel* CountryLabel() const { return m_countryLabel; }
    QLabel* PlateLabel() const { return m_plateLabel; }
    TransparentWidget* Overlay() const { return m_overlay; }

    const SmartFaceDetail* FaceDetail() const { return m_face.get(); }
    const SmartHumanDetail* HumanDetail() const { return m_human.get(); }
    const SmartVehicleDetail* VehicleDetail() const { return m_vehicle.get(); }
    const SmartPlateDetail* PlateDetail() const { return m_plate.get(); }

    // Joins the matched list names of a plate record (at most 8), each followed by "," and the
    // last one cut.
    static QString ListNames(const tag_KelSMART_FRAME_LPROBJ& record);

public slots:
    void OnDoubleClicked();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void BuildParts(int type, int w);
    void SetElidedText(QLabel* label, const QString& text);
    void SetPicture(CPacket* packet);

    std::atomic<int> m_type;
    int m_tileWidth;
    SmartPic* m_picture = nullptr;
    QLabel *m_timeLabel = nullptr, *m_timeIcon = nullptr, *m_channelLabel = nullptr, *m_cameraIcon = nullptr;
    QLabel *m_listLabel = nullptr, *m_countryLabel = nullptr, *m_plateLabel = nullptr;
    TransparentWidget* m_overlay = nullptr;
    // Written by the worker, read by the UI thread: guarded by the tile's lock.
    mutable QMutex m_lock;
    std::unique_ptr<SmartFaceDetail> m_face;
    std::unique_ptr<SmartHumanDetail> m_human;
    std::unique_ptr<SmartVehicleDetail> m_vehicle;
    std::unique_ptr<SmartPlateDetail> m_plate;
    QImage m_image;
    QString m_channelText;
    // The picture label's size, kept here so that the worker never asks the widget.
    QSize m_pictureSize;
    int m_events[4];
    bool m_hasItem = false;
    std::atomic<bool> m_shown{false};
};

class SmartPanel : public ISmartPanelBase
{
    Q_OBJECT
public:
    explicit SmartPanel(QWidget* parent = nullptr);
    ~SmartPanel() override;

    void SetOption(int mode, int size, int type, double aspect) override;
    void Relayout() override;
    int Capacity() override;
    void SetItem(int index, ISmartInfo* info) override;

    // Tiles for a screen extent (0: the desktop's height in column mode, width in strip mode).
    int EnsureViews(int extent);
    SmartView* View(int i);
    int TileWidth() const { return m_tileWidth; }
    int TileHeight() const { return m_tileHeight; }
    static int TextBand(int type) { return type == 0 || type == 2 || type == 3 ? 40 : type == 1 ? 80 : 20; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ArrangeColumn();
    void ArrangeStrip();

    int m_mode = 0;
    double m_aspect = 0.875;
    int m_type = 0;
    int m_width = 0;
    int m_tileHeight = 1;
    int m_height = 0;
    int m_tileWidth = 1;
    int m_columns = 1;
    CKelMutex m_mutex;
    QList<SmartView*> m_views;
};
