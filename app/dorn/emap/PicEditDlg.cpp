/*
 * Fills the public result members with a map's name, description and picture path only once the
 * input has passed the checks. The caller sets m_addMode before showing the dialog and, for a
 * stored map, calls SetEMap, which fills the fields and locks the picture. A new picture comes in
 * through onBrowse and ChooseFile, which keep path and preview in step. OnConfirm then runs
 * CheckInput, copies the fields and ends with 1; cancel and close end with 0.
 */
#include "emap/PicEditDlg.h"

#include <Platform/Platform.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/NotifierManager.h>

#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

PicEditDlg::PicEditDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* main = GetMainWidget();
    main->setObjectName(QStringLiteral("PicEditDlg"));
    main->setMinimumSize(697, 349);
    m_labelName = new QLabel(main);
    m_labelName->setObjectName(QStringLiteral("labelName"));
    m_labelName->setGeometry(10, 30, 101, 20); // as high as the name field beside it
    m_lineEditName = new QLineEdit(main);
    m_lineEditName->setObjectName(QStringLiteral("lineEditName"));
    m_lineEditName->setGeometry(120, 30, 291, 20);
    m_labelDesc = new QLabel(main);
    m_labelDesc->setObjectName(QStringLiteral("labelDesc"));
    // As wide as the name's label (the form gave 81), so that a one-word title shows whole.
    m_labelDesc->setGeometry(10, 110, 101, 51);
    m_labelDesc->setWordWrap(true);
    m_textEditDesc = new QTextEdit(main);
    m_textEditDesc->setObjectName(QStringLiteral("textEditDesc"));
    m_textEditDesc->setGeometry(120, 70, 291, 141);
    m_textEditDesc->setAcceptRichText(false);
    m_labelPath = new autoFitLabel(main);
    m_labelPath->setObjectName(QStringLiteral("labelPath"));
    m_labelPath->setGeometry(13, 240, 101, 20);
    m_lineEditPath = new QLineEdit(main);
    m_lineEditPath->setObjectName(QStringLiteral("lineEditPath"));
    m_lineEditPath->setGeometry(120, 234, 261, 32);
    m_lineEditPath->setReadOnly(true);
    m_browse = new AutoPushButton(main);
    m_browse->setObjectName(QStringLiteral("pushButtonBrowse"));
    m_browse->setProperty("uitype", QStringLiteral("PathButton"));
    m_browse->setGeometry(380, 234, 31, 32);
    m_preview = new QLabel(main);
    m_preview->setObjectName(QStringLiteral("labelPreview"));
    m_preview->setGeometry(430, 30, 251, 231);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setFrameShadow(QFrame::Plain);
    m_ok = new AutoPushButton(main);
    m_ok->setObjectName(QStringLiteral("pushButtonOK"));
    m_ok->setGeometry(170, 300, 75, 23);
    m_cancel = new AutoPushButton(main);
    m_cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_cancel->setGeometry(330, 300, 75, 23);
    resize(710, 400);
    SetDefaultButton(3);
    InitUi();
    // Tab leaves the description for the next field and runs through the form in reading order,
    // then to the frame's confirm and cancel buttons.
    m_textEditDesc->setTabChangesFocus(true);
    QList<QWidget*> chain{m_lineEditName, m_textEditDesc, m_lineEditPath, m_browse};
    for (int which : {0, 1})
        if (QPushButton* b = GetDefaultButton(which))
            chain << b;
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Gives back the reference that SetEMap took with AddRef.
PicEditDlg::~PicEditDlg()
{
    if (m_emap)
        m_emap->Release();
}

void PicEditDlg::InitUi()
{
    m_preview->setText(QString());
    // setMaxLength counts characters, not bytes, so CheckInput measures the encoded name again:
    // twenty characters of three bytes each fit here but make 60 bytes.
    m_lineEditName->setMaxLength(MaxNameBytes);
    connect(m_textEditDesc, &QTextEdit::textChanged, this, &PicEditDlg::on_descTextChanged);
    m_lineEditName->setCursorPosition(m_lineEditName->text().size());
    m_lineEditName->selectAll();
    m_lineEditName->setFocus();
    m_ok->hide();
    m_cancel->hide();
    RetranslateTexts();
    connect(m_browse, &QPushButton::clicked, this, &PicEditDlg::onBrowse);
}

void PicEditDlg::RetranslateTexts()
{
    m_labelDesc->setText(tr("K5214_PictureDescription"));
    m_labelName->setText(tr("K5208_MapName"));
    m_labelPath->setText(tr("K5213_PicturePath"));
}

void PicEditDlg::Fail(const QString& text)
{
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), text, 1, QStringLiteral("#"));
}

// Takes the size from the image header and refuses a file without a readable one. The product is
// taken in 64 bits, since 60000 by 60000 would overflow an int; 10000 by 10000 is exactly
// MaxPixels and still passes.
bool PicEditDlg::PictureSizeAllowed(const QString& path)
{
    QImageReader reader(path);
    const QSize s = reader.size();
    return s.isValid() && qint64(s.width()) * s.height() <= MaxPixels;
}

bool PicEditDlg::PictureSizeAllowed(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data goes in before the buffer is opened, because QBuffer ignores setData while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize s = reader.size();
    return s.isValid() && qint64(s.width()) * s.height() <= MaxPixels;
}

