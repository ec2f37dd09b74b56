#pragma once

// Doubly linked lists of pointers with head, tail and count. Nodes come from a pool of the list
// that grows 16 nodes at a time and is kept until the list goes, so adding and removing at either
// end allocates nothing once the pool holds enough nodes.
//   CKelListT<T>: the elements are borrowed; emptying the list leaves them alone.
//   CKelListP<T>: the list owns its elements and deletes each one when it is emptied or
//                 destroyed (not when an element is taken out with RemoveHead/RemoveTail).
// Not thread-safe: the owner guards a list shared between threads.

#include <cstddef>
#include <vector>

template <typename T>
class CKelListT
{
public:
    struct Node
    {
        Node* prev;
        Node* next;
        T* data;
    };
    // A position is a node pointer; null is the end.
    typedef Node* POSITION;

    CKelListT() = default;
    CKelListT(const CKelListT&) = delete;
    CKelListT& operator=(const CKelListT&) = delete;
    virtual ~CKelListT()
    {
        RemoveAll();
        for (Node* block : m_blocks)
            delete[] block;
    }

    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // The first and last element; null when the list is empty.
    T* GetHead() const { return m_head ? m_head->data : nullptr; }
    T* GetTail() const { return m_tail ? m_tail->data : nullptr; }

    POSITION AddHead(T* data)
    {
        Node* n = NewNode(data);
        n->next = m_head;
        if (m_head)
            m_head->prev = n;
        else
            m_tail = n;
        m_head = n;
        ++m_count;
        return n;
    }
    POSITION AddTail(T* data)
    {
        Node* n = NewNode(data);
        n->prev = m_tail;
        if (m_tail)
            m_tail->next = n;
        else
            m_head = n;
        m_tail = n;
        ++m_count;
        return n;
    }
    // Takes the first / last element out and hands it to the caller; null when empty.
    T* RemoveHead() { return m_head ? Unlink(m_head) : nullptr; }
    T* RemoveTail() { return m_tail ? Unlink(m_tail) : nullptr; }
    // Takes out the element at pos (a position of this list) and hands it to the caller.
    T* RemoveAt(POSITION pos) { return pos ? Unlink(pos) : nullptr; }
    // Empties the list; CKelListP deletes the elements.
    void RemoveAll()
    {
        while (m_head) {
            T* data = Unlink(m_head);
            Dispose(data);
        }
    }

    // Walk: GetHeadPosition, then GetNext(pos) returns the element at pos and moves pos on.
    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    T* GetNext(POSITION& pos) const
    {
        T* data = pos->data;
        pos = pos->next;
        return data;
    }
    T* GetPrev(POSITION& pos) const
    {
        T* data = pos->data;
        pos = pos->prev;
        return data;
    }
    // The element at index i from the head, null outside the list.
    T* GetAt(int i) const
    {
        if (i < 0 || i >= m_count)
            return nullptr;
        Node* n = m_head;
        while (i-- > 0)
            n = n->next;
        return n->data;
    }
    // Nodes the pool holds in all (used and free), for tests of the pool's growth.
    int PoolSize() const { return int(m_blocks.size()) * kBlock; }

protected:
    virtual void Dispose(T*) {}

private:
    static constexpr int kBlock = 16;

    Node* NewNode(T* data)
    {
        if (!m_free) {
            Node* block = new Node[kBlock];
            m_blocks.push_back(block);
            for (int i = 0; i < kBlock; ++i) {
                block[i].next = m_free;
                m_free = &block[i];
            }
        }
        Node* n = m_free;
        m_free = n->next;
        n->prev = n->next = nullptr;
        n->data = data;
        return n;
    }
    T* Unlink(Node* n)
    {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_tail = n->prev;
        --m_count;
        T* data = n->data;
        n->data = nullptr;
        n->prev = nullptr;
        n->next = m_free;
        m_free = n;
        return data;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    Node* m_free = nullptr;
    int m_count = 0;
    std::vector<Node*> m_blocks;
};

template <typename T>
class CKelListP : public CKelListT<T>
{
public:
    CKelListP() = default;
    // Deletes what is still in the list. RemoveAll here, not in the base, because the base's
    // destructor no longer reaches this class's Dispose.
    ~CKelListP() override { this->RemoveAll(); }

protected:
    void Dispose(T* data) override { delete data; }
};
