#pragma once
// Typed parameter values: CQoStdData is an integer id plus one SetValue and
// GetValue pair per value type; each subclass overrides the pair of its own
// type, so a call with any other type leaves value and variable unchanged.
// Value classes store their id and value; pointer classes store nothing.
#include <memory>

#include "platform/mfc/Array.h"
#include "platform/ole/OleTypes.h"

// Each subclass overrides one overload of SetValue/GetValue on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

// The value types in slot order, as X(type) entries.
#define VQ_STD_POINTER_TYPES(X)                                                                              \
    X(unsigned long long*) X(unsigned long*) X(unsigned int*) X(unsigned short*) X(unsigned char*)           \
    X(long long*) X(double*) X(float*) X(long*) X(int*) X(short*) X(char*) X(bool*)
#define VQ_STD_SCALAR_TYPES(X)                                                                               \
    X(unsigned long long) X(unsigned long) X(unsigned int) X(unsigned short) X(unsigned char) X(long long)   \
    X(double) X(float) X(long) X(int) X(short) X(char) X(bool)

class CQoStdData : public CObject {
    DECLARE_SERIAL(CQoStdData)
public:
    explicit CQoStdData(int id = 0) : m_nID(id) {}

    int GetID() const { return m_nID; }
    void SetID(int id) { m_nID = id; }

    virtual BOOL IsSerializable() const { return FALSE; }
    // A new heap copy with the same id and value, owned by the caller.
    virtual CQoStdData* Duplicate() const { return nullptr; }

    virtual void SetValue(const char*) {}
    virtual void SetValue(IDispatch*) {}
    virtual void SetValue(IUnknown*) {}
    virtual void SetValue(SAFEARRAY*) {}
    virtual void SetValue(DECIMAL*) {}
    virtual void SetValue(CY*) {}
    virtual void SetValue(BSTR*) {}
    virtual void SetValue(VARIANT*) {}
    virtual void SetValue(CObject*) {}
    virtual void SetValue(void*) {}
    virtual void SetValue(CY) {}
    virtual void SetValue(VARIANT) {}
#define VQ_DECLARE_SET(T) virtual void SetValue(T) {}
    VQ_STD_POINTER_TYPES(VQ_DECLARE_SET)
    VQ_STD_SCALAR_TYPES(VQ_DECLARE_SET)
#undef VQ_DECLARE_SET

    virtual void GetValue(const char*&) const {}
    virtual void GetValue(IDispatch*&) const {}
    virtual void GetValue(IUnknown*&) const {}
    virtual void GetValue(SAFEARRAY*&) const {}
    virtual void GetValue(DECIMAL*&) const {}
    virtual void GetValue(CY*&) const {}
    virtual void GetValue(BSTR*&) const {}
    virtual void GetValue(VARIANT*&) const {}
    virtual void GetValue(CObject*&) const {}
    virtual void GetValue(void*&) const {}
    virtual void GetValue(CY&) const {}
    virtual void GetValue(VARIANT&) const {}
#define VQ_DECLARE_GET(T) virtual void GetValue(T&) const {}
    VQ_STD_POINTER_TYPES(VQ_DECLARE_GET)
    VQ_STD_SCALAR_TYPES(VQ_DECLARE_GET)
#undef VQ_DECLARE_GET

    // Stores the id as a 32-bit integer; subclasses append their value.
    void Serialize(CArchive& ar) override;

protected:
    int m_nID;
};

// A value class: holds T, stores the id and then the value in its fixed width.
#define VQ_DECLARE_STD_VALUE(class_name, T)                                                                  \
    class class_name : public CQoStdData {                                                                   \
        DECLARE_SERIAL(class_name)                                                                           \
    public:                                                                                                  \
        explicit class_name(int id = 0, T value = {}) : CQoStdData(id), m_value(value) {}                   \
        BOOL IsSerializable() const override { return TRUE; }                                              \
        CQoStdData* Duplicate() const override { return new class_name(m_nID, m_value); }                   \
        void SetValue(T value) override { m_value = value; }                                                \
        void GetValue(T& value) const override { value = m_value; }                                         \
        void Serialize(CArchive& ar) override;                                                               \
                                                                                                             \
    private:                                                                                                 \
        T m_value;                                                                                           \
    };

