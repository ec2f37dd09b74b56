#pragma once

#include "videowall/VideoWall.h"

#include <KelNetCGI/KelNetCGIDecoder.h>

#include <QColor>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class IVMSData;
class IVMSDataCHN;
class QPushButton;

// The widget that draws and drives a video wall. It nests: the wall view's children are the
// wall's screens (columns x rows), a screen's children are the windows its decoder splits it
// into. Mode 1 (the page): a camera channel dropped on a window is bound to that window of the
// decoder, and windows show what the decoder tells of them. Mode 2 (the layout dialog): a
// decoder output dropped on a screen is placed there. Every decoder request opens one CGI
// connection to the decoder of the view's cell, makes one call and closes it, on the worker lane
// of that decoder: the worker gets what it needs by value and hands its answer back to the view
// only while the view lives. The view itself is UI thread only.
class DecoderView : public QWidget
{
    Q_OBJECT
public:
    explicit DecoderView(QWidget* parent = nullptr);
    ~DecoderView() override;

    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    void SetSelectable(bool selectable);
    bool Selectable() const { return m_selectable; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool Selected() const { return m_selected; }
    void SetPlaceholder(bool placeholder) { m_placeholder = placeholder; }
    // A new cell (or none): answers to requests made for the one before show nothing.
    void SetCell(const WallCellPtr& cell)
    {
        m_cell = cell;
        ++m_round;
    }
    const WallCellPtr& Cell() const { return m_cell; }
    void SetIndex(int index) { m_index = index; }
    int Index() const { return m_index; }
    void SetLines(const QStringList& lines);
    QStringList Lines() const { return m_lines; }
    void ShowBar(bool show);
    bool BarShown() const;
    QWidget* Bar() const { return m_bar; }
    bool SourceBound() const { return m_sourceBound; }
    int SplitMode() const { return m_splitMode; }

    DecoderView* ChildAt(int i) const { return i >= 0 && i < m_children.size() ? m_children[i] : nullptr; }
    DecoderView* SelectedChild() const;
    const QVector<DecoderView*>& Children() const { return m_children; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    void EnsureChildren(int i);
    void ClearChildren();
    void LayoutGrid(int columns, int rows);
    void LayoutOnePlusSeven();
    void ApplySplit(int mode);

    // Baselines of the lines as they are drawn (from the view's top).
    QVector<int> LineBaselines() const;

    // Requests to the decoder of the cell go to its worker lane (DecoderRequests) and the view
    // follows each answer on the UI thread; a request that fails leaves the view as it was. They
    // return whether a request was posted.
    // Mode 2: places a decoder output (a channel of the decoder) on this screen once the decoder
    // tells its display; refused when the output lies on this view or a sibling already.
    bool BindDecoderOutput(IVMSDataCHN* channel);
    // Mode 1: binds a camera channel to this window of the cell's screen.
    bool BindSource(IVMSDataCHN* channel);
    bool BindChannel(unsigned channelId);
    bool SetSplitMode(int mode);
    void ClearWindow(int windowId, int index);
    // Asks the decoder what the cell's wall window shows; the cell's window and split follow.
    bool QueryWindowState();
    bool SetDecoding(bool on);
    static void SetDecodingOnSelected(DecoderView* root, bool on);
    void ReleaseOutput();
    // Asks the decoder for its window states, unless an earlier poll of this view still waits;
    // the answer is dropped when the view was asked for something since.
    void StartPoll();
    // What an apply of the wall found on a screen (the page's apply runs on the worker lane).
    void ShowApplied(int splitMode, const QVector<int>& bound);
    // Places the output (a channel of the decoder deviceId, its first one for channelId 0) once
    // the decoder tells its display; checkPlaced refuses an output placed on a sibling by then.
    bool PlaceOutput(unsigned deviceId, unsigned channelId, bool checkPlaced);

    // A dropped object: 257 device, 1281 channel, 769 group, 770 group video item.
    void DropObject(IVMSData* object);
    // A drop from a widget: only the group tree and the device tree are taken.
    bool DropFrom(QObject* source);
    // Whether an output of a decoder lies on this view or a sibling.
    bool IsOutputPlaced(unsigned decoderId, unsigned channelIndex) const;

    // The protocol number of a device's protocol name: 0 "tarsk", 1 "onvif", 2 "rtsp".
    static int ProtocolOf(const QString& protocolName);
    // Requests to decoders posted and not yet answered or dropped (tests wait for them).
    static int PollsRunning();

    static QString NotBoundText();

signals:
    void onGetWallCfg();
    // The split or the sources of the cell changed on the decoder (from this view or a child).
    void cellChanged();

public slots:
    void OnUnBindClick();
    void OnMenuPopup(const QPoint& pos);
    void OnUnbindTrigger(bool);
    void OnStartDecodeTrigger(bool);
    void OnStopDecodeTrigger(bool);
    void OnGetWallCfg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Bind(unsigned deviceId, unsigned channelId);
    // Posts work on the lane of decoderId; done runs on the UI thread while this view lives.
    void Post(unsigned decoderId, std::function<void()> work, std::function<void()> done);
    void ShowBound(unsigned channelId);
    QStringList StateLines(const KelCGIWindowState& s) const;
    void ShowWindowState(const QVector<KelCGIWallWindowEntry>& entries);

    QWidget* m_bar = nullptr;
    QPushButton* m_unbindBtn = nullptr;
    QVector<DecoderView*> m_children;
    QStringList m_lines;
    int m_columns = 0, m_rows = 0;
    int m_index = 1;
    int m_mode = 1;
    bool m_selectable = true;
    bool m_selected = false;
    bool m_placeholder = true;
    QColor m_selectedBorder{QStringLiteral("#FF0000")}, m_border{QStringLiteral("#191A1E")};
    QColor m_fill{QStringLiteral("#787878")}, m_selectedFill{QStringLiteral("#5C5C5C")};
    QPixmap m_picture;
    WallCellPtr m_cell;
    bool m_sourceBound = false;
    int m_splitMode = 0;
    QVector<KelCGIWallWindowEntry> m_lastAnswer;
    // Counts the operator's requests on the view: a state read posted before the latest of them
    // is not shown.
    int m_round = 0;
    bool m_polling = false;
};
