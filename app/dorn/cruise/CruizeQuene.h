#pragma once

class IKelRef;

// One node of a CruizeQuene ring; holds one reference on its data.
class CruizeQueneNode
{
public:
    CruizeQueneNode();
    explicit CruizeQueneNode(IKelRef* data);
    virtual ~CruizeQueneNode();
    CruizeQueneNode(const CruizeQueneNode&) = delete;
    CruizeQueneNode& operator=(const CruizeQueneNode&) = delete;

    void SetData(IKelRef* data);
    IKelRef* GetData() const { return m_data; }

    CruizeQueneNode* next;
    CruizeQueneNode* prev;

private:
    IKelRef* m_data = nullptr;
};

// A circular doubly linked list of nodes; the list owns its nodes (Clear deletes them; nodes
// taken out by Unlink, PopFront, PopBack and Remove belong to the caller).
class CruizeQuene
{
public:
    CruizeQuene() = default;
    virtual ~CruizeQuene();
    CruizeQuene(const CruizeQuene&) = delete;
    CruizeQuene& operator=(const CruizeQuene&) = delete;

    void Append(CruizeQueneNode* node);
    void PushFront(CruizeQueneNode* node);
    void Unlink(CruizeQueneNode* node);
    CruizeQueneNode* PopFront();
    CruizeQueneNode* PopBack();
    // Unlinks node when it is in the ring: its former successor, or null when the ring is now
    // empty; null when it is not in the ring.
    CruizeQueneNode* Remove(CruizeQueneNode* node);
    void Clear();
    CruizeQueneNode* GetHead() const { return m_head; }
    CruizeQueneNode* GetTail() const { return m_head ? m_head->prev : nullptr; }
    int GetCount() const { return m_count; }
    // n + 1 steps along next (prev) links, a null start stepping to the head first; without wrap
    // the walk stops at the tail (head).
    CruizeQueneNode* StepNext(CruizeQueneNode* node, int n, bool wrap) const;
    CruizeQueneNode* StepPrev(CruizeQueneNode* node, int n, bool wrap) const;
    // Moves the head n steps back and logs the ring.
    void ForwardRun(int n);

private:
    CruizeQueneNode* m_head = nullptr;
    int m_count = 0;
};
