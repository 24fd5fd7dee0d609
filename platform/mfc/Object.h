#pragma once
// CObject and CRuntimeClass: run-time class information, dynamic creation and
// the process-wide list of serializable classes through which archives create
// objects by their stored class name. The library and the executable register
// into the same list, because both link this layer as one shared library.
#include "platform/win32/WinTypes.h"

class CObject;
class CArchive;

// Marks a schema as versionable: objects of any stored schema load, and the
// stored schema is handed to Serialize through CArchive::GetObjectSchema.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that cannot be serialized
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // link in the list of serializable classes

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Stored class reference: 16-bit schema, 16-bit name length, name bytes.
    void Store(CArchive& ar) const;
    // Reads a stored class reference; NULL when the name is not registered.
    static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
    // The registered serializable class of exactly this name, or NULL.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
};

namespace vq {
// Adds a class to the list of serializable classes while it is alive.
class ClassRegistration {
public:
    explicit ClassRegistration(CRuntimeClass* pClass);
    ~ClassRegistration();
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    CRuntimeClass* m_pClass;
};
} // namespace vq

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                           \
    DECLARE_DYNCREATE(class_name)                                                                            \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                \
    CRuntimeClass class_name::class##class_name = {#class_name,      sizeof(class class_name), wSchema,      \
                                                   pfnNew,           RUNTIME_CLASS(base_class_name),         \
                                                   nullptr};                                                 \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() { return new class_name; }                                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject() { return new class_name; }                                           \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)                   \
    static const vq::ClassRegistration vqClassRegistration_##class_name(RUNTIME_CLASS(class_name));          \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                                                     \
    {                                                                                                        \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                            \
        return ar;                                                                                           \
    }
