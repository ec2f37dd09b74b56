#pragma once

// Detail dialogs of a human-body and a vehicle result, opened from a result tile: the object's
// picture, the scene with the object's box drawn in green, the capture time and, for a human,
// gender, age band and the coat and dress rows. A double-click on a picture opens its saved file.

#include <SightInfra/FrameLessDialog.h>

class QGridLayout;
class QLabel;
struct SmartHumanDetail;
struct SmartVehicleDetail;
class CPacket;

class ShapeDisplayBase : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    QLabel* Picture() const { return m_picture; }
    QLabel* BigPicture() const { return m_bigPicture; }
    QWidget* BigPictureArea() const { return m_bigArea; }
    QWidget* AttrArea() const { return m_attrArea; }
    QLabel* Value(const char* name) const;
    // The rectangle drawn for a box in 8192 units on a picture of w x h.
    static QRect ScaledBox(const QRect& box, int w, int h);

protected:
    ShapeDisplayBase(QWidget* parent, const char* title);
    bool eventFilter(QObject* watched, QEvent* e) override;
    QLabel* AddRow(int row, const char* caption, const char* key, const char* value, int minWidth = 0);
    void Fill(CPacket* object, CPacket* scene, const QRect& box, const QString& objectPath, const QString& scenePath,
              const QString& info1, const QString& info2, const QString& time);
    void PlaceParts(bool withScene);
    void ShowPanorama(CPacket* scene, const QRect& box);

    QGridLayout* m_rows = nullptr;

private:
    QLabel* m_picture = nullptr;
    QLabel* m_bigPicture = nullptr;
    QWidget* m_bigArea = nullptr;
    QWidget* m_attrArea = nullptr;
    QString m_objectPath, m_scenePath;
};

class HumanBodyDisplay : public ShapeDisplayBase
{
    Q_OBJECT
public:
    explicit HumanBodyDisplay(QWidget* parent = nullptr);
    void ShowDetail(const SmartHumanDetail* detail);
    static const char* AgeKey(int age);
};

class VehicleShapeDisplay : public ShapeDisplayBase
{
    Q_OBJECT
public:
    explicit VehicleShapeDisplay(QWidget* parent = nullptr);
    void ShowDetail(const SmartVehicleDetail* detail);
};