// A pointer class: holds a pointer it never follows; stores nothing at all.
#define VQ_DECLARE_STD_POINTER(class_name, P)                                                                \
    class class_name : public CQoStdData {                                                                   \
        DECLARE_SERIAL(class_name)                                                                           \
    public:                                                                                                  \
        explicit class_name(int id = 0, P value = nullptr) : CQoStdData(id), m_value(value) {}              \
        CQoStdData* Duplicate() const override { return new class_name(m_nID, m_value); }                   \
        void SetValue(P value) override { m_value = value; }                                                \
        void GetValue(P& value) const override { value = m_value; }                                         \
        void Serialize(CArchive&) override {}                                                                \
                                                                                                             \
    private:                                                                                                 \
        P m_value;                                                                                           \
    };

VQ_DECLARE_STD_VALUE(CQoStdBoolData, bool)
VQ_DECLARE_STD_VALUE(CQoStdCharData, char)
VQ_DECLARE_STD_VALUE(CQoStdShortData, short)
VQ_DECLARE_STD_VALUE(CQoStdIntData, int)
VQ_DECLARE_STD_VALUE(CQoStdLongData, long)
VQ_DECLARE_STD_VALUE(CQoStdFloatData, float)
VQ_DECLARE_STD_VALUE(CQoStdDoubleData, double)
VQ_DECLARE_STD_VALUE(CQoStdInt64Data, long long)
VQ_DECLARE_STD_VALUE(CQoStdUCharData, unsigned char)
VQ_DECLARE_STD_VALUE(CQoStdUShortData, unsigned short)
VQ_DECLARE_STD_VALUE(CQoStdUIntData, unsigned int)
VQ_DECLARE_STD_VALUE(CQoStdULongData, unsigned long)
VQ_DECLARE_STD_VALUE(CQoStdUInt64Data, unsigned long long)

VQ_DECLARE_STD_POINTER(CQoStdBoolPtrData, bool*)
VQ_DECLARE_STD_POINTER(CQoStdCharPtrData, char*)
VQ_DECLARE_STD_POINTER(CQoStdShortPtrData, short*)
VQ_DECLARE_STD_POINTER(CQoStdIntPtrData, int*)
VQ_DECLARE_STD_POINTER(CQoStdLongPtrData, long*)
VQ_DECLARE_STD_POINTER(CQoStdFloatPtrData, float*)
VQ_DECLARE_STD_POINTER(CQoStdDoublePtrData, double*)
VQ_DECLARE_STD_POINTER(CQoStdInt64PtrData, long long*)
VQ_DECLARE_STD_POINTER(CQoStdUCharPtrData, unsigned char*)
VQ_DECLARE_STD_POINTER(CQoStdUShortPtrData, unsigned short*)
VQ_DECLARE_STD_POINTER(CQoStdUIntPtrData, unsigned int*)
VQ_DECLARE_STD_POINTER(CQoStdULongPtrData, unsigned long*)
VQ_DECLARE_STD_POINTER(CQoStdUInt64PtrData, unsigned long long*)
VQ_DECLARE_STD_POINTER(CQoStdVoidPtrData, void*)
VQ_DECLARE_STD_POINTER(CQoStdVariantPtrData, VARIANT*)
VQ_DECLARE_STD_POINTER(CQoStdBstrPtrData, BSTR*)
VQ_DECLARE_STD_POINTER(CQoStdCyPtrData, CY*)
VQ_DECLARE_STD_POINTER(CQoStdDecimalPtrData, DECIMAL*)
VQ_DECLARE_STD_POINTER(CQoStdSafeArrayPtrData, SAFEARRAY*)
VQ_DECLARE_STD_POINTER(CQoStdUnknownPtrData, IUnknown*)
VQ_DECLARE_STD_POINTER(CQoStdDispatchPtrData, IDispatch*)

