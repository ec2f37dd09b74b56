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
// connection to the decoder of the view's cell, makes one call and closes it. UI thread only,
// except the body of a poll, which gets the decoder's URL and window by value and hands its
// answer back to the view only while the view lives.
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
    void SetCell(const WallCellPtr& cell) { m_cell = cell; }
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

    // Requests to the decoder of the cell; true on success.
    bool BindDecoderOutput(IVMSDataCHN* channel);
    bool BindSource(IVMSDataCHN* channel);
    bool BindOutputToWindow();
    bool QueryWallConfig(KelCGIWallConfig* config);
    bool ModifyWallConfig(int rows, int columns);
    // Window records in keep (0-based) stay as they are.
    bool UnbindAllWindows(unsigned decoderId, const KelCGIWallConfig& config, const QSet<int>& keep = QSet<int>());
    bool SetSplitMode(int mode);
    void ClearWindow(int windowId, int index);
    bool QueryWindowState();
    // The decoder's wall windows with an output, as KelCGIGetWallWindowConfig tells them.
    bool QueryWindows(QVector<KelCGIWallWindowEntry>* entries);
    // Binds the camera channel (by id) the cell keeps for window (1-based) of this screen again.
    bool RestoreSource(int window, unsigned channelId);
    bool SetDecoding(bool on);
    static void SetDecodingOnSelected(DecoderView* root, bool on);
    void ReleaseOutput();
    // Starts a worker that asks the decoder for its window states; nobody waits for it.
    void StartPoll();

    // A dropped object: 257 device, 1281 channel, 769 group, 770 group video item.
    void DropObject(IVMSData* object);
    // A drop from a widget: only the group tree and the device tree are taken.
    bool DropFrom(QObject* source);
    // Whether an output of a decoder lies on this view or a sibling.
    bool IsOutputPlaced(unsigned decoderId, unsigned channelIndex) const;

    // The protocol number of a device's protocol name: 0 "tarsk", 1 "onvif", 2 "rtsp".
    static int ProtocolOf(const QString& protocolName);
    // The decoder's CGI URL: empty when it is not in the device list or offline. UI thread.
    static QByteArray GetDecoderCgiUrl(unsigned decoderId);
    // Requests on their way and polls not yet answered (tests wait for them).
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
    void Bind(IVMSDataCHN* channel);
    // The request pattern on a decoder: one connection, one call.
    static bool Request(unsigned decoderId, const std::function<int(KEL_CGI)>& call);
    QStringList StateLines(const KelCGIWindowState& s) const;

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
};
