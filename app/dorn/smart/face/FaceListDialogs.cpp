#include "smart/face/FaceListDialogs.h"

#include "smart/face/FaceListTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AddFaceList::AddFaceList(int mode, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("AddFaceList"));
    QWidget* main = GetMainWidget();
    main->resize(500, 250);
    main->setMinimumHeight(100);
    auto* layout = new QVBoxLayout(main);
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(tr(text), main);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto pair = [&](QLabel* l, QWidget* field) {
        auto* row = new QHBoxLayout;
        row->addWidget(l, 3);
        row->addWidget(field, 7);
        layout->addLayout(row);
    };
    QLabel* nameLabel = label("labelName", "K0623_Name");
    m_name = new QLineEdit(main);
    m_name->setObjectName(QStringLiteral("lineEditName"));
    pair(nameLabel, m_name);
    QLabel* maxLabel = label("labelMaxCount", "K9661_Face_NumberofImage");
    m_maxCount = new QLineEdit(main);
    m_maxCount->setObjectName(QStringLiteral("lineEditMaxCount"));
    pair(maxLabel, m_maxCount);
    QLabel* storageLabel = label("label_storage", "K9662_Face_Storagefull");
    m_fullStorage = new QComboBox(main);
    m_fullStorage->setObjectName(QStringLiteral("cbxFullStorage"));
    m_fullStorage->addItem(tr("K6107_Overwrite"), 0);
    m_fullStorage->addItem(tr("K9663_Face_Stop"), 1);
    pair(storageLabel, m_fullStorage);
    m_dynamic = new QCheckBox(tr("K9971_SetasDynamicLibrary"), main);
    m_dynamic->setObjectName(QStringLiteral("cbxIsDynamic"));
    m_autoImport = new QCheckBox(tr("K10190_AutoImport"), main);
    m_autoImport->setObjectName(QStringLiteral("cbxIsAutoImportEnable"));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_dynamic, 1);
    boxes->addWidget(m_autoImport, 1);
    layout->addLayout(boxes);
    m_tip = label("labelTip", "K10138_OneDynamicLibrary");
    m_tip->setWordWrap(true);
    m_tip->setMaximumWidth(480);
    layout->addWidget(m_tip);
    layout->addStretch(1);

    const bool change = mode == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{maxLabel, m_maxCount, storageLabel, m_fullStorage, m_autoImport})
        w->setVisible(change);
    m_dynamic->setVisible(!change);
    m_tip->setVisible(!change);
    m_dynamic->setEnabled(mode == 0);
    SetTitle(change ? tr("K6970_ModifyFaceDB") : tr("K6972_AddFaceDB"));
    SetDefaultButton(3);
    setMinimumSize(500, 250);
}

AddFaceList::~AddFaceList() = default;

void AddFaceList::SetFaceListInfo(const FACE_LIST_INFO& list)
{
    m_filled = true;
    m_name->setText(QString::fromUtf8(list.name.data(), int(list.name.size())));
    m_maxCount->setText(QString::number(list.maximum));
    if (list.fullPolicy >= 0 && list.fullPolicy < m_fullStorage->count())
        m_fullStorage->setCurrentIndex(list.fullPolicy);
}

void AddFaceList::GetFaceListInfo(FACE_LIST_INFO* list) const
{
    if (!list)
        return;
    const QByteArray name = m_name->text().toUtf8();
    list->name.assign(name.constData(), size_t(name.size()));
    bool ok = false;
    const int maximum = m_maxCount->text().toInt(&ok, 10);
    list->maximum = ok ? maximum : 0;
    list->fullPolicy = m_fullStorage->currentData().toInt();
    if (!m_filled) {
        list->dynamic = m_dynamic->isChecked();
        list->autoImport = m_autoImport->isChecked();
    }
}

void AddFaceList::OnClose()
{
    INFRA::FrameLessDialog::OnClose();
}

FaceCopyto::FaceCopyto(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FaceCopyto"));
    QWidget* main = GetMainWidget();
    main->resize(600, 400);
    auto* layout = new QVBoxLayout(main);
    m_tree = new FaceListTree(main);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    layout->addWidget(m_tree);
    SetTitle(tr("K4717_WeekCopyTo"));
    SetDefaultButton(3);
    resize(400, 600);
}

FaceCopyto::~FaceCopyto() = default;

void FaceCopyto::AddDevice(const QString& deviceName, int deviceId, const std::vector<FACE_LIST_INFO>& lists)
{
    m_tree->AddDeviceFaceLists(deviceName, deviceId, lists);
    m_tree->expandAll();
}

void FaceCopyto::GetCheckedFaceLists(std::map<int, std::vector<uint32_t>>* out) const
{
    m_tree->GetCheckedLists(out);
}

void FaceCopyto::OnClose()
{
    INFRA::FrameLessDialog::OnClose();
}