// Holds a reference to the map until the next call or the destructor. Null only drops the map held
// so far and leaves the fields as they are.
void PicEditDlg::SetEMap(IVMSDataEMAP* map)
{
    if (m_emap)
        m_emap->Release();
    m_emap = map;
    if (!map)
        return;
    map->AddRef();
    m_lineEditName->setText(map->GetName());
    m_textEditDesc->setPlainText(map->GetDescription());
    m_lineEditPath->setEnabled(false);
    m_browse->setEnabled(false);
    CKelString bytes;
    QPixmap pix;
    // The record holds the picture as Base64 text of a JPEG. The size is checked before
    // loadFromData allocates the pixels, and a failure at any step empties the preview.
    if (bytes.BASE64Decode(map->Data().GetBuffer(), map->Data().GetLength()) &&
        PictureSizeAllowed(bytes.ToByteArray()) && pix.loadFromData(bytes.ToByteArray(), "JPG"))
        m_preview->setPixmap(pix.scaled(m_preview->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    else
        m_preview->setPixmap(QPixmap());
}

void PicEditDlg::onBrowse()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Image"), QStringLiteral("."),
                                                      QStringLiteral("Image Files(*.jpg *.jpeg *.png *.bmp)"));
    if (!path.isEmpty())
        ChooseFile(path);
}

void PicEditDlg::ChooseFile(const QString& path)
{
    // Only a regular file is read, once: a FIFO or a device would hold the dialog for good.
    QByteArray bytes;
    Platform::FileRefusal refusal = Platform::FileRefusal::None;
    const bool read = Platform::ReadRegularFile(path, bytes, MaxFileBytes, &refusal);
    // A file over MaxFileBytes (50 * 1024 * 1024, hence the 50 in the message) leaves the earlier
    // path and preview in place. Other failed reads go on with a null image and end in the branch
    // for invalid pictures.
    if (!read && refusal == Platform::FileRefusal::TooLarge) {
        Fail(tr("K8667_FileSizeLimit").arg(50));
        return;
    }
    // A picture too large to hold is refused from its header, before it is decoded; a file that
    // is no picture is refused as well. Either way the earlier choice goes with it, so that the
    // dialog never hands back a file whose picture it did not show.
    QImage image;
    if (read && PictureSizeAllowed(bytes))
        image.loadFromData(bytes);
    if (image.isNull()) {
        m_lineEditPath->clear();
        m_preview->setPixmap(QPixmap());
        Fail(tr("K5222_ChooseAValidPicture"));
        return;
    }
    m_lineEditPath->setText(path);
    m_preview->setPixmap(QPixmap::fromImage(image).scaled(m_preview->size(), Qt::IgnoreAspectRatio,
                                                            Qt::FastTransformation));
}

// Cuts surplus text just before the cursor, where typing or a paste has ended, rather than at the
// end of the text. With 260 characters and the cursor at 100, the surplus is 4, characters 96 to
// 99 go and the cursor returns to 96.
void PicEditDlg::on_descTextChanged()
{
    const QString text = m_textEditDesc->toPlainText();
    if (text.size() <= MaxDescChars)
        return;
    const int surplus = text.size() - MaxDescChars;
    QTextCursor cursor = m_textEditDesc->textCursor();
    const int end = cursor.position();
    const int start = qMax(0, end - surplus);
    QString cut = text;
    cut.remove(start, end - start);
    // Near the start there may be too little text before the cursor: at position 2 with a surplus
    // of 4 only two characters go, and the other two are cut from the end.
    if (cut.size() > MaxDescChars)
        cut.truncate(MaxDescChars);
    // setPlainText emits textChanged again, but the text now fits, so that nested run returns at
    // once. It also resets the cursor, which is why the position is set afterwards.
    m_textEditDesc->setPlainText(cut);
    cursor = m_textEditDesc->textCursor();
    cursor.setPosition(qMin(start, cut.size()));
    m_textEditDesc->setTextCursor(cursor);
}

// Reports only the first problem found. The limits count bytes in the local encoding, so a
// description that passed on_descTextChanged can still fail here: 100 characters of three bytes
// make 300.
bool PicEditDlg::CheckInput()
{
    const QString name = m_lineEditName->text();
    if (name.trimmed().isEmpty()) {
        Fail(tr("K5219_PleaseInputMapName"));
        return false;
    }
    if (name.toLocal8Bit().size() > MaxNameBytes) {
        Fail(tr("K5220_NameNoLongerThan32"));
        return false;
    }
    if (m_textEditDesc->toPlainText().toLocal8Bit().size() > MaxDescBytes) {
        Fail(tr("K5221_DescriptionNoLongerThan256"));
        return false;
    }
    // SetEMap fills in no path, so this test would reject a stored map.
    if (m_addMode) {
        if (m_preview->pixmap(Qt::ReturnByValue).isNull() || m_lineEditPath->text().isEmpty()) {
            Fail(tr("K5222_ChooseAValidPicture"));
            return false;
        }
    }
    return true;
}

void PicEditDlg::OnConfirm()
{
    if (!CheckInput())
        return;
    // The results are copied before done, so they are ready when the caller gets the result code.
    // The name keeps its outer spaces, since only the check trims it.
    m_desc = m_textEditDesc->toPlainText();
    m_name = m_lineEditName->text();
    m_picPath = m_addMode ? m_lineEditPath->text() : QStringLiteral("#");
    done(1);
}

void PicEditDlg::OnCancel()
{
    done(0);
}

void PicEditDlg::on_pushButtonClose_clicked()
{
    done(0);
}

// The title waits until the dialog is shown because m_addMode is assigned after the constructor
// has run.
void PicEditDlg::showEvent(QShowEvent* event)
{
    SetTitle(m_addMode ? tr("K5209_AddMap") : tr("K5204_ModifyMap"));
    INFRA::FrameLessDialog::showEvent(event);
}

void PicEditDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateTexts();
    INFRA::FrameLessDialog::changeEvent(event);
}
