#include "platform/mfc/Object.h"

#include <cstring>
#include <string>

#include "platform/mfc/Archive.h"

namespace {
// Head of the intrusive list of serializable classes. A plain pointer, so it
// is valid before any constructor of any module has run.
CRuntimeClass* g_firstClass = nullptr;
} // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    // The whole name is read, whatever its length, so that a short archive is
    // reported as such rather than as an unknown class.
    std::string name(nLen, '\0');
    if (ar.Read(name.data(), nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (pwSchemaNum)
        *pwSchemaNum = wSchema;
    // A name with a NUL byte in it names no class.
    return name.find('\0') == std::string::npos ? FromName(name.c_str()) : nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    for (CRuntimeClass* p = g_firstClass; p; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

vq::ClassRegistration::ClassRegistration(CRuntimeClass* pClass) : m_pClass(pClass)
{
    pClass->m_pNextClass = g_firstClass;
    g_firstClass = pClass;
}

vq::ClassRegistration::~ClassRegistration()
{
    for (CRuntimeClass** pp = &g_firstClass; *pp; pp = &(*pp)->m_pNextClass)
        if (*pp == m_pClass) {
            *pp = m_pClass->m_pNextClass;
            break;
        }
}
