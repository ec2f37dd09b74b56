#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelUrl.h>

// Message that rides along a notice of the libraries: an error value, two untyped parameters
// whose meaning each notice states, and the URL of the source it concerns. Handed to callbacks
// as a borrowed pointer; the parameters are borrowed too.
class CKelMsg : public CKelObject
{
public:
    explicit CKelMsg(int error = 0, void* param0 = nullptr, void* param1 = nullptr)
        : m_error(error), m_param0(param0), m_param1(param1) {}

    int GetError() const { return m_error; }
    void SetError(int error) { m_error = error; }
    void* GetParam0() const { return m_param0; }
    void* GetParam1() const { return m_param1; }
    void SetParam0(void* p) { m_param0 = p; }
    void SetParam1(void* p) { m_param1 = p; }
    const CKelUrl& GetUrl() const { return m_url; }
    void SetUrl(const CKelUrl& url) { m_url = url; }

private:
    int m_error;
    void* m_param0;
    void* m_param1;
    CKelUrl m_url;
};
