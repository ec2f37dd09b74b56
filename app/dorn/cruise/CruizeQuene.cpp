/*
 * Keeps nodes in a circular doubly linked ring in which m_head alone marks the start, so the tail
 * is simply the node before the head. Insertion goes through Append and single removals through
 * Unlink, and these two keep links, head and count in step for the methods built on them. Nodes
 * still linked are deleted by Clear, which the destructor also calls; a node taken out has null
 * links.
 */
#include "cruise/CruizeQuene.h"

#include <KelBase/IKelRef.h>
#include <SightCore/VMSDebug.h>

// A new node is a ring of one, linked to itself both ways.
CruizeQueneNode::CruizeQueneNode() : next(this), prev(this)
{
}

CruizeQueneNode::CruizeQueneNode(IKelRef* data) : CruizeQueneNode()
{
    SetData(data);
}

CruizeQueneNode::~CruizeQueneNode()
{
    if (m_data)
        m_data->Release();
}

void CruizeQueneNode::SetData(IKelRef* data)
{
    // The new reference is taken before the old one is dropped, so setting the same object again
    // can't free it in between.
    if (data)
        data->AddRef();
    if (m_data)
        m_data->Release();
    m_data = data;
}

CruizeQuene::~CruizeQuene()
{
    Clear();
}

void CruizeQuene::Append(CruizeQueneNode* node)
{
    if (!node)
        return;
    // This overwrites the node's links, so the node must not be in a ring when it is passed in.
    node->next = node->prev = node;
    ++m_count;
    if (!m_head) {
        m_head = node;
        return;
    }
    // With A, B in the ring and C new, B is the tail: the links become B-C and C-A, and A stays
    // the head.
    CruizeQueneNode* tail = m_head->prev;
    tail->next = node;
    node->prev = tail;
    node->next = m_head;
    m_head->prev = node;
}

void CruizeQuene::PushFront(CruizeQueneNode* node)
{
    if (!node)
        return;
    Append(node);
    // The place after the tail is also the place before the head, so moving m_head is enough: A, B
    // plus C reads C, A, B.
    m_head = node;
}

void CruizeQuene::Unlink(CruizeQueneNode* node)
{
    if (!node)
        return;
    --m_count;
    // Being its own successor means this is the last node.
    if (node->next == node) {
        m_head = nullptr;
        m_count = 0;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (node == m_head)
            m_head = node->next;
    }
    // The old neighbours can't be read from the node after this, which is why Remove fetches the
    // successor first.
    node->next = node->prev = nullptr;
}

CruizeQueneNode* CruizeQuene::PopFront()
{
    CruizeQueneNode* node = m_head;
    if (node)
        Unlink(node);
    return node;
}

CruizeQueneNode* CruizeQuene::PopBack()
{
    CruizeQueneNode* node = GetTail();
    if (node)
        Unlink(node);
    return node;
}

CruizeQueneNode* CruizeQuene::Remove(CruizeQueneNode* node)
{
    if (!m_head || !node)
        return nullptr;
    // Unlink makes no membership check, so the ring is searched by address before it is called.
    CruizeQueneNode* n = m_head;
    do {
        if (n == node) {
            CruizeQueneNode* after = node->next;
            Unlink(node);
            return m_head ? after : nullptr;
        }
        n = n->next;
    } while (n != m_head);
    return nullptr;
}

void CruizeQuene::Clear()
{
    m_count = 0;
    if (!m_head)
        return;
    CruizeQueneNode* n = m_head;
    do {
        CruizeQueneNode* following = n->next;
        delete n;
        n = following;
    } while (n && n != m_head);
    m_head = nullptr;
}

CruizeQueneNode* CruizeQuene::StepNext(CruizeQueneNode* node, int n, bool wrap) const
{
    CruizeQueneNode* at = node;
    // Runs n + 1 times: in A, B, C a null start with n = 1 goes to A, then B. Without wrap, a
    // start at B with a large n ends at C.
    for (int i = 0; i <= n; ++i) {
        if (!at) {
            at = m_head;
            continue;
        }
        if (!wrap && at == GetTail())
            break;
        at = at->next;
    }
    return at;
}

CruizeQueneNode* CruizeQuene::StepPrev(CruizeQueneNode* node, int n, bool wrap) const
{
    CruizeQueneNode* at = node;
    // A null start also enters at the head here, not the tail: in A, B, C with n = 1 it reaches C
    // with wrap and stays on A without.
    for (int i = 0; i <= n; ++i) {
        if (!at) {
            at = m_head;
            continue;
        }
        if (!wrap && at == m_head)
            break;
        at = at->prev;
    }
    return at;
}

void CruizeQuene::ForwardRun(int n)
{
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "CruizeQuene", "[1]-------F r H %p\n", static_cast<void*>(m_head));
    // Only m_head moves, no link changes: A, B, C with n = 1 reads C, A, B. An n of zero or less
    // leaves the order alone.
    for (int i = 0; i < n && m_head && m_head->prev; ++i)
        m_head = m_head->prev;
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "CruizeQuene", "-------F r H-------begin\n");
    if (m_head) {
        CruizeQueneNode* at = m_head;
        do {
            VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "CruizeQuene", "-------F r H %p\n", static_cast<void*>(at));
            at = at->next;
        } while (at && at != m_head);
    }
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "CruizeQuene", "---------------------------\n");
}
