/*
 * Drives paging through a VMSPagedFilterModel from a row of buttons, a page field and a list of
 * page sizes. The slots for the last, previous and next page refresh the counters from the model,
 * then GotoPage hands the wanted page to the model, invalidates it, emits SignalPageChanged and
 * rewrites the labels. A new page size goes through OnItemCountlChanged, which starts again at
 * page 1. Until SetModel is called the page moves do nothing, and SetModel itself refreshes
 * nothing.
 */
#include "SightInfra/PageNavigator.h"

#include "SightInfra/ComboBox.h"
#include "SightInfra/VMSPagedFilterModel.h"
#include "SightInfra/VMSUtility.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>

namespace INFRA {

namespace {

const char* const kContext = "PageNavigatorCtl";

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& icon, const QString& fallback)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    const QString path = VMSUtility::GetStyleFolder() + icon;
    // A skin without the picture still gets a readable button.
    if (QFile::exists(path))
        button->setIcon(QIcon(path));
    else
        button->setText(fallback);
    button->setAutoRaise(true);
    return button;
}

// The number goes into the %1 of the translation; a text without one gets it appended.
QString WithNumber(const char* key, int number)
{
    const QString text = QCoreApplication::translate(kContext, key);
    if (text.contains(QLatin1String("%1")))
        return text.arg(number);
    // "Pages" with 7 becomes "Pages 7"; an untranslated key gets its number the same way.
    return text + QLatin1Char(' ') + QString::number(number);
}

} // namespace

PageNavigator::PageNavigator(QWidget* parent, int totalItems, int capacity, int currentPage)
    : QWidget(parent), m_totalItems(totalItems), m_totalPages(0), m_capacity(capacity), m_currentPage(currentPage)
{
    // Must come first: it creates the widgets connected below, and its addItem calls change the
    // combo index before anyone listens.
    BuildForm();
    connect(btnFirstPage, &QToolButton::clicked, this, &PageNavigator::OnFirstPage);
    connect(btnLastPage, &QToolButton::clicked, this, &PageNavigator::OnLastPage);
    connect(btnNextPage, &QToolButton::clicked, this, &PageNavigator::OnNextPage);
    connect(btnPriPage, &QToolButton::clicked, this, &PageNavigator::OnPrePage);
    connect(edtCurrentPage, &QLineEdit::returnPressed, this, &PageNavigator::OnPageChanged);
    connect(cbCountPerPage, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageNavigator::OnPageCapcity);
    UpdatePageInfo();
    // The combo is already connected, so a changed selection also runs OnPageCapcity, which takes
    // the size from the chosen entry and emits SignalPageSizeChanged.
    MatchCapacity();
    OnItemCountlChanged(m_totalItems);
}

