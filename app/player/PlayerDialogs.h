#pragma once

#include "TitleDragRule.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

class QAbstractButton;
class QDateTimeEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QComboBox;

// The frame the player's small dialogs share: frameless, a title bar "widgetTittle" with
// "labelTittle" and a flat close button "btnClose", dragged by the title bar, and a content area
// below it.
class PlayerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PlayerDialog(QWidget* parent, Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint);
    QWidget* Content() const { return m_content; }
    QLabel* TitleLabel() const { return m_labelTittle; }
    QPushButton* CloseButton() const { return m_btnClose; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* m_widgetTittle;
    QLabel* m_labelTittle;
    QPushButton* m_btnClose;
    QWidget* m_content;
    std::unique_ptr<TitleDragRule> m_drag;
};

// Product name, version and build of config.ini, with OK; hidden by OK or the close button.
class About : public PlayerDialog
{
    Q_OBJECT
public:
    explicit About(QWidget* parent = nullptr);

public slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    QLabel* m_labelAboutIcon;
    QLabel* m_labelAboutName;
    QLabel* m_labelAboutVersion;
    QLabel* m_labelAboutBuild;
    QDialogButtonBox* m_buttonBox;
};

// Entry of a stream URL with a history of accepted ones (the configuration's URL records), two
// example URLs and a template. Rows show URLs with their password masked; choosing a row still
// enters its whole URL.
class AddUrl : public PlayerDialog
{
    Q_OBJECT
public:
    explicit AddUrl(QWidget* parent = nullptr);
    static QString Example1();
    static QString Example2();
    QComboBox* UrlBox() const { return m_comboBoxUrl; }
    // The URL the entry stands for: a history row's whole URL when the text is that row's.
    QString EnteredUrl() const;

signals:
    void onAddUrl(void* url);

public slots:
    void on_btnClose_clicked();
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnCopy1_clicked();
    void on_btnCopy2_clicked();
    void on_comboBoxUrl_currentTextChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    void AppendClearRow();
    void StoreRecords();

    QLabel* m_labelUrl;
    QComboBox* m_comboBoxUrl;
    QLabel* m_labelExample;
    QLabel* m_labelUrlExample1;
    QLabel* m_labelUrlExample2;
    QLabel* m_labelUrlExampleDesc;
    QPushButton* m_btnCopy1;
    QPushButton* m_btnCopy2;
    QDialogButtonBox* m_buttonBox;
    QStandardItemModel* m_model;
};

// Jump to a time of day within the file's span (both ends included).
class LocateByAccurateTime : public PlayerDialog
{
    Q_OBJECT
public:
    explicit LocateByAccurateTime(QWidget* parent = nullptr);
    void SetDateTime(const QDateTime& current, const QDateTime& start, const QDateTime& end);
    QDateTime GetDateTime() const;
    QDateTimeEdit* Editor() const { return m_edit; }

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    QLabel* m_labelRange;
    QDateTimeEdit* m_edit;
    QDialogButtonBox* m_buttonBox;
    QDateTime m_start, m_end;
};

// Jump to an offset in seconds from the file's start, 0 to the file's length.
class LocateByTimeStamp : public PlayerDialog
{
    Q_OBJECT
public:
    explicit LocateByTimeStamp(QWidget* parent = nullptr);
    void SetRange(qint64 length);
    qint64 GetSeconds() const;
    QLineEdit* Editor() const { return m_edit; }

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    QLabel* m_labelRange;
    QLineEdit* m_edit;
    QDialogButtonBox* m_buttonBox;
    qint64 m_length = 0;
};

// What the file information dialog shows of a play file.
struct MediaFileInfo
{
    QString name, path;
    QDateTime start, end;
    int videoCodec = 0, audioCodec = 0, width = 0, height = 0, frameRate = 0;
    quint64 size = 0;
};

class FileInfo : public PlayerDialog
{
    Q_OBJECT
public:
    explicit FileInfo(QWidget* parent = nullptr);
    void SetFileInfo(const MediaFileInfo& info);
    static QString CodecName(int code);
    static QString SizeText(quint64 bytes);

public slots:
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    QLabel* m_pathCaption;
    QLabel* m_name;
    QLabel* m_time;
    QLabel* m_size;
    QLabel* m_resolution;
    QLabel* m_codecs;
    QLabel* m_rate;
    QLabel* m_path;
    QDialogButtonBox* m_buttonBox;
};

// The backup queue's window: finished and running tasks, each a table of name, size, state and
// progress. The queue itself is not run here.
class BackupManager : public PlayerDialog
{
    Q_OBJECT
public:
    explicit BackupManager(QWidget* parent = nullptr);

public slots:
    void on_btnClose_clicked();
};
