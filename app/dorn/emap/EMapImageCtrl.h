#pragma once

#include <SightCore/VMSDataGRP.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

class EMapAdjustTool;
class EMapControl;
class EMapGuider;
class EMapItem;
class EMapMenu;
class IVMSData;
class PageEMapCtrlView;
class QPushButton;
class QToolButton;
class QMimeData;

// The picture of the map view. It holds no scaled copy: it is sized to the picture at the view's
// scale and draws only the part that is exposed, straight from the picture at its own size.
class EMapPictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit EMapPictureLabel(QWidget* parent = nullptr);
    void setSource(const QImage* image) { m_source = image; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_source = nullptr;
};

// Map view of the e-map page: the map picture at a scale from 0.25 to 2 with the map's items
// (cameras, alarm inputs, hot zones) as children of the picture, zoom, pan, the overview
// thumbnail, the kind filter, drops from the group tree, and a selection rectangle that sends
// up to four cameras to live preview. Positions are kept in picture pixels at scale 1, so zooming
// never changes them. Without a picture it shows an empty state with an add-map button.
class EMapImageCtrl : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QPixmap GuiderPix0 READ guiderPix0 WRITE setGuiderPix0)
    Q_PROPERTY(QPixmap GuiderPix1 READ guiderPix1 WRITE setGuiderPix1)
public:
    static constexpr float MinScale = 0.25f;
    static constexpr float MaxScale = 2.0f;

    explicit EMapImageCtrl(QWidget* parent = nullptr);
    ~EMapImageCtrl() override;

    void setPage(PageEMapCtrlView* page) { m_page = page; }
    PageEMapCtrlView* page() const { return m_page; }

    void setPicture(const QPixmap& pixmap);
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasMap() const { return m_hasMap; }
    const QImage& image() const { return m_image; }

    bool addItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* data, bool fromView);
    void placeItem(EMapItem* item, int x, int y, bool fromView);
    EMapItem* findItem(int id, int kind) const;
    int itemCount() const { return m_items.size(); }
    const QList<EMapItem*>& items() const { return m_items; }
    QRect itemRect(int index) const;
    int selectedIndex() const;
    bool deleteItem(int index);
    void clearItems();
    void setEditMode(bool on);
    void updateSectorVisibility();
    void showBackButton(bool show);

    bool setScale(float scale);
    bool zoomAt(float scale, const QPoint& anchor);
    float scale() const { return m_scale; }
    bool isOnPicture(const QPoint& viewportPoint) const;
    bool selectMode() const { return m_selectMode; }
    bool showSectors() const { return m_showSectors; }
    bool showCameras() const { return m_showCameras; }
    bool guiderShown() const { return m_guiderShown; }

    QLabel* pictureLabel() const { return m_picture; }
    EMapAdjustTool* adjustTool() const { return m_mapAdjustTool; }
    EMapControl* control() const { return m_control; }
    EMapMenu* menu() const { return m_menu; }
    EMapGuider* guider() const { return m_guider; }
    QToolButton* guiderButton() const { return m_btnGuider; }
    QPushButton* addImageButton() const { return m_btnAddImage; }
    QPushButton* backButton() const { return m_btnback; }
    QLabel* noMapText() const { return m_noMapText; }
    QLabel* noMapIcon() const { return m_noMapIcon; }
    QWidget* rubberBand() const { return m_rubberBand; }

    QPixmap guiderPix0() const { return m_guiderPix0; }
    QPixmap guiderPix1() const { return m_guiderPix1; }
    void setGuiderPix0(const QPixmap& p);
    void setGuiderPix1(const QPixmap& p) { m_guiderPix1 = p; }

signals:
    void setItemEnableMoveSignal(bool on);
    void onItemDoubleClicked(int id);
    void showPreview(int id, int groupId, QPoint pos);
    void showMap(int binderId);
    void onBacktolastMap();
    void SignalClearItems();

public slots:
    void on_pushButton_clicked_AddImage();
    void mapAdjustToolBtnClicked(int type);
    void mapAdjustToolSildetValueChanged(int value);
    void on_btnGuiderIsShow_clicked();
    void showRectInGuiderMoved(int x, int y);
    void itemMoved(int id, int type, int x, int y);
    void selectItem(int id, int type);
    void chooseItem(int id, int groupId, int type, QPoint pos);
    void onItemRightClicked(int id, int type, QPoint pos);
    void on_removeImage_triggered(QAction* action);
    void onDrawRectClicked(bool on);
    void onMenuShowClicked(bool on);
    void onActionTriggered(const QString& text, bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayoutItems();
    void placeTools();
    void ShowPicture(const QSize& size, const QPixmap& thumbnailSource);
    bool EditMode() const;
    bool AcceptsDrag(const QMimeData* mime) const;

    PageEMapCtrlView* m_page = nullptr;
    EMapPictureLabel* m_picture;
    QImage m_image;
    float m_scale = 1;
    QList<EMapItem*> m_items;
    bool m_hasMap = false;
    bool m_pressed = false;
    bool m_guiderShown = false;
    bool m_selectMode = false;
    bool m_showSectors = false;
    bool m_showCameras = true;
    QPoint m_pressPoint, m_currentPoint;
    int m_pressScrollH = 0, m_pressScrollV = 0;
    QLabel* m_noMapIcon;
    QLabel* m_noMapText;
    QPushButton* m_btnAddImage;
    QPushButton* m_btnback;
    EMapAdjustTool* m_mapAdjustTool;
    EMapControl* m_control;
    EMapMenu* m_menu;
    EMapGuider* m_guider;
    QToolButton* m_btnGuider;
    QWidget* m_rubberBand;
    QPixmap m_guiderPix0, m_guiderPix1;
};