#undef VQ_DECLARE_STD_VALUE
#undef VQ_DECLARE_STD_POINTER

// A VARIANT kept as its 16 bytes; what it refers to stays the caller's.
// Only a self-contained VARIANT (a number, date, currency, boolean, error
// code, decimal, empty or null) can be stored: storing one that refers to a
// string, interface, array or reference raises a CArchiveException, and such
// a stored VARIANT (from an old file) loads as VT_EMPTY.
class CQoStdVariantData : public CQoStdData {
    DECLARE_SERIAL(CQoStdVariantData)
public:
    explicit CQoStdVariantData(int id = 0);
    BOOL IsSerializable() const override { return TRUE; }
    CQoStdData* Duplicate() const override;
    void SetValue(VARIANT value) override { m_value = value; }
    void GetValue(VARIANT& value) const override { value = m_value; }
    void Serialize(CArchive& ar) override;

private:
    VARIANT m_value;
};

class CQoStdCyData : public CQoStdData {
    DECLARE_SERIAL(CQoStdCyData)
public:
    explicit CQoStdCyData(int id = 0) : CQoStdData(id) { m_value.int64 = 0; }
    BOOL IsSerializable() const override { return TRUE; }
    CQoStdData* Duplicate() const override;
    void SetValue(CY value) override { m_value = value; }
    void GetValue(CY& value) const override { value = m_value; }
    void Serialize(CArchive& ar) override;

private:
    CY m_value;
};

// Points to an object it does not own, except an object that its own load
// created: that one it keeps alive, shared with its duplicates, and frees
// when the last of them goes.
class CQoStdObjectPtrData : public CQoStdData {
    DECLARE_SERIAL(CQoStdObjectPtrData)
public:
    explicit CQoStdObjectPtrData(int id = 0, CObject* value = nullptr) : CQoStdData(id), m_value(value) {}
    BOOL IsSerializable() const override { return TRUE; }
    CQoStdData* Duplicate() const override;
    void SetValue(CObject* value) override;
    void GetValue(CObject*& value) const override { value = m_value; }
    void Serialize(CArchive& ar) override;

private:
    CObject* m_value;
    std::shared_ptr<CObject> m_loaded; // the object a load created, if any
};

class CQoStdStringData : public CQoStdData {
    DECLARE_SERIAL(CQoStdStringData)
public:
    explicit CQoStdStringData(int id = 0, const char* value = nullptr) : CQoStdData(id), m_value(value) {}
    BOOL IsSerializable() const override { return TRUE; }
    CQoStdData* Duplicate() const override { return new CQoStdStringData(m_nID, m_value); }
    void SetValue(const char* value) override { m_value = value; }
    // Valid until the value changes or the object goes.
    void GetValue(const char*& value) const override { value = m_value; }
    void Serialize(CArchive& ar) override;

private:
    CString m_value;
};

#pragma GCC diagnostic pop

// The parameter list of an element: values in insertion order, searched by
// id (the first match wins). It deletes items only in DeleteAt and DeleteAll;
// its owner calls DeleteAll before the list goes away.
class CQoStdDataList : public CArray<CQoStdData*, CQoStdData*> {
public:
    CQoStdDataList() = default;

    // Index of the first item at or after start with the id, or -1.
    int Find(int id, int start = 0) const;
    CQoStdData* GetData(int id, int start = 0) const;
    // Appends every item with the id to out (the same pointers); out's new count.
    int GetDataList(int id, CQoStdDataList* out) const;
    void DeleteAt(int start, int count = 1);
    void DeleteAll();

    void Serialize(CArchive& ar) override;
};
