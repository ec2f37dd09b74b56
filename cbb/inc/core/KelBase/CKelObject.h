#pragma once

// Root of every object of the base library; used as the context type of callbacks.
class CKelObject
{
public:
    CKelObject() = default;
    virtual ~CKelObject() = default;
    CKelObject(const CKelObject&) = delete;
    CKelObject& operator=(const CKelObject&) = delete;
};
