#pragma once

#include <QWidget>

class QLabel;
class QGridLayout;
class QToolButton;

// The controls of the layout picker, by object name.
struct Ui_ViewSelectWnd
{
    QGridLayout* gridLayout = nullptr;
    QLabel* label_standard = nullptr;
    QLabel* label_corridor = nullptr;
    QLabel* label_panoramic = nullptr;
    QLabel* label_customize = nullptr;
    QToolButton* standard[15] = {};
    QToolButton* corridor[4] = {};
    QToolButton* panoramic[6] = {};
    QToolButton* customized[8] = {};
    QToolButton* btn_edit = nullptr;
    void setupUi(QWidget* form);
};

// Popup from which the operator picks a video panel's layout: standard grids, corridor and
// panoramic layouts, up to eight stored custom layouts, and the editor of those. It only
// reports the choice; its owner applies it and sets the visible buttons before each showing.
class ViewSelectWnd : public QWidget
{
    Q_OBJECT
public:
    explicit ViewSelectWnd(QWidget* parent = nullptr);
    ~ViewSelectWnd() override;

    // Shows only layouts of at most max cells (custom and edit buttons untouched); max <= 0
    // changes nothing.
    void SetMaxWindowNum(int max);
    void SetCustomizedGridCount(int n);
    // Marks the button of the owner's current layout; an id that matches none keeps the mark.
    void SetCurrentLayout(bool userDefined, unsigned id);
    void UpdateCustomizedGridTips();

    // Position of a predefined id in its section (-1 for none).
    static int ButtonIndexOfLayout(unsigned id);
    // Position of a stored custom layout in the store's list (-1 for none).
    static int IndexOfCustomizedGrid(unsigned id);
    // Number of stored custom layouts and the id at a 0-based position (0 when none).
    static int CustomizedGridCount();
    static unsigned CustomizedGridIdAt(int position);

signals:
    void selectView(uint id);
    void selectCustomizedGrid(uint n);
    void editCustomizeGrid();

private slots:
    void on_btnView1_clicked() { emit selectView(1); }
    void on_btnViews4_clicked() { emit selectView(4); }
    void on_btnViews5_clicked() { emit selectView(5); }
    void on_btnViews6_clicked() { emit selectView(6); }
    void on_btnViews8_clicked() { emit selectView(8); }
    void on_btnViews9_clicked() { emit selectView(9); }
    void on_btnViews13_clicked() { emit selectView(13); }
    void on_btnViews16_clicked() { emit selectView(16); }
    void on_btnViews20_clicked() { emit selectView(20); }
    void on_btnViews25_clicked() { emit selectView(25); }
    void on_btnViews32_clicked() { emit selectView(32); }
    void on_btnViews36_clicked() { emit selectView(36); }
    void on_btnViews64_clicked() { emit selectView(64); }
    void on_btnViews128_clicked() { emit selectView(128); }
    void on_btnViews256_clicked() { emit selectView(256); }
    void on_btnCustomized1_clicked() { emit selectCustomizedGrid(1); }
    void on_btnCustomized2_clicked() { emit selectCustomizedGrid(2); }
    void on_btnCustomized3_clicked() { emit selectCustomizedGrid(3); }
    void on_btnCustomized4_clicked() { emit selectCustomizedGrid(4); }
    void on_btnCustomized5_clicked() { emit selectCustomizedGrid(5); }
    void on_btnCustomized6_clicked() { emit selectCustomizedGrid(6); }
    void on_btnCustomized7_clicked() { emit selectCustomizedGrid(7); }
    void on_btnCustomized8_clicked() { emit selectCustomizedGrid(8); }
    void on_btn_edit_clicked() { emit editCustomizeGrid(); }
    void on_btnCorridor_clicked();
    void on_btnPanoramic_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitView();
    void MarkSelected(QToolButton* button);
    void DrawSelectionLine(QToolButton* button);
    bool IsLayoutButton(QObject* o) const;

    QToolButton* standardButtons[15] = {};
    QToolButton* customButtons[8] = {};
    QToolButton* corridorButtons[4] = {};
    QToolButton* panoramicButtons[6] = {};
    QToolButton* editButton = nullptr;
    Ui_ViewSelectWnd* ui;
};
