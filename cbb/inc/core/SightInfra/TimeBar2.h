#pragma once

#include <QColor>
#include <QTime>
#include <QVector>
#include <QWidget>

class QTimeEdit;
class QPushButton;

// A day's time bar with one row per playback window: each row holds coloured spans (seconds of
// the day) and a cursor; the bar shows the current row, with hour labels above it. A time edit
// and a seek button sit at its right end.
//
// A left click on the bar announces signalGetTime(second, inTime), inTime when a span of the
// current row holds that second; the seek button announces signalSeekTimeBtnclicked with the
// edit's time. A bar narrower than one pixel picks no time.
class TimeBar2 : public QWidget
{
    Q_OBJECT
public:
    struct Span
    {
        int start = 0; // first second, 0..86399
        int end = 0;   // last second, start..86399
        QColor color;
    };

    explicit TimeBar2(QWidget* parent = nullptr);
    ~TimeBar2() override;

    // Adds a span to a row (rows are made as needed); seconds are clamped to the day and a
    // reversed span is refused. False for a negative row or a refused span.
    bool AddTime(int row, int startSecond, int endSecond, const QColor& color);
    // Removes the spans of a row (-1: of every row); with a valid colour only those of that colour.
    void ClearTime(int row, const QColor& color = QColor());
    // Cuts the spans of colour smartColor of a row to the parts that other spans of the row cover,
    // so that smart hits show only where there are recordings.
    void CropSmartPeroid(int row, const QColor& smartColor);

    // The row the bar shows; flags are reserved (0).
    void SetCurIndex(int row, int flags = 0);
    int GetCurIndex() const { return m_current; }
    // A row's cursor (second of the day, -1 none).
    void SetTime(int row, int second);
    // The cursor of a row (-1: the current row); -1 when it has none.
    int GetCurTime(int row = -1) const;
    void SetLabel(int row, const QString& text);
    QString GetLabel(int row) const;
    void SetDefaultTimeColor(const QColor& color);
    QColor DefaultTimeColor() const { return m_defaultColor; }
    void Update() { update(); }

    QVector<Span> Spans(int row) const;
    int RowCount() const { return m_rows.size(); }
    // The bar's rectangle in widget coordinates and the second of the day at x (-1 outside the
    // bar or on a bar under 1 px).
    QRect BarRect() const;
    int SecondAt(int x) const;
    QTimeEdit* TimeEdit() const { return m_edit; }
    QPushButton* SeekButton() const { return m_seek; }

signals:
    void signalGetTime(int second, bool inTime);
    void signalSeekTimeBtnclicked(QTime time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row
    {
        QVector<Span> spans;
        int cursor = -1;
        QString label;
    };
    Row* EnsureRow(int row);
    void PlaceEditors();

    QVector<Row> m_rows;
    int m_current = 0;
    QColor m_defaultColor = QColor(0x3C, 0x3C, 0x3C);
    QTimeEdit* m_edit;
    QPushButton* m_seek;
};