void PageNavigator::BuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PageNavigatorCtl"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    lblTotalItem = new QLabel(this);
    lblTotalItem->setObjectName(QStringLiteral("lblTotalItem"));
    cbCountPerPage = new ComboBox(this);
    cbCountPerPage->setObjectName(QStringLiteral("cbCountPerPage"));
    for (const char* text : {"10", "20", "50", "100", "200", "500", "1000"})
        cbCountPerPage->addItem(QString::fromLatin1(text));
    cbCountPerPage->setFixedWidth(100);

    btnFirstPage = MakeButton(this, "btnFirstPage", QStringLiteral("image/common/flip/firstnormal.png"), QStringLiteral("|<"));
    btnPriPage = MakeButton(this, "btnPriPage", QStringLiteral("image/common/flip/prenormal.png"), QStringLiteral("<"));
    edtCurrentPage = new QLineEdit(this);
    edtCurrentPage->setObjectName(QStringLiteral("edtCurrentPage"));
    edtCurrentPage->setMaximumWidth(60);
    edtCurrentPage->setFrame(false);
    edtCurrentPage->setAlignment(Qt::AlignCenter);
    btnNextPage = MakeButton(this, "btnNextPage", QStringLiteral("image/common/flip/nextnormal.png"), QStringLiteral(">"));
    btnLastPage = MakeButton(this, "btnLastPage", QStringLiteral("image/common/flip/lastnormal.png"), QStringLiteral(">|"));
    m_lblTotalPage = new QLabel(this);
    m_lblTotalPage->setObjectName(QStringLiteral("m_lblTotalPage"));

    layout->addWidget(lblTotalItem);
    layout->addWidget(cbCountPerPage);
    layout->addItem(new QSpacerItem(106, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(btnFirstPage);
    layout->addWidget(btnPriPage);
    layout->addWidget(edtCurrentPage);
    layout->addWidget(btnNextPage);
    layout->addWidget(btnLastPage);
    layout->addWidget(m_lblTotalPage);
    setFixedHeight(40);
}

// Fits m_capacity to an entry of the list, rounding down between two entries. For 30 the pair 20
// and 50 matches at i = 1, so 20 is selected and stored; 5 lies below the first entry and becomes
// 10; 50 is found as it is.
void PageNavigator::MatchCapacity()
{
    // Past the end the lookup yields 0. For 2000 the last pair is 1000 and 0, no test matches, and
    // the loop ends with the selection and the number unchanged.
    auto number = [this](int i) { return i < cbCountPerPage->count() ? cbCountPerPage->itemText(i).toInt() : 0; };
    for (int i = 0; i <= 8; ++i) {
        const int a = number(i);
        const int c = number(i + 1);
        if (m_capacity < a || (m_capacity > a && m_capacity < c)) {
            cbCountPerPage->setCurrentIndex(i);
            m_capacity = a;
            break;
        }
        if (m_capacity == a) {
            cbCountPerPage->setCurrentIndex(i);
            break;
        }
        if (m_capacity == c) {
            cbCountPerPage->setCurrentIndex(i + 1);
            break;
        }
    }
    // No choice stands for so many rows; keep the selection and cap the number.
    if (m_capacity > 10000)
        m_capacity = 10000;
}

void PageNavigator::SetModel(VMSPagedFilterModel* model)
{
    m_model = model;
}

void PageNavigator::InitCapacityCombo()
{
    // Refilled silently: the passing index changes of clear() and addItem() are no choice of
    // the user and must not announce a page size.
    {
        const QSignalBlocker blocker(cbCountPerPage);
        cbCountPerPage->clear();
        for (const char* text : {"10", "20", "30", "40", "50"})
            cbCountPerPage->addItem(QString::fromLatin1(text));
        cbCountPerPage->setCurrentIndex(0);
    }
    cbCountPerPage->setFixedWidth(60);
    // With signals blocked OnPageCapcity did not run, so the size that belongs to the first entry
    // is set by hand and must agree with it.
    m_capacity = 10;
    m_currentPage = 1;
    OnItemCountlChanged(m_totalItems);
    // Without a model the call above returns early, so the labels are written here as well.
    UpdatePageInfo();
}

// The number goes to the model as given, without a range check: on page 1, OnPrePage passes 0.
void PageNavigator::GotoPage(int p)
{
    if (!m_model)
        return;
    m_currentPage = p;
    m_model->Navigate2Page(VMSPagedFilterModel::NavGoto, m_currentPage, m_totalPages, m_capacity, m_totalItems);
    m_model->invalidate();
    // Emitted after the model was invalidated, so that listeners do not act on the previous page.
    emit SignalPageChanged(m_totalPages, m_currentPage, m_capacity);
    UpdatePageInfo();
}

void PageNavigator::OnFirstPage()
{
    GotoPage(1);
}

void PageNavigator::OnLastPage()
{
    if (!m_model)
        return;
    // Rows may have come or gone since the last move, so the page count is read afresh before it
    // is used as the target.
    GetPageInfo();
    GotoPage(m_totalPages);
}

void PageNavigator::OnPrePage()
{
    if (!m_model)
        return;
    GetPageInfo();
    GotoPage(m_currentPage - 1);
}

void PageNavigator::OnNextPage()
{
    if (!m_model)
        return;
    GetPageInfo();
    GotoPage(m_currentPage + 1);
}

void PageNavigator::OnPageCapcity(int cbindex)
{
    // The visible text is the number itself. Entries must stay plain integers, as other text would
    // turn into 0.
    m_capacity = cbCountPerPage->itemText(cbindex).toInt();
    OnItemCountlChanged(m_totalItems);
    emit SignalPageSizeChanged();
}

// Text that is not a decimal number counts as page 0, which passes the range test and is handed
// on. With 5 pages, 7 or -1 is ignored and the field keeps what was typed.
void PageNavigator::OnPageChanged()
{
    bool ok = false;
    int page = edtCurrentPage->text().toInt(&ok, 10);
    if (!ok)
        page = 0;
    if (page >= 0 && page <= m_totalPages)
        GotoPage(page);
}

void PageNavigator::GetPageInfo()
{
    if (m_model)
        m_model->GetPageInfo(m_totalItems, m_totalPages, m_currentPage, m_capacity);
}

void PageNavigator::UpdatePageInfo()
{
    lblTotalItem->setText(WithNumber("K4105_PgItems", m_totalItems));
    m_lblTotalPage->setText(WithNumber("K4104_PgTotal", m_totalPages));
    edtCurrentPage->setText(QString::number(m_currentPage));
}

// The argument is not used; the count comes from the model. The page size is set and the model
// invalidated before GetPageInfo, so that the totals read back belong to the new size.
void PageNavigator::OnItemCountlChanged(int)
{
    if (!m_model)
        return;
    m_model->SetPageInfo(1, m_capacity);
    m_model->invalidate();
    GetPageInfo();
    UpdatePageInfo();
}

} // namespace INFRA
