/*
 * Turns file descriptor lists into a two-level tree of RecordFileNode objects and serves it
 * through Qt's item model interface. Each refill happens inside a model reset: the old groups are
 * dropped, then new nodes are built with copied descriptors and ready-made row texts, so painting
 * formats nothing. Indexes carry the node pointer, which lets NodeOf reach a row directly but
 * makes an index useless once the tree is refilled. The root node stays for the model's lifetime
 * and is never handed out as an index.
 */
#include "RecordFileModel.h"

#include "RecordFileNode.h"

namespace {

// To the second: the list is narrow, and milliseconds of a recording's ends tell nobody anything.
QString TimeText(const CKelTime& t)
{
    CKelString text;
    t.ToString(text, false);
    return QString::fromUtf8(text.GetBuffer());
}

QString UriOf(const RecordFileNode* node)
{
    // A missing node or descriptor yields an empty string, which the search functions refuse to
    // look for.
    return node && node->fileDesc ? QString::fromUtf8(node->fileDesc->GetUri().GetBuffer()) : QString();
}

} // namespace

RecordFileModel::RecordFileModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(new RecordFileNode)
{
}

RecordFileModel::~RecordFileModel()
{
    // Nodes are reference counted with a protected destructor, so the root is released rather than
    // deleted.
    m_root->Release();
}

QString RecordFileModel::RecordRowText(const CKelFileDesc& desc)
{
    // The line break puts the end time under the start time; the delegate gives such rows the
    // taller height.
    return QStringLiteral("%1\n%2").arg(TimeText(desc.GetTimeS()), TimeText(desc.GetTimeE()));
}

QString RecordFileModel::PictureRowText(const CKelFileDesc& desc)
{
    return TimeText(desc.GetTimeS());
}

// Call only between beginResetModel and endResetModel, because views may still hold indexes that
// point at the dropped nodes.
void RecordFileModel::RemoveAll()
{
    m_root->children->Clear();
}

void RecordFileModel::Clear()
{
    beginResetModel();
    RemoveAll();
    endResetModel();
}

void RecordFileModel::SetFileList(CKelFileDescList* list, const QString& name)
{
    beginResetModel();
    RemoveAll();
    // A null or empty list leaves the model empty, without a header standing alone.
    if (list && list->GetHead()) {
        auto* group = new RecordFileNode;
        group->level = 1;
        group->listKind = 1;
        group->text = name;
        for (CKelFileDesc* d = list->GetHead(); d; d = list->GetNext(d)) {
            auto* file = new RecordFileNode;
            file->level = 2;
            file->listKind = 1;
            *file->fileDesc = *d;
            file->text = RecordRowText(*d);
            // AddChild takes over the reference from new, so the node must not be released here.
            group->AddChild(file);
        }
        m_root->AddChild(group);
    }
    endResetModel();
}

void RecordFileModel::SetPictureLists(const QMap<int, RecordFilePictureList>& lists)
{
    beginResetModel();
    RemoveAll();
    // The map is walked in ascending cell order and empty lists are skipped, so a group's row is
    // not its cell number: with files in cells 0 and 2 only, cell 2 becomes row 1. The cell number
    // is kept in cellIndex.
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        CKelFileDescList* list = it.value().list;
        if (!list || !list->GetHead())
            continue;
        auto* group = new RecordFileNode;
        group->level = 1;
        group->listKind = 2;
        group->cellIndex = it.key();
        group->text = it.value().name;
        for (CKelFileDesc* d = list->GetHead(); d; d = list->GetNext(d)) {
            auto* file = new RecordFileNode;
            file->level = 2;
            file->listKind = 2;
            file->cellIndex = it.key();
            *file->fileDesc = *d;
            file->text = PictureRowText(*d);
            group->AddChild(file);
        }
        m_root->AddChild(group);
    }
    endResetModel();
}

QModelIndex RecordFileModel::FindByUrlInGroup(int g, const QString& url) const
{
    RecordFileNode* group = m_root->Child(g);
    // Child gives null for a group number out of range, so callers need not check it first.
    if (url.isEmpty() || !group)
        return QModelIndex();
    for (int f = 0; f < group->ChildCount(); ++f)
        if (UriOf(group->Child(f)) == url)
            return createIndex(f, 0, group->Child(f));
    return QModelIndex();
}

QModelIndex RecordFileModel::FindByUrl(const QString& url) const
{
    if (url.isEmpty())
        return QModelIndex();
    // Groups are searched in row order, so a URL present in several groups resolves to the first.
    for (int g = 0; g < m_root->ChildCount(); ++g) {
        const QModelIndex found = FindByUrlInGroup(g, url);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// Looks for the first group that has children; an empty tree gives an invalid index.
QModelIndex RecordFileModel::FirstFile() const
{
    for (int g = 0; g < m_root->ChildCount(); ++g) {
        RecordFileNode* group = m_root->Child(g);
        if (group->ChildCount() > 0)
            return createIndex(0, 0, group->Child(0));
    }
    return QModelIndex();
}

void RecordFileModel::MarkPlaying(const QModelIndex& index)
{
    RecordFileNode* node = NodeOf(index);
    if (!node)
        return;
    // Clears the flag on every file in all groups first, so that at most one file is marked. An
    // invalid index returns earlier and leaves the present mark alone.
    for (int g = 0; g < m_root->ChildCount(); ++g) {
        RecordFileNode* group = m_root->Child(g);
        for (int f = 0; f < group->ChildCount(); ++f)
            group->Child(f)->playing = false;
    }
    node->playing = true;
}

RecordFileNode* RecordFileModel::NodeOf(const QModelIndex& index)
{
    // The cast relies on the index coming from this model, whose createIndex calls store a
    // RecordFileNode.
    return index.isValid() ? static_cast<RecordFileNode*>(index.internalPointer()) : nullptr;
}

QModelIndex RecordFileModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    // An invalid parent stands for the root, so its children are the groups.
    RecordFileNode* p = parent.isValid() ? NodeOf(parent) : m_root;
    RecordFileNode* child = p ? p->Child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex RecordFileModel::parent(const QModelIndex& index) const
{
    RecordFileNode* node = NodeOf(index);
    // Groups report no parent, since the root has no index of its own. For a file, the parent
    // index needs the group's row within the root, found below.
    if (!node || !node->parent || node->parent == m_root)
        return QModelIndex();
    RecordFileNode* p = node->parent;
    const int row = p->parent ? p->parent->RowOf(p) : -1;
    return createIndex(row, 0, p);
}

int RecordFileModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt expects of tree models.
    if (parent.column() > 0)
        return 0;
    RecordFileNode* p = parent.isValid() ? NodeOf(parent) : m_root;
    return p ? p->ChildCount() : 0;
}

int RecordFileModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant RecordFileModel::data(const QModelIndex& index, int role) const
{
    RecordFileNode* node = NodeOf(index);
    // The tool tip gives the full row text, which the narrow list may cut off.
    if (node && role == Qt::ToolTipRole)
        return node->text;
    return QVariant();
}
